/*
 * Checks how the sound manager turns three text lists into playable samples, by comparing the
 * backend calls it makes with the expected ones. A test writes list files into a scratch data
 * folder, sets the handles the fake backend hands out, then constructs the manager, which reads
 * the lists at once. Files and handles must therefore be in place before the manager exists. Later
 * calls are added to the same record, so tests that look at plays or destruction clear it after
 * construction.
 */
#include "FakeAudioBackend.h"
#include "ScratchDirectory.h"

#include "audio/SoundManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

class SoundManagerTest : public ::testing::Test
{
protected:
    std::vector<std::string> LoadedPaths() const
    {
        std::vector<std::string> paths;
        for (const std::string& call : backend.calls)
        {
            if (call.rfind("LoadSample(", 0) == 0)
            {
                // The prefix "LoadSample(" is 11 characters and the ending ",3d)" is 4, so 15 come
                // off the length: "LoadSample(g.wav,3d)" has 20 and leaves the 5 of "g.wav".
                paths.push_back(call.substr(11, call.size() - 15));
            }
        }
        return paths;
    }

    // Members are built in order, so the scratch folder is the current directory before a test
    // body writes its lists, and it outlives the backend.
    ScratchDirectory scratch;
    FakeAudioBackend backend;
};

// The full call list pins the order: device and factors first, then a sample is loaded, placed at
// the origin and applied before the next one is loaded.
TEST_F(SoundManagerTest, ConstructionOpensTheDeviceThenLoadsTheThreeListsInOrder)
{
    scratch.WriteFile("DATA/GAME_SOUNDS.txt", "0 g.wav\n");
    scratch.WriteFile("DATA/ACTOR_SOUNDS.txt", "0 a.wav\n");
    scratch.WriteFile("DATA/DYNOBJ_SOUNDS.txt", "0 d.wav\n");
    backend.sampleHandles = {{"g.wav", 1}, {"a.wav", 2}, {"d.wav", 3}};

    const SoundManager sound(backend);

    EXPECT_THAT(backend.calls,
                ElementsAre("OpenDevice(44100)", "SetFactors(0.004,0.004,0.004)", "LoadSample(g.wav,3d)",
                            "GetSampleVoice(1)", "SetSamplePosition(1,0,0,0)", "Apply3D",
                            "LoadSample(a.wav,3d)", "GetSampleVoice(2)", "SetSamplePosition(2,0,0,0)",
                            "Apply3D", "LoadSample(d.wav,3d)", "GetSampleVoice(3)",
                            "SetSamplePosition(3,0,0,0)", "Apply3D"));
}

TEST_F(SoundManagerTest, AFileThatFailsKeepsItsPlaceAndTheFirstColumnIsIgnored)
{
    scratch.WriteFile("DATA/GAME_SOUNDS.txt", "7 a.wav\n3 missing.wav\n9 c.wav\n");
    // missing.wav has no handle here, so its load gives 0; that 0 stays at id 1 and c.wav keeps id
    // 2 instead of moving down. Ids are positions in the list, so 0, 1 and 2 reach the records
    // numbered 7, 3 and 9.
    backend.sampleHandles = {{"a.wav", 11}, {"c.wav", 13}};
    SoundManager sound(backend);
    backend.calls.clear();

    sound.PlayGameSoundAt(0, 1.0f, 2.0f, 3.0f);
    sound.PlayGameSoundAt(1, 1.0f, 2.0f, 3.0f);
    sound.PlayGameSoundAt(2, 1.0f, 2.0f, 3.0f);

    EXPECT_THAT(backend.calls,
                ElementsAre("SetSamplePosition(11,1,2,3)", "Apply3D", "PlaySample(11,no restart)",
                            "SetSamplePosition(0,1,2,3)", "Apply3D", "PlaySample(0,no restart)",
                            "SetSamplePosition(13,1,2,3)", "Apply3D", "PlaySample(13,no restart)"));
}

TEST_F(SoundManagerTest, EachListPlaysItsOwnSamplesAndIdsOutsideAListPlayNothing)
{
    scratch.WriteFile("DATA/GAME_SOUNDS.txt", "0 g0.wav 1 g1.wav");
    scratch.WriteFile("DATA/ACTOR_SOUNDS.txt", "0 a0.wav 1 a1.wav");
    scratch.WriteFile("DATA/DYNOBJ_SOUNDS.txt", "0 d0.wav 1 d1.wav");
    backend.sampleHandles = {{"g0.wav", 1}, {"g1.wav", 2}, {"a0.wav", 3},
                             {"a1.wav", 4}, {"d0.wav", 5}, {"d1.wav", 6}};
    SoundManager sound(backend);
    backend.calls.clear();

    sound.PlayActorSoundAt(1, 5.0f, 0.0f, 0.0f);
    sound.PlayDynObjSoundAt(0, 0.0f, 6.0f, 0.0f);
    EXPECT_THAT(backend.calls,
                ElementsAre("SetSamplePosition(4,5,0,0)", "Apply3D", "PlaySample(4,no restart)",
                            "SetSamplePosition(5,0,6,0)", "Apply3D", "PlaySample(5,no restart)"));

    backend.calls.clear();
    // The lists hold two records apiece, so 2 is the first id past the end and -1 lies just below
    // the start; none of the three ids may reach the backend, not even to set a position.
    for (const int id : {-1, 2, 7})
    {
        sound.PlayGameSound(id);
        sound.PlayGameSoundAt(id, 1.0f, 1.0f, 1.0f);
        sound.PlayActorSoundAt(id, 1.0f, 1.0f, 1.0f);
        sound.PlayDynObjSoundAt(id, V3d{1.0f, 1.0f, 1.0f});
    }
    EXPECT_THAT(backend.calls, IsEmpty());
}

TEST_F(SoundManagerTest, ListReadingStopsAtTheFirstFieldThatCannotBeRead)
{
    // 254 is the longest word accepted and 300 lies well past it; records before a rejected word
    // stay loaded.
    const std::string longest(254, 'w');
    const std::string overLong(300, 'w');
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"records need not be lines", "1\ta.wav\n\n2\n  b.wav", {"a.wav", "b.wav"}},
        {"a record cut short at the end is dropped", "1 a.wav 2", {"a.wav"}},
        {"a non-numeric first field ends the list", "1 a.wav x b.wav 3 c.wav", {"a.wav"}},
        {"a number with letters is not a number", "1 a.wav 2x b.wav", {"a.wav"}},
        {"a number beyond an int ends the list", "1 a.wav 99999999999 b.wav", {"a.wav"}},
        {"a word of 254 characters is read", "1 a.wav 2 " + longest, {"a.wav", longest}},
        {"an over-long word ends the list", "1 a.wav 2 " + overLong + " 3 c.wav", {"a.wav"}},
        {"an empty list loads nothing", "", {}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        scratch.WriteFile("DATA/GAME_SOUNDS.txt", entry.text);
        // Without this, paths loaded in the previous round would be counted again.
        backend.calls.clear();
        const SoundManager sound(backend);
        EXPECT_EQ(LoadedPaths(), entry.loaded);
    }
}

TEST_F(SoundManagerTest, MissingListsLoadNothingAndTheirPlaysDoNothing)
{
    SoundManager sound(backend);
    EXPECT_THAT(backend.calls, ElementsAre("OpenDevice(44100)", "SetFactors(0.004,0.004,0.004)"));

    backend.calls.clear();
    sound.PlayGameSound(GAME_SOUND_MENU_SELECT);
    sound.PlayActorSoundAt(0, 1.0f, 2.0f, 3.0f);
    sound.PlayDynObjSoundAt(0, 1.0f, 2.0f, 3.0f);
    EXPECT_THAT(backend.calls, IsEmpty());
}

TEST_F(SoundManagerTest, ListNamesReachTheirFilesInAnyLetterCase)
{
    // The other two lists are absent, so g.wav can come just from this path, which differs from
    // DATA/GAME_SOUNDS.txt in the case of both folder and file name.
    scratch.WriteFile("data/Game_Sounds.TXT", "0 g.wav");
    const SoundManager sound(backend);
    EXPECT_THAT(LoadedPaths(), ElementsAre("g.wav"));
}

TEST_F(SoundManagerTest, TheListenerWaitsForTheNextPlayWhichAppliesIt)
{
    scratch.WriteFile("DATA/GAME_SOUNDS.txt", "0 pickup.wav 1 break.wav 2 move.wav");
    backend.sampleHandles = {{"pickup.wav", 21}, {"move.wav", 23}};
    SoundManager sound(backend);
    backend.calls.clear();

    // No Apply3D follows, so the move is passed on but waits for the Apply3D of the next play.
    sound.SetListener(100.0f, 50.0f, -20.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_THAT(backend.calls, ElementsAre("SetListener(100,50,-20|0,0,-1|0,1,0)"));

    backend.calls.clear();
    sound.PlayGameSoundAt(GAME_SOUND_PICKUP, V3d{4.0f, 5.0f, 6.0f});
    sound.PlayGameSound(GAME_SOUND_MENU_MOVE);
    EXPECT_THAT(backend.calls,
                ElementsAre("SetSamplePosition(21,4,5,6)", "Apply3D", "PlaySample(21,no restart)",
                            "SetSamplePosition(23,0,0,0)", "Apply3D", "PlaySample(23,no restart)"));
}

TEST_F(SoundManagerTest, DestructionFreesEverySampleOfTheThreeLists)
{
    scratch.WriteFile("DATA/GAME_SOUNDS.txt", "0 g.wav 1 missing.wav");
    scratch.WriteFile("DATA/DYNOBJ_SOUNDS.txt", "0 d.wav");
    backend.sampleHandles = {{"g.wav", 1}, {"d.wav", 3}};
    {
        // The inner scope ends the manager's life while the backend is still there to record it;
        // the 0 of the failed sample is freed in its place like the others.
        const SoundManager sound(backend);
        backend.calls.clear();
    }
    EXPECT_THAT(backend.calls, ElementsAre("FreeSample(1)", "FreeSample(0)", "FreeSample(3)"));
}

TEST_F(SoundManagerTest, AFailedDeviceStillLoadsTheListsSoIdsStayTheSame)
{
    scratch.WriteFile("DATA/GAME_SOUNDS.txt", "0 g.wav");
    // Must be set before construction, which is when the device is opened; the loads are attempted
    // all the same.
    backend.deviceOpens = false;
    const SoundManager sound(backend);
    EXPECT_THAT(LoadedPaths(), ElementsAre("g.wav"));
}

} // namespace
