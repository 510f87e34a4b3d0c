/*
 * Fills the game's object lists from level text files, then hands dynamic objects and actors to
 * the physics scene and the AI. Each object loader reads its file whole, walks the records through
 * a LevelFileReader and appends one heap object per accepted record; a rejected record is reported
 * and skipped, so one bad entry doesn't stop the rest. Actors carry only a route index, so loading
 * them ends with loading the waypoints. The Register methods walk the filled lists and must run
 * after the loaders, since bots' route indices are checked against ai.routes.
 */
#include "actors/Actor.h"
#include "actors/ActorKind.h"
#include "game/Game.h"
#include "level/AssetBank.h"
#include "level/LevelFileReader.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "shell/ShellServices.h"

#include <string>

namespace
{

// Every level actor starts facing along +z.
constexpr V3d ACTOR_FACING{0.0f, 0.0f, 1.0f};

void Report(const std::string& message)
{
    ShellPrintError(message.c_str());
}

} // namespace

void Game::LoadLevelDynObjs()
{
    std::string text;
    if (!ShellLoadTextFile(LEVEL_DYNOBJS_PATH, text))
    {
        return;
    }
    LevelFileReader reader(text);
    LevelDynObjRecord record;
    while (reader.ReadDynObj(record))
    {
        // A missing asset bank counts as a missing model, so every record is then reported and
        // skipped rather than dereferencing null.
        Clump* clump = assets != nullptr ? assets->CloneDynObjClump(record.type) : nullptr;
        if (clump == nullptr)
        {
            Report("Dynamic object type " + std::to_string(record.type) +
                   " has no model; it is left out of the level");
            continue;
        }
        auto* object = new LevelObject();
        object->InitDynamic(world, record.type, clump, record.position, record.yaw, record.startsAwake,
                            record.alwaysSpawn);
        dynamicObjects.push_back(object);
    }
}

void Game::LoadLevelStatics()
{
    std::string text;
    if (!ShellLoadTextFile(LEVEL_STATICS_PATH, text))
    {
        return;
    }
    LevelFileReader reader(text);
    LevelStaticRecord record;
    while (reader.ReadStatic(record))
    {
        // A shape word that is none of the three would leave the object's shape to chance.
        if (record.shape == SHAPE_NONE)
        {
            Report("Static object " + std::to_string(record.id) +
                   " has a shape other than BOX, SPHERE or CYLINDER; it is left out of the level");
            continue;
        }
        auto* object = new LevelObject();
        if (!object->InitStatic(record.id, record.model, record.shape))
        {
            // The object has not joined staticObjects yet, so nothing else would free it.
            delete object;
            Report("Static object " + std::to_string(record.id) + ": its model " + record.model +
                   " does not load; it is left out of the level");
            continue;
        }
        staticObjects.push_back(object);
    }
}

void Game::LoadLevelActors()
{
    std::string text;
    if (!ShellLoadTextFile(LEVEL_ACTORS_PATH, text))
    {
        return;
    }
    LevelFileReader reader(text);
    LevelActorRecord record;
    while (reader.ReadActor(record))
    {
        Clump* clump = assets != nullptr ? assets->CloneActorClump(record.kind) : nullptr;
        if (clump == nullptr)
        {
            Report("Actor kind " + std::to_string(record.kind) +
                   " has no model; the actor is left out of the level");
            continue;
        }
        auto* actor = new Actor();
        actor->Init(world, record.kind, clump, record.position, ACTOR_FACING, record.route);
        actors.push_back(actor);
    }
    LoadWaypoints();
}

void Game::LoadWaypoints()
{
    std::string text;
    if (!ShellLoadTextFile(WAYPOINTS_PATH, text))
    {
        return;
    }
    // The manager owns the routes: whatever an earlier load left goes as the new ones come.
    std::vector<WaypointPath> routes;
    LevelFileReader reader(text);
    int count = 0;
    if (!reader.ReadRouteCount(count))
    {
        Report(std::string("The route count of ") + WAYPOINTS_PATH + " is not a number from 0 to " +
               std::to_string(LevelFileReader::MAX_ROUTE_COUNT) + "; the level has no routes");
        // Handing over the still empty list replaces the old routes, so no bot can follow one from
        // an earlier load.
        ai.SetRoutes(std::move(routes));
        return;
    }
    // Sized up front so that a route's number is its index; a route that gets no waypoints stays
    // in place, empty.
    routes.resize(static_cast<std::size_t>(count));
    WaypointRecord record;
    while (reader.ReadWaypoint(record))
    {
        // With a count of 3, routes 0 to 2 are kept; a waypoint for route -1 or 3 is dropped
        // without a report.
        if (record.route < 0 || record.route >= count)
        {
            continue;
        }
        // Points keep the order of the file, whatever way the routes are interleaved in it.
        routes[static_cast<std::size_t>(record.route)].points.push_back(record.point);
    }
    // Each route becomes a closed round whose legs follow the area list.
    for (WaypointPath& route : routes)
    {
        ai.pathfinder.RefineWayPoint(route.points, true);
    }
    ai.SetRoutes(std::move(routes));
}

void Game::RegisterDynObjs()
{
    if (physics == nullptr)
    {
        return;
    }
    for (LevelObject* object : dynamicObjects)
    {
        physics->CreateDynamicActor(object);
        // Only objects that got a physics actor are listed, because the frame's pose sync walks
        // physicsObjects.
        if (object->physicsActor != nullptr)
        {
            physicsObjects.push_back(object);
        }
    }
}

void Game::RegisterActors()
{
    for (Actor* actor : actors)
    {
        // Without a physics world the actors get no controller here, but bots still join the AI
        // below.
        if (physics != nullptr)
        {
            physics->CreateActorController(actor);
        }
        // The player's actor gets a controller like the others but is no bot: it skips the route
        // check and the AI.
        if (actor->kind == ACTOR_KIND_PLAYER)
        {
            continue;
        }
        // A bot must never step through a route that is not there or has no points.
        const int route = actor->routeIndex;
        const std::vector<WaypointPath>& routes = ai.routes;
        // The order matters: a negative index is caught before the cast would turn it into a huge
        // one, and the size is tested before indexing. With 3 routes, index 3 stops at the second
        // test.
        if (route < 0 || static_cast<std::size_t>(route) >= routes.size() ||
            routes[static_cast<std::size_t>(route)].points.empty())
        {
            Report("Actor of kind " + std::to_string(actor->kind) + " names route " + std::to_string(route) +
                   ", which is no route with points; it stands at its spawn point");
            actor->routeIndex = NO_ROUTE;
        }
        ai.AddBot(actor);
        actor->botState = ACTOR_BOT_STATE_RESUMING;
    }
}
