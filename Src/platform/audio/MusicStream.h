#pragma once

#include "WavFile.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio
{

// A music file played through a queue of OpenAL buffers that the layer's streaming thread refills,
// so that only a fraction of a second of it is ever decoded ahead. Copies of the queued PCM stay here
// so the spectrum can read what is sounding without touching the source.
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

    // The streaming thread's work: takes back the buffers that have played, decodes the next ones
    // and restarts the source if it ran dry.
    void Refill();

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
    bool QueueSlot(int slot);
    std::size_t Decode(int slot, std::uint64_t& startFrame);
    void Release();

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
