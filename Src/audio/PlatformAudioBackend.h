/*
 * Declares the AudioBackend that the default constructors of SoundManager and MusicPlayer pick up
 * through Get. Both then work through an AudioBackend reference, so their code is the same
 * whichever backend they were given. The class has no data members: what its users share is the
 * state of the audio layer behind it.
 */
#pragma once

#include "AudioBackend.h"

// The audio operations played for real, through the platform's audio layer.
class PlatformAudioBackend : public AudioBackend
{
public:
    // The one instance the game's sound manager and music player share, as they share the device.
    static PlatformAudioBackend& Get();

    bool OpenDevice(std::uint32_t frequency) override;
    void SetFactors(float distance, float rolloff, float doppler) override;

    std::uint32_t LoadSample(const char* path, bool positional) override;
    std::uint32_t GetSampleVoice(std::uint32_t sample) override;
    void SetSamplePosition(std::uint32_t sample, const V3d& position) override;
    void Apply3D() override;
    void PlaySample(std::uint32_t sample, bool restart) override;
    void FreeSample(std::uint32_t sample) override;
    void SetListener(const V3d& position, const V3d& front, const V3d& top) override;

    std::uint32_t OpenStream(const char* path, bool looping) override;
    bool GetStreamFrequency(std::uint32_t stream, std::uint32_t& frequency) override;
    // MusicPlayer passes restart as true to begin layer 1 from its start, and as false to go on
    // after a pause or from a position just set.
    void PlayStream(std::uint32_t stream, bool restart) override;
    void StopStream(std::uint32_t stream) override;
    void PauseStream(std::uint32_t stream) override;
    std::uint64_t GetStreamPosition(std::uint32_t stream) override;
    bool SetStreamPosition(std::uint32_t stream, std::uint64_t bytes) override;
    void SetStreamFrequency(std::uint32_t stream, std::uint32_t frequency) override;
    // The array parameter is really a pointer, so the caller must supply room for SPECTRUM_SIZE
    // floats.
    bool GetStreamSpectrum(std::uint32_t stream, float magnitudes[SPECTRUM_SIZE]) override;
    void FreeStream(std::uint32_t stream) override;
};
