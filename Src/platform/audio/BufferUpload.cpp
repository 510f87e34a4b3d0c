#include "BufferUpload.h"

#include "AudioTestHooks.h"

namespace audio
{

bool UploadBuffer(const ALuint buffer, const ALenum format, const void* samples, const ALsizei bytes,
                  const ALsizei rate)
{
    alGetError();
    // A test's failure is OpenAL's own: buffer 0 was never made, and OpenAL says so.
    alBufferData(audio_test::TakeUploadFailure() ? 0 : buffer, format, samples, bytes, rate);
    return alGetError() == AL_NO_ERROR;
}

} // namespace audio
