#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>

// The audio operations that the sound manager and the music player call, in the audio layer's terms.
// The game plays through PlatformAudioBackend; tests put a recording stand-in here to check which calls
// pass, in which order and with what. Handles are nonzero, 0 meaning failure; every call with handle 0
// is harmless.
class AudioBackend
{
public:
    AudioBackend() = default;
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    static constexpr int SPECTRUM_SIZE = 256;

    virtual bool OpenDevice(std::uint32_t frequency) = 0;
    virtual void SetFactors(float distance, float rolloff, float doppler) = 0;

    virtual std::uint32_t LoadSample(const char* path, bool positional) = 0;
    virtual std::uint32_t GetSampleVoice(std::uint32_t sample) = 0;
    virtual void SetSamplePosition(std::uint32_t sample, const V3d& position) = 0;
    virtual void Apply3D() = 0;
    virtual void PlaySample(std::uint32_t sample, bool restart) = 0;
    virtual void FreeSample(std::uint32_t sample) = 0;
    virtual void SetListener(const V3d& position, const V3d& front, const V3d& top) = 0;

    virtual std::uint32_t OpenStream(const char* path, bool looping) = 0;
    virtual bool GetStreamFrequency(std::uint32_t stream, std::uint32_t& frequency) = 0;
    virtual void PlayStream(std::uint32_t stream, bool restart) = 0;
    virtual void StopStream(std::uint32_t stream) = 0;
    virtual void PauseStream(std::uint32_t stream) = 0;
    virtual std::uint64_t GetStreamPosition(std::uint32_t stream) = 0;
    virtual bool SetStreamPosition(std::uint32_t stream, std::uint64_t bytes) = 0;
    virtual void SetStreamFrequency(std::uint32_t stream, std::uint32_t frequency) = 0;
    virtual bool GetStreamSpectrum(std::uint32_t stream, float magnitudes[SPECTRUM_SIZE]) = 0;
    virtual void FreeStream(std::uint32_t stream) = 0;
};
