/*
 * Binds the hooks of the collision reports to the current game. Each function looks up theGame
 * when it is called, not when it is installed, so one installation serves whether or not a game
 * exists at that moment. Mission state crosses by value through a read and a write, while the
 * physics objects are exposed as the game's own list.
 */
#include "game/GameReportHooks.h"

#include "actors/Chain.h"
#include "audio/SoundManager.h"
#include "game/Game.h"
#include "physics/ReportHooks.h"

namespace
{

bool IsGameRunning()
{
    return theGame != nullptr;
}

void PlayActorSoundAt(const int id, const V3d& position)
{
    if (theGame != nullptr && theGame->sound != nullptr)
    {
        theGame->sound->PlayActorSoundAt(id, position);
    }
}

void PlayDynObjSoundAt(const int id, const V3d& position)
{
    if (theGame != nullptr && theGame->sound != nullptr)
    {
        theGame->sound->PlayDynObjSoundAt(id, position);
    }
}

// Returns false and leaves mission untouched when there is no game.
bool ReadTrolleyMission(TrolleyMission& mission)
{
    if (theGame == nullptr)
    {
        return false;
    }
    // Without a chain there are no kind-2 members to bring.
    const Chain* chain = theGame->GetPlayerChain();
    mission.chainHasKind2 = chain != nullptr && chain->moreThanThreeKind2 != 0;
    mission.missionComplete = theGame->missionComplete;
    mission.helperBannerOn = theGame->helperBannerOn;
    mission.helperBannerTime = theGame->helperBannerTime;
    mission.completeBannerTime = theGame->completeBannerTime;
    return true;
}

// Leaves out chainHasKind2, which the read derives from the player's chain.
void WriteTrolleyMission(const TrolleyMission& mission)
{
    if (theGame == nullptr)
    {
        return;
    }
    theGame->missionComplete = mission.missionComplete;
    theGame->helperBannerOn = mission.helperBannerOn;
    theGame->helperBannerTime = mission.helperBannerTime;
    theGame->completeBannerTime = mission.completeBannerTime;
}

// Points at the live list, not a copy, so it is good only while the game exists.
const std::vector<LevelObject*>* PhysicsObjects()
{
    return theGame != nullptr ? &theGame->physicsObjects : nullptr;
}

} // namespace

void InstallGameReportHooks()
{
    ReportHooks hooks;
    hooks.isGameRunning = IsGameRunning;
    hooks.playActorSoundAt = PlayActorSoundAt;
    hooks.playDynObjSoundAt = PlayDynObjSoundAt;
    hooks.readTrolleyMission = ReadTrolleyMission;
    hooks.writeTrolleyMission = WriteTrolleyMission;
    hooks.physicsObjects = PhysicsObjects;
    SetReportHooks(hooks);
}
