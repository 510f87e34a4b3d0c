#include "SoundManager.h"

#include "PlatformAudioBackend.h"
#include "platform/files/WordReader.h"

#include "shell/ShellServices.h"

#include <string>

namespace
{
constexpr std::uint32_t MIXING_RATE = 44100;
// Longest sample-file word a sound list may hold.
constexpr std::size_t MAX_SAMPLE_FILE_WORD = 254;
// Metres per world unit, roll-off and Doppler scale. With these, attenuation across the whole level is
// a few percent, so sounds differ mainly by direction.
constexpr float SOUND_DISTANCE_FACTOR = 0.004f;
constexpr float SOUND_ROLLOFF_FACTOR = 0.004f;
constexpr float SOUND_DOPPLER_FACTOR = 0.004f;

const char* const GAME_SOUND_LIST = "DATA/GAME_SOUNDS.txt";
const char* const ACTOR_SOUND_LIST = "DATA/ACTOR_SOUNDS.txt";
const char* const DYNOBJ_SOUND_LIST = "DATA/DYNOBJ_SOUNDS.txt";
} // namespace

SoundManager::SoundManager() : SoundManager(PlatformAudioBackend::Get()) {}

SoundManager::SoundManager(AudioBackend& audioBackend) : backend(audioBackend)
{
    // The window does not exist yet; the device needs none. A machine without sound plays silently.
    if (!backend.OpenDevice(MIXING_RATE))
    {
        ShellPrintError("The audio device could not be opened; the game plays without sound.");
    }
    backend.SetFactors(SOUND_DISTANCE_FACTOR, SOUND_ROLLOFF_FACTOR, SOUND_DOPPLER_FACTOR);
    LoadGameSounds();
    LoadActorSounds();
    LoadDynObjSounds();
}

SoundManager::~SoundManager()
{
    FreeList(gameSounds);
    FreeList(actorSounds);
    FreeList(dynObjSounds);
}

void SoundManager::PlayGameSound(int id)
{
    PlayFromList(gameSounds, id, 0.0f, 0.0f, 0.0f);
}

void SoundManager::PlayGameSoundAt(int id, float x, float y, float z)
{
    PlayFromList(gameSounds, id, x, y, z);
}

void SoundManager::PlayGameSoundAt(int id, const V3d& position)
{
    PlayFromList(gameSounds, id, position.x, position.y, position.z);
}

void SoundManager::PlayActorSoundAt(int id, float x, float y, float z)
{
    PlayFromList(actorSounds, id, x, y, z);
}

void SoundManager::PlayActorSoundAt(int id, const V3d& position)
{
    PlayFromList(actorSounds, id, position.x, position.y, position.z);
}

void SoundManager::PlayDynObjSoundAt(int id, float x, float y, float z)
{
    PlayFromList(dynObjSounds, id, x, y, z);
}

void SoundManager::PlayDynObjSoundAt(int id, const V3d& position)
{
    PlayFromList(dynObjSounds, id, position.x, position.y, position.z);
}

void SoundManager::SetListener(float x, float y, float z, float frontX, float frontY, float frontZ)
{
    backend.SetListener(V3d{x, y, z}, V3d{frontX, frontY, frontZ}, V3d{0.0f, 1.0f, 0.0f});
}

void SoundManager::SetListener(const V3d& position, const V3d& front)
{
    SetListener(position.x, position.y, position.z, front.x, front.y, front.z);
}

void SoundManager::LoadGameSounds()
{
    LoadSoundList(GAME_SOUND_LIST, gameSounds);
}

void SoundManager::LoadActorSounds()
{
    LoadSoundList(ACTOR_SOUND_LIST, actorSounds);
}

void SoundManager::LoadDynObjSounds()
{
    LoadSoundList(DYNOBJ_SOUND_LIST, dynObjSounds);
}

void SoundManager::LoadSoundList(const char* listPath, SampleList& list)
{
    WordReader reader;
    if (listPath == nullptr || !reader.Open(listPath))
    {
        return;
    }
    // Records are "<number> <sample file>"; the number is ignored, the id is the record's place. A
    // sample whose file fails to load keeps its place, so no later id shifts.
    int ignoredNumber = 0;
    std::string sampleFile;
    while (reader.ReadInt(ignoredNumber) && reader.ReadWord(sampleFile, MAX_SAMPLE_FILE_WORD))
    {
        list.push_back(std::make_unique<SoundSample>(backend, sampleFile.c_str()));
    }
}

void SoundManager::PlayFromList(const SampleList& list, int id, float x, float y, float z)
{
    if (id < 0 || static_cast<std::size_t>(id) >= list.size() || !list[static_cast<std::size_t>(id)])
    {
        return;
    }
    list[static_cast<std::size_t>(id)]->PlayAt(x, y, z);
}

void SoundManager::FreeList(SampleList& list)
{
    for (std::unique_ptr<SoundSample>& sample : list)
    {
        if (sample)
        {
            sample->Free();
        }
    }
    list.clear();
}
