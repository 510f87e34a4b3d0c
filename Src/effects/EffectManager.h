#pragma once

#include "effects/ParticleEffect.h"

#include <memory>
#include <vector>

struct Actor;

// Owns every running particle effect, in spawn order: advances them once per play frame (not while
// paused), deletes each in the update in which it finishes, and draws the rest after the world and
// the mirrors without writing depth. Made at the first level load; a level reset clears it before
// the actors and their models go, since the effects hang on the actors' model frames.
class EffectManager
{
public:
    EffectManager() = default;
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    // Each starts an effect on the actor's model (an actor without one gets an inert effect).
    void SpawnBreakEffect(Actor* actor);
    void SpawnPickupEffect(Actor* actor);
    void SpawnDizzyStars(Actor* actor);

    void Update(float dt);
    void Render();
    // Deletes every effect, in list order.
    void Clear();

    const std::vector<std::unique_ptr<ParticleEffect>>& GetEffects() const { return effects; }

private:
    std::vector<std::unique_ptr<ParticleEffect>> effects;
};
