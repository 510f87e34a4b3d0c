// The sound files the game plays, through libsndfile into the audio layer: each input is a file in
// the data folder, loaded whole as a 3D and as a plain sample, and opened, played, moved, paused and
// read back as a looping music stream, on OpenAL's silent output.
#include "platform/audio/Audio.h"
#include "support/FuzzDriver.h"
#include "support/TempDirectory.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr int SEED_FRAMES = 16;

// A short tone in the given layout, written by libsndfile.
FuzzBytes MakeSound(const int format, const int channels)
{
    const TempDirectory folder;
    const std::string path = folder.path + "/seed.wav";
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = 22050;
    info.format = format;
    SNDFILE* const file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        return {};
    }
    std::vector<short> samples(static_cast<std::size_t>(SEED_FRAMES * channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = static_cast<short>(std::lround(12000.0 * std::sin(0.3 * static_cast<double>(i))));
    }
    sf_writef_short(file, samples.data(), SEED_FRAMES);
    sf_close(file);
    const std::string bytes = folder.Read("seed.wav");
    return FuzzBytes(bytes.begin(), bytes.end());
}

void OpenSilentOutput()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!audio::OpenDevice(44100))
    {
        std::fprintf(stderr, "OpenAL's silent output does not open: nothing would be fuzzed\n");
        std::abort();
    }
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    return {
        MakeSound(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1),    MakeSound(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2),
        MakeSound(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3),    MakeSound(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1),
        MakeSound(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1), MakeSound(SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2),
        MakeSound(SF_FORMAT_WAV | SF_FORMAT_ULAW, 1),      MakeSound(SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    static const TempDirectory folder;
    static const bool opened = (OpenSilentOutput(), true);
    static_cast<void>(opened);
    // The data folder is the current one only while an input runs: libFuzzer reads its corpus by
    // relative names.
    folder.Enter();
    folder.Write("audio/sfx/input.wav", std::string(data, data + size));
    const char* const name = "AUDIO\\Sfx\\Input.WAV";

    for (const bool positional : {true, false})
    {
        const audio::Handle sample = audio::LoadSample(name, positional);
        audio::SetSamplePosition(sample, audio::Vector3{1.0f, 0.0f, 2.0f});
        audio::Apply3D();
        audio::PlaySample(sample, true);
        audio::FreeSample(sample);
    }

    const audio::Handle stream = audio::OpenStream(name, true);
    audio::PlayStream(stream, true);
    float magnitudes[audio::SPECTRUM_SIZE] = {};
    audio::GetStreamSpectrum(stream, magnitudes);
    const std::uint64_t length = audio::GetStreamLength(stream);
    // Half-way, and just before the end, where the loop goes back to the start.
    for (const std::uint64_t position : {length / 2, length > 4 ? length - 4 : 0})
    {
        audio::SetStreamPosition(stream, position);
        audio::PlayStream(stream, false);
        audio::GetStreamPosition(stream);
    }
    audio::PauseStream(stream);
    audio::PlayStream(stream, false);
    audio::SetStreamFrequency(stream, 11025);
    audio::StopStream(stream);
    audio::FreeStream(stream);
    folder.Leave();
    return 0;
}
