#pragma once

#include "ai/Behaviour.h"
#include "ai/BotState.h"
#include "level/WaypointPath.h"
#include "platform/engine/Engine.h"
#include "shell/HtmlLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Actor;
class Chain;
struct ChainLink;
class PhysicsWorld;

// Drives every computer-controlled actor of the level (every bot: an actor of any kind but the
// player's). Once a play frame it walks the bots in a rotating order, leaves out those held in a
// chain and the walkers patrolling out of view, lets only about half of them probe for obstacles,
// sets their top speed and runs each one's state machine. It owns the AI chains (the parts of the
// player's chain that pursuers arrested) and the patrol routes; the game owns the actors.
class AIManager : public Behaviour
{
public:
    AIManager();
    ~AIManager();
    AIManager(const AIManager&) = delete;
    AIManager& operator=(const AIManager&) = delete;

    // Level load and reset: keeps the world and the camera and loads the area list; false when the
    // list cannot be read (the manager works on without areas).
    bool Init(const char* areaListPath, PhysicsWorld* physicsWorld, Camera* camera);
    void SetPlayerChain(Chain* chain);
    // A null actor is ignored. The bot's position now is where it stands when it has no usable route.
    void AddBot(Actor* actor);
    // The level's routes, refined by the caller; the manager is their one owner.
    void SetRoutes(std::vector<WaypointPath> levelRoutes);

    // An arrested chain: its members become held and wait to be sent back.
    void AddChain(Chain* chain);
    // The one way an AI chain goes: deletes the first entry equal to the chain, clears every bot's
    // arrested chain and led chain that named it, and frees the actor still left in it unless that
    // actor is a pursuer or has joined the player's chain. False, changing nothing, for a chain not
    // in the list.
    bool RemoveChain(Chain* chain);
    Chain* FindChainOfActor(const Actor* actor) const;
    // The first link of the player's chain within 1.5 bot radii plus two link sizes (horizontally).
    ChainLink* FindTouchedLink(const Actor* bot) const;

    // Level reset, after the game has deleted the actors: deletes the AI chains without looking at
    // their members, forgets the bots, the routes, the player's chain, the world and the camera.
    void Clear();
    void Update(float dt);
    void LogBotState(int index);

    // The state machine: at most one change of state per check; false for a state that does not
    // exist, when the bot's frame action is not to run.
    bool CheckTransitions(Actor* bot);
    void EnterState(Actor* bot);
    void UpdateState(Actor* bot);
    void ExitState(Actor* bot);

    static constexpr std::size_t LINE_BUFFER_SIZE = 64;

    HtmlLog log; // written once when opened
    char lineBuffer[LINE_BUFFER_SIZE] = {};
    std::string logText;
    Chain* playerChain = nullptr; // not owned
    float frameTime = 0.0f;
    float flankOffset = 50.0f;
    std::uint8_t rammerActive = 0; // at most one bot rams at a time
    std::vector<Chain*> chains;    // owned
    std::vector<Actor*> bots;      // not owned
    std::vector<WaypointPath> routes;

    // They last for the whole run; a level reset leaves them alone.
    static int frameCounter;
    static int lastServedBot;

private:
    struct BotHome
    {
        std::vector<V3d> route; // the one point where the bot was added
        std::uint8_t reportedNoRoute = 0;
    };

    void ChangeState(Actor* bot, int state);
    void Stall(Actor* bot);
    void AimAtChain(Actor* bot);
    void Arrest(Actor* bot, const ChainLink* link);
    void ReturnToRoute(Actor* bot);
    void StartEscort(Actor* bot);
    void JoinChain(Actor* bot);
    void ReleaseChain(Actor* bot);
    void DissolveLedChain(Actor* bot);
    bool FindEscortDestination(V3d& destination) const;
    bool HoldsChain(const Chain* chain) const;
    // The bot's route, or the one point where it was added when its route index names no route
    // with points.
    const std::vector<V3d>& GetRoutePoints(const Actor* bot);

    std::vector<BotHome> homes;  // parallel to bots
    std::vector<V3d> strayRoute; // for a bot the manager was never given
};
