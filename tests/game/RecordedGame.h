#pragma once

// A game made without its start-up, for the tests of its menus, states and input: run in a folder of
// its own, with a HUD of its own for the two menu selections, and its sound and music on one recording
// backend, so that the menu sounds and the music's pauses come out as one list in call order.

#include "audio/FakeAudioBackend.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "game/Game.h"
#include "hud/Hud.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game_test
{

// Game sound k plays the sample with handle SOUND_HANDLE + k; the music's first layer is MUSIC_STREAM.
constexpr int SOUND_HANDLE = 30;
constexpr std::uint32_t MUSIC_STREAM = 51;

class RecordedGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Enter();
        folder.Write("DATA/GAME_SOUNDS.txt", "0 s0.wav 1 s1.wav 2 s2.wav 3 s3.wav 4 s4.wav");
        for (int k = 0; k < 5; ++k)
        {
            backend.sampleHandles["s" + std::to_string(k) + ".wav"] =
                static_cast<std::uint32_t>(SOUND_HANDLE + k);
        }
        backend.streamHandles["audio/music/music01.wav"] = MUSIC_STREAM;
        game = std::make_unique<Game>();
        delete game->sound;
        game->sound = new SoundManager(backend);
        game->hud = new Hud(nullptr);
        theGame = game.get();
        backend.calls.clear();
    }

    void TearDown() override
    {
        theGame = nullptr;
        game.reset();
    }

    // The level's music, its first layer playing, as the first load leaves it.
    void StartMusic()
    {
        game->music = new MusicPlayer(backend);
        game->music->LoadStreams();
        game->music->StartOrNextLayer();
        backend.calls.clear();
    }

    // Since the last call: "sound k" for each game sound, and "resume", "pause" and "stop" for the
    // music's layer.
    std::vector<std::string> TakeEvents()
    {
        const std::string stream = std::to_string(MUSIC_STREAM);
        std::vector<std::string> events;
        for (const std::string& call : backend.calls)
        {
            if (call.rfind("PlaySample(", 0) == 0)
            {
                events.push_back("sound " + std::to_string(std::stoi(call.substr(11)) - SOUND_HANDLE));
            }
            else if (call == "PlayStream(" + stream + ",no restart)")
            {
                events.emplace_back("resume");
            }
            else if (call == "PauseStream(" + stream + ")")
            {
                events.emplace_back("pause");
            }
            else if (call == "StopStream(" + stream + ")")
            {
                events.emplace_back("stop");
            }
        }
        backend.calls.clear();
        return events;
    }

    TempDirectory folder;
    FakeAudioBackend backend;
    std::unique_ptr<Game> game;
};

} // namespace game_test
