#pragma once

#include <cstdint>

// The game's audio layer: one output device with 3D sound, 3D samples loaded whole from WAV files with
// one voice each, and looping music streams decoded progressively from WAV files by a thread of the
// layer's own, so the music keeps playing while the game thread is busy (a level load stalls the frame
// for seconds).
//
// Handles are nonzero; 0 means failure. Every call with handle 0, a freed handle or no open device does
// nothing and answers 0, false or an empty result, so a machine without sound runs the game silent.
// Every call comes from the game thread; the layer guards what its streaming thread shares.
//
// Positions and directions are in world units and in the game's own convention, the one in which the
// listener's front is the camera's at direction negated; the layer turns them into the output's space.
namespace audio
{

using Handle = std::uint32_t;

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Number of magnitudes in a spectrum: half of the 512-frame window.
constexpr int SPECTRUM_SIZE = 256;

// Opens the output device with 3D sound at the given mixing rate. Never fatal: false when no device
// opens, and everything afterwards is silent. A second call while open does nothing.
bool OpenDevice(std::uint32_t frequency);
// Stops the streaming thread, frees every sample and stream and closes the device.
void CloseDevice();
bool IsDeviceOpen();

// distance: metres per world unit; rolloff: scale of the distance attenuation (1 = the real world);
// doppler: scale of the Doppler shift. Samples attenuate with distance beyond one metre.
void SetFactors(float distance, float rolloff, float doppler);

// Loads the whole file. A positional sample is mixed down to mono and heard in 3D; a plain one keeps
// its channels and plays at the listener. 0 when the file cannot be read.
Handle LoadSample(const char* path, bool positional);
// The voice that plays a sample: each sample has exactly one, the sample itself, so asking for it
// takes nothing.
Handle GetSampleVoice(Handle sample);
// The position takes effect at the next Apply3D.
void SetSamplePosition(Handle sample, const Vector3& position);
// Commits the pending positions of the samples and of the listener.
void Apply3D();
// Without restart, a sample that is still sounding keeps sounding (at its newly applied position);
// one that has ended, or never played, starts from its beginning. With restart it always starts again.
void PlaySample(Handle sample, bool restart);
void StopSample(Handle sample);
bool IsSamplePlaying(Handle sample);
void FreeSample(Handle sample);

// The listener, pending until the next Apply3D.
void SetListener(const Vector3& position, const Vector3& front, const Vector3& top);

// Opens a music stream, heard plainly (not in 3D). A looping stream goes on from its start at its end
// without a gap. 0 when the file cannot be read.
Handle OpenStream(const char* path, bool looping);
// Without restart a stream plays from where it stands: where it was stopped or paused, where
// SetStreamPosition put it, or its start if it never played. With restart it plays from its start.
void PlayStream(Handle stream, bool restart);
// Silences the stream; its position stays.
void StopStream(Handle stream);
// Holds the stream where it is; PlayStream without restart goes on.
void PauseStream(Handle stream);
bool IsStreamPlaying(Handle stream);
// Positions are bytes of the stream's decoded 16-bit PCM (frames x channels x 2). The position of a
// playing stream is the frame being mixed now, so that another stream set there goes on seamlessly.
std::uint64_t GetStreamPosition(Handle stream);
// Rounds down to a whole frame; false, with the stream unchanged, when the position lies beyond the end.
bool SetStreamPosition(Handle stream, std::uint64_t bytes);
std::uint64_t GetStreamLength(Handle stream);
// The playback frequency in Hz, the file's own rate until it is changed. False for a bad handle.
bool GetStreamFrequency(Handle stream, std::uint32_t& frequency);
// Plays the stream at this many frames a second: tempo and pitch change together, at once, and stay
// with the stream. 0 means the file's own rate.
void SetStreamFrequency(Handle stream, std::uint32_t frequency);
// The magnitudes of a 512-frame FFT of what the stream is sounding now, mixed to mono, read without
// disturbing playback; index 0 is the constant component, and a full-scale tone gives about 1 in its
// bin. False (and zeros) when the stream is not playing.
bool GetStreamSpectrum(Handle stream, float magnitudes[SPECTRUM_SIZE]);
void FreeStream(Handle stream);

} // namespace audio
