/*
 * Keeps a line of actors joined by links, and changes it by adding at either end, detaching from
 * the back, cutting, splitting and merging. Link i joins actors i and i + 1, so n actors have n -
 * 1 links; points and previousPoints hold 2n - 1 entries each, actor and grip in turn. Cutting,
 * splitting and merging build on AddActor and DetachLast, which keep these lists in step and then
 * refresh the averages, the weakest link and the arm angles. The chain owns its links but not its
 * actors.
 */
#include "actors/Chain.h"

#include "actors/Actor.h"
#include "actors/ChainLink.h"
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float DEGREES_PER_RADIAN = 57.2957763671875f;
// Neighbours further apart than this have let go (measured in 3D).
constexpr float OVERSTRETCH_DISTANCE = 150.0f;
// A pursuer aims at a link only where the chain bunches: three links within this reach.
constexpr float NEAR_LINK_DISTANCE_SQUARED = 2500.0f;
constexpr int NEAR_LINKS_NEEDED = 3;
// Above any strength, so the first candidate always wins.
constexpr float NO_STRENGTH = 1000.0f;
constexpr int KIND_COUNTED = 2;
constexpr int KIND_COUNT_LIMIT = 3;
// Below this, two facings cancel and give no direction.
constexpr float DIRECTION_EPSILON = 1e-6f;

float AttributeScore(const Actor& actor, const int attribute)
{
    if (actor.strongAttribute == attribute)
    {
        return 1.0f;
    }
    if (actor.weakAttribute == attribute)
    {
        return 0.0f;
    }
    return 0.5f;
}

} // namespace

Chain::Chain() = default;

Chain::~Chain()
{
    for (ChainLink* link : links)
    {
        delete link;
    }
    links.clear();
}

// Adds a point without a link, so it is only for the first actor of an empty chain; later ones go
// through AddActor.
void Chain::AppendActor(Actor* actor)
{
    if (actor == nullptr)
    {
        return;
    }
    actors.push_back(actor);
    const V3d position = actor->GetPosition();
    points.push_back(position);
    previousPoints.push_back(position);
}

void Chain::StartWithLeader(Actor* actor)
{
    if (actor == nullptr)
    {
        return;
    }
    AppendActor(actor);
    actor->SetAnimState(ANIM_WALK);
    RecomputeAttributes();
}

void Chain::AddActor(Actor* actor, const int front)
{
    if (actor == nullptr || actors.empty() || ContainsActor(actor))
    {
        return;
    }
    Actor* leader = actors.front();
    // Tested first because SetAnimState would restart the clip of a leader that is already
    // running.
    if (leader->animState != ANIM_CHAIN_RUN)
    {
        leader->SetAnimState(ANIM_CHAIN_RUN);
    }

    const V3d position = actor->GetPosition();
    ChainLink* link = nullptr;
    if (front == 0)
    {
        Actor* last = actors.back();
        const V3d hitch = GetHitchPoint(static_cast<int>(actors.size()) - 1);
        actors.push_back(actor);
        points.push_back(hitch);
        points.push_back(position);
        previousPoints.push_back(hitch);
        previousPoints.push_back(position);
        link = new ChainLink(*last, *actor, hitch);
        links.push_back(link);
    }
    else
    {
        // The new leader takes the grip behind the old one.
        const V3d hitch = GetHitchPoint(0);
        actors.insert(actors.begin(), actor);
        const V3d head[] = {position, hitch};
        points.insert(points.begin(), head, head + 2);
        previousPoints.insert(previousPoints.begin(), head, head + 2);
        link = new ChainLink(*actor, *leader, hitch);
        links.insert(links.begin(), link);
        link->ComputeParameters(*actor, *leader);
    }

    // Without a world (the physics could not start) the link has no body.
    if (thePhysicsWorld != nullptr)
    {
        thePhysicsWorld->CreateLinkController(link);
    }
    // Only now, with the link in its place: weakestLink is an index into links, and an insertion
    // at the front shifts every index and swaps the arms each member uses.
    RecomputeAttributes();
    SetArmAngles();
    if (actor->kind != ACTOR_KIND_ARRESTER)
    {
        actor->isFree = 0;
    }
}

Actor* Chain::DetachLast()
{
    if (actors.size() < 2)
    {
        return nullptr;
    }
    Actor* actor = actors.back();
    actors.pop_back();
    points.resize(points.size() - 2);
    previousPoints.resize(previousPoints.size() - 2);

    ChainLink* link = links.back();
    links.pop_back();
    if (link->controller != nullptr && thePhysicsWorld != nullptr)
    {
        thePhysicsWorld->RemoveController(link->controller);
    }
    delete link;

    RecomputeAttributes();
    SetArmAngles();
    actor->isFree = 1;
    return actor;
}

// Sets free everyone behind the link. With five actors and link 1, actors 2, 3 and 4 go, and 0 and
// 1 stay.
void Chain::CutAtLink(const ChainLink* link)
{
    const int index = IndexOfLink(link);
    if (index < 0)
    {
        return;
    }
    const int count = static_cast<int>(actors.size());
    // Marked before the detaching, since DetachLast takes them out of actors. The count is fixed
    // beforehand, as the list shrinks in the second loop.
    for (int k = index + 1; k < count; ++k)
    {
        actors[k]->gotHit = 1;
        actors[k]->escorted = 0;
    }
    for (int k = index + 1; k < count; ++k)
    {
        DetachLast();
    }
    RecomputeAttributes();
}

// Moves everyone behind the link, in the same order, into a new chain that the caller then owns;
// null when the link is not in this chain.
Chain* Chain::SplitAtLink(const ChainLink* link)
{
    const int index = IndexOfLink(link);
    if (index < 0)
    {
        return nullptr;
    }
    const int count = static_cast<int>(actors.size());
    auto* split = new Chain();
    Actor* first = actors[index + 1];
    split->AppendActor(first);
    // The new leader gets its state once: a walk would start a blend that drops the run the first
    // AddActor asks for, and every broken-off chain would be led by a walker.
    const bool membersFollow = count - index - 1 > 1;
    // Five actors split at link 3 leave one behind it, who walks; at link 2 there are two, and the
    // first runs.
    first->SetAnimState(membersFollow ? ANIM_CHAIN_RUN : ANIM_WALK);
    split->RecomputeAttributes();
    for (int k = index + 2; k < count; ++k)
    {
        split->AddActor(actors[k], 0);
    }
    for (int k = index + 1; k < count; ++k)
    {
        DetachLast();
    }
    RecomputeAttributes();
    return split;
}

// Appends the other chain's actors in order. The other chain is left with its leader alone, since
// DetachLast stops there, and is not deleted here.
void Chain::Merge(Chain* other)
{
    // Merging a chain with itself would strip it to its leader in the detaching loop below.
    if (other == nullptr || other == this)
    {
        return;
    }
    for (Actor* actor : other->actors)
    {
        AddActor(actor, 0);
    }
    while (other->actors.size() > 1)
    {
        other->DetachLast();
    }
    // Has to come after the detaching, which sets isFree to 1 on the actors it removes.
    for (Actor* actor : actors)
    {
        actor->botState = ACTOR_BOT_STATE_RESUMING;
        actor->isFree = 0;
    }
}

int Chain::IndexOfLink(const ChainLink* link) const
{
    if (link == nullptr)
    {
        return -1;
    }
    const auto found = std::find(links.begin(), links.end(), link);
    if (found == links.end())
    {
        return -1;
    }
    return static_cast<int>(found - links.begin());
}

Actor* Chain::GetLeader() const
{
    return actors.empty() ? nullptr : actors.front();
}

bool Chain::ContainsActor(const Actor* actor) const
{
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}

bool Chain::ContainsLink(const ChainLink* link) const
{
    return IndexOfLink(link) >= 0;
}

ChainLink* Chain::GetLink(const int index) const
{
    if (index < 0 || index >= static_cast<int>(links.size()))
    {
        return nullptr;
    }
    return links[index];
}

V3d Chain::GetHeadPoint() const
{
    return points.empty() ? V3d{} : points.front();
}

V3d Chain::GetTailPoint() const
{
    return points.empty() ? V3d{} : points.back();
}

V3d Chain::GetHitchPoint(const int index) const
{
    if (index < 0 || index >= static_cast<int>(actors.size()))
    {
        return V3d{};
    }
    // The arm's reach, not the link's rest length.
    const Actor& actor = *actors[index];
    const V3d position = actor.GetPosition();
    const V3d forward = actor.GetForward();
    V3d hitch;
    V3dScale(&hitch, &forward, -actor.armLength);
    V3dAdd(&hitch, &position, &hitch);
    return hitch;
}

ChainLink* Chain::FindOverstretchedLink() const
{
    // Writing i + 1 on the left keeps an empty chain from wrapping the unsigned size below zero.
    // The first pair from the front wins, and a distance of exactly 150 still holds.
    for (std::size_t i = 0; i + 1 < actors.size() && i < links.size(); ++i)
    {
        const V3d a = actors[i]->GetPosition();
        const V3d b = actors[i + 1]->GetPosition();
        V3d d;
        V3dSub(&d, &b, &a);
        if (V3dLength(&d) > OVERSTRETCH_DISTANCE)
        {
            return links[i];
        }
    }
    return nullptr;
}

int Chain::FindLinkNear(const float x, const float /*y*/, const float z) const
{
    if (links.empty())
    {
        return -1;
    }
    int nearCount = 0;
    int chosen = -1;
    float lowest = NO_STRENGTH;
    for (std::size_t j = 0; j < links.size(); ++j)
    {
        const V3d& position = links[j]->position;
        const float dx = x - position.x;
        const float dz = z - position.z;
        // Height is left out. The limit is the square of 50, and a link exactly 50 away does not
        // count.
        if (dx * dx + dz * dz >= NEAR_LINK_DISTANCE_SQUARED)
        {
            continue;
        }
        ++nearCount;
        if (links[j]->strength < lowest)
        {
            lowest = links[j]->strength;
            chosen = static_cast<int>(j);
        }
    }
    return nearCount < NEAR_LINKS_NEEDED ? -1 : chosen;
}

// Picks the link to chase: the weakest near the point where the chain bunches, else weakestLink,
// else the leader, whose forward then serves as both directions. An empty chain gives the origin
// and +z.
void Chain::GetPursuitTarget(const V3d& point, V3d& outPosition, V3d& outSide, V3d& outAlong) const
{
    int index = FindLinkNear(point.x, point.y, point.z);
    if (index == -1)
    {
        index = weakestLink;
    }
    if (index < 0 || index + 1 >= static_cast<int>(actors.size()) || index >= static_cast<int>(links.size()))
    {
        const Actor* leader = GetLeader();
        outPosition = leader != nullptr ? leader->GetPosition() : V3d{};
        outSide = leader != nullptr ? leader->GetForward() : V3d{0.0f, 0.0f, 1.0f};
        outAlong = outSide;
        return;
    }
    const V3d forwardA = actors[index]->GetForward();
    const V3d forwardB = actors[index + 1]->GetForward();
    V3d side;
    // For facings of equal length the difference is at right angles to the sum: (1, 0, 0) and (0,
    // 0, 1) give a side of about (0.71, 0, -0.71) and an along of (0.71, 0, 0.71).
    V3dSub(&side, &forwardA, &forwardB);
    if (side.x == 0.0f && side.y == 0.0f && side.z == 0.0f)
    {
        // Neighbours facing the same way: come at them from the side.
        Matrix rotation;
        const V3d up{0.0f, 1.0f, 0.0f};
        MatrixRotate(&rotation, &up, 90.0f, COMBINE_REPLACE);
        V3dTransformVector(&outSide, &forwardA, &rotation);
    }
    else
    {
        V3dNormalize(&outSide, &side);
    }
    outPosition = links[index]->position;
    V3d along;
    V3dAdd(&along, &forwardA, &forwardB);
    // Neighbours facing opposite ways cancel: follow the front one instead.
    if (V3dLength(&along) < DIRECTION_EPSILON)
    {
        along = forwardA;
    }
    V3dNormalize(&outAlong, &along);
}

// Must run after each change of actors or links; an empty chain keeps its old values. Three
// members, one strong, one neutral and one weak in speed, average (1 + 0.5 + 0) / 3 = 0.5.
void Chain::RecomputeAttributes()
{
    if (actors.empty())
    {
        return;
    }
    float sums[ACTOR_ATTRIBUTE_COUNT] = {};
    int kind2Count = 0;
    for (const Actor* actor : actors)
    {
        for (int attribute = 0; attribute < ACTOR_ATTRIBUTE_COUNT; ++attribute)
        {
            sums[attribute] += AttributeScore(*actor, attribute);
        }
        if (actor->kind == KIND_COUNTED)
        {
            ++kind2Count;
        }
    }
    const float share = 1.0f / static_cast<float>(actors.size());
    averageAttraction = sums[ATTRACTION] * share;
    averageInvincibility = sums[INVINCIBILITY] * share;
    averageManoeuvrability = sums[MANOEUVRABILITY] * share;
    averageSpeed = sums[SPEED] * share;
    averageStability = sums[STABILITY] * share;
    averageStrength = sums[STRENGTH] * share;
    // A pursuer's chain always turns at full rate.
    if (actors.front()->kind == ACTOR_KIND_ARRESTER)
    {
        averageManoeuvrability = 1.0f;
    }
    moreThanThreeKind2 = kind2Count > KIND_COUNT_LIMIT ? 1 : 0;

    // With every link invincible the choice stays on link 0.
    weakestLink = actors.size() == 1 ? -1 : 0;
    float best = NO_STRENGTH;
    for (std::size_t j = 0; j < links.size(); ++j)
    {
        if (links[j]->invincible != 0)
        {
            continue;
        }
        // Strictly less, so a tie stays with the link nearer the front: strengths 5, 3 and 3
        // choose link 1.
        if (links[j]->strength < best)
        {
            best = links[j]->strength;
            weakestLink = static_cast<int>(j);
        }
    }
}

// Pairs alternate arms: members 0 and 1 join with arm A, 1 and 2 with arm B, so an inner member
// has one arm for each neighbour. The last member's unused arm goes back to 0: in a chain of
// three, member 2 holds on with B and resets A.
void Chain::SetArmAngles()
{
    const int count = static_cast<int>(actors.size());
    for (int i = 0; i < count; ++i)
    {
        const bool even = i % 2 == 0;
        if (i == count - 1)
        {
            if (even)
            {
                actors[i]->SetArmAngleA(0.0f);
            }
            else
            {
                actors[i]->SetArmAngleB(0.0f);
            }
            continue;
        }
        Actor* a = actors[i];
        Actor* b = actors[i + 1];
        const V3d reach{-(a->armLength + b->armLength), a->handHeight - b->handHeight, 0.0f};
        V3d v;
        V3dNormalize(&v, &reach);
        // The angle from straight down to the line between the two hands.
        float angle = std::acos(-v.y) * DEGREES_PER_RADIAN;
        // Rounding can carry v.y just past 1 or -1, where acos gives NaN, which would otherwise
        // end up in the node rotations.
        if (std::isnan(angle))
        {
            angle = 0.0f;
        }
        if (even)
        {
            // Hands at equal height give an angle of 90, so a gets 90 and b gets -90. With arms of
            // 20 each and a's hand 40 higher, the angle is 135: a gets 45 and b gets -135.
            a->SetArmAngleA(180.0f - angle);
            b->SetArmAngleA(-angle);
        }
        else
        {
            a->SetArmAngleB(180.0f - angle);
            b->SetArmAngleB(-angle);
        }
    }
}
