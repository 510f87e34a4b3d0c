#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>
#include <vector>

struct LevelObject;

// The trolley mission as the game holds it: what a hit on the trolley reads and writes.
struct TrolleyMission
{
    bool chainHasKind2 = false; // the player's chain holds more than three kind-2 members (read only)
    std::uint8_t missionComplete = 0;
    std::uint8_t helperBannerOn = 0;
    float helperBannerTime = 0.0f;
    float completeBannerTime = 0.0f;
};

// The game's side of the two collision reports. The physics library links neither the game, its
// sounds nor its level objects' code, so the game installs these when it is made, the way the engine
// reaches its drawing through a render hook. With no hooks installed, or while isGameRunning answers
// false, both reports do nothing.
struct ReportHooks
{
    bool (*isGameRunning)() = nullptr;
    void (*playActorSoundAt)(int id, const V3d& position) = nullptr;
    void (*playDynObjSoundAt)(int id, const V3d& position) = nullptr;
    // False when there is no mission to read; the hit then leaves the trolley alone.
    bool (*readTrolleyMission)(TrolleyMission& mission) = nullptr;
    void (*writeTrolleyMission)(const TrolleyMission& mission) = nullptr;
    // The dynamic objects that have a physics actor; null when there are none.
    const std::vector<LevelObject*>* (*physicsObjects)() = nullptr;
};

void SetReportHooks(const ReportHooks& hooks);
// Back to none: the reports do nothing.
void ClearReportHooks();
const ReportHooks& GetReportHooks();
// True when a game has installed its hooks and is running.
bool AreReportsLive();
