#include "actors/Actor.h"
#include "actors/ActorKind.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "ai/BotState.h"
#include "ai/SteeringGeometry.h"
#include "audio/SoundManager.h"
#include "effects/EffectManager.h"
#include "game/Game.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{

// Added to the squared sum of the radii: the leader picks up a little beyond touching.
constexpr float PICKUP_REACH_SQUARED_BONUS = 50.0f;
// Besides the player's, the one group whose members never hold on hard.
constexpr int LOOSE_GRIP_KIND = 6;
// Closer than this, two actors stand on one spot and give no direction to push along.
constexpr float COINCIDENT_DISTANCE = 1e-6f;

// Free walkers and the groups that never hold on hard give way by half the overlap.
bool IsSoft(const Actor& actor)
{
    return actor.isFree != 0 || actor.kind == ACTOR_KIND_PLAYER || actor.kind == LOOSE_GRIP_KIND;
}

// How many overlaps actor gives way against other: half when it is soft; a held actor gives way
// twice against a soft one and once against another held one.
float SeparationShare(const Actor& actor, const Actor& other)
{
    if (IsSoft(actor))
    {
        return 0.5f;
    }
    return IsSoft(other) ? 2.0f : 1.0f;
}

bool CanBePickedUp(const Actor& actor)
{
    return actor.escorted != 1 && actor.kind != ACTOR_KIND_ARRESTER && actor.botState != RECRUITED &&
           actor.botState != DIZZY && actor.recruited == 0;
}

} // namespace

void Game::SeparateActors()
{
    const std::size_t count = actors.size();
    // The overlaps are judged on the frames, but each push starts from where the controller stood
    // when the rule began: a move made since the frames were last brought to the controllers (the
    // leader's in this frame, the AI's in the last) is kept. Pushed from the frames, two walkers that
    // a push leaves a rounding short of touching would lose every later step and stand frozen.
    separationStarts.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        separationStarts[i] = actors[i]->GetControllerPosition();
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        Actor& a = *actors[i];
        for (std::size_t j = 0; j < count; ++j)
        {
            if (i == j)
            {
                continue;
            }
            Actor& b = *actors[j];
            const V3d pa = a.GetPosition();
            const V3d pb = b.GetPosition();
            const float dx = pb.x - pa.x;
            const float dz = pb.z - pa.z;
            const float reach = a.radius + b.radius;
            const float distanceSquared = dx * dx + dz * dz;
            if (!(distanceSquared < reach * reach))
            {
                continue;
            }
            const float distance = std::sqrt(distanceSquared);
            const float overlap = reach - distance;
            // Actors on one spot part along x, the earlier in the list to -x, whichever way the pair
            // is met.
            float nx = i < j ? 1.0f : -1.0f;
            float nz = 0.0f;
            if (distance > COINCIDENT_DISTANCE)
            {
                nx = dx / distance;
                nz = dz / distance;
            }
            const float pushA = SeparationShare(a, b) * overlap;
            const float pushB = SeparationShare(b, a) * overlap;
            const V3d& fromA = separationStarts[i];
            const V3d& fromB = separationStarts[j];
            a.MoveTo(fromA.x - pushA * nx, pa.y, fromA.z - pushA * nz);
            b.MoveTo(fromB.x + pushB * nx, pb.y, fromB.z + pushB * nz);
        }
    }
}

void Game::PickUpActors(Actor* centre)
{
    if (centre == nullptr)
    {
        return;
    }
    const V3d middle = centre->GetPosition();
    std::vector<Actor*> candidates;
    for (Actor* actor : actors)
    {
        if (actor == centre || !CanBePickedUp(*actor))
        {
            continue;
        }
        const float reach = actor->radius + centre->radius;
        if (!(HorizontalDistanceSquared(actor->GetPosition(), middle) <
              reach * reach + PICKUP_REACH_SQUARED_BONUS))
        {
            continue;
        }
        if (playerChain != nullptr && playerChain->ContainsActor(actor))
        {
            continue;
        }
        candidates.push_back(actor);
    }

    for (Actor* actor : candidates)
    {
        Chain* chain = ai.FindChainOfActor(actor);
        if (chain == nullptr)
        {
            // The spreading may have recruited it since it was collected.
            if (actor->isFree == 0 || actor->recruited != 0)
            {
                continue;
            }
            actor->recruited = 1;
            if (effects != nullptr)
            {
                effects->SpawnPickupEffect(actor);
            }
            if (sound != nullptr)
            {
                sound->PlayGameSoundAt(GAME_SOUND_PICKUP, actor->GetPosition());
            }
            PickUpActors(actor);
        }
        else if (chain->GetLeader() == actor)
        {
            // The AI brings it over with its whole chain.
            actor->isFree = 1;
            actor->recruited = 1;
            actor->ledChain = chain;
        }
    }
}

void Game::CutEnemyChains(Actor* centre)
{
    if (centre == nullptr)
    {
        return;
    }
    const V3d middle = centre->GetPosition();
    for (std::size_t i = 0; i < ai.chains.size(); ++i)
    {
        Chain* chain = ai.chains[i];
        const Actor* leader = chain->GetLeader();
        if (leader == nullptr || leader->kind != ACTOR_KIND_ARRESTER)
        {
            continue;
        }
        // A cut shortens the links, so at most one link of a chain goes in a frame.
        for (std::size_t j = 0; j < chain->links.size(); ++j)
        {
            const ChainLink* link = chain->links[j];
            V3d q;
            link->GetControllerPosition(q);
            const float reach = link->size + centre->radius;
            if (HorizontalDistanceSquared(q, middle) > reach * reach)
            {
                continue;
            }
            if (sound != nullptr)
            {
                sound->PlayGameSoundAt(GAME_SOUND_CHAIN_CUT, q);
            }
            if (effects != nullptr)
            {
                for (std::size_t k = j + 1; k < chain->actors.size(); ++k)
                {
                    effects->SpawnDizzyStars(chain->actors[k]);
                }
            }
            chain->CutAtLink(link);
            // A pursuer left alone gives up its escort, and the rule rests for this frame.
            if (chain->actors.size() == 1)
            {
                chain->GetLeader()->releaseTimer = 0.0f;
                return;
            }
        }
    }
}

void Game::BreakOverstretchedChains()
{
    if (playerChain != nullptr)
    {
        const ChainLink* link = playerChain->FindOverstretchedLink();
        // The split destroys the link: its hand-hold point is taken first.
        const V3d handHold = link != nullptr ? link->GetPosition() : V3d{};
        Chain* split = playerChain->SplitAtLink(link);
        if (split != nullptr)
        {
            if (effects != nullptr)
            {
                effects->SpawnBreakEffect(split->GetLeader());
            }
            while (split->actors.size() > 1)
            {
                split->DetachLast();
            }
            if (sound != nullptr)
            {
                sound->PlayGameSoundAt(GAME_SOUND_CHAIN_BREAK, handHold);
            }
            playerChain->SetArmAngles();
            delete split;
        }
    }

    std::size_t i = 0;
    while (i < ai.chains.size())
    {
        Chain* chain = ai.chains[i];
        const ChainLink* link = chain->FindOverstretchedLink();
        if (link == nullptr)
        {
            ++i;
            continue;
        }
        const V3d handHold = link->GetPosition();
        Chain* split = chain->SplitAtLink(link);
        if (split != nullptr)
        {
            if (effects != nullptr)
            {
                effects->SpawnBreakEffect(split->GetLeader());
            }
            for (Actor* member : split->actors)
            {
                member->escorted = 0;
                member->SetAnimState(ANIM_WALK);
            }
            while (split->actors.size() > 1)
            {
                split->DetachLast();
            }
            if (sound != nullptr)
            {
                sound->PlayGameSoundAt(GAME_SOUND_CHAIN_BREAK, handHold);
            }
            delete split;
        }
        // A chain broken down to its leader goes; the next one moves into its place.
        if (chain->actors.size() == 1)
        {
            chain->GetLeader()->ledChain = nullptr;
            if (ai.RemoveChain(chain))
            {
                continue;
            }
        }
        ++i;
    }
}
