/*
 * Builds and plays a short particle burst fixed to an actor. The table's numbers pass through
 * SetEmitterParameters, some of them scaled, into settings blocks inside the emitter's own data.
 * Update and Render touch the engine objects only when Create has succeeded, which the created
 * flag records. The particle tank appears with the emitter's first update, so Render sets its
 * blends on the first draw that finds one.
 */
#include "effects/BreakEffect.h"

#include "actors/Actor.h"
#include "platform/engine/Engine.h"

#include <cstdint>

namespace
{

// A standard block, colour and size over life and a particle tank.
constexpr std::uint32_t EFFECT_EMITTER_CLASS =
    EMITTER_CLASS_STANDARD | EMITTER_CLASS_COLOR | EMITTER_CLASS_SIZE | EMITTER_CLASS_TANK;
// Standard particles with their own colour, size and velocity.
constexpr std::uint32_t EFFECT_PARTICLE_CLASS =
    PARTICLE_CLASS_STANDARD | PARTICLE_CLASS_COLOR | PARTICLE_CLASS_SIZE | PARTICLE_CLASS_VELOCITY;
constexpr int EFFECT_BATCH = 140;
// Written after the random seed for the kit to interpret; it changes nothing here.
constexpr int EFFECT_SEED_COUNT = 8;

constexpr EmitterEffectTable MakeBreakTable()
{
    EmitterEffectTable table;
    table.textureName = "breakparticle";
    table.duration = 2.0f;
    table.destinationBlendIndex = 3; // inverse source colour
    table.emitterSize = V3d{0.4f, 0.0f, 0.4f};
    table.force = V3d{0.0f, 0.0f, 0.0f};
    table.emitTime = 0.1f;
    table.emitTimeVariation = 0.0f;
    table.particlesPerEmission = 20;
    table.particlesPerEmissionVariation = 0;
    // Times the size scale of 20 this is a speed of 240; the variation beside it is written
    // unscaled.
    table.initialSpeed = 12.0f;
    table.initialSpeedVariation = 0.3f;
    table.particleLife = 0.5f;
    table.particleLifeVariation = 0.1f;
    table.initialDirection = V3d{0.0f, 0.0f, 0.0f};
    table.initialDirectionVariation = V3d{1.0f, 1.0f, 0.0f};
    table.startColor = RGBAReal{255.0f, 255.0f, 255.0f, 255.0f};
    table.endColor = RGBAReal{128.0f, 128.0f, 128.0f, 255.0f};
    table.startSize = V2d{1.5f, 1.5f};
    table.startSizeVariation = V2d{0.2f, 0.2f};
    table.endSize = V2d{1.5f, 1.5f};
    table.endSizeVariation = V2d{0.5f, 0.5f};
    return table;
}

// Each effect keeps a reference to its table, not a copy, so the table has to outlive the effect;
// a constant at namespace scope does.
constexpr EmitterEffectTable BREAK_TABLE = MakeBreakTable();

// The emitter's settings block of that id, where its class's property table puts it.
std::uint8_t* FindBlock(Emitter* emitter, const PropertyTable* properties, const int id)
{
    // The offset counts bytes from the start of the emitter's data. A negative one is taken to
    // mean that there is no such block, and Create then gives up.
    const int offset = PropertyTableGetOffset(properties, id);
    std::uint8_t* data = EmitterGetData(emitter);
    if (offset < 0 || data == nullptr)
    {
        return nullptr;
    }
    return data + offset;
}

V3d Scaled(const V3d& value, const float scale)
{
    return V3d{value.x * scale, value.y * scale, value.z * scale};
}

V2d Scaled(const V2d& value, const float scale)
{
    return V2d{value.x * scale, value.y * scale};
}

} // namespace

BreakEffect::BreakEffect(Actor* actor) : BreakEffect(actor, BREAK_TABLE) {}

// Create is virtual, but inside this constructor this class's own version runs. A derived class
// therefore shapes the burst through the table it passes, not through an override.
BreakEffect::BreakEffect(Actor* effectActor, const EmitterEffectTable& effectTable)
    : table(effectTable), duration(effectTable.duration),
      destinationBlendIndex(effectTable.destinationBlendIndex), actor(effectActor)
{
    height = actor != nullptr ? actor->spawnHeight : 0.0f;
    // An effect that cannot be made plays on inert; nobody asks for the answer.
    BreakEffect::Create();
}

BreakEffect::~BreakEffect()
{
    // Taken off its frame first, so that the atomic is not left pointing at a destroyed frame.
    if (particleAtomic != nullptr)
    {
        AtomicSetFrame(particleAtomic, nullptr);
    }
    // Unlinks it from the actor's model frame too.
    FrameDestroy(frame);
    // The atomic goes before the two classes its emitter was set up with.
    AtomicDestroy(particleAtomic);
    EmitterClassDestroy(emitterClass);
    ParticleClassDestroy(particleClass);
    // The emitter's tank took a reference of its own, which went with the atomic.
    TextureDestroy(texture);
}

bool BreakEffect::Create()
{
    // A second call repeats the first result instead of building again, even after a failure
    // partway. Only when the emitter class itself could not be made does it try afresh.
    if (emitterClass != nullptr)
    {
        return created;
    }
    emitterClass = EmitterClassCreate(EFFECT_EMITTER_CLASS);
    if (emitterClass == nullptr)
    {
        return false;
    }
    particleClass = ParticleClassCreate(EFFECT_PARTICLE_CLASS);
    if (particleClass == nullptr)
    {
        return false;
    }
    particleAtomic = ParticleAtomicCreate(emitterClass, nullptr);
    if (particleAtomic == nullptr)
    {
        return false;
    }
    emitter = ParticleAtomicGetEmitter(particleAtomic);
    if (emitter == nullptr || !EmitterSetParticleClass(emitter, particleClass, EFFECT_BATCH))
    {
        return false;
    }
    const PropertyTable* properties = EmitterClassGetPropertyTable(emitterClass);
    // The four settings pointers lead into the emitter's data and are not owned, so the destructor
    // does not free them.
    standardSettings =
        reinterpret_cast<EmitterStandardSettings*>(FindBlock(emitter, properties, EMITTER_PROPERTY_STANDARD));
    colorSettings =
        reinterpret_cast<EmitterColorSettings*>(FindBlock(emitter, properties, EMITTER_PROPERTY_COLOR));
    sizeSettings =
        reinterpret_cast<EmitterSizeSettings*>(FindBlock(emitter, properties, EMITTER_PROPERTY_SIZE));
    tankSettings =
        reinterpret_cast<EmitterTankSettings*>(FindBlock(emitter, properties, EMITTER_PROPERTY_TANK));
    if (standardSettings == nullptr || colorSettings == nullptr || sizeSettings == nullptr ||
        tankSettings == nullptr)
    {
        return false;
    }
    // Waits until all four blocks are found, because the settings are written through these
    // pointers without a check.
    SetEmitterParameters();

    Clump* model = actor != nullptr ? actor->GetClump() : nullptr;
    Frame* actorFrame = ClumpGetFrame(model);
    frame = FrameCreate();
    // The new frame is already in its member, so the destructor frees it even when this fails for
    // want of an actor frame.
    if (frame == nullptr || actorFrame == nullptr)
    {
        return false;
    }
    FrameSetIdentity(frame);
    const V3d lift{0.0f, height, 0.0f};
    FrameTranslate(frame, &lift, COMBINE_POSTCONCAT);
    if (FrameAddChild(actorFrame, frame) == nullptr)
    {
        return false;
    }
    AtomicSetFrame(particleAtomic, frame);

    // Without its sprite the burst still shows, as plain particles.
    texture = ReadTexture(table.textureName);
    standardSettings->texture = texture;
    created = true;
    return true;
}

void BreakEffect::SetEmitterParameters()
{
    // Sizes, force and speed are multiplied by this and the rest is copied as it is: an emitter
    // side of 0.4 becomes 8 and a start size of 1.5 becomes 30, while its variation stays 0.2.
    const float s = sizeScale;
    EmitterStandardSettings& standard = *standardSettings;
    standard.seedCount = EFFECT_SEED_COUNT;
    standard.emitterSize = Scaled(table.emitterSize, s);
    standard.force = Scaled(table.force, s);
    standard.emitTime = table.emitTime;
    standard.emitTimeVariation = table.emitTimeVariation;
    standard.particlesPerEmission = table.particlesPerEmission;
    standard.particlesPerEmissionVariation = table.particlesPerEmissionVariation;
    standard.initialSpeed = table.initialSpeed * s;
    standard.initialSpeedVariation = table.initialSpeedVariation;
    standard.particleLife = table.particleLife;
    standard.particleLifeVariation = table.particleLifeVariation;
    standard.initialDirection = table.initialDirection;
    standard.initialDirectionVariation = table.initialDirectionVariation;
    standard.particleSize = V2d{s, s};
    standard.particleColor = RGBA{255, 255, 255, 255};
    standard.texCoords1 = TexCoords{0.0f, 0.0f};
    standard.texCoords2 = TexCoords{1.0f, 1.0f};
    colorSettings->startColor = table.startColor;
    colorSettings->endColor = table.endColor;
    sizeSettings->startSize = Scaled(table.startSize, s);
    sizeSettings->startSizeVariation = table.startSizeVariation;
    sizeSettings->endSize = Scaled(table.endSize, s);
    sizeSettings->endSizeVariation = table.endSizeVariation;
}

void BreakEffect::Update(const float dt)
{
    if (finished)
    {
        return;
    }
    if (created)
    {
        ParticleAtomicUpdate(particleAtomic, dt);
    }
    // Time runs even when nothing was created, so an inert effect finishes after the same duration
    // as a visible one.
    elapsed += dt;
    // Late enough that the last particles fade out by the end.
    if (created && elapsed > duration - standardSettings->particleLife - FADE_MARGIN)
    {
        // For the break table the limit is 2.0 - 0.5 - 0.5 = 1.0 s. Particles already out go on
        // being updated until the effect finishes.
        standardSettings->particlesPerEmission = 0;
    }
    if (elapsed > duration)
    {
        finished = true;
    }
}

void BreakEffect::Render()
{
    if (!created)
    {
        return;
    }
    // Checked at each draw until the tank exists, then done once.
    if (!tankReady && tankSettings->tank != nullptr)
    {
        SetupTankBlend();
        tankReady = true;
    }
    AtomicRender(particleAtomic);
}

void BreakEffect::SetupTankBlend()
{
    Atomic* tank = tankSettings->tank;
    ParticleTankAtomicSetVertexAlpha(tank, vertexAlpha);
    // Source index 4 becomes function 5, and the break table's destination index 3 becomes
    // function 4.
    ParticleTankAtomicSetBlendModes(tank, sourceBlendIndex + 1, destinationBlendIndex + 1);
    ParticleTankAtomicSetRenderStateChanged(tank);
}
