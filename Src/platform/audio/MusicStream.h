#pragma once

#include "WavFile.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audio
{

// A music file played through a queue of OpenAL buffers that the layer's streaming thread refills,
// so that only a fraction of a second of it is ever decoded ahead. Copies of the queued PCM stay here
// so the spectrum can read what is sounding without touching the source.
//
// Every operation runs under the layer's lock but the decode of a refill, which reads the disk and
// so runs without it, under the stream's own decoder lock; a game-thread operation that decodes takes
// the decoder lock after the layer's, never the other way round.
class MusicStream
{
public:
    MusicStream() = default;
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // readOffsetAndLatency is the AL_SOFT_source_latency query, or null where the driver lacks it.
    bool Open(const char* path, bool isLooping, LPALGETSOURCEI64VSOFT readOffsetAndLatency);

    void Play(bool restart);
    void Stop();
    void Pause();
    bool IsPlaying() const { return state == State::PLAYING; }

    std::uint64_t GetPositionBytes() const;
    bool SetPositionBytes(std::uint64_t bytes);
    std::uint64_t GetLengthBytes() const { return frameCount * GetBytesPerFrame(); }

    std::uint32_t GetFrequency() const { return frequency; }
    void SetFrequency(std::uint32_t hz);

    // Fills frameLimit frames of mono from the audible position on; false when nothing sounds.
    bool ReadAudibleMono(float* mono, std::size_t frameLimit) const;

    // The streaming thread's refill, in three steps. Under the layer's lock: take back the buffers that
    // have played and set the free ones aside; true when there is something to decode.
    bool TakePlayedBuffers();
    // Without the layer's lock: decode into the buffers set aside.
    void DecodeSetAside();
    // Under the layer's lock again: queue what was decoded, unless the queue was started afresh
    // meanwhile, and restart the source if it ran dry.
    void QueueDecoded();

private:
    enum class State
    {
        STOPPED,
        PLAYING,
        PAUSED,
    };

    static constexpr int BUFFER_COUNT = 4;
    // With four of these about a third of a second is queued: far more than the thread's wake-up gap.
    static constexpr std::size_t BUFFER_FRAMES = 4096;

    // A buffer queued on the source, or set aside for the next refill.
    struct QueuedBuffer
    {
        int slot = 0;
        std::uint64_t startFrame = 0;
        std::size_t frames = 0;
    };

    std::uint64_t GetBytesPerFrame() const { return static_cast<std::uint64_t>(channels) * 2U; }
    // The mixer's frame within the queue, and how many frames of it are still on their way out.
    void ReadQueueOffset(std::uint64_t& offset, std::uint64_t& latencyFrames) const;
    std::uint64_t GetPositionFrame() const;
    void StartFrom(std::uint64_t frame);
    void ClearQueue();
    // Takes the first count buffers of the queue off the source (they have been heard).
    void DropHeard(int count);
    bool QueueSlot(int slot);
    // Uploads and queues a decoded slot; false, with nothing queued, when OpenAL refuses either.
    bool Enqueue(int slot, std::uint64_t startFrame, std::size_t frames);
    // The decoder goes back to a frame whose buffer could not be queued, so nothing is skipped.
    void RewindDecoder(std::uint64_t frame);
    // Decoder lock held.
    std::size_t Decode(int slot, std::uint64_t& startFrame);
    void Release();

    // The decoder: file, decodeFrame, decoderAtEnd and the PCM of slots being decoded.
    std::mutex decoderMutex;
    WavFile file;
    LPALGETSOURCEI64VSOFT readOffsetLatency = nullptr;
    ALuint source = 0;
    ALuint buffers[BUFFER_COUNT] = {};
    std::vector<std::int16_t> pcm[BUFFER_COUNT];
    QueuedBuffer queue[BUFFER_COUNT] = {};
    int queueHead = 0;
    int queueCount = 0;
    int freeSlots[BUFFER_COUNT] = {};
    int freeSlotCount = 0;
    // Where the last queued buffer ends: all that is heard when the source has run dry.
    std::uint64_t queuedEndFrame = 0;
    // Counts every fresh start of the queue; a refill that began before one queues nothing.
    std::uint64_t generation = 0;
    // The refill's buffers, set aside and decoded by the streaming thread alone.
    QueuedBuffer setAside[BUFFER_COUNT] = {};
    int setAsideCount = 0;
    std::uint64_t setAsideGeneration = 0;

    State state = State::STOPPED;
    bool looping = false;
    bool decoderAtEnd = false;
    int channels = 0;
    std::uint32_t nativeRate = 0;
    std::uint32_t frequency = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t decodeFrame = 0;
    std::uint64_t resumeFrame = 0;
};

} // namespace audio
