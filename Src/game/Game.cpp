#include "game/Game.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "audio/SoundManager.h"
#include "game/GameReportHooks.h"
#include "level/AssetBank.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"

Game* theGame = nullptr;

Game::Game()
{
    InstallGameReportHooks();
    // Last: the sound starts its device and reads its three lists.
    sound = new SoundManager();
}

Game::~Game()
{
    delete assets;
    assets = nullptr;

    for (Actor* actor : actors)
    {
        actor->ReleaseModel();
        delete actor;
    }
    actors.clear();
    // The actors' and the dynamic objects' models are in the world.
    if (world != nullptr)
    {
        WorldForAllClumps(world, DestroyWorldClumpCallback, this);
    }

    delete physics;
    physics = nullptr;
    delete playerChain;
    playerChain = nullptr;

    for (LevelObject* object : dynamicObjects)
    {
        delete object;
    }
    dynamicObjects.clear();
    physicsObjects.clear();
    // A static object's model is dropped when its actor is made; one that never got that far would
    // outlive the game.
    for (LevelObject* object : staticObjects)
    {
        object->DropClump();
        delete object;
    }
    staticObjects.clear();

    delete sound;
    sound = nullptr;
    if (world != nullptr)
    {
        WorldDestroy(world);
        world = nullptr;
    }
    if (theGame == this)
    {
        theGame = nullptr;
    }
}

Clump* DestroyWorldClumpCallback(Clump* clump, void* game)
{
    WorldRemoveClump(static_cast<Game*>(game)->world, clump);
    ClumpDestroy(clump);
    return clump;
}

// Start-up, frames, screens and the pause: filled in with the game's states.
int Game::Init(void* /*params*/)
{
    return 0;
}

bool Game::LoadWorld(const char* /*path*/)
{
    return false;
}

bool Game::CreateCamera()
{
    return false;
}

void Game::Update(float /*dt*/) {}

void Game::Render() {}

void Game::TogglePause()
{
    paused = paused != 0 ? 0 : 1;
}

void Game::UpdateSplash(float /*dt*/) {}

void Game::RenderSplash() {}

void Game::RenderLoading() {}

void Game::RenderTitle() {}

void Game::RenderPlay() {}

void Game::RenderCredits() {}

void Game::RenderInstructions() {}

void Game::RenderQuitScreen() {}
