/*
 * Loads one positional sample and plays it at a given place. The record exists from construction
 * until Free, and a null record turns later calls into no-ops.
 */
#include "SoundSample.h"

SoundSample::SoundSample(AudioBackend& audioBackend, const char* path)
    : backend(audioBackend), record(std::make_unique<SoundSampleRecord>())
{
    record->handle = backend.LoadSample(path, true);
    // Asked for once and dropped: the sample's one voice stays free for its plays.
    backend.GetSampleVoice(record->handle);
    record->position = V3d{0.0f, 0.0f, 0.0f};
    backend.SetSamplePosition(record->handle, record->position);
    backend.Apply3D();
}

void SoundSample::Play()
{
    PlayAt(0.0f, 0.0f, 0.0f);
}

void SoundSample::PlayAt(float x, float y, float z)
{
    if (!record)
    {
        return;
    }
    record->position = V3d{x, y, z};
    backend.SetSamplePosition(record->handle, record->position);
    // The position is set and applied before the play, so the sound starts at its new place.
    backend.Apply3D();
    backend.PlaySample(record->handle, false);
}

void SoundSample::Free()
{
    if (!record)
    {
        return;
    }
    // The defaulted destructor does not release the handle, so the owner calls Free first, as
    // SoundManager::FreeList does.
    backend.FreeSample(record->handle);
    record.reset();
}
