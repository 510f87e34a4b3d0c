#pragma once

#include "Audio.h"
#include "MusicStream.h"
#include "SampleVoice.h"
#include "SpectrumAnalyser.h"

#include <AL/alc.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio
{

// The one output device with everything played on it, and the thread that keeps the music queued.
// Every operation takes the lock that the streaming thread also takes; the streaming thread lets it
// go while it decodes from disk, so a sound played meanwhile never waits behind the disk.
class AudioSystem
{
public:
    static AudioSystem& Get();

    AudioSystem() = default;
    // The device closes when the program ends, so the streaming thread never outlives the program.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool Open(std::uint32_t frequency);
    void Close();
    bool IsOpen();

    void SetFactors(float distance, float rolloff, float doppler);

    Handle LoadSample(const char* path, bool positional);
    Handle GetSampleVoice(Handle sample);
    void SetSamplePosition(Handle sample, const Vector3& position);
    void Apply3D();
    void PlaySample(Handle sample, bool restart);
    void StopSample(Handle sample);
    bool IsSamplePlaying(Handle sample);
    void FreeSample(Handle sample);
    void SetListener(const Vector3& position, const Vector3& front, const Vector3& top);

    Handle OpenStream(const char* path, bool looping);
    void PlayStream(Handle stream, bool restart);
    void StopStream(Handle stream);
    void PauseStream(Handle stream);
    bool IsStreamPlaying(Handle stream);
    std::uint64_t GetStreamPosition(Handle stream);
    bool SetStreamPosition(Handle stream, std::uint64_t bytes);
    std::uint64_t GetStreamLength(Handle stream);
    bool GetStreamFrequency(Handle stream, std::uint32_t& frequency);
    void SetStreamFrequency(Handle stream, std::uint32_t frequency);
    bool GetStreamSpectrum(Handle stream, float magnitudes[SPECTRUM_SIZE]);
    void FreeStream(Handle stream);

private:
    struct Listener
    {
        Vector3 position;
        Vector3 front;
        Vector3 top;
    };

    SampleVoice* FindSample(Handle sample);
    MusicStream* FindStream(Handle stream);
    void RunStreaming();

    std::mutex mutex;
    std::condition_variable wakeStreaming;
    std::thread streaming;
    bool stopStreaming = false;

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALGETSOURCEI64VSOFT readOffsetLatency = nullptr;

    std::vector<std::unique_ptr<SampleVoice>> samples;
    // Shared: the streaming thread holds on to the stream it decodes for while a free may come.
    std::vector<std::shared_ptr<MusicStream>> streams;

    float referenceDistance = 1.0f;
    float rolloff = 1.0f;
    bool hasPendingListener = false;
    Listener pendingListener;

    SpectrumAnalyser analyser;
    float spectrumWindow[SpectrumAnalyser::WINDOW_FRAMES] = {};
};

} // namespace audio
