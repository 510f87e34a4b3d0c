/*
 * Keeps the bots and the arrested chains and gives the bots their turn in each frame. Update walks
 * the bots from the one after lastServedBot, passes over the held and the unseen, then sets
 * avoidanceSwitch and maxSpeed before CheckTransitions and UpdateState run. AddBot fills bots and
 * homes together, and GetRoutePoints relies on their matching indices. Chains handed to AddChain
 * are deleted here, by RemoveChain, Clear or the destructor, while the player's chain is only
 * pointed to and may be null.
 */
#include "ai/AIManager.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "shell/ShellServices.h"

#include <algorithm>
#include <cstdio>
#include <utility>

int AIManager::frameCounter = 0;
// Starting at -1 makes the first walk begin at bot 0.
int AIManager::lastServedBot = -1;

namespace
{

constexpr int LOG_EVERY_FRAMES = 20;
// Walkers are culled by a sphere this many radii wide around them.
constexpr float CULL_RADIUS_FACTOR = 3.0f;
// Every bot walks at this speed; a pursuer after the chain runs faster with the chain's speed.
constexpr float WALK_SPEED = 80.0f;
// An averageSpeed of 0.5 gives 400; below 0.1 the result would drop under WALK_SPEED, so Update
// uses WALK_SPEED instead.
constexpr float CHASE_SPEED_FACTOR = 800.0f;
// A link counts as touched within this many bot radii plus this many link sizes.
constexpr float TOUCH_RADIUS_FACTOR = 1.5f;
constexpr float TOUCH_SIZE_FACTOR = 2.0f;

} // namespace

// A state without a case gives NO_STATE, so the result is never null and can be appended to the
// log text as it is.
const char* GetBotStateWord(const int state)
{
    switch (state)
    {
        case PATROL:
            return "PATROL";
        case PURSUIT:
            return "PURSUIT";
        case RAM:
            return "RAM";
        case FLANK:
            return "FLANK";
        case RTN_PATROL:
            return "RTN_PATROL";
        case RECRUITED:
            return "RECRUITED";
        case ARREST_CHAIN:
            return "ARREST_CHAIN";
        case ESCORT_CHAIN:
            return "ESCORT_CHAIN";
        case DIZZY:
            return "DIZZY";
        default:
            return "NO_STATE";
    }
}

AIManager::AIManager()
{
    log.Open("AIManager.html");
    log.enabled = 0;
}

AIManager::~AIManager()
{
    // The actors may be gone already: the chains go without their members being looked at.
    for (Chain* chain : chains)
    {
        delete chain;
    }
    chains.clear();
}

bool AIManager::Init(const char* areaListPath, PhysicsWorld* world, Camera* engineCamera)
{
    // Stored before the area list is read, so they are set even when the load fails.
    physicsWorld = world;
    camera = engineCamera;
    rammerActive = 0;
    return pathfinder.LoadAreaList(areaListPath);
}

void AIManager::SetPlayerChain(Chain* chain)
{
    playerChain = chain;
}

void AIManager::AddBot(Actor* actor)
{
    if (actor == nullptr)
    {
        return;
    }
    bots.push_back(actor);
    BotHome home;
    home.route.push_back(actor->GetPosition());
    homes.push_back(std::move(home));
}

void AIManager::SetRoutes(std::vector<WaypointPath> levelRoutes)
{
    routes = std::move(levelRoutes);
}

void AIManager::AddChain(Chain* chain)
{
    if (chain == nullptr)
    {
        return;
    }
    // A chain must be added only once, since the destructor and Clear delete every entry.
    chains.push_back(chain);
    for (Actor* member : chain->actors)
    {
        // Update passes over a member while isFree is 0, so its state machine stands still.
        member->isFree = 0;
        member->botState = RESUMING;
    }
}

// The order matters: the bots' pointers are cleared and the members read while the chain still
// exists, and the delete comes last.
bool AIManager::RemoveChain(Chain* chain)
{
    const auto found = std::find(chains.begin(), chains.end(), chain);
    if (found == chains.end())
    {
        return false;
    }
    chains.erase(found);
    for (Actor* bot : bots)
    {
        if (bot->arrestedChain == chain)
        {
            bot->arrestedChain = nullptr;
        }
        if (bot->ledChain == chain)
        {
            bot->ledChain = nullptr;
        }
    }
    // What is left of the chain walks free again: a pedestrian whose arrested chain fell apart
    // before its pursuer came would otherwise stay held for the rest of the level.
    for (Actor* member : chain->actors)
    {
        const bool joinedPlayer = playerChain != nullptr && playerChain->ContainsActor(member);
        if (member->kind != ACTOR_KIND_ARRESTER && !joinedPlayer)
        {
            member->isFree = 1;
        }
    }
    delete chain;
    return true;
}

bool AIManager::HoldsChain(const Chain* chain) const
{
    // Compares addresses without looking into the chain, so the pointer need not lead to a live
    // one.
    return chain != nullptr && std::find(chains.begin(), chains.end(), chain) != chains.end();
}

// Searches the AI chains only; the player's chain is not looked at.
Chain* AIManager::FindChainOfActor(const Actor* actor) const
{
    for (Chain* chain : chains)
    {
        if (chain->ContainsActor(actor))
        {
            return chain;
        }
    }
    return nullptr;
}

ChainLink* AIManager::FindTouchedLink(const Actor* bot) const
{
    if (bot == nullptr || playerChain == nullptr)
    {
        return nullptr;
    }
    const V3d position = bot->GetPosition();
    for (ChainLink* link : playerChain->links)
    {
        // A bot of radius 10 and a link of size 3 give 15 + 6 = 21, so the squared distance must
        // be under 441. The first such link from the leader's end wins, even if a later one is
        // nearer.
        const float reach = TOUCH_RADIUS_FACTOR * bot->radius + TOUCH_SIZE_FACTOR * link->size;
        if (HorizontalDistanceSquared(position, link->GetPosition()) < reach * reach)
        {
            return link;
        }
    }
    return nullptr;
}

void AIManager::Clear()
{
    for (Chain* chain : chains)
    {
        delete chain;
    }
    chains.clear();
    bots.clear();
    homes.clear();
    routes.clear();
    physicsWorld = nullptr;
    camera = nullptr;
    playerChain = nullptr;
    // A bot that was ramming is gone without its exit: nobody is ramming now.
    rammerActive = 0;
}

// The result has at least one point for a known bot or a stray one. The reference lasts only until
// the routes or homes change, or, for a stray bot, until the next stray call overwrites
// strayRoute.
const std::vector<V3d>& AIManager::GetRoutePoints(const Actor* bot)
{
    const int index = bot->routeIndex;
    if (index >= 0 && index < static_cast<int>(routes.size()) && !routes[index].points.empty())
    {
        return routes[index].points;
    }
    for (std::size_t i = 0; i < bots.size(); ++i)
    {
        if (bots[i] != bot)
        {
            continue;
        }
        BotHome& home = homes[i];
        // Reported once per bot, since this lookup may be repeated.
        if (home.reportedNoRoute == 0)
        {
            home.reportedNoRoute = 1;
            const std::string message = "A bot of kind " + std::to_string(bot->kind) + " has no route " +
                                        std::to_string(index) + "; it stays where it started";
            ShellPrintError(message.c_str());
        }
        return home.route;
    }
    strayRoute.assign(1, bot->GetPosition());
    return strayRoute;
}

void AIManager::Update(const float dt)
{
    frameTime = dt;
    ++frameCounter;
    const bool logsThisFrame = frameCounter % LOG_EVERY_FRAMES == 0;
    if (logsThisFrame)
    {
        frameCounter = 0;
    }

    const int count = static_cast<int>(bots.size());
    if (count < 1)
    {
        return;
    }
    // Bots skipped below spend none of this. With five bots, all free and in view, it is 3: bots
    // 0, 1 and 2 are served, and the next frame starts at 3 and serves 3, 4 and 0.
    int budget = count / 2 + 1;
    // May exceed the list after a reset to fewer bots; the modulo folds it back. With a last
    // served bot of 9 and four bots, the walk is 2, 3, 0, 1.
    const int start = lastServedBot + 1;
    for (int k = start; k < start + count; ++k)
    {
        const int i = k % count;
        Actor* bot = bots[i];
        // Set anew for each bot, because the one before may have cleared it.
        avoidanceSwitch = 1;
        if (bot->isFree == 0)
        {
            continue;
        }
        // Walkers patrolling out of view stand still; those on the frustum's edge do not probe.
        if (bot->kind != ACTOR_KIND_ARRESTER && (bot->botState == PATROL || bot->botState == RTN_PATROL) &&
            camera != nullptr)
        {
            Sphere sphere;
            sphere.center = bot->GetPosition();
            sphere.radius = CULL_RADIUS_FACTOR * bot->radius;
            const int seen = CameraFrustumTestSphere(camera, &sphere);
            if (seen == FRUSTUM_OUTSIDE)
            {
                continue;
            }
            if (seen == FRUSTUM_BOUNDARY)
            {
                avoidanceSwitch = 0;
            }
        }
        if (budget < 1)
        {
            avoidanceSwitch = 0;
        }

        // Chosen from the state the bot brings into this frame, before CheckTransitions can change
        // it.
        bot->maxSpeed = WALK_SPEED;
        if (bot->kind == ACTOR_KIND_ARRESTER && (bot->botState == PURSUIT || bot->botState == RAM) &&
            playerChain != nullptr)
        {
            const float chase = CHASE_SPEED_FACTOR * playerChain->averageSpeed;
            bot->maxSpeed = chase < WALK_SPEED ? WALK_SPEED : chase;
        }

        if (CheckTransitions(bot))
        {
            UpdateState(bot);
        }
        if (logsThisFrame)
        {
            LogBotState(i);
        }
        // Bots beyond the budget still run but do not move the marker, so the next frame begins
        // with them.
        if (budget > 0)
        {
            lastServedBot = i;
        }
        --budget;
    }
}

void AIManager::LogBotState(const int index)
{
    if (index < 0 || index >= static_cast<int>(bots.size()) || bots[index]->escorted == 0)
    {
        return;
    }
    std::snprintf(lineBuffer, sizeof(lineBuffer), "\nbot = %d, size = %d", index,
                  static_cast<int>(bots.size()));
    logText += lineBuffer;
    logText += GetBotStateWord(bots[index]->botState);
    // Passed as an argument rather than as the format, so a percent sign in the text is printed
    // literally.
    log.Print(LOG_WHITE, "%s", logText.c_str());
    logText.clear();
}
