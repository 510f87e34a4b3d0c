#pragma once

#include "effects/ParticleEffect.h"
#include "platform/engine/EngineTypes.h"

struct Actor;
struct Atomic;
struct Emitter;
struct EmitterClass;
struct EmitterColorSettings;
struct EmitterSizeSettings;
struct EmitterStandardSettings;
struct EmitterTankSettings;
struct Frame;
struct ParticleClass;

// Every size and speed of an emitter effect is a multiple of this scale.
constexpr float EFFECT_SIZE_SCALE = 20.0f;

// What one kind of emitter effect writes into its emitter, and how long it runs. Sizes, forces and
// speeds are in size scales; their variations, times and colours are as the emitter takes them.
struct EmitterEffectTable
{
    const char* textureName = "";
    float duration = 0.0f;
    // Blend index k names the engine blend function k + 1.
    int destinationBlendIndex = 0;
    V3d emitterSize;
    V3d force;
    float emitTime = 0.0f;
    float emitTimeVariation = 0.0f;
    int particlesPerEmission = 0;
    int particlesPerEmissionVariation = 0;
    float initialSpeed = 0.0f;
    float initialSpeedVariation = 0.0f;
    float particleLife = 0.0f;
    float particleLifeVariation = 0.0f;
    V3d initialDirection;
    V3d initialDirectionVariation;
    RGBAReal startColor;
    RGBAReal endColor;
    V2d startSize;
    V2d startSizeVariation;
    V2d endSize;
    V2d endSizeVariation;
};

// The burst of "breakparticle" sprites where a chain breaks off: a standard emitter hung below the
// actor's model frame at its spawn height, so it follows the actor. It emits for the first second,
// lets the last particles fade and is finished after 2 s.
class BreakEffect : public ParticleEffect
{
public:
    explicit BreakEffect(Actor* actor);
    ~BreakEffect() override;
    BreakEffect(const BreakEffect&) = delete;
    BreakEffect& operator=(const BreakEffect&) = delete;

    bool Create() override;
    void Update(float dt) override;
    void Render() override;

    // What the tests read back.
    bool IsCreated() const { return created; }
    float GetElapsed() const { return elapsed; }
    Atomic* GetParticleAtomic() const { return particleAtomic; }
    Frame* GetFrame() const { return frame; }
    Texture* GetTexture() const { return texture; }

    // The standard blends: source alpha, and a destination of each effect's own.
    static constexpr int SOURCE_BLEND_INDEX = 4;
    // Emission stops this long before the last particles must have faded.
    static constexpr float FADE_MARGIN = 0.5f;

protected:
    BreakEffect(Actor* actor, const EmitterEffectTable& table);

private:
    void SetEmitterParameters();
    void SetupTankBlend();

    const EmitterEffectTable& table;
    EmitterClass* emitterClass = nullptr;
    ParticleClass* particleClass = nullptr;
    Atomic* particleAtomic = nullptr;
    Emitter* emitter = nullptr;
    EmitterStandardSettings* standardSettings = nullptr;
    EmitterColorSettings* colorSettings = nullptr;
    EmitterSizeSettings* sizeSettings = nullptr;
    EmitterTankSettings* tankSettings = nullptr;
    Texture* texture = nullptr;
    float duration = 0.0f;
    float elapsed = 0.0f;
    int sourceBlendIndex = SOURCE_BLEND_INDEX;
    int destinationBlendIndex = 0;
    bool vertexAlpha = true;
    float sizeScale = EFFECT_SIZE_SCALE;
    Frame* frame = nullptr;
    float height = 0.0f;
    Actor* actor = nullptr;
    // Set once the emitter's tank, made by its first update, has this effect's blends.
    bool tankReady = false;
    // Every engine object made (the texture may still be missing: the particles then draw plain).
    bool created = false;
};
