#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Small WAV files made by the tests themselves, and reading back what the output wrote.
namespace testwaves
{

constexpr double PI = 3.14159265358979323846;

// value(frame, channel) in -1 to 1, written as 16-bit PCM (in a WAV file unless another libsndfile
// format is asked for).
inline bool WriteWave(const std::string& path, int channels, int rate, int frames,
                      const std::function<double(int, int)>& value,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* const file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        return false;
    }
    std::vector<short> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (int frame = 0; frame < frames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            samples[static_cast<std::size_t>(frame * channels + channel)] =
                static_cast<short>(std::lround(value(frame, channel) * 32767.0));
        }
    }
    const sf_count_t written = sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return written == frames;
}

inline bool WriteTone(const std::string& path, int channels, int rate, int frames, double hz,
                      double amplitude)
{
    return WriteWave(path, channels, rate, frames,
                     [=](int frame, int) { return amplitude * std::sin(2.0 * PI * hz * frame / rate); });
}

struct Recording
{
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;

    std::size_t Frames() const
    {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    float At(std::size_t frame, int channel) const
    {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

inline bool ReadWave(const std::string& path, Recording& recording)
{
    SF_INFO info{};
    SNDFILE* const file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        return false;
    }
    recording.channels = info.channels;
    recording.rate = info.samplerate;
    recording.samples.assign(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels),
                             0.0f);
    const sf_count_t read = sf_readf_float(file, recording.samples.data(), info.frames);
    sf_close(file);
    return read == info.frames;
}

// OpenAL Soft writes everything it plays, mixed to stereo, into the wave file its configuration names.
// It reads the configuration once per process, so the first device opened after this records into
// that file for the rest of the process's life; closing the device finishes the file. Answers the
// file's path, in the given folder.
inline std::string RecordOutputInto(const std::string& directory)
{
    const std::string config = directory + "/alsoft.conf";
    std::string recording = directory + "/out.wav";
    std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << recording << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return recording;
}

} // namespace testwaves
