#include "actors/Actor.h"
#include "actors/Chain.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "camera/GameCamera.h"
#include "effects/EffectManager.h"
#include "effects/Mirror.h"
#include "game/Game.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32.h"

#include <cstddef>
#include <cstdint>

namespace
{

// The scene steps in sixtieths of a second, one solver pass each, in as many substeps as the
// frame's time needs.
constexpr float PHYSICS_MAX_STEP = 1.0f / 60.0f;
constexpr std::uint32_t PHYSICS_ITERATIONS = 1;
constexpr int PHYSICS_STEP_METHOD = TIMESTEP_VARIABLE;

// The tour flies three times as fast once the player has skipped its captions.
constexpr float FAST_TOUR_RATE = 3.0f;
// A boosting chain pulls the follow camera along twice as fast.
constexpr float BOOST_CAMERA_RATE = 2.0f;
// The music has a layer for each chain length up to ten; longer chains keep the tenth.
constexpr std::size_t MUSIC_TOP_LAYER = MusicPlayer::MUSIC_LAYER_COUNT;
constexpr float MUSIC_RATE_OFFSET = 0.5f;

// The member the camera looks at: further back as the chain grows, so the view frames the whole
// chain, and the leader again once the chain is too long to frame.
std::size_t LookAtMember(const std::size_t length)
{
    if (length >= 5 && length <= 9)
    {
        return 1;
    }
    if (length >= 10 && length <= 14)
    {
        return 2;
    }
    if (length >= 15 && length <= 20)
    {
        return 3;
    }
    return 0;
}

void UpdateTourCamera(Game& game, const float dt)
{
    const int touring = game.captionsOn != 0 ? game.camera->RunIntroTour(dt, 0)
                                             : game.camera->RunIntroTour(FAST_TOUR_RATE * dt, 1);
    if (touring == 0)
    {
        game.playStarted = 1;
    }
    if (win::GetAsyncKeyState(win::VK_SPACE) != 0)
    {
        game.captionsOn = 0;
    }
}

// Follows the leader from the nearest stand, or chases it from behind while Tab is held.
void UpdatePlayCamera(Game& game, const Chain& chain, const float dt)
{
    GameCamera& camera = *game.camera;
    const bool tabUp = win::GetAsyncKeyState(win::VK_TAB) == 0;
    const Actor& leader = *chain.actors.front();
    const V3d position = leader.GetPosition();
    const V3d forward = leader.GetForward();
    const std::size_t length = chain.actors.size();
    if (game.cameraHeightMode != 0)
    {
        camera.SetStandHeightsHigh();
    }
    else
    {
        camera.SetStandHeightsByChain(static_cast<int>(length));
    }
    if (tabUp)
    {
        float speed = chain.averageSpeed;
        if (chain.boosting != 0 && chain.boostEnergy > 0.0f)
        {
            speed = BOOST_CAMERA_RATE * speed;
        }
        camera.FollowToStand(position, dt, speed);
    }
    else
    {
        camera.ChaseBehind(position, forward);
    }
    camera.LookAt(chain.actors[LookAtMember(length)]->GetPosition());
}

void UpdateMusic(const Game& game, const Chain& chain)
{
    const std::size_t length = chain.actors.size();
    MusicPlayer& music = *game.music;
    if (length == static_cast<std::size_t>(music.GetCurrentLayer()) || length > MUSIC_TOP_LAYER)
    {
        return;
    }
    music.SetLayer(static_cast<int>(length));
    music.SetPlaybackRate(chain.averageSpeed + MUSIC_RATE_OFFSET);
}

// The trolley mission's banners count down once play proper runs; none is clamped.
void CountDownBanners(Game& game, const float dt)
{
    game.missionBannerTime -= dt;
    if (game.helperBannerOn != 0)
    {
        game.helperBannerTime -= dt;
        if (game.helperBannerTime < 0.0f)
        {
            game.helperBannerOn = 0;
        }
    }
    if (game.missionComplete != 0)
    {
        game.completeBannerTime -= dt;
    }
}

void StepPhysics(Game& game, const float dt)
{
    PhysicsWorld& physics = *game.physics;
    physics.Step(dt);
    float maxTimestep = 0.0f;
    std::uint32_t iterations = 0;
    int method = 0;
    std::uint32_t substeps = 0;
    physics.GetTiming(maxTimestep, iterations, method, &substeps);
    // Controllers that moved only matter to the scene once it has stepped.
    if (substeps != 0)
    {
        physics.UpdateControllers();
    }
}

void SyncObjectPoses(const Game& game)
{
    for (LevelObject* object : game.physicsObjects)
    {
        object->SyncFromPhysics();
    }
    for (LevelObject* door : {game.raceDoorA, game.raceDoorB})
    {
        if (door != nullptr)
        {
            door->SyncFromPhysicsAlways();
        }
    }
}

} // namespace

void Game::UpdatePlay(const float dt)
{
    // Without a level there is nothing to play; a playable level always has a leader.
    if (playerChain == nullptr || playerChain->GetLeader() == nullptr)
    {
        return;
    }
    Actor* leader = playerChain->GetLeader();

    if (camera != nullptr)
    {
        if (playStarted != 0)
        {
            UpdatePlayCamera(*this, *playerChain, dt);
        }
        else
        {
            UpdateTourCamera(*this, dt);
        }
        if (sound != nullptr)
        {
            const V3d& at = camera->GetAt();
            sound->SetListener(camera->GetPosition(), V3d{-at.x, -at.y, -at.z});
        }
    }
    if (music != nullptr)
    {
        UpdateMusic(*this, *playerChain);
    }
    if (reflectionsOn != 0)
    {
        for (Mirror* mirror : {puddleMirror, largeMirror, smallMirror})
        {
            if (mirror != nullptr)
            {
                mirror->Update();
            }
        }
    }
    if (effects != nullptr)
    {
        effects->Update(dt);
    }
    for (Actor* actor : actors)
    {
        actor->UpdateAnimation(dt);
    }
    for (Chain* chain : ai.chains)
    {
        chain->Move(dt);
    }
    if (playStarted != 0)
    {
        CountDownBanners(*this, dt);
    }
    playerChain->Move(dt);
    SeparateActors();

    if (physics != nullptr)
    {
        physics->SetTiming(PHYSICS_MAX_STEP, PHYSICS_ITERATIONS, PHYSICS_STEP_METHOD);
    }
    playerChain->StepRope(dt);
    for (Chain* chain : ai.chains)
    {
        chain->StepRope(dt);
    }
    if (physics != nullptr)
    {
        StepPhysics(*this, dt);
    }

    PickUpActors(leader);
    CutEnemyChains(leader);
    SyncObjectPoses(*this);
    for (Actor* actor : actors)
    {
        actor->SyncToController();
    }
    // Only the player's links are brought to their controllers; the pursuers' are left as they are.
    playerChain->SyncLinks();
    BreakOverstretchedChains();

    if (playStarted != 0)
    {
        ai.Update(dt);
    }
    UpdateRaceGate(dt);
    // Last: the level end may reset the level, and everything above with it.
    CheckLevelEnd(dt);
}
