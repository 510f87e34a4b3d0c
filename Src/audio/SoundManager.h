#pragma once

#include "AudioBackend.h"
#include "GameSoundId.h"
#include "SoundSample.h"

#include <memory>
#include <vector>

// The game's sound effects: three lists of 3D samples (game sounds by GameSoundId, actor sounds by
// actor kind, object sounds by an object's sound id) and the 3D listener at the camera. Made with the
// game, before its window, and kept for the whole run.
class SoundManager
{
public:
    // Plays through the platform's audio layer.
    SoundManager();
    explicit SoundManager(AudioBackend& audioBackend);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Each play does nothing for an id outside its list.
    void PlayGameSound(int id);
    void PlayGameSoundAt(int id, float x, float y, float z);
    void PlayGameSoundAt(int id, const V3d& position);
    void PlayActorSoundAt(int id, float x, float y, float z);
    void PlayActorSoundAt(int id, const V3d& position);
    void PlayDynObjSoundAt(int id, float x, float y, float z);
    void PlayDynObjSoundAt(int id, const V3d& position);

    // The camera's position and its at direction negated, every play frame. Heard from the next
    // sample play on, which commits it.
    void SetListener(float x, float y, float z, float frontX, float frontY, float frontZ);
    void SetListener(const V3d& position, const V3d& front);

    void LoadGameSounds();
    void LoadActorSounds();
    void LoadDynObjSounds();

private:
    using SampleList = std::vector<std::unique_ptr<SoundSample>>;

    void LoadSoundList(const char* listPath, SampleList& list);
    static void PlayFromList(const SampleList& list, int id, float x, float y, float z);
    static void FreeList(SampleList& list);

    AudioBackend& backend;
    SampleList gameSounds;
    SampleList actorSounds;
    SampleList dynObjSounds;
};
