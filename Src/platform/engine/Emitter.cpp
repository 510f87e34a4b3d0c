/*
 * Simulates a particle effect: each update ages and moves the live particles, emits new ones, and
 * copies the result into a particle tank for drawing. An emitter's settings lie as separate blocks
 * in one raw buffer, at offsets given by its class's property table, and a block the class lacks
 * is simply absent. Live particles fill the front of a fixed array whose size is the batch size.
 * An emitter must be given a particle class before it can be updated.
 */
#include "Emitter.h"

#include "Atomic.h"
#include "EmitterClass.h"
#include "Material.h"
#include "ParticleClass.h"
#include "ParticleSettings.h"
#include "ParticleTank.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

namespace
{

// EmitterDestroy frees the buffer without running destructors on the blocks, so a block type that
// owned something would leak it. Resources held through a block, such as the tank, need explicit
// release.
static_assert(std::is_trivially_destructible<EmitterStandardSettings>::value, "blocks live in raw storage");
static_assert(std::is_trivially_destructible<EmitterColorSettings>::value, "blocks live in raw storage");
static_assert(std::is_trivially_destructible<EmitterSizeSettings>::value, "blocks live in raw storage");
static_assert(std::is_trivially_destructible<EmitterTankSettings>::value, "blocks live in raw storage");

// A different seed for each emitter made, so that two effects side by side do not scatter alike.
std::uint32_t emitterSerial = 0;

// Returns null when the emitter's class has no such property, so callers must test the result. The
// block type must be the one PlaceBlock constructs for that id, as the cast is unchecked.
template <typename Block>
Block* FindBlock(Emitter* emitter, const int id)
{
    const int offset = PropertyTableGetOffset(EmitterClassGetPropertyTable(emitter->emitterClass), id);
    if (offset < 0)
    {
        return nullptr;
    }
    return reinterpret_cast<Block*>(EmitterGetData(emitter) + offset);
}

// Constructs one settings block with its defaults inside the emitter's buffer. An entry with an id
// not listed here gets no object.
void PlaceBlock(Emitter* emitter, const PropertyTableEntry& entry)
{
    std::uint8_t* where = EmitterGetData(emitter) + entry.offset;
    switch (entry.id)
    {
        case EMITTER_PROPERTY_STANDARD:
        {
            EmitterStandardSettings* standard = new (where) EmitterStandardSettings();
            ++emitterSerial;
            // The multiplier is odd, so different serials give different seeds until the 32-bit
            // counter wraps. The first emitter gets 0x9E3779B9, the second 0x3C6EF372.
            standard->seed = 0x9E3779B9u * emitterSerial;
            break;
        }
        case EMITTER_PROPERTY_COLOR:
            new (where) EmitterColorSettings();
            break;
        case EMITTER_PROPERTY_SIZE:
            new (where) EmitterSizeSettings();
            break;
        case EMITTER_PROPERTY_TANK:
            new (where) EmitterTankSettings();
            break;
        default:
            break;
    }
}

// xorshift32: small, fast and the emitter's own, so the game's random numbers are not disturbed.
float Random01(Emitter* emitter)
{
    // The state must not be zero: shifts and exclusive ors of zero stay zero, and each number
    // would then be 0. Emit makes sure of this when it seeds.
    std::uint32_t x = emitter->randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    emitter->randomState = x;
    // The upper 24 bits divided by 2 to the 24th fit a float exactly, so the result can be 0 but
    // never reaches 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

// value ± variation, evenly spread.
float Vary(Emitter* emitter, const float value, const float variation)
{
    // With value 10 and variation 2, a random 0 gives 8 and 0.75 gives 11. A variation of zero
    // still uses up one random number.
    return value + variation * (2.0f * Random01(emitter) - 1.0f);
}

// Applies only the frame's three axes, not its position, so it suits directions and offsets. Any
// scale in the axes carries over to the result.
V3d TurnWithFrame(const V3d& v, const Matrix* frame)
{
    if (frame == nullptr)
    {
        return v;
    }
    return V3d{v.x * frame->right.x + v.y * frame->up.x + v.z * frame->at.x,
               v.x * frame->right.y + v.y * frame->up.y + v.z * frame->at.y,
               v.x * frame->right.z + v.y * frame->up.z + v.z * frame->at.z};
}

float Mix(const float from, const float to, const float t)
{
    return from + (to - from) * t;
}

std::uint8_t ToByte(const float value)
{
    // Clamped before rounding, because a varied colour can lie outside 0..255 and would wrap in
    // the cast.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Blends colour and size by the share of life already spent. At age 1 of a life of 4, a red going
// from 200 to 100 stands at 175. A life of zero counts as fully spent, which avoids the division.
void SetCurrentLook(Particle& particle)
{
    const float t = particle.life > 0.0f ? std::clamp(particle.age / particle.life, 0.0f, 1.0f) : 1.0f;
    particle.color = RGBA{ToByte(Mix(particle.startColor.red, particle.endColor.red, t)),
                          ToByte(Mix(particle.startColor.green, particle.endColor.green, t)),
                          ToByte(Mix(particle.startColor.blue, particle.endColor.blue, t)),
                          ToByte(Mix(particle.startColor.alpha, particle.endColor.alpha, t))};
    particle.size = V2d{Mix(particle.startSize.x, particle.endSize.x, t),
                        Mix(particle.startSize.y, particle.endSize.y, t)};
}

RGBAReal VaryColor(Emitter* emitter, const RGBAReal& color, const RGBAReal& variation)
{
    return RGBAReal{Vary(emitter, color.red, variation.red), Vary(emitter, color.green, variation.green),
                    Vary(emitter, color.blue, variation.blue), Vary(emitter, color.alpha, variation.alpha)};
}

V2d VarySize(Emitter* emitter, const V2d& size, const V2d& variation)
{
    return V2d{Vary(emitter, size.x, variation.x), Vary(emitter, size.y, variation.y)};
}

// Ages the live particles, drops the dead and moves the rest. Removal swaps in the last live
// particle, so the order of particles is not kept.
void AgeAndMove(Emitter* emitter, const EmitterStandardSettings* standard, const float dt)
{
    const bool moves = (emitter->particleClass->flags & PARTICLE_CLASS_VELOCITY) != 0;
    // An emitter without standard settings has no force, but its particles still age and move.
    const V3d force = standard != nullptr ? standard->force : V3d{};
    int i = 0;
    while (i < emitter->liveParticles)
    {
        Particle& particle = emitter->particles[static_cast<std::size_t>(i)];
        particle.age += dt;
        if (particle.age >= particle.life)
        {
            // The last live particle takes the dead one's place.
            --emitter->liveParticles;
            particle = emitter->particles[static_cast<std::size_t>(emitter->liveParticles)];
            // The index stays put, because the particle just moved into this slot has not been
            // aged yet.
            continue;
        }
        if (moves)
        {
            // Velocity changes before position, so the force already counts in this step. From
            // rest, a force of 10 over 0.1 seconds gives a velocity of 1 and a move of 0.1.
            particle.velocity.x += force.x * dt;
            particle.velocity.y += force.y * dt;
            particle.velocity.z += force.z * dt;
            particle.position.x += particle.velocity.x * dt;
            particle.position.y += particle.velocity.y * dt;
            particle.position.z += particle.velocity.z * dt;
        }
        SetCurrentLook(particle);
        ++i;
    }
}

// Writes one new particle into the slot just past the live ones. The caller must make sure that a
// slot is free, since the array is not checked here.
void EmitOne(Emitter* emitter, const EmitterStandardSettings& standard, const Matrix* frame)
{
    const float life = Vary(emitter, standard.particleLife, standard.particleLifeVariation);
    // Spread around the emitter's centre: a size of 4 gives offsets from -2 up to, but not
    // including, 2.
    const V3d offset{standard.emitterSize.x * (Random01(emitter) - 0.5f),
                     standard.emitterSize.y * (Random01(emitter) - 0.5f),
                     standard.emitterSize.z * (Random01(emitter) - 0.5f)};
    const V3d direction{Vary(emitter, standard.initialDirection.x, standard.initialDirectionVariation.x),
                        Vary(emitter, standard.initialDirection.y, standard.initialDirectionVariation.y),
                        Vary(emitter, standard.initialDirection.z, standard.initialDirectionVariation.z)};
    const float speed = Vary(emitter, standard.initialSpeed, standard.initialSpeedVariation);
    // Variation can push the life to zero or below; such a particle takes no slot, though the
    // random numbers drawn for it are spent.
    if (life <= 0.0f)
    {
        return;
    }
    Particle& particle = emitter->particles[static_cast<std::size_t>(emitter->liveParticles)];
    ++emitter->liveParticles;
    // The slot may still hold a dead particle's values, so it is reset first.
    particle = Particle{};
    particle.life = life;
    const V3d origin = frame != nullptr ? frame->pos : V3d{};
    const V3d turnedOffset = TurnWithFrame(offset, frame);
    particle.position = V3d{origin.x + turnedOffset.x, origin.y + turnedOffset.y, origin.z + turnedOffset.z};
    if ((emitter->particleClass->flags & PARTICLE_CLASS_VELOCITY) != 0)
    {
        // The direction is not normalised, so its length, and any scale in the frame, multiplies
        // the speed.
        const V3d turned = TurnWithFrame(direction, frame);
        particle.velocity = V3d{turned.x * speed, turned.y * speed, turned.z * speed};
    }

    const RGBA& color = standard.particleColor;
    particle.startColor = RGBAReal{static_cast<float>(color.red), static_cast<float>(color.green),
                                   static_cast<float>(color.blue), static_cast<float>(color.alpha)};
    // The same colour at both ends means no fade. The colour block replaces both ends only if the
    // particle class also has the colour flag; sizes below follow the same rule.
    particle.endColor = particle.startColor;
    const EmitterColorSettings* colors = FindBlock<EmitterColorSettings>(emitter, EMITTER_PROPERTY_COLOR);
    if (colors != nullptr && (emitter->particleClass->flags & PARTICLE_CLASS_COLOR) != 0)
    {
        particle.startColor = VaryColor(emitter, colors->startColor, colors->startColorVariation);
        particle.endColor = VaryColor(emitter, colors->endColor, colors->endColorVariation);
    }
    particle.startSize = standard.particleSize;
    particle.endSize = standard.particleSize;
    const EmitterSizeSettings* sizes = FindBlock<EmitterSizeSettings>(emitter, EMITTER_PROPERTY_SIZE);
    if (sizes != nullptr && (emitter->particleClass->flags & PARTICLE_CLASS_SIZE) != 0)
    {
        particle.startSize = VarySize(emitter, sizes->startSize, sizes->startSizeVariation);
        particle.endSize = VarySize(emitter, sizes->endSize, sizes->endSizeVariation);
    }
    SetCurrentLook(particle);
}

// Counts the emission timer down by dt and emits a batch each time it reaches zero or less. With
// 0.25 left, a dt of 1 and an interval of 0.5, the timer goes to -0.75, then -0.25, then 0.25,
// which makes two emissions.
void Emit(Emitter* emitter, const EmitterStandardSettings& standard, const Matrix* frame, const float dt)
{
    // No particles per emission: the emission has stopped, and the timer waits where it is.
    if (standard.particlesPerEmission <= 0)
    {
        return;
    }
    // Seeding waits for the first emission, so a seed set after creation still takes effect; a
    // later change does not. A zero seed is replaced because the generator would stick at zero.
    if (!emitter->randomStarted)
    {
        emitter->randomState = standard.seed != 0 ? standard.seed : 0x2545F491u;
        emitter->randomStarted = true;
    }
    const int batchSize = static_cast<int>(emitter->particles.size());
    emitter->timeToNextEmission -= dt;
    // A long frame catches up on the emissions it missed, but never more than a full batch of them.
    for (int emission = 0; emitter->timeToNextEmission <= 0.0f && emission <= batchSize; ++emission)
    {
        const float wanted = Vary(emitter, static_cast<float>(standard.particlesPerEmission),
                                  static_cast<float>(standard.particlesPerEmissionVariation));
        // Variation can take the wanted number below zero, which counts as none.
        const int count = std::max(0, static_cast<int>(std::lround(wanted)));
        // Stops when the array is full; the particles left over are dropped, not held for a later
        // frame.
        for (int i = 0; i < count && emitter->liveParticles < batchSize; ++i)
        {
            EmitOne(emitter, standard, frame);
        }
        const float interval = Vary(emitter, standard.emitTime, standard.emitTimeVariation);
        if (interval <= 0.0f)
        {
            // Without a time between emissions, once a frame.
            emitter->timeToNextEmission = 0.0f;
            return;
        }
        emitter->timeToNextEmission += interval;
    }
    // If the loop stopped at its limit, the remaining debt is discarded instead of being carried
    // into the next frame.
    emitter->timeToNextEmission = std::max(emitter->timeToNextEmission, 0.0f);
}

// Copies the live particles into the tank that draws them, creating the tank on first use. Does
// nothing for a class without the tank property.
void FillTank(Emitter* emitter, const EmitterStandardSettings* standard)
{
    EmitterTankSettings* tankSettings = FindBlock<EmitterTankSettings>(emitter, EMITTER_PROPERTY_TANK);
    if (tankSettings == nullptr)
    {
        return;
    }
    if (tankSettings->tank == nullptr)
    {
        tankSettings->tank =
            ParticleTankAtomicCreate(static_cast<int>(emitter->particles.size()),
                                     TANK_DATA_POSITION | TANK_DATA_COLOR | TANK_DATA_SIZE |
                                         TANK_DATA_CONSTANT_TEXCOORDS | TANK_DATA_ARRAY_LAYOUT,
                                     0);
        ParticleTankAtomicSetVertexAlpha(tankSettings->tank, true);
    }
    ParticleTank* tank = ParticleTankAtomicGetTank(tankSettings->tank);
    // A tank the game swapped for one of another size is left alone rather than overrun.
    if (tank == nullptr || tank->maxParticles < emitter->liveParticles || tank->lockedData != 0)
    {
        return;
    }
    for (int i = 0; i < emitter->liveParticles; ++i)
    {
        const Particle& particle = emitter->particles[static_cast<std::size_t>(i)];
        const std::size_t slot = static_cast<std::size_t>(i);
        // Each array is tested on its own, since a tank put in place of the emitter's may have
        // been made without some of them.
        if (!tank->positions.empty())
        {
            tank->positions[slot] = particle.position;
        }
        if (!tank->colors.empty())
        {
            tank->colors[slot] = particle.color;
        }
        if (!tank->sizes.empty())
        {
            tank->sizes[slot] = particle.size;
        }
    }
    tank->activeParticles = emitter->liveParticles;
    // Raised on each fill, so a reader comparing versions can tell that the arrays have changed.
    ++tank->dataVersion;
    if (standard != nullptr)
    {
        tank->constantTexCoords[0] = standard->texCoords1;
        tank->constantTexCoords[1] = standard->texCoords2;
        tank->constantSize = standard->particleSize;
        tank->constantColor = standard->particleColor;
        // Set only when it differs, so an unchanged texture costs no call per update.
        if (MaterialGetTexture(tank->material) != standard->texture)
        {
            MaterialSetTexture(tank->material, standard->texture);
        }
    }
}

} // namespace

// The new emitter holds a reference to its class until EmitterDestroy releases it. It has its
// settings blocks but no particles yet; EmitterSetParticleClass supplies the array.
Emitter* EmitterCreate(EmitterClass* emitterClass)
{
    if (emitterClass == nullptr)
    {
        return nullptr;
    }
    Emitter* emitter = new Emitter();
    emitter->emitterClass = EmitterClassAddRef(emitterClass);
    const std::size_t dataSize = static_cast<std::size_t>(emitterClass->propertyTable.dataSize);
    // Rounds the byte count up to whole units of the strictest standard alignment. With 16-byte
    // units, 100 bytes need (100 + 15) / 16 = 7 of them.
    emitter->data.resize((dataSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    for (const PropertyTableEntry& entry : emitterClass->propertyTable.entries)
    {
        PlaceBlock(emitter, entry);
    }
    return emitter;
}

bool EmitterDestroy(Emitter* emitter)
{
    if (emitter == nullptr)
    {
        return false;
    }
    // The tank must go before the class is released, because finding its block reads the class's
    // property table.
    EmitterTankSettings* tankSettings = FindBlock<EmitterTankSettings>(emitter, EMITTER_PROPERTY_TANK);
    if (tankSettings != nullptr)
    {
        AtomicDestroy(tankSettings->tank);
        tankSettings->tank = nullptr;
    }
    ParticleClassDestroy(emitter->particleClass);
    EmitterClassDestroy(emitter->emitterClass);
    delete emitter;
    return true;
}

std::uint8_t* EmitterGetData(Emitter* emitter)
{
    if (emitter == nullptr)
    {
        return nullptr;
    }
    return reinterpret_cast<std::uint8_t*>(emitter->data.data());
}

bool EmitterSetParticleClass(Emitter* emitter, ParticleClass* particleClass, const int batchSize)
{
    if (emitter == nullptr || particleClass == nullptr || batchSize < 1)
    {
        return false;
    }
    EmitterTankSettings* tankSettings = FindBlock<EmitterTankSettings>(emitter, EMITTER_PROPERTY_TANK);
    // A tank sized for the old batch goes; the next update makes one for the new batch.
    if (tankSettings != nullptr && tankSettings->tank != nullptr &&
        ParticleTankAtomicGetTank(tankSettings->tank) != nullptr &&
        ParticleTankAtomicGetTank(tankSettings->tank)->maxParticles != batchSize)
    {
        AtomicDestroy(tankSettings->tank);
        tankSettings->tank = nullptr;
    }
    // The new reference is taken before the old one is dropped, so setting the class the emitter
    // already has cannot free it in between.
    ParticleClassAddRef(particleClass);
    ParticleClassDestroy(emitter->particleClass);
    emitter->particleClass = particleClass;
    // Every particle alive until now is discarded, even if the class and batch size are unchanged.
    // The emission timer and the random sequence carry on.
    emitter->particles.assign(static_cast<std::size_t>(batchSize), Particle{});
    emitter->liveParticles = 0;
    return true;
}

ParticleClass* EmitterGetParticleClass(const Emitter* emitter)
{
    // No reference is added; the pointer stays the emitter's own.
    return emitter != nullptr ? emitter->particleClass : nullptr;
}

bool EmitterUpdate(Emitter* emitter, const Matrix* frame, const float dt)
{
    // Written as a negated comparison so that a NaN time step is refused along with a negative
    // one.
    if (emitter == nullptr || emitter->particleClass == nullptr || !(dt >= 0.0f))
    {
        return false;
    }
    const EmitterStandardSettings* standard =
        FindBlock<EmitterStandardSettings>(emitter, EMITTER_PROPERTY_STANDARD);
    // Ageing comes before emission: it frees slots for new particles, and those particles are
    // first shown at age zero, at the place where they were emitted.
    AgeAndMove(emitter, standard, dt);
    if (standard != nullptr)
    {
        Emit(emitter, *standard, frame, dt);
    }
    // Filled last so that the tank shows this update's result, and also when there are no standard
    // settings.
    FillTank(emitter, standard);
    return true;
}
