#include "effects/DizzyStarsEffect.h"

#include "actors/Actor.h"
#include "platform/engine/Engine.h"

#include <cmath>
#include <cstdint>

namespace
{

// Positions and colours of their own, one pair of texture corners for all, in arrays.
constexpr std::uint32_t STAR_DATA =
    TANK_DATA_ARRAY_LAYOUT | TANK_DATA_CONSTANT_TEXCOORDS | TANK_DATA_COLOR | TANK_DATA_POSITION;
constexpr std::uint32_t STAR_PLATFORM_FLAGS = 1;
// The three stars stand a third of a turn apart.
constexpr float STAR_PHASES[DizzyStarsEffect::STAR_COUNT] = {0.0f, 2.0943952f, 4.1887903f};

} // namespace

DizzyStarsEffect::DizzyStarsEffect(Actor* actor)
{
    Clump* model = actor != nullptr ? actor->GetClump() : nullptr;
    Frame* modelFrame = ClumpGetFrame(model);
    anchor = modelFrame != nullptr ? FrameGetMatrix(modelFrame) : nullptr;
    DizzyStarsEffect::Create();
}

DizzyStarsEffect::~DizzyStarsEffect()
{
    AtomicDestroy(tank);
    FrameDestroy(frame);
    // The tank's material held a reference of its own, which went with the tank.
    TextureDestroy(texture);
}

bool DizzyStarsEffect::Create()
{
    if (tank != nullptr)
    {
        return true;
    }
    if (texture == nullptr)
    {
        texture = ReadTexture("dizzystar");
    }
    if (texture == nullptr || anchor == nullptr)
    {
        return false;
    }
    TextureSetFilterMode(texture, FILTER_LINEAR);
    return SetupTank();
}

bool DizzyStarsEffect::SetupTank()
{
    Atomic* made = ParticleTankAtomicCreate(STAR_COUNT, STAR_DATA, STAR_PLATFORM_FLAGS);
    Frame* madeFrame = FrameCreate();
    if (made == nullptr || madeFrame == nullptr)
    {
        AtomicDestroy(made);
        FrameDestroy(madeFrame);
        return false;
    }
    tank = made;
    frame = madeFrame;
    // An identity frame: the positions written are world positions.
    AtomicSetFrame(tank, frame);
    ParticleTankAtomicSetActiveParticlesCount(tank, STAR_COUNT);
    ParticleTankAtomicSetVertexAlpha(tank, true);
    ParticleTankAtomicSetBlendModes(tank, BLEND_ONE, BLEND_ONE);
    MaterialSetTexture(ParticleTankAtomicGetMaterial(tank), texture);
    const TexCoords corner1{0.0f, 0.0f};
    const TexCoords corner2{1.0f, 1.0f};
    ParticleTankAtomicSetConstantTexCoords(tank, &corner1, &corner2);
    const V2d size{starSize, starSize};
    ParticleTankAtomicSetConstantSize(tank, &size);
    ParticleTankAtomicSetRenderStateChanged(tank);
    // The effect is drawn once before its first update; the stars then stand over the actor rather
    // than at the world's origin.
    PlaceStars();
    return true;
}

void DizzyStarsEffect::Update(const float dt)
{
    if (finished)
    {
        return;
    }
    elapsed += dt;
    if (tank != nullptr)
    {
        PlaceStars();
    }
    if (elapsed > duration)
    {
        finished = true;
    }
}

void DizzyStarsEffect::PlaceStars()
{
    auto* positions = static_cast<V3d*>(ParticleTankLock(tank, TANK_DATA_POSITION, TANK_LOCK_WRITE));
    if (positions == nullptr)
    {
        return;
    }
    const V3d centre = anchor->pos;
    const float angle = angularSpeed * elapsed;
    for (int k = 0; k < STAR_COUNT; ++k)
    {
        const float starAngle = angle - STAR_PHASES[k];
        positions[k] = V3d{centre.x + radius * std::cos(starAngle), centre.y + height,
                           centre.z + radius * std::sin(starAngle)};
    }
    ParticleTankUnlock(tank);
}

void DizzyStarsEffect::Render()
{
    if (tank == nullptr)
    {
        return;
    }
    AtomicRender(tank);
}
