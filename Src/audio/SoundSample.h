#pragma once

#include "AudioBackend.h"

#include <cstdint>
#include <memory>

// What a loaded sample keeps: its handle in the audio layer and where it last played.
struct SoundSampleRecord
{
    // 0 when the file failed to load; the sample then plays nothing but keeps its place in its list.
    std::uint32_t handle = 0;
    V3d position;
};

// One sound effect, played in 3D with a single voice.
class SoundSample
{
public:
    SoundSample(AudioBackend& audioBackend, const char* path);
    ~SoundSample() = default;
    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    // At the world origin: where the menus play their sounds.
    void Play();
    // A sample still sounding moves to the new place and goes on; one that has ended starts again.
    void PlayAt(float x, float y, float z);
    // Releases the sample; any later play does nothing.
    void Free();

private:
    AudioBackend& backend;
    std::unique_ptr<SoundSampleRecord> record;
};
