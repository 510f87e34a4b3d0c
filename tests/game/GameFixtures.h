#pragma once

#include "actors/Actor.h"
#include "actors/ActorFixtures.h"
#include "actors/Chain.h"
#include "audio/FakeAudioBackend.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "camera/GameCamera.h"
#include "effects/EffectManager.h"
#include "effects/Mirror.h"
#include "game/Game.h"
#include "level/AssetBank.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32TestHooks.h"
#include "support/TempDirectory.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A game without the engine start-up, in a fresh data folder that is the current directory: its
// world, its sounds and music on a recording backend, and whatever else a test gives it.
namespace game_test
{

// Game sound k plays sample 30 + k; music layer n plays stream 40 + n, layer 1 at 44100 Hz.
constexpr std::uint32_t GAME_SOUND_HANDLE = 30;
constexpr std::uint32_t MUSIC_STREAM_HANDLE = 40;
constexpr std::uint32_t MUSIC_BASE_RATE = 44100;

// The content a level load needs, as small as it can be: a model for the player's kind and for
// kind 1, the puddle, and the door model at type 143 of a dynamic-object list of dynObjCount entries
// (a shorter list has no door model), an empty area list. No level files unless a test writes them.
struct SmallContent
{
    bool withPuddle = true;
    int dynObjCount = 144;
    bool withAreaList = true;
};

class TestGame
{
public:
    TestGame()
    {
        folder.Enter();
        std::ostringstream sounds;
        for (int id = 0; id < 5; ++id)
        {
            const std::string name = "sound" + std::to_string(id) + ".wav";
            sounds << id << " " << name << "\n";
            backend.sampleHandles[name] = GAME_SOUND_HANDLE + static_cast<std::uint32_t>(id);
        }
        folder.Write("DATA/GAME_SOUNDS.txt", sounds.str());
        for (int layer = 1; layer <= MusicPlayer::MUSIC_LAYER_COUNT; ++layer)
        {
            char name[64] = {};
            std::snprintf(name, sizeof(name), "audio/music/music%02d.wav", layer);
            backend.streamHandles[name] = MUSIC_STREAM_HANDLE + static_cast<std::uint32_t>(layer);
        }
        backend.streamRates[MUSIC_STREAM_HANDLE + 1] = MUSIC_BASE_RATE;

        game = std::make_unique<Game>();
        delete game->sound;
        game->sound = new SoundManager(backend);
        game->music = new MusicPlayer(backend);
        game->music->LoadStreams();
        game->world = WorldCreate();
        theGame = game.get();
        backend.calls.clear();
    }

    ~TestGame()
    {
        win::test::SetKeyHeld(win::VK_TAB, false);
        win::test::SetKeyHeld(win::VK_SPACE, false);
        theGame = nullptr;
        ReleaseWhatTheGameKeeps();
        game.reset();
    }

    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // The effects, mirrors, music, camera and doors go before the rest of the game, as the game
    // itself releases them.
    void ReleaseWhatTheGameKeeps() const
    {
        delete game->effects;
        game->effects = nullptr;
        for (Mirror** mirror : {&game->puddleMirror, &game->smallMirror, &game->largeMirror})
        {
            delete *mirror;
            *mirror = nullptr;
        }
        game->puddleModel = nullptr;
        game->smallMirrorModel = nullptr;
        game->largeMirrorModel = nullptr;
        delete game->music;
        game->music = nullptr;
        if (game->camera != nullptr)
        {
            WorldRemoveCamera(game->world, game->camera->GetRwCamera());
        }
        delete game->camera;
        game->camera = nullptr;
        for (LevelObject** door : {&game->raceDoorA, &game->raceDoorB})
        {
            delete *door;
            *door = nullptr;
        }
    }

    void MakePhysics() const
    {
        game->physics = new PhysicsWorld();
        thePhysicsWorld = game->physics;
    }

    void MakeEffects() const { game->effects = new EffectManager(); }

    // Stands at the given points and a two-point tour along x at height 400.
    void MakeCamera(const std::vector<V3d>& stands) const
    {
        std::ostringstream text;
        text << stands.size() << "\n";
        for (const V3d& stand : stands)
        {
            text << stand.x << " " << stand.y << " " << stand.z << "\n";
        }
        text << "2\n0 400 0\n1 400 0\n2\n0 0 100\n1 0 100\n";
        folder.Write(GameCamera::POSITIONS_PATH, text.str());
        game->camera = new GameCamera(1024, 768, 1);
        game->camera->AddToWorld(game->world, game->nearClip, game->farClip);
    }

    // A box-bodied actor of the game, in the world (which destroys its model) and, when there is a
    // physics world, with a controller standing where it stands.
    Actor* AddActor(const int kind, const V3d& position, const float radius = 10.0f) const
    {
        Clump* model = fixtures::MakeBoxClump(radius, 180.0f);
        auto* actor = new Actor();
        fixtures::PlaceActor(*actor, model, kind, position, 20.0f, radius);
        WorldAddClump(game->world, model);
        game->actors.push_back(actor);
        if (game->physics != nullptr)
        {
            game->physics->CreateActorController(actor);
        }
        return actor;
    }

    // The player's chain, led by a new actor of the player's kind.
    Actor* MakePlayerChain(const V3d& leaderPosition) const
    {
        Actor* leader = AddActor(ACTOR_KIND_PLAYER, leaderPosition);
        game->playerChain = new Chain();
        game->playerChain->StartWithLeader(leader);
        game->ai.SetPlayerChain(game->playerChain);
        return leader;
    }

    // "handle@x,y,z" of every sample played since the calls were last cleared.
    std::vector<std::string> PlayedSamples() const
    {
        std::vector<std::string> played;
        std::string position;
        const std::string placed = "SetSamplePosition(";
        const std::string play = "PlaySample(";
        for (const std::string& call : backend.calls)
        {
            if (call.rfind(placed, 0) == 0)
            {
                position = call.substr(placed.size(), call.size() - placed.size() - 1);
            }
            else if (call.rfind(play, 0) == 0)
            {
                const std::size_t comma = position.find(',');
                played.push_back(position.substr(0, comma) + "@" + position.substr(comma + 1));
            }
        }
        return played;
    }

    static std::string SampleAt(const int soundId, const V3d& where)
    {
        char text[96] = {};
        std::snprintf(text, sizeof(text), "%u@%g,%g,%g",
                      GAME_SOUND_HANDLE + static_cast<std::uint32_t>(soundId), static_cast<double>(where.x),
                      static_cast<double>(where.y), static_cast<double>(where.z));
        return text;
    }

    // The content of SmallContent in the data folder, and the model bank read from it.
    void WriteSmallContent(const SmallContent& content = SmallContent()) const
    {
        const auto writeModel = [this](const std::string& relative, const V3d& low, const V3d& high)
        {
            Clump* clump = fixtures::MakeBoxClump(low, high);
            ClumpWrite(clump, folder.Write(relative, "").c_str());
            ClumpDestroy(clump);
        };
        writeModel("models/actors/walker.dff", V3d{-10.0f, 0.0f, -10.0f}, V3d{10.0f, 180.0f, 10.0f});
        writeModel("models/door.dff", V3d{-60.0f, 0.0f, -5.0f}, V3d{60.0f, 200.0f, 5.0f});
        if (content.withPuddle)
        {
            writeModel("models/puddle.dff", V3d{-50.0f, -50.0f, 0.0f}, V3d{50.0f, 50.0f, 0.0f});
        }
        folder.Write("DATA/ACTOR_ASSETS.txt", "0 models/actors/ walker.dff 1 models/actors/ walker.dff");
        folder.Write("DATA/ACTOR_PROPERTIES.txt", "0 walker/ 45 60 20 0 SPEED STRENGTH 10\n"
                                                  "1 walker/ 45 60 20 0 NEUTRAL NEUTRAL 10\n");
        std::ostringstream dynObjs;
        for (int type = 0; type < content.dynObjCount; ++type)
        {
            dynObjs << type << (type == RACE_DOOR_TYPE ? " door.dff\n" : " none.dff\n");
        }
        folder.Write("DATA/DYNOBJ_ASSETS.txt", dynObjs.str());
        folder.Write("DATA/DYNOBJ_PROPERTIES.txt", "143 BOX 1000 -1\n");
        if (content.withAreaList)
        {
            folder.Write("DATA/AreaList.txt", "");
        }
        game->assets = new AssetBank();
    }

    TempDirectory folder;
    FakeAudioBackend backend;
    std::unique_ptr<Game> game;
};

inline V3d ControllerPosition(const Actor& actor)
{
    const PhysicsVec3 position = actor.controller->GetPosition();
    return V3d{position.x, position.y, position.z};
}

inline bool SamePoint(const V3d& a, const V3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace game_test
