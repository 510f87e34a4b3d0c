#pragma once

#include <AL/al.h>

namespace audio
{

// Fills an OpenAL buffer with 16-bit PCM; false, with OpenAL's error taken, when OpenAL refuses it
// (out of memory, a bad size). OpenAL's error state is clear afterwards either way.
bool UploadBuffer(ALuint buffer, ALenum format, const void* samples, ALsizei bytes, ALsizei rate);

} // namespace audio
