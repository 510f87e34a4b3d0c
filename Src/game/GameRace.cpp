#include "actors/Actor.h"
#include "actors/Chain.h"
#include "audio/MusicPlayer.h"
#include "game/Game.h"
#include "level/LevelObject.h"

namespace
{

// Everything is judged by the leader's x: the start line, the doors' far side, the end line.
constexpr float RACE_START_X = 381.0f;
constexpr float RACE_WIN_X = 4500.0f;
constexpr float LEVEL_END_X = 5200.0f;
// The leader must be through the doors within this time.
constexpr float RACE_TIME = 6.0f;
// Where a won race's countdown goes: the result shows while it falls from here to -5.
constexpr float RACE_WON_COUNTDOWN = -1.0f;
constexpr float END_BANNER_TIME = 5.0f;

// A closing door slides this many units a second and snaps shut when this near.
constexpr float DOOR_SPEED = 500.0f;
constexpr float DOOR_SNAP_DISTANCE = 2.0f;

// Null while there is no level.
const Actor* LeaderOf(const Game& game)
{
    return game.playerChain != nullptr ? game.playerChain->GetLeader() : nullptr;
}

// Without its model a door was never made; without its actor it cannot be placed.
PhysicsActor* DoorActor(const LevelObject* door)
{
    return door != nullptr ? door->physicsActor : nullptr;
}

void PlaceDoor(const LevelObject* door, const V3d& position)
{
    PhysicsActor* actor = DoorActor(door);
    if (actor == nullptr)
    {
        return;
    }
    actor->SetGlobalPosition(PhysicsVec3{position.x, position.y, position.z});
}

// One step of the door straight toward where it stands shut; a shut door is left alone.
void CloseDoorStep(const LevelObject* door, const V3d& closed, const float dt)
{
    PhysicsActor* actor = DoorActor(door);
    if (actor == nullptr)
    {
        return;
    }
    const PhysicsVec3 at = actor->GetGlobalPosition();
    if (at.x == closed.x && at.y == closed.y && at.z == closed.z)
    {
        return;
    }
    const V3d position{at.x, at.y, at.z};
    V3d toClosed;
    V3dSub(&toClosed, &closed, &position);
    const float distance = V3dLength(&toClosed);
    V3d next = closed;
    if (!(distance < DOOR_SNAP_DISTANCE || distance <= DOOR_SPEED * dt))
    {
        // At least the snap distance away, so the division is safe.
        next.x = position.x + toClosed.x / distance * DOOR_SPEED * dt;
        next.y = position.y + toClosed.y / distance * DOOR_SPEED * dt;
        next.z = position.z + toClosed.z / distance * DOOR_SPEED * dt;
    }
    actor->SetGlobalPosition(PhysicsVec3{next.x, next.y, next.z});
}

} // namespace

void Game::UpdateRaceGate(const float dt)
{
    const Actor* leader = LeaderOf(*this);
    if (leader == nullptr)
    {
        return;
    }
    // Nothing here moves the leader, so one reading serves every line.
    const float x = leader->GetPosition().x;

    if (raceRunning != 0)
    {
        raceCountdown -= dt;
    }
    if (x > RACE_START_X && raceRunning == 0)
    {
        raceCountdown = RACE_TIME;
        raceAborted = 0;
        raceRunning = 1;
        PlaceDoor(raceDoorA, doorAOpen);
        PlaceDoor(raceDoorB, doorBOpen);
    }
    if (x <= RACE_START_X && raceRunning != 0)
    {
        raceRunning = 0;
        raceAborted = 1;
        raceWon = 0;
        MoveRaceDoors(dt);
    }
    if (raceRunning == 0)
    {
        return;
    }
    if (raceCountdown < 0.0f && raceAborted == 0 && raceWon == 0)
    {
        raceWon = 0;
        MoveRaceDoors(dt);
        return;
    }
    if (x > RACE_WIN_X && raceCountdown > 0.0f)
    {
        raceWon = 1;
        raceCountdown = RACE_WON_COUNTDOWN;
    }
}

void Game::MoveRaceDoors(const float dt)
{
    CloseDoorStep(raceDoorA, doorAClosed, dt);
    CloseDoorStep(raceDoorB, doorBClosed, dt);
}

void Game::CheckLevelEnd(const float dt)
{
    const Actor* leader = LeaderOf(*this);
    if (leader == nullptr)
    {
        return;
    }
    // Past the end line the level ends either way; only a won race makes it a win.
    if (leader->GetPosition().x > LEVEL_END_X && levelEnded == 0)
    {
        levelEnded = 1;
        endResultWon = raceWon != 0 ? 1 : 0;
        endTime = END_BANNER_TIME;
    }
    if (levelEnded == 0)
    {
        return;
    }
    if (endTime > 0.0f)
    {
        endTime -= dt;
        return;
    }
    // The reset destroys the leader read above.
    ResetLevel();
    if (music != nullptr)
    {
        music->SetLayer(0);
    }
    state = GAME_STATE_TITLE;
}
