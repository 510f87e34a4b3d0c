#include "SampleVoice.h"

#include "BufferUpload.h"
#include "WavFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio
{

namespace
{
// A sound effect longer than ten minutes at 48 kHz is a damaged or wrong file, not an effect.
constexpr std::size_t MAX_SAMPLE_FRAMES = 48000U * 600U;
// The decoder is asked for this much at a time.
constexpr std::size_t READ_FRAMES = 16384;

// OpenAL places only mono sounds in space, so a positional sample hears the average of its channels.
void MixDownToMono(const std::vector<std::int16_t>& interleaved, int channels, std::size_t frames,
                   std::vector<std::int16_t>& mono)
{
    mono.assign(frames, 0);
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        int sum = 0;
        for (int channel = 0; channel < channels; ++channel)
        {
            sum +=
                interleaved[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
        }
        mono[frame] = static_cast<std::int16_t>(sum / channels);
    }
}
} // namespace

SampleVoice::~SampleVoice()
{
    Release();
}

bool SampleVoice::Load(const char* path, bool isPositional, float referenceDistance, float rolloff)
{
    Release();
    WavFile file;
    if (!file.Open(path))
    {
        return false;
    }
    const int channels = file.GetChannels();
    const std::size_t samplesPerFrame = static_cast<std::size_t>(channels);
    // The buffer grows with what the decoder gives, never with what the header claims.
    std::vector<std::int16_t> interleaved;
    std::size_t frames = 0;
    while (frames <= MAX_SAMPLE_FRAMES)
    {
        interleaved.resize((frames + READ_FRAMES) * samplesPerFrame);
        const std::size_t read = file.Read(interleaved.data() + frames * samplesPerFrame, READ_FRAMES);
        if (read == 0)
        {
            break;
        }
        frames += read;
    }
    if (frames == 0 || frames > MAX_SAMPLE_FRAMES)
    {
        return false;
    }
    interleaved.resize(frames * samplesPerFrame);

    std::vector<std::int16_t> mono;
    const std::int16_t* data = interleaved.data();
    ALenum format = AL_FORMAT_MONO16;
    int bufferChannels = 1;
    if (channels == 2 && !isPositional)
    {
        format = AL_FORMAT_STEREO16;
        bufferChannels = 2;
    }
    else if (channels != 1)
    {
        MixDownToMono(interleaved, channels, frames, mono);
        data = mono.data();
    }

    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        buffer = 0;
        return false;
    }
    // The source comes only once the sound is in its buffer, and goes with it on any later failure.
    if (!UploadBuffer(buffer, format, data,
                      static_cast<ALsizei>(frames * static_cast<std::size_t>(bufferChannels) * 2),
                      static_cast<ALsizei>(file.GetRate())))
    {
        Release();
        return false;
    }
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        source = 0;
        Release();
        return false;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    positional = isPositional;
    if (positional)
    {
        SetAttenuation(referenceDistance, rolloff);
    }
    else
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    if (alGetError() != AL_NO_ERROR)
    {
        Release();
        return false;
    }
    return true;
}

void SampleVoice::SetAttenuation(float referenceDistance, float rolloff)
{
    if (source == 0 || !positional)
    {
        return;
    }
    alSourcef(source, AL_REFERENCE_DISTANCE, referenceDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, rolloff);
}

void SampleVoice::SetPendingPosition(const Vector3& position)
{
    pendingPosition = position;
    hasPendingPosition = true;
}

void SampleVoice::ApplyPosition()
{
    if (!hasPendingPosition)
    {
        return;
    }
    hasPendingPosition = false;
    if (source == 0 || !positional)
    {
        return;
    }
    alSource3f(source, AL_POSITION, pendingPosition.x, pendingPosition.y, pendingPosition.z);
}

void SampleVoice::Play(bool restart)
{
    if (source == 0)
    {
        return;
    }
    if (!restart && IsPlaying())
    {
        return;
    }
    // alSourcePlay starts a stopped source from its beginning, and restarts a playing one.
    alSourcePlay(source);
}

void SampleVoice::Stop()
{
    if (source == 0)
    {
        return;
    }
    alSourceStop(source);
}

bool SampleVoice::IsPlaying() const
{
    if (source == 0)
    {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SampleVoice::Release()
{
    if (source != 0)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    if (buffer != 0)
    {
        alDeleteBuffers(1, &buffer);
    }
    source = 0;
    buffer = 0;
    positional = false;
    hasPendingPosition = false;
}

} // namespace audio
