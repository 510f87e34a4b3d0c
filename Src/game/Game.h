#pragma once

#include "level/WaypointPath.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <vector>

struct Actor;
class AssetBank;
class Chain;
struct LevelObject;
class PhysicsWorld;
class SoundManager;

// The program's one top object. It owns, directly or through lists of pointers, the engine world, the
// model bank, the sound, the physics world, the player's chain, every actor and every level object.
// A plain record: the game's rules, the level load and the collision reports read and write its
// fields directly.
class Game
{
public:
    // Installs the collision reports' hooks, then starts the sound.
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Chain* GetPlayerChain() const { return playerChain; }

    // The level files, read from their starts at every level load, in this order: the dynamic objects,
    // the statics, the actors (which end with the waypoints; without an actors file neither is read).
    // A record whose model is missing is left out, with a line in the debug output.
    void LoadLevelDynObjs();
    void LoadLevelStatics();
    void LoadLevelActors();
    void LoadWaypoints();
    // A physics actor for each dynamic object; those that got one join physicsObjects.
    void RegisterDynObjs();
    // A controller for every actor; the computer-driven ones (kind other than 0) get a route that
    // exists, or -1 for none, and start resuming.
    void RegisterActors();

    std::vector<Actor*> actors;               // owned: the player chain's leader first, then the level's
    std::vector<LevelObject*> dynamicObjects; // owned
    std::vector<LevelObject*> physicsObjects; // the dynamic objects that have a physics actor; not owned
    std::vector<LevelObject*> staticObjects;  // owned
    SoundManager* sound = nullptr;            // owned; made by the constructor
    PhysicsWorld* physics = nullptr;          // owned; a new one at every level load
    AssetBank* assets = nullptr;              // owned
    World* world = nullptr;                   // owned
    Chain* playerChain = nullptr;             // owned
    // The waypoints file's routes, in route order. The AI manager is their one owner once it exists:
    // the level load hands them to it, and until then the game keeps them here.
    std::vector<WaypointPath> routes;
    // The trolley mission.
    float missionBannerTime = 3.0f;
    float helperBannerTime = 3.0f;
    float completeBannerTime = 0.0f;
    std::uint8_t helperBannerOn = 0;
    std::uint8_t missionComplete = 0;
};

// The one game, set by the shell when it makes it and cleared when it goes. The collision reports
// reach the game through it, and do nothing while it is null.
extern Game* theGame;

// Removes the clump from the game's world and destroys it; answers the clump so that the sweep goes on.
Clump* DestroyWorldClumpCallback(Clump* clump, void* game);
