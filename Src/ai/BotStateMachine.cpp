/*
 * Runs a bot's life as a state machine. CheckTransitions picks the next state, and ChangeState
 * leaves the old one through ExitState and enters the new one through EnterState. UpdateState
 * carries out one frame of the current state by steering, following the path or counting a timer.
 * Entry and exit steps hold the side effects: claiming the single rammer's place, planning a path,
 * joining or releasing a chain. The bots share the player's chain, the pathfinder and the rammer
 * flag, so a state written straight into botState skips effects that others may depend on.
 */
#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "actors/Vec3.h"
#include "ai/AIManager.h"

#include <cfloat>

namespace
{

// A pursuer notices the chain's head within this many sight lengths.
constexpr float NOTICE_SIGHTS = 5.0f;
// A pursuer gives up the chase after this long.
constexpr float PURSUIT_TIME_LIMIT = 20.0f;
// A ramming bot gives up when its link is farther than this many flank offsets.
constexpr float RAM_REACH_FLANKS = 3.0f;
// A recruit joins within this many radii of the chain's tail.
constexpr float JOIN_RADII = 3.0f;
// A pursuer takes over its arrested chain within this many radii (its own and the chain leader's).
constexpr float TAKE_OVER_RADII = 1.5f;
// An escort whose chain was cut away gives up this long after the cut.
constexpr float RELEASE_DELAY = 1.5f;
// A release timer at this value is idle. CheckTransitions counts any timer above it, so 0 is
// already a running count.
constexpr float RELEASE_OFF = -1.0f;
// EnterState loads this and the next two into stateTimer and UpdateState counts them down. The
// state ends once the timer is below 0, not at 0 itself.
constexpr float DIZZY_TIME = 4.0f;
constexpr float RECOVERY_TIME = 3.0f;
constexpr float STALL_TIME = 2.0f;
// The holding pens the content puts third and fifth in the area list.
constexpr std::size_t ESCORT_AREA_A = 2;
// Must stay the larger of the two indices: FindEscortDestination compares the size of the area
// list with this one alone.
constexpr std::size_t ESCORT_AREA_B = 4;

// Marks a bot with nowhere to go. Leaving PATROL or PURSUIT stores it, and PURSUIT asks HasTarget
// before it measures a distance to the target.
const V3d NO_TARGET{FLT_MAX, FLT_MAX, FLT_MAX};

bool HasTarget(const Actor& bot)
{
    return Vec3NotEqual(bot.target, NO_TARGET);
}

// Within the bot's radius of its target, the edge included.
bool IsAtTarget(const Actor& bot)
{
    return HorizontalDistanceSquared(bot.GetPosition(), bot.target) <= bot.radius * bot.radius;
}

// The remainder takes the sign of index, hence the correction: with a count of 4, index 4 gives 0
// and index -1 gives 3. The count must be above 0, or the remainder is undefined.
int WrapIndex(const int index, const int count)
{
    const int wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

} // namespace

// The order matters, because ExitState and EnterState both switch on botState: the first must
// still see the old state, the second the new one. Entering can change the state again
// (StartEscort falls back to RTN_PATROL), so the bot need not be in the requested state
// afterwards.
void AIManager::ChangeState(Actor* bot, const int state)
{
    ExitState(bot);
    bot->botState = state;
    EnterState(bot);
}

void AIManager::Stall(Actor* bot)
{
    // The old state's exit does not run: an escort keeps its chain, a walker its target.
    bot->botState = STALLED;
    // Loads the stall timer and zeroes the speed factor. CheckTransitions later ends the stall in
    // PATROL, whichever state the bot was stopped in.
    EnterState(bot);
}

// A hit outranks being recruited, and both outrank the state's own rules. The answer is false just
// for a null bot or a state out of range; true does not mean that the state changed.
bool AIManager::CheckTransitions(Actor* bot)
{
    if (bot == nullptr || bot->botState < 0 || bot->botState >= BOT_STATE_COUNT)
    {
        return false;
    }
    if (bot->gotHit != 0)
    {
        // The current state's exit still runs, so a rammer frees its place and an escort lets its
        // chain go. A bot that is already dizzy starts its full time again. A recruited flag set
        // in the same frame waits for the next check.
        ChangeState(bot, DIZZY);
        bot->gotHit = 0;
        return true;
    }
    if (bot->recruited == 1)
    {
        ChangeState(bot, RECRUITED);
        bot->recruited = 0;
        return true;
    }

    const V3d position = bot->GetPosition();
    // Squares are compared to spare a root: with a sight of 10 the chain is noticed nearer than
    // 50, that is below 2500. The null test must stand ahead of the GetHeadPoint call.
    const bool seesChain = bot->kind == ACTOR_KIND_ARRESTER && playerChain != nullptr &&
                           HorizontalDistanceSquared(position, playerChain->GetHeadPoint()) <
                               (NOTICE_SIGHTS * bot->sightLength) * (NOTICE_SIGHTS * bot->sightLength);

    switch (bot->botState)
    {
        case PATROL:
            if (seesChain)
            {
                ChangeState(bot, PURSUIT);
            }
            break;
        case PURSUIT:
        {
            const ChainLink* touched = FindTouchedLink(bot);
            if (touched != nullptr)
            {
                Arrest(bot, touched);
                break;
            }
            // A pursuer fresh from PATROL holds NO_TARGET until AimAtChain gives it a flank point,
            // so HasTarget keeps it out of this branch.
            if (HasTarget(*bot) && IsAtTarget(*bot))
            {
                // On its flank point it rams, unless another bot already is; either way the chase
                // time is not looked at in this frame.
                if (playerChain != nullptr && !playerChain->links.empty() && rammerActive == 0)
                {
                    ChangeState(bot, RAM);
                }
                break;
            }
            if (bot->stateTimer > PURSUIT_TIME_LIMIT)
            {
                // If the chain is still in sight, the next check in PATROL starts a new pursuit
                // with the timer back at 0.
                ChangeState(bot, PATROL);
            }
            break;
        }
        case RAM:
        {
            const ChainLink* touched = FindTouchedLink(bot);
            if (touched != nullptr)
            {
                Arrest(bot, touched);
                break;
            }
            // AimAtChain renews chasedLink while the bot rams. Without a chain or that link there
            // is nothing to ram, and PURSUIT aims afresh.
            const ChainLink* chased =
                playerChain != nullptr ? playerChain->GetLink(bot->chasedLink) : nullptr;
            if (chased == nullptr)
            {
                ChangeState(bot, PURSUIT);
                break;
            }
            const float reach = RAM_REACH_FLANKS * flankOffset;
            if (HorizontalDistanceSquared(position, chased->GetPosition()) > reach * reach)
            {
                ChangeState(bot, PURSUIT);
            }
            break;
        }
        case RTN_PATROL:
            // Arrival is tested before the chain is looked for; a bot that arrives in sight of it
            // takes up the chase from PATROL at the next check.
            if (bot->path.empty() && IsAtTarget(*bot))
            {
                ChangeState(bot, PATROL);
            }
            else if (seesChain)
            {
                ChangeState(bot, PURSUIT);
            }
            break;
        case RECRUITED:
            if (playerChain != nullptr && HorizontalDistanceSquared(position, playerChain->GetTailPoint()) <
                                              (JOIN_RADII * bot->radius) * (JOIN_RADII * bot->radius))
            {
                // Leaving RECRUITED is what joins the bot to the chain, through JoinChain in
                // ExitState. RESUMING itself has no entry step.
                ChangeState(bot, RESUMING);
            }
            break;
        case ARREST_CHAIN:
        {
            // The chain may have gone (broken, picked up, merged): the bot goes back to its route.
            Chain* arrested = HoldsChain(bot->arrestedChain) ? bot->arrestedChain : nullptr;
            const Actor* leader = arrested != nullptr ? arrested->GetLeader() : nullptr;
            if (leader == nullptr || leader->botState == RECRUITED)
            {
                ChangeState(bot, RTN_PATROL);
                break;
            }
            // One and a half times the sum of both radii: radii of 2 and 2 give a reach of 6,
            // compared as 36.
            const float reach = TAKE_OVER_RADII * leader->radius + TAKE_OVER_RADII * bot->radius;
            if (HorizontalDistanceSquared(position, arrested->GetHeadPoint()) < reach * reach)
            {
                ChangeState(bot, ESCORT_CHAIN);
            }
            break;
        }
        case ESCORT_CHAIN:
            if (bot->releaseTimer > RELEASE_OFF)
            {
                if (bot->releaseTimer > RELEASE_DELAY)
                {
                    ChangeState(bot, PURSUIT);
                    bot->releaseTimer = RELEASE_OFF;
                    break;
                }
                // A running count does not hold back the checks below, so the escort may still end
                // by them before the delay is over.
                bot->releaseTimer += frameTime;
            }
            if (bot->ledChain == nullptr)
            {
                ChangeState(bot, RTN_PATROL);
                break;
            }
            // While waypoints are left, the target is just a stop on the way, and being near it
            // must not end the escort.
            if (!bot->path.empty())
            {
                break;
            }
            // Strictly nearer than the radius, where a return to the route ends at the radius.
            if (HorizontalDistanceSquared(position, bot->target) < bot->radius * bot->radius)
            {
                ChangeState(bot, RTN_PATROL);
            }
            break;
        case DIZZY:
            if (bot->stateTimer < 0.0f)
            {
                ChangeState(bot, RECOVERING);
            }
            break;
        case RECOVERING:
            if (bot->stateTimer < 0.0f)
            {
                ChangeState(bot, RTN_PATROL);
            }
            break;
        case STALLED:
            if (bot->stateTimer < 0.0f)
            {
                // Back to its walk where it stood: target, waypoint and path as they were.
                ExitState(bot);
                // Set directly, because EnterState would replace the kept target with the route's
                // waypoint.
                bot->botState = PATROL;
            }
            break;
        case RESUMING:
            bot->botState = RTN_PATROL;
            EnterState(bot);
            break;
        default:
            break;
    }
    return true;
}

void AIManager::EnterState(Actor* bot)
{
    switch (bot->botState)
    {
        case PATROL:
        {
            // The route must hold at least one point, since its size is the divisor in WrapIndex.
            const std::vector<V3d>& route = GetRoutePoints(bot);
            bot->target = route[WrapIndex(bot->waypointIndex, static_cast<int>(route.size()))];
            bot->SetAnimState(ANIM_WALK);
            break;
        }
        case PURSUIT:
            // Here the timer counts up from 0 toward the pursuit limit, while DIZZY, RECOVERING
            // and STALLED count theirs down.
            bot->stateTimer = 0.0f;
            bot->SetAnimState(ANIM_RUN_OR_DAZED);
            break;
        case RAM:
            bot->SetAnimState(ANIM_RUN_OR_DAZED);
            // Claims the one rammer's place. ExitState gives it back, so RAM has to be left
            // through ChangeState, or no other bot could ram.
            rammerActive = 1;
            break;
        case RTN_PATROL:
            ReturnToRoute(bot);
            break;
        case ESCORT_CHAIN:
            StartEscort(bot);
            break;
        case DIZZY:
            bot->stateTimer = DIZZY_TIME;
            bot->SetAnimState(ANIM_FALL);
            break;
        case RECOVERING:
            bot->stateTimer = RECOVERY_TIME;
            break;
        case STALLED:
            bot->stateTimer = STALL_TIME;
            // Holds until the next SteerTo, which starts by setting the factor back to 1.
            bot->speedFactor = 0.0f;
            break;
        default:
            break;
    }
}

void AIManager::ExitState(Actor* bot)
{
    switch (bot->botState)
    {
        case PATROL:
            bot->target = NO_TARGET;
            break;
        case PURSUIT:
            bot->target = NO_TARGET;
            bot->stateTimer = 0.0f;
            break;
        case RAM:
            bot->chasedLink = -1;
            rammerActive = 0;
            break;
        case RTN_PATROL:
            bot->path.clear();
            break;
        case RECRUITED:
            JoinChain(bot);
            break;
        case ESCORT_CHAIN:
            ReleaseChain(bot);
            break;
        case DIZZY:
        case STALLED:
            bot->stateTimer = 0.0f;
            break;
        case RECOVERING:
            DissolveLedChain(bot);
            break;
        default:
            break;
    }
}

// Moves the bot or its timer by one frame. The sole change of state made here is to STALLED, when
// SteerTo reports a blocked way.
void AIManager::UpdateState(Actor* bot)
{
    switch (bot->botState)
    {
        case PATROL:
            if (IsAtTarget(*bot))
            {
                // Snaps the bot onto the point it has reached within its radius, so that the
                // misses do not add up from leg to leg.
                bot->PlaceAt(bot->target);
                const std::vector<V3d>& route = GetRoutePoints(bot);
                const int count = static_cast<int>(route.size());
                bot->waypointIndex = WrapIndex(bot->waypointIndex + 1, count);
                bot->target = route[bot->waypointIndex];
            }
            if (!SteerTo(bot->target, frameTime, bot))
            {
                Stall(bot);
            }
            break;
        case PURSUIT:
            // Sets the target and steers in one call. A blocked step is not reported back, so a
            // pursuer tries again next frame instead of stalling.
            AimAtChain(bot);
            bot->stateTimer += frameTime;
            break;
        case RAM:
            AimAtChain(bot);
            break;
        case RTN_PATROL:
            if (IsAtTarget(*bot))
            {
                bot->PlaceAt(bot->target);
                if (bot->path.empty())
                {
                    break; // arrived: the check sends it on its route
                }
                bot->target = bot->path.front();
                bot->path.erase(bot->path.begin());
                // SteerTo measures its angle in three dimensions, so a waypoint at another height
                // would add a tilt that turning about the vertical cannot remove.
                bot->target.y = bot->spawnHeight;
            }
            if (!SteerTo(bot->target, frameTime, bot))
            {
                Stall(bot);
            }
            break;
        case RECRUITED:
            if (playerChain == nullptr || playerChain->actors.empty())
            {
                break;
            }
            // The hitch point behind the last actor; the test for an empty list above keeps this
            // index from becoming -1.
            bot->target = playerChain->GetHitchPoint(static_cast<int>(playerChain->actors.size()) - 1);
            if (!SteerTo(bot->target, frameTime, bot))
            {
                Stall(bot);
            }
            break;
        case ARREST_CHAIN:
        {
            Chain* arrested = HoldsChain(bot->arrestedChain) ? bot->arrestedChain : nullptr;
            const Actor* leader = arrested != nullptr ? arrested->GetLeader() : nullptr;
            if (leader == nullptr)
            {
                break;
            }
            bot->target = arrested->GetHeadPoint();
            // The lead is a tenth of this speed times the distance: a thrust of 2 at 30 units aims
            // 6 units ahead of the head.
            const float leadSpeed = playerChain != nullptr ? playerChain->thrust : 0.0f;
            InterceptTarget(bot->target, frameTime, bot, leadSpeed, leader->GetForward());
            break;
        }
        case ESCORT_CHAIN:
            if (IsAtTarget(*bot))
            {
                bot->PlaceAt(bot->target);
                if (!bot->path.empty())
                {
                    bot->target = bot->path.front();
                    bot->path.erase(bot->path.begin());
                }
            }
            if (!SteerTo(bot->target, frameTime, bot))
            {
                Stall(bot);
            }
            break;
        case DIZZY:
        case RECOVERING:
        case STALLED:
            bot->stateTimer -= frameTime;
            break;
        default:
            break;
    }
}

void AIManager::AimAtChain(Actor* bot)
{
    if (playerChain == nullptr)
    {
        return;
    }
    const V3d position = bot->GetPosition();
    V3d point;
    V3d side;
    V3d heading;
    playerChain->GetPursuitTarget(position, point, side, heading);
    bot->target = point;
    // Remembered for the RAM check, which gives up when this link is gone or too far away.
    bot->chasedLink = playerChain->weakestLink;
    if (!playerChain->links.empty())
    {
        // A pursuer comes at the link from its nearer side and rams through to the farther one; on
        // a tie it takes the second.
        const V3d offset = ScaleVector(side, flankOffset);
        const V3d first{point.x + offset.x, point.y + offset.y, point.z + offset.z};
        const V3d second = Vec3Sub(point, offset);
        const float toFirst = HorizontalDistanceSquared(position, first);
        const float toSecond = HorizontalDistanceSquared(position, second);
        // With the link at x = 0, a sideways flank offset of 10 and the bot at x = 30, the squared
        // distances are 400 to the point at 10 and 1600 to the one at -10. The pursuer heads for
        // 10; once there and ramming, it heads for -10 and so drives through the link.
        const bool takeFirst = bot->botState == RAM ? toFirst > toSecond : toFirst < toSecond;
        bot->target = takeFirst ? first : second;
    }
    // The lead shifts just the point steered at. bot->target stays on the flank point, which is
    // where CheckTransitions looks for arrival.
    InterceptTarget(bot->target, frameTime, bot, playerChain->thrust, heading);
}

void AIManager::Arrest(Actor* bot, const ChainLink* link)
{
    // The split deletes the link: nothing of it is read afterwards.
    Chain* arrested = playerChain->SplitAtLink(link);
    // No chain came of the split, so the bot stays in the state it was in.
    if (arrested == nullptr)
    {
        return;
    }
    // Added before the state changes, because the ARREST_CHAIN steps use the chain only while
    // HoldsChain finds it.
    AddChain(arrested);
    bot->arrestedChain = arrested;
    // Probe rays skip this shape; otherwise the leader would count as an obstacle to the very bot
    // that has to come close to it.
    bot->ignoredShape = GetControllerShape(arrested->GetLeader());
    ChangeState(bot, ARREST_CHAIN);
}

// Plans a path to the nearest route point, the earlier one on a tie. The route must not be empty,
// as its first point is read unconditionally.
void AIManager::ReturnToRoute(Actor* bot)
{
    const std::vector<V3d>& route = GetRoutePoints(bot);
    const V3d position = bot->GetPosition();
    int nearest = 0;
    float best = HorizontalDistanceSquared(position, route[0]);
    for (int i = 1; i < static_cast<int>(route.size()); ++i)
    {
        const float distance = HorizontalDistanceSquared(position, route[i]);
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    bot->target = route[nearest];
    bot->waypointIndex = nearest;

    bot->path.clear();
    // The pathfinder is given the two ends of the way and refines the list in place. The front
    // then becomes the target and leaves the path, which holds just what comes after it.
    bot->path.push_back(position);
    bot->path.push_back(bot->target);
    pathfinder.RefineWayPoint(bot->path, false);
    bot->target = bot->path.front();
    bot->path.erase(bot->path.begin());

    // Once at the nearest point, the walk goes on with the one after it.
    bot->waypointIndex = WrapIndex(bot->waypointIndex + 1, static_cast<int>(route.size()));
    bot->SetAnimState(ANIM_WALK);
}

bool AIManager::FindEscortDestination(V3d& destination) const
{
    const std::vector<PathArea>& areas = pathfinder.areas;
    const V3d head = playerChain != nullptr ? playerChain->GetHeadPoint() : V3d{};
    if (areas.size() > ESCORT_AREA_B && areas[ESCORT_AREA_A].hasCentroid && areas[ESCORT_AREA_B].hasCentroid)
    {
        const V3d& a = areas[ESCORT_AREA_A].centroid;
        const V3d& b = areas[ESCORT_AREA_B].centroid;
        // The pen farther from the player's chain wins, the second one on a tie. Without a
        // player's chain the distances are taken from the origin.
        destination = HorizontalDistanceSquared(head, a) > HorizontalDistanceSquared(head, b) ? a : b;
        return true;
    }
    // Without both pens, the farthest area there is.
    bool found = false;
    float farthest = 0.0f;
    for (const PathArea& area : areas)
    {
        if (!area.hasCentroid)
        {
            continue;
        }
        const float distance = HorizontalDistanceSquared(head, area.centroid);
        // The found flag lets the first area with a centroid in even at distance 0; after that, an
        // equal distance keeps the earlier area.
        if (!found || distance > farthest)
        {
            found = true;
            farthest = distance;
            destination = area.centroid;
        }
    }
    return found;
}

void AIManager::StartEscort(Actor* bot)
{
    Chain* arrested = HoldsChain(bot->arrestedChain) ? bot->arrestedChain : nullptr;
    if (arrested == nullptr)
    {
        // The bot is already in ESCORT_CHAIN, so this nested change runs ReleaseChain first, which
        // also forgets the lost chain and the ignored shape.
        ChangeState(bot, RTN_PATROL);
        return;
    }
    arrested->AddActor(bot, 1);
    // From here SteerTo turns and drives the chain instead of the bot. It is set before the
    // destination is sought, so that ReleaseChain can find the chain if there is none.
    bot->ledChain = arrested;
    for (std::size_t i = 1; i < arrested->actors.size(); ++i)
    {
        arrested->actors[i]->escorted = 1;
    }

    V3d destination;
    if (!FindEscortDestination(destination))
    {
        // Nowhere to lead them: the chain is let go at once.
        ChangeState(bot, RTN_PATROL);
        return;
    }
    // The path is not emptied first: what a stalled return left stays in front.
    bot->path.push_back(bot->GetPosition());
    bot->path.push_back(destination);
    pathfinder.RefineWayPoint(bot->path, false);
    if (arrested->actors.size() > 1)
    {
        bot->FaceAlong(arrested->actors[1]->GetForward());
    }
    // The front stays in the path, unlike in ReturnToRoute. With a path of A, B the first arrival
    // at A takes A once more and removes it, and the next takes B.
    bot->target = bot->path.front();
    bot->SetAnimState(ANIM_CHAIN_RUN);
}

// Runs on leaving RECRUITED for whatever reason, a hit included. The RESUMING set at the end is
// then overwritten by the state ChangeState was asked for.
void AIManager::JoinChain(Actor* bot)
{
    bot->path.clear();
    if (playerChain != nullptr)
    {
        if (bot->ledChain != nullptr)
        {
            // The recruit brings the chain it leads: all of it joins at the back.
            Chain* led = bot->ledChain;
            playerChain->Merge(led);
            RemoveChain(led);
            bot->ledChain = nullptr;
        }
        else
        {
            playerChain->AddActor(bot, 0);
        }
    }
    bot->botState = RESUMING;
    bot->SetAnimState(ANIM_CHAIN_RUN);
}

void AIManager::ReleaseChain(Actor* bot)
{
    Chain* led = bot->ledChain;
    if (led != nullptr)
    {
        // The marks must come off before the loop below detaches the members, since they are
        // reached through the chain's own list.
        for (std::size_t i = 1; i < led->actors.size(); ++i)
        {
            led->actors[i]->escorted = 0;
            led->actors[i]->SetAnimState(ANIM_WALK);
        }
        // Each detached member is free again and, still waiting, goes back to its route.
        while (led->actors.size() > 1)
        {
            led->DetachLast();
        }
        RemoveChain(led);
    }
    bot->ledChain = nullptr;
    bot->path.clear();
    bot->arrestedChain = nullptr;
    bot->ignoredShape = nullptr;
    bot->SetAnimState(ANIM_WALK);
}

// Runs when recovery ends, for a bot that still leads a chain. One hit while escorting has already
// released it; one hit while stalled has not, because a stall skips the escort's exit.
void AIManager::DissolveLedChain(Actor* bot)
{
    Chain* led = bot->ledChain;
    if (led == nullptr)
    {
        return;
    }
    // They walk to whatever target they last had before they look for their routes.
    for (Actor* member : led->actors)
    {
        // Written directly, so ReturnToRoute does not run and no path is planned here. If the bot
        // itself is in the list, ChangeState sets its state again afterwards.
        member->botState = RTN_PATROL;
    }
    while (led->actors.size() > 1)
    {
        led->DetachLast();
    }
    RemoveChain(led);
    bot->ledChain = nullptr;
}
