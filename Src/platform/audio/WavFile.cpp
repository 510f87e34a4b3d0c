#include "WavFile.h"

#include "platform/files/PathResolver.h"

#include <string>

namespace audio
{

namespace
{
// Beyond these a header is taken as damaged rather than trusted.
constexpr int MAX_CHANNELS = 8;
constexpr int MAX_RATE = 384000;
} // namespace

WavFile::~WavFile()
{
    Close();
}

bool WavFile::Open(const char* path)
{
    Close();
    if (path == nullptr)
    {
        return false;
    }
    const std::string resolved = files::ResolvePath(path);
    SF_INFO info{};
    SNDFILE* const opened = sf_open(resolved.c_str(), SFM_READ, &info);
    if (opened == nullptr)
    {
        return false;
    }
    // The game's sounds are WAV files; libsndfile would open any format it knows by its content, and
    // some (FLAC) claim frame counts their few bytes never hold.
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const bool isWave = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
    if (!isWave || info.channels < 1 || info.channels > MAX_CHANNELS || info.samplerate < 1 ||
        info.samplerate > MAX_RATE || info.frames < 1 || info.seekable == 0)
    {
        sf_close(opened);
        return false;
    }
    file = opened;
    channels = info.channels;
    rate = static_cast<std::uint32_t>(info.samplerate);
    frameCount = static_cast<std::uint64_t>(info.frames);
    return true;
}

void WavFile::Close()
{
    if (file != nullptr)
    {
        sf_close(file);
    }
    file = nullptr;
    channels = 0;
    rate = 0;
    frameCount = 0;
}

std::size_t WavFile::Read(std::int16_t* samples, std::size_t frameLimit)
{
    if (file == nullptr || samples == nullptr || frameLimit == 0)
    {
        return 0;
    }
    const sf_count_t read = sf_readf_short(file, samples, static_cast<sf_count_t>(frameLimit));
    if (read <= 0)
    {
        return 0;
    }
    return static_cast<std::size_t>(read);
}

bool WavFile::Seek(std::uint64_t frame)
{
    if (file == nullptr || frame > frameCount)
    {
        return false;
    }
    return sf_seek(file, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

} // namespace audio
