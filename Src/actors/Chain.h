#pragma once

#include "platform/engine/Engine.h"

#include <cstdint>
#include <vector>

struct Actor;
struct ChainLink;

// A line of actors holding hands, leader first, and the rope of points that moves them. A chain of
// n actors has 2n - 1 points: point 0 is the leader's; for k = 1 to n - 1, point 2k - 1 is the
// hand-hold point between actors k - 1 and k (link k - 1's) and point 2k is actor k's. Link j
// joins actors j and j + 1. The chain owns its links, not the actors and not the links'
// controllers, which the physics world releases.
class Chain
{
public:
    Chain();
    ~Chain();
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // Membership.
    void StartWithLeader(Actor* actor);
    void AppendActor(Actor* actor);
    void AddActor(Actor* actor, int front);
    void Merge(Chain* other);
    Actor* DetachLast();
    void CutAtLink(const ChainLink* link);
    // A new chain of the members behind the link, owned by the caller; null for a foreign link.
    Chain* SplitAtLink(const ChainLink* link);

    // Queries.
    Actor* GetLeader() const;
    bool ContainsActor(const Actor* actor) const;
    bool ContainsLink(const ChainLink* link) const;
    ChainLink* GetLink(int index) const;
    V3d GetHeadPoint() const;
    V3d GetTailPoint() const;
    V3d GetHitchPoint(int index) const;
    ChainLink* FindOverstretchedLink() const;
    int FindLinkNear(float x, float y, float z) const;
    void GetPursuitTarget(const V3d& point, V3d& outPosition, V3d& outSide, V3d& outAlong) const;

    // Attributes and arms.
    void RecomputeAttributes();
    void SetArmAngles();

    // Thrust, boost and steering; dt in seconds.
    void Accelerate(float dt);
    void Decelerate(float dt);
    bool UpdateBoost(float dt, bool pressed);
    void Move(float dt);
    void Turn(float dt);

    // The rope, once per play frame.
    void StepRope(float dt);
    void IntegrateRope(float dt);
    void SolveRopeConstraints();
    void ApplyRope();
    void SyncLinks();
    // Pulls two neighbouring rope points to rest apart: the later one takes 20 shares of the
    // correction and the earlier one earlierWeight shares (0 keeps it still). Coincident points give
    // no direction and are left alone.
    static void ConstrainPair(V3d& earlier, V3d& later, float rest, float earlierWeight);

    int weakestLink = -1;
    std::vector<V3d> points;
    std::vector<V3d> previousPoints;
    std::vector<Actor*> actors;
    std::vector<ChainLink*> links;
    float averageSpeed = 0.0f;
    float averageManoeuvrability = 0.0f;
    float averageAttraction = 0.0f;
    float averageStability = 0.0f;
    float averageStrength = 0.0f;
    float averageInvincibility = 0.0f;
    float thrust = 0.0f;
    float boostEnergy = 1.0f;
    std::uint8_t boosting = 0;
    int moreThanThreeKind2 = 0;

private:
    int IndexOfLink(const ChainLink* link) const;
};
