/*
 * Fills in the pickup spray's emitter table at compile time and passes it to the break effect's
 * constructor; this class adds no behaviour of its own.
 */
#include "effects/PickupEffect.h"

namespace
{

constexpr EmitterEffectTable MakePickupTable()
{
    EmitterEffectTable table;
    table.textureName = "particle2";
    table.duration = 3.0f;
    table.destinationBlendIndex = 1; // one: additive
    table.emitterSize = V3d{0.4f, 0.0f, 0.4f};
    table.force = V3d{0.0f, -20.0f, 0.0f};
    table.emitTime = 0.1f;
    table.emitTimeVariation = 0.0f;
    table.particlesPerEmission = 3;
    table.particlesPerEmissionVariation = 0;
    table.initialSpeed = 15.0f;
    table.initialSpeedVariation = 0.3f;
    table.particleLife = 1.5f;
    table.particleLifeVariation = 0.2f;
    table.initialDirection = V3d{0.0f, 1.0f, 0.0f};
    table.initialDirectionVariation = V3d{0.25f, 0.0f, 0.25f};
    table.startColor = RGBAReal{128.0f, 128.0f, 128.0f, 255.0f};
    // Red and green halve from 128 to 64 while blue keeps its 128, so the colour runs from grey
    // toward blue.
    table.endColor = RGBAReal{64.0f, 64.0f, 128.0f, 255.0f};
    table.startSize = V2d{1.3f, 1.3f};
    table.startSizeVariation = V2d{0.2f, 0.2f};
    // The end size equals the start size of 1.3; only the variation differs, 0.2 at the start and
    // 0.5 at the end.
    table.endSize = V2d{1.3f, 1.3f};
    table.endSizeVariation = V2d{0.5f, 0.5f};
    return table;
}

constexpr EmitterEffectTable PICKUP_TABLE = MakePickupTable();

} // namespace

PickupEffect::PickupEffect(Actor* actor) : BreakEffect(actor, PICKUP_TABLE) {}
