/*
 * Writes audio files that the real sound layer can load, so tests need no game data.
 * WriteGameAudio puts down the two sound lists and then has WriteGameTone make each WAV file; it
 * returns false if any of the tones could not be written.
 */
#pragma once

#include "ScratchDirectory.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The game's sound lists and ten music layers, as small files in a scratch directory: each sample and
// layer a mono tone of the given frequency.
inline bool WriteGameTone(const ScratchDirectory& scratch, const std::string& name, int frames, double hz)
{
    const std::filesystem::path file = scratch.path / name;
    // libsndfile creates the file but not its folders, so sf_open would fail without this.
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 44100;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* const sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (sound == nullptr)
    {
        return false;
    }
    std::vector<short> samples(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame)
    {
        // The peak of 16000 is about half of what 16 bits hold, so the cast to short can't
        // overflow.
        samples[static_cast<std::size_t>(frame)] = static_cast<short>(
            std::lround(16000.0 * std::sin(2.0 * 3.14159265358979 * hz * frame / 44100.0)));
    }
    const bool written = sf_writef_short(sound, samples.data(), frames) == frames;
    sf_close(sound);
    return written;
}

inline bool WriteGameAudio(const ScratchDirectory& scratch)
{
    // missing.wav is listed but not written, to give a sound that can't load. The third entry
    // differs from sounds/move.wav in case and slashes, so it loads only if the name is matched
    // loosely.
    scratch.WriteFile("DATA/GAME_SOUNDS.txt",
                      "0 sounds/pickup.wav\n1 sounds/missing.wav\n2 Sounds\\Move.WAV\n");
    scratch.WriteFile("DATA/ACTOR_SOUNDS.txt", "0 sounds/pickup.wav\n");
    bool written = WriteGameTone(scratch, "sounds/pickup.wav", 4410, 880.0) &&
                   WriteGameTone(scratch, "sounds/move.wav", 4410, 440.0);
    for (int layer = 1; layer <= 10; ++layer)
    {
        char name[64] = {};
        std::snprintf(name, sizeof(name), "audio/music/music%02d.wav", layer);
        // Each layer lasts one second. After a failure the && skips the remaining files.
        written = written && WriteGameTone(scratch, name, 44100, 1000.0);
    }
    return written;
}
