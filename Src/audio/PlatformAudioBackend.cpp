/*
 * Passes each AudioBackend operation on to the function of the same name in the platform's audio
 * layer. The class adds no checks and holds no state, so handles and results reach SoundSample,
 * SoundManager and MusicPlayer just as the layer returns them. Only vectors are converted on the
 * way. SoundManager's constructor opens the device before it loads its samples, and MusicPlayer
 * plays its streams on that same device.
 */
#include "PlatformAudioBackend.h"

#include "platform/audio/Audio.h"

// GetStreamSpectrum hands over a bare pointer that carries no length, so a difference between the
// two sizes would otherwise go unnoticed.
static_assert(AudioBackend::SPECTRUM_SIZE == audio::SPECTRUM_SIZE, "the spectrum sizes must agree");

namespace
{
// Copies component by component, with no change of axis or scale.
audio::Vector3 ToLayerVector(const V3d& vector)
{
    return audio::Vector3{vector.x, vector.y, vector.z};
}
} // namespace

PlatformAudioBackend& PlatformAudioBackend::Get()
{
    // Built on the first call. A static object whose constructor calls Get is destroyed before
    // this one, so its destructor can still free its handles through the backend.
    static PlatformAudioBackend backend;
    return backend;
}

bool PlatformAudioBackend::OpenDevice(std::uint32_t frequency)
{
    return audio::OpenDevice(frequency);
}

void PlatformAudioBackend::SetFactors(float distance, float rolloff, float doppler)
{
    audio::SetFactors(distance, rolloff, doppler);
}

std::uint32_t PlatformAudioBackend::LoadSample(const char* path, bool positional)
{
    return audio::LoadSample(path, positional);
}

std::uint32_t PlatformAudioBackend::GetSampleVoice(std::uint32_t sample)
{
    return audio::GetSampleVoice(sample);
}

void PlatformAudioBackend::SetSamplePosition(std::uint32_t sample, const V3d& position)
{
    audio::SetSamplePosition(sample, ToLayerVector(position));
}

// SoundSample calls this after each position it sets; SoundManager::SetListener does not, so a new
// listener waits for the next sample play.
void PlatformAudioBackend::Apply3D()
{
    audio::Apply3D();
}

void PlatformAudioBackend::PlaySample(std::uint32_t sample, bool restart)
{
    audio::PlaySample(sample, restart);
}

void PlatformAudioBackend::FreeSample(std::uint32_t sample)
{
    audio::FreeSample(sample);
}

void PlatformAudioBackend::SetListener(const V3d& position, const V3d& front, const V3d& top)
{
    audio::SetListener(ToLayerVector(position), ToLayerVector(front), ToLayerVector(top));
}

std::uint32_t PlatformAudioBackend::OpenStream(const char* path, bool looping)
{
    return audio::OpenStream(path, looping);
}

bool PlatformAudioBackend::GetStreamFrequency(std::uint32_t stream, std::uint32_t& frequency)
{
    return audio::GetStreamFrequency(stream, frequency);
}

void PlatformAudioBackend::PlayStream(std::uint32_t stream, bool restart)
{
    audio::PlayStream(stream, restart);
}

void PlatformAudioBackend::StopStream(std::uint32_t stream)
{
    audio::StopStream(stream);
}

void PlatformAudioBackend::PauseStream(std::uint32_t stream)
{
    audio::PauseStream(stream);
}

std::uint64_t PlatformAudioBackend::GetStreamPosition(std::uint32_t stream)
{
    return audio::GetStreamPosition(stream);
}

// MusicPlayer passes in the byte position it read from another layer's stream, so one offset has
// to mean the same moment in each layer's file.
bool PlatformAudioBackend::SetStreamPosition(std::uint32_t stream, std::uint64_t bytes)
{
    return audio::SetStreamPosition(stream, bytes);
}

void PlatformAudioBackend::SetStreamFrequency(std::uint32_t stream, std::uint32_t frequency)
{
    audio::SetStreamFrequency(stream, frequency);
}

bool PlatformAudioBackend::GetStreamSpectrum(std::uint32_t stream, float magnitudes[SPECTRUM_SIZE])
{
    return audio::GetStreamSpectrum(stream, magnitudes);
}

void PlatformAudioBackend::FreeStream(std::uint32_t stream)
{
    audio::FreeStream(stream);
}
