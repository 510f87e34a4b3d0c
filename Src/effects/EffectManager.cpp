/*
 * Starts the effects, steps them and draws them from one owning list. A spawn appends its new
 * effect at the back, an update first advances the whole list and then erases what has finished,
 * and drawing walks what is left in spawn order with depth writes switched off.
 */
#include "effects/EffectManager.h"

#include "effects/BreakEffect.h"
#include "effects/DizzyStarsEffect.h"
#include "effects/PickupEffect.h"
#include "platform/engine/Engine.h"

#include <cstddef>

EffectManager::~EffectManager()
{
    Clear();
}

void EffectManager::SpawnBreakEffect(Actor* actor)
{
    effects.push_back(std::make_unique<BreakEffect>(actor));
}

void EffectManager::SpawnPickupEffect(Actor* actor)
{
    effects.push_back(std::make_unique<PickupEffect>(actor));
}

void EffectManager::SpawnDizzyStars(Actor* actor)
{
    effects.push_back(std::make_unique<DizzyStarsEffect>(actor));
}

void EffectManager::Update(const float dt)
{
    for (const std::unique_ptr<ParticleEffect>& effect : effects)
    {
        effect->Update(dt);
    }
    // Finished effects go before the frame is drawn; the others keep their order.
    std::size_t index = 0;
    while (index < effects.size())
    {
        if (effects[index]->IsFinished())
        {
            // Erasing moves the next effect into this slot, so the index stays put; stepping it
            // here as well would skip that effect's check.
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(index));
        }
        else
        {
            ++index;
        }
    }
}

void EffectManager::Render()
{
    // Sprites blend over each other in any order, so none of them may hide another.
    const int savedDepthWrite = RenderStateGet(RENDERSTATE_Z_WRITE);
    RenderStateSet(RENDERSTATE_Z_WRITE, 0);
    for (const std::unique_ptr<ParticleEffect>& effect : effects)
    {
        effect->Render();
    }
    RenderStateSet(RENDERSTATE_Z_WRITE, savedDepthWrite);
}

void EffectManager::Clear()
{
    // Resetting one by one fixes the order of deletion from front to back, which the vector's own
    // clear does not promise.
    for (std::unique_ptr<ParticleEffect>& effect : effects)
    {
        effect.reset();
    }
    effects.clear();
}
