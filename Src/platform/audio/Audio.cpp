/*
 * Forwards the free functions of the audio namespace to the single AudioSystem object. Nothing is
 * kept, checked or locked at this level: handle lookup, the device test and the mutex all belong
 * to AudioSystem. A change in behaviour therefore goes there, while a new call needs a function in
 * both places.
 */
#include "Audio.h"

#include "AudioSystem.h"

namespace audio
{

bool OpenDevice(std::uint32_t frequency)
{
    // The first call to Get, from whichever function, constructs the system; the device opens only
    // here.
    return AudioSystem::Get().Open(frequency);
}

void CloseDevice()
{
    // The AudioSystem object itself survives, so OpenDevice may be called again afterwards.
    AudioSystem::Get().Close();
}

bool IsDeviceOpen()
{
    return AudioSystem::Get().IsOpen();
}

void SetFactors(float distance, float rolloff, float doppler)
{
    AudioSystem::Get().SetFactors(distance, rolloff, doppler);
}

Handle LoadSample(const char* path, bool positional)
{
    return AudioSystem::Get().LoadSample(path, positional);
}

Handle GetSampleVoice(Handle sample)
{
    return AudioSystem::Get().GetSampleVoice(sample);
}

void SetSamplePosition(Handle sample, const Vector3& position)
{
    AudioSystem::Get().SetSamplePosition(sample, position);
}

void Apply3D()
{
    AudioSystem::Get().Apply3D();
}

void PlaySample(Handle sample, bool restart)
{
    AudioSystem::Get().PlaySample(sample, restart);
}

void StopSample(Handle sample)
{
    AudioSystem::Get().StopSample(sample);
}

bool IsSamplePlaying(Handle sample)
{
    return AudioSystem::Get().IsSamplePlaying(sample);
}

void FreeSample(Handle sample)
{
    AudioSystem::Get().FreeSample(sample);
}

void SetListener(const Vector3& position, const Vector3& front, const Vector3& top)
{
    AudioSystem::Get().SetListener(position, front, top);
}

Handle OpenStream(const char* path, bool looping)
{
    return AudioSystem::Get().OpenStream(path, looping);
}

void PlayStream(Handle stream, bool restart)
{
    AudioSystem::Get().PlayStream(stream, restart);
}

void StopStream(Handle stream)
{
    AudioSystem::Get().StopStream(stream);
}

void PauseStream(Handle stream)
{
    AudioSystem::Get().PauseStream(stream);
}

bool IsStreamPlaying(Handle stream)
{
    return AudioSystem::Get().IsStreamPlaying(stream);
}

std::uint64_t GetStreamPosition(Handle stream)
{
    return AudioSystem::Get().GetStreamPosition(stream);
}

bool SetStreamPosition(Handle stream, std::uint64_t bytes)
{
    return AudioSystem::Get().SetStreamPosition(stream, bytes);
}

std::uint64_t GetStreamLength(Handle stream)
{
    return AudioSystem::Get().GetStreamLength(stream);
}

bool GetStreamFrequency(Handle stream, std::uint32_t& frequency)
{
    // frequency is written only when the answer is true, so a caller should give it a value
    // beforehand or test the result.
    return AudioSystem::Get().GetStreamFrequency(stream, frequency);
}

void SetStreamFrequency(Handle stream, std::uint32_t frequency)
{
    AudioSystem::Get().SetStreamFrequency(stream, frequency);
}

bool GetStreamSpectrum(Handle stream, float magnitudes[SPECTRUM_SIZE])
{
    // The array parameter is really a pointer, so its size goes unchecked: the caller must supply
    // room for SPECTRUM_SIZE floats.
    return AudioSystem::Get().GetStreamSpectrum(stream, magnitudes);
}

void FreeStream(Handle stream)
{
    AudioSystem::Get().FreeStream(stream);
}

} // namespace audio
