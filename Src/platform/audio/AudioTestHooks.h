#pragma once

// Hooks for tests of the audio layer: failures OpenAL cannot be made to give on demand, and a hold
// that stops the streaming thread where it decodes. Only tests include this header.
namespace audio_test
{

// The next count buffer uploads, of samples and streams alike, are refused by OpenAL itself: the layer
// hands it a buffer name that was never made, as it would refuse a buffer it has no memory for.
void FailBufferUploads(int count);

// While decoding is held, the streaming thread stops just before it decodes a stream's next buffers.
// WaitForHeldDecoding answers true once the thread stands there, false after two seconds without.
void HoldDecoding();
bool WaitForHeldDecoding();
void ReleaseDecoding();

// The layer's side: whether this upload is to fail, and the place where the streaming thread waits.
bool TakeUploadFailure();
void PassDecodingHold();

} // namespace audio_test
