#pragma once

#include "Audio.h"

#include <AL/al.h>

namespace audio
{

// One sample loaded whole into an OpenAL buffer, with the one source that plays it.
class SampleVoice
{
public:
    SampleVoice() = default;
    ~SampleVoice();
    SampleVoice(const SampleVoice&) = delete;
    SampleVoice& operator=(const SampleVoice&) = delete;

    bool Load(const char* path, bool isPositional, float referenceDistance, float rolloff);
    void SetAttenuation(float referenceDistance, float rolloff);

    // The position is in OpenAL's space and waits for ApplyPosition.
    void SetPendingPosition(const Vector3& position);
    void ApplyPosition();

    void Play(bool restart);
    void Stop();
    bool IsPlaying() const;

private:
    void Release();

    ALuint buffer = 0;
    ALuint source = 0;
    bool positional = false;
    bool hasPendingPosition = false;
    Vector3 pendingPosition;
};

} // namespace audio
