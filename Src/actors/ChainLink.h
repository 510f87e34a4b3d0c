#pragma once

#include "platform/engine/Engine.h"

struct Actor;
class NxController;

// The grip between two neighbours of a chain: member A in front (nearer the leader), member B
// behind. Owned by its chain; its controller belongs to the physics world.
struct ChainLink
{
    V3d position;          // the hand-hold point
    float strength = 0.0f; // 0 to 1: the mean of the members' STRENGTH scores
    int invincible = 0;    // kept out of the weakest-link choice
    float size = 0.0f;     // controller width, and how near the AI and the cut must come
    float restA = 0.0f;    // from member A to the hand-hold point
    float restB = 0.0f;    // from the hand-hold point to member B
    NxController* controller = nullptr;

    ChainLink(const Actor& memberA, const Actor& memberB, const V3d& handHold);
    // The physics world releases the controller; the link only forgets it.
    ~ChainLink();
    ChainLink(const ChainLink&) = delete;
    ChainLink& operator=(const ChainLink&) = delete;

    void ComputeParameters(const Actor& memberA, const Actor& memberB);

    float GetStrength() const { return strength; }
    V3d GetPosition() const { return position; }
    void SyncFromController();
    // Without a controller, the stored hand-hold point.
    void GetControllerPosition(V3d& out) const;
};
