#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>

namespace audio
{

// A sound file open for decoding to 16-bit PCM. The name goes through the game's path resolver, so
// the game's names reach the file in any letter case with either separator.
class WavFile
{
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // False, with nothing open, when the file is missing, unreadable, holds no sound or is not a WAV
    // file (RIFF WAVE or WAVE_FORMAT_EXTENSIBLE), whatever its name.
    bool Open(const char* path);
    void Close();

    int GetChannels() const { return channels; }
    std::uint32_t GetRate() const { return rate; }
    // What the header claims; the file may hold fewer.
    std::uint64_t GetFrameCount() const { return frameCount; }

    // Reads up to frameLimit frames of interleaved samples; the number read, 0 at the end.
    std::size_t Read(std::int16_t* samples, std::size_t frameLimit);
    bool Seek(std::uint64_t frame);

private:
    SNDFILE* file = nullptr;
    int channels = 0;
    std::uint32_t rate = 0;
    std::uint64_t frameCount = 0;
};

} // namespace audio
