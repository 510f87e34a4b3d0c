// The particle effects on the engine's real particle kit, headless: the settings each effect writes,
// its life, blends and star placement, and the manager's update, render and clear.
#include "effects/EffectManager.h"
#include "effects/BreakEffect.h"
#include "effects/DizzyStarsEffect.h"
#include "effects/PickupEffect.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextureTestFiles.h"

#include "actors/ActorFixtures.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{

// Spawn turns this value into a manager call and KindName into trace text. A new value needs a
// case in both: KindName would report it as stars, and Spawn would add nothing and return the
// effect that was already last.
enum EffectKind
{
    BREAK,
    PICKUP,
    STARS
};

const char* KindName(const EffectKind kind)
{
    switch (kind)
    {
        case BREAK:
            return "break";
        case PICKUP:
            return "pickup";
        case STARS:
        default:
            return "stars";
    }
}

// An emitter effect's settings blocks, found through its class's property table.
struct EmitterBlocks
{
    // The pointers reach into memory held by the emitter, so they are valid only while the effect
    // lives. They all stay null when there is no emitter, which callers use to tell stars from
    // emitter effects.
    Emitter* emitter = nullptr;
    EmitterStandardSettings* standard = nullptr;
    EmitterColorSettings* color = nullptr;
    EmitterSizeSettings* size = nullptr;
    EmitterTankSettings* tank = nullptr;
};

// Works for break and pick-up alike, because the pick-up effect can also be cast to BreakEffect.
// Stars fail the cast and come back with null blocks.
EmitterBlocks BlocksOf(const ParticleEffect* effect)
{
    EmitterBlocks blocks;
    const auto* burst = dynamic_cast<const BreakEffect*>(effect);
    blocks.emitter = burst != nullptr ? ParticleAtomicGetEmitter(burst->GetParticleAtomic()) : nullptr;
    if (blocks.emitter == nullptr)
    {
        return blocks;
    }
    // The blocks lie one after another in the emitter's data at offsets that belong to its class,
    // so each one is looked up by its property id: 1 standard, 2 colour, 5 size, 6 tank. Nothing
    // checks that an id and the type it is cast to agree, so the two must be changed together.
    const PropertyTable* table = EmitterClassGetPropertyTable(blocks.emitter->emitterClass);
    std::uint8_t* data = EmitterGetData(blocks.emitter);
    blocks.standard = reinterpret_cast<EmitterStandardSettings*>(data + PropertyTableGetOffset(table, 1));
    blocks.color = reinterpret_cast<EmitterColorSettings*>(data + PropertyTableGetOffset(table, 2));
    blocks.size = reinterpret_cast<EmitterSizeSettings*>(data + PropertyTableGetOffset(table, 5));
    blocks.tank = reinterpret_cast<EmitterTankSettings*>(data + PropertyTableGetOffset(table, 6));
    return blocks;
}

// The tank an effect draws: the emitter's (made by its first update) or the stars' own.
Atomic* TankOf(const ParticleEffect* effect)
{
    if (const auto* stars = dynamic_cast<const DizzyStarsEffect*>(effect))
    {
        return stars->GetTank();
    }
    const EmitterBlocks blocks = BlocksOf(effect);
    // Null for an emitter effect that has not been updated yet, as well as for one without an
    // emitter.
    return blocks.tank != nullptr ? blocks.tank->tank : nullptr;
}

float ElapsedOf(const ParticleEffect* effect)
{
    if (const auto* stars = dynamic_cast<const DizzyStarsEffect*>(effect))
    {
        return stars->GetElapsed();
    }
    // The cast is dereferenced unchecked, so an effect that is neither stars nor a BreakEffect
    // must not be passed here.
    return dynamic_cast<const BreakEffect*>(effect)->GetElapsed();
}

void ExpectNear(const V3d& seen, const V3d& expected, const char* what)
{
    EXPECT_NEAR(seen.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(seen.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(seen.z, expected.z, 1e-3f) << what;
}

// Counts atomic renders since the last trace reset. An object narrows the count to that one atomic
// by pointer; null counts the renders of all atomics.
int CountDraws(const void* object)
{
    int count = 0;
    for (const DrawEvent& event : draw_test::Trace())
    {
        count +=
            event.operation == DRAW_ATOMIC_RENDER && (object == nullptr || event.object == object) ? 1 : 0;
    }
    return count;
}

// An actor standing at (100, 0, 100) with a spawn height of 90, the three sprites in "textures/" of a
// fresh folder, and a camera in update for the draws.
class EffectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.Enter();
        texture_test::ResetTextures();
        // The sprites have to be on disk before an effect is spawned. Tests that want one missing
        // remove it before their first Spawn.
        for (const char* name : {"breakparticle", "particle2", "dizzystar"})
        {
            WriteSprite(name);
        }
        model = fixtures::MakeBoxClump(10.0f, 180.0f);
        fixtures::PlaceActor(actor, model, 1, V3d{100.0f, 0.0f, 100.0f});
        // Differs from the stars' height of 50, so the expected places show that emitters use the
        // spawn height and stars do not.
        actor.spawnHeight = 90.0f;
        RenderStateReset();
        camera = CameraCreate();
        raster = RasterCreate(64, 64, 0, RASTER_TYPE_CAMERA);
        CameraSetRaster(camera, raster);
        draw_test::ResetTrace();
    }

    void TearDown() override
    {
        // The effects go first, while the model whose frame carries their emitter frames still
        // exists. The opposite order has a test of its own, which leaves model null for the call
        // below.
        manager.Clear();
        ClumpDestroy(model);
        // The raster is detached before the camera goes, and is then destroyed separately by the
        // fixture that created it.
        CameraSetRaster(camera, nullptr);
        CameraDestroy(camera);
        RasterDestroy(raster);
        texture_test::ResetTextures();
        draw_test::StopTrace();
    }

    void WriteSprite(const std::string& name)
    {
        const texture_test::Bytes png =
            texture_test::MakePng(64, 64, texture_test::MakePixels(64, 64, true), true);
        // Built from iterators, so the zero bytes inside the PNG data are kept; a C string would
        // end at the first one.
        folder.Write("textures/" + name + ".png", std::string(png.begin(), png.end()));
    }

    void RemoveSprite(const std::string& name)
    {
        std::filesystem::remove(std::filesystem::path(folder.path) / "textures" / (name + ".png"));
    }

    // The new effect is taken from the back of the manager's list, which relies on spawning
    // appending to it. The manager keeps ownership, so the pointer dangles after the update or
    // Clear that deletes the effect.
    ParticleEffect* Spawn(const EffectKind kind, Actor* target)
    {
        switch (kind)
        {
            case BREAK:
                manager.SpawnBreakEffect(target);
                break;
            case PICKUP:
                manager.SpawnPickupEffect(target);
                break;
            case STARS:
                manager.SpawnDizzyStars(target);
                break;
        }
        return manager.GetEffects().back().get();
    }

    // One play render: the effects inside the main camera's update.
    void RenderFrame()
    {
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_EQ(CameraBeginUpdate(camera), camera);
        manager.Render();
        CameraEndUpdate(camera);
    }

    // Members are destroyed in reverse order, so the manager goes before the actor and the folder
    // goes last.
    TempDirectory folder;
    Actor actor;
    Clump* model = nullptr;
    Camera* camera = nullptr;
    Raster* raster = nullptr;
    EffectManager manager;
};

// The table both emitter effects write: what differs by effect, then what they share.
struct EmitterTable
{
    EffectKind kind = BREAK;
    V3d force;
    int particlesPerEmission = 0;
    float initialSpeed = 0.0f;
    float particleLife = 0.0f;
    float particleLifeVariation = 0.0f;
    V3d direction;
    V3d directionVariation;
    RGBAReal startColor;
    RGBAReal endColor;
    // One number serves both ends of the particle's life: the test compares it with the start
    // size's x and the end size's y.
    float startAndEndSize = 0.0f;
};

TEST_F(EffectTest, EachEmitterEffectWritesItsTableIntoTheSettingsBlocks)
{
    // The rows differ in motion: the break burst has no force and varies its direction in x and y,
    // while the pick-up spray starts upwards and is pulled back by a force of -400 in y.
    const EmitterTable tables[] = {
        {BREAK, V3d{0.0f, 0.0f, 0.0f}, 20, 240.0f, 0.5f, 0.1f, V3d{0.0f, 0.0f, 0.0f}, V3d{1.0f, 1.0f, 0.0f},
         RGBAReal{255.0f, 255.0f, 255.0f, 255.0f}, RGBAReal{128.0f, 128.0f, 128.0f, 255.0f}, 30.0f},
        {PICKUP, V3d{0.0f, -400.0f, 0.0f}, 3, 300.0f, 1.5f, 0.2f, V3d{0.0f, 1.0f, 0.0f},
         V3d{0.25f, 0.0f, 0.25f}, RGBAReal{128.0f, 128.0f, 128.0f, 255.0f},
         RGBAReal{64.0f, 64.0f, 128.0f, 255.0f}, 26.0f},
    };
    for (const EmitterTable& table : tables)
    {
        SCOPED_TRACE(KindName(table.kind));
        const ParticleEffect* effect = Spawn(table.kind, &actor);
        const EmitterBlocks blocks = BlocksOf(effect);
        ASSERT_NE(blocks.emitter, nullptr);
        EXPECT_EQ(blocks.emitter->emitterClass->flags, 0x33u);
        EXPECT_EQ(blocks.emitter->particleClass->flags, 0x65u);
        EXPECT_EQ(blocks.emitter->particles.size(), 140u);

        const EmitterStandardSettings& standard = *blocks.standard;
        EXPECT_EQ(standard.seedCount, 8);
        ExpectNear(standard.emitterSize, V3d{8.0f, 0.0f, 8.0f}, "emitter size");
        ExpectNear(standard.force, table.force, "force");
        EXPECT_FLOAT_EQ(standard.emitTime, 0.1f);
        EXPECT_FLOAT_EQ(standard.emitTimeVariation, 0.0f);
        EXPECT_EQ(standard.particlesPerEmission, table.particlesPerEmission);
        EXPECT_EQ(standard.particlesPerEmissionVariation, 0);
        EXPECT_FLOAT_EQ(standard.initialSpeed, table.initialSpeed);
        EXPECT_FLOAT_EQ(standard.initialSpeedVariation, 0.3f);
        EXPECT_FLOAT_EQ(standard.particleLife, table.particleLife);
        EXPECT_FLOAT_EQ(standard.particleLifeVariation, table.particleLifeVariation);
        ExpectNear(standard.initialDirection, table.direction, "direction");
        ExpectNear(standard.initialDirectionVariation, table.directionVariation, "direction variation");
        EXPECT_FLOAT_EQ(standard.particleSize.x, 20.0f);
        EXPECT_FLOAT_EQ(standard.particleSize.y, 20.0f);
        EXPECT_EQ(standard.particleColor.alpha, 255);
        EXPECT_FLOAT_EQ(standard.texCoords2.u, 1.0f);
        EXPECT_FLOAT_EQ(standard.texCoords2.v, 1.0f);
        EXPECT_NE(standard.texture, nullptr);
        // Pointer equality: the settings block must refer to the very texture the effect holds,
        // not to a second copy of the sprite.
        EXPECT_EQ(standard.texture, dynamic_cast<const BreakEffect*>(effect)->GetTexture());

        EXPECT_FLOAT_EQ(blocks.color->startColor.red, table.startColor.red);
        EXPECT_FLOAT_EQ(blocks.color->startColor.alpha, table.startColor.alpha);
        // The pick-up's end colour has green 64 and blue 128, so swapped channels would be
        // noticed.
        EXPECT_FLOAT_EQ(blocks.color->endColor.green, table.endColor.green);
        EXPECT_FLOAT_EQ(blocks.color->endColor.blue, table.endColor.blue);
        EXPECT_FLOAT_EQ(blocks.size->startSize.x, table.startAndEndSize);
        EXPECT_FLOAT_EQ(blocks.size->startSizeVariation.y, 0.2f);
        EXPECT_FLOAT_EQ(blocks.size->endSize.y, table.startAndEndSize);
        EXPECT_FLOAT_EQ(blocks.size->endSizeVariation.x, 0.5f);

        // The emitter hangs below the actor's model frame at the spawn height, and follows it.
        Frame* frame = dynamic_cast<const BreakEffect*>(effect)->GetFrame();
        EXPECT_EQ(FrameGetParent(frame), ClumpGetFrame(model));
        ExpectNear(FrameGetLTM(frame)->pos, V3d{100.0f, 90.0f, 100.0f}, "emitter place");
        // No manager update runs between the move and the check, so the new place can come only
        // from the frame hierarchy.
        actor.PlaceAt(200.0f, 0.0f, 100.0f);
        ExpectNear(FrameGetLTM(frame)->pos, V3d{200.0f, 90.0f, 100.0f}, "after the actor moved");
        // The next table row expects its emitter at x = 100 again.
        actor.PlaceAt(100.0f, 0.0f, 100.0f);
    }
}

// Steps of a quarter second add up exactly, so the strict comparisons are seen at their edges.
TEST_F(EffectTest, EmittersStopAfterOneSecondAndEveryEffectGoesJustAfterItsDuration)
{
    // One effect lives at a time: each pass ends with an empty manager, so the size checks below
    // concern this effect alone.
    const struct
    {
        EffectKind kind;
        float duration;
    } lives[] = {{BREAK, 2.0f}, {PICKUP, 3.0f}, {STARS, 6.0f}};
    const float step = 0.25f;
    for (const auto& life : lives)
    {
        SCOPED_TRACE(KindName(life.kind));
        const ParticleEffect* effect = Spawn(life.kind, &actor);
        const EmitterBlocks blocks = BlocksOf(effect);
        const int emitting = blocks.standard != nullptr ? blocks.standard->particlesPerEmission : 0;
        float elapsed = 0.0f;
        // Four updates bring the effect to exactly 1.0 s, where emission must still be on; the
        // fifth, at 1.25 s, must turn it off.
        while (elapsed < 1.0f)
        {
            manager.Update(step);
            elapsed += step;
        }
        if (blocks.standard != nullptr)
        {
            EXPECT_EQ(blocks.standard->particlesPerEmission, emitting) << "still emitting at 1.0 s";
            manager.Update(step);
            elapsed += step;
            EXPECT_EQ(blocks.standard->particlesPerEmission, 0) << "stopped after 1.0 s";
        }
        while (elapsed < life.duration)
        {
            manager.Update(step);
            elapsed += step;
        }
        // An assertion rather than an expectation, because the lines after it read through effect
        // and blocks, which would dangle if the effect had gone early.
        ASSERT_EQ(manager.GetEffects().size(), 1u) << "kept at exactly its duration";
        EXPECT_FLOAT_EQ(ElapsedOf(effect), life.duration);
        if (blocks.standard != nullptr)
        {
            // Emission is off by 1.25 s at the latest. With the full life variation added, the
            // last break particle fades by 1.25 + 0.6 = 1.85 s of 2.0, and the last pick-up
            // particle by 1.25 + 1.7 = 2.95 s of 3.0.
            EXPECT_EQ(ParticleTankAtomicGetActiveParticlesCount(blocks.tank->tank), 0)
                << "the last particles have faded by the end";
        }
        // This step takes the break effect from 2.0 to 2.25 s, for example. From here on effect
        // and blocks must not be read.
        manager.Update(step);
        EXPECT_TRUE(manager.GetEffects().empty()) << "deleted in the update that passes its duration";
    }
}

// Break: source alpha over inverse source colour; pick-up: additive; stars: one and one.
TEST_F(EffectTest, EachEffectDrawsItsTankWithItsOwnBlend)
{
    // Spawn order and table order must match, since the same index reads both lists later. The
    // second break effect shows that two of a kind draw separate tanks.
    const struct
    {
        EffectKind kind;
        int sourceBlend;
        int destinationBlend;
    } blends[] = {{BREAK, BLEND_SOURCE_ALPHA, BLEND_INVERSE_SOURCE_COLOR},
                  {BREAK, BLEND_SOURCE_ALPHA, BLEND_INVERSE_SOURCE_COLOR},
                  {PICKUP, BLEND_SOURCE_ALPHA, BLEND_ONE},
                  {STARS, BLEND_ONE, BLEND_ONE}};
    for (const auto& blend : blends)
    {
        Spawn(blend.kind, &actor);
    }
    // The spawn frame draws before the first update: the emitters have no tank yet.
    RenderFrame();
    // The first update gives the emitters their tanks. The trace is reset after it so that the
    // draw counts cover the second frame alone.
    manager.Update(1.0f / 60.0f);
    draw_test::ResetTrace();
    RenderFrame();
    for (std::size_t i = 0; i < manager.GetEffects().size(); ++i)
    {
        SCOPED_TRACE(KindName(blends[i].kind));
        Atomic* tank = TankOf(manager.GetEffects()[i].get());
        const ParticleTank* particles = ParticleTankAtomicGetTank(tank);
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->sourceBlend, blends[i].sourceBlend);
        EXPECT_EQ(particles->destinationBlend, blends[i].destinationBlend);
        EXPECT_TRUE(particles->vertexAlpha);
        EXPECT_NE(MaterialGetTexture(particles->material), nullptr);
        EXPECT_EQ(CountDraws(tank), 1);
    }

    // Index 3 is the stars row of the table above.
    const auto* stars = dynamic_cast<const DizzyStarsEffect*>(manager.GetEffects()[3].get());
    const ParticleTank* starTank = ParticleTankAtomicGetTank(stars->GetTank());
    EXPECT_EQ(starTank->maxParticles, 3);
    EXPECT_EQ(starTank->activeParticles, 3);
    EXPECT_FLOAT_EQ(starTank->constantSize.x, 16.0f);
    EXPECT_FLOAT_EQ(starTank->constantSize.y, 16.0f);
    EXPECT_FLOAT_EQ(starTank->constantTexCoords[1].v, 1.0f);
    EXPECT_EQ(TextureGetFilterMode(stars->GetTexture()), FILTER_LINEAR);
}

// At elapsed pi / 16 the angle is a quarter turn: the first star stands 30 along z from the actor.
TEST_F(EffectTest, StarsCircleFiftyAboveTheActorAThirdOfATurnApart)
{
    const auto* stars = dynamic_cast<DizzyStarsEffect*>(Spawn(STARS, &actor));
    const ParticleTank* tank = ParticleTankAtomicGetTank(stars->GetTank());
    ASSERT_NE(tank, nullptr);
    // At elapsed 0 the angle is 0, so star 0 stands at x = 100 + 30 and at the actor's own z.
    ExpectNear(tank->positions[0], V3d{130.0f, 50.0f, 100.0f}, "over the actor before the first update");

    const float quarterTurn = 3.14159265f / 16.0f;
    manager.Update(quarterTurn);
    // The stars turn 8 radians per second, so pi / 16 s gives pi / 2. A full circle takes about
    // 0.785 s.
    const float a = 8.0f * quarterTurn;
    ExpectNear(tank->positions[0], V3d{100.0f, 50.0f, 130.0f}, "star 0");
    // Thirds of a turn, 2 pi / 3 and 4 pi / 3, subtracted from the angle so that later stars
    // trail. Star 1 is at 90 - 120 = -30 degrees, which puts it near (126, 50, 85).
    const float phases[3] = {0.0f, 2.0943952f, 4.1887903f};
    for (int k = 0; k < 3; ++k)
    {
        const V3d expected{100.0f + 30.0f * std::cos(a - phases[k]), 50.0f,
                           100.0f + 30.0f * std::sin(a - phases[k])};
        ExpectNear(tank->positions[static_cast<std::size_t>(k)], expected, "star");
    }

    // They read the actor's frame every update.
    actor.PlaceAt(-50.0f, 20.0f, 0.0f);
    // A step of zero keeps the quarter-turn angle, so only the actor's move shows: y = 20 + 50 and
    // z = 0 + 30.
    manager.Update(0.0f);
    ExpectNear(tank->positions[0], V3d{-50.0f, 70.0f, 30.0f}, "after the actor moved");
}

TEST_F(EffectTest, EffectsFinishingInOneUpdateAllGoAndTheRestKeepTheirOrder)
{
    const ParticleEffect* firstBurst = Spawn(BREAK, &actor);
    const ParticleEffect* spray = Spawn(PICKUP, &actor);
    const ParticleEffect* secondBurst = Spawn(BREAK, &actor);
    const ParticleEffect* stars = Spawn(STARS, &actor);
    ASSERT_NE(firstBurst, secondBurst);

    // Eight quarter seconds make exactly 2.0 s, the break duration, at which nothing may go yet.
    for (int frame = 0; frame < 8; ++frame)
    {
        manager.Update(0.25f);
    }
    ASSERT_EQ(manager.GetEffects().size(), 4u);
    // At 2.25 s both bursts end in the same update, from positions 0 and 2 with a survivor between
    // them. Removal has to cope with the list shrinking as it goes and must not reorder the rest.
    manager.Update(0.25f);
    ASSERT_EQ(manager.GetEffects().size(), 2u);
    EXPECT_EQ(manager.GetEffects()[0].get(), spray);
    EXPECT_EQ(manager.GetEffects()[1].get(), stars);

    // Paused, the game only draws: nothing ages and nothing goes.
    for (int frame = 0; frame < 100; ++frame)
    {
        RenderFrame();
    }
    EXPECT_EQ(manager.GetEffects().size(), 2u);
    EXPECT_FLOAT_EQ(ElapsedOf(spray), 2.25f);
    EXPECT_FLOAT_EQ(ElapsedOf(stars), 2.25f);
}

TEST_F(EffectTest, DepthWriteIsOffWhileTheEffectsDrawAndAsBeforeAfterwards)
{
    Spawn(BREAK, &actor);
    Spawn(STARS, &actor);
    // Without this update the emitter would have no tank and only the stars would draw.
    manager.Update(0.1f);
    // Starting from 1 shows that the state is restored; starting from 0 shows that it is not
    // simply switched on afterwards.
    for (const int before : {1, 0})
    {
        SCOPED_TRACE(before);
        RenderStateSet(RENDERSTATE_Z_WRITE, before);
        // Reset after the state is set, so the trace holds the frame alone and the replay below
        // can start from the value before.
        draw_test::ResetTrace();
        RenderFrame();
        EXPECT_EQ(RenderStateGet(RENDERSTATE_Z_WRITE), before);

        // Replays the trace in order, keeping the depth write value in force at each draw.
        int depthWrite = before;
        int draws = 0;
        for (const DrawEvent& event : draw_test::Trace())
        {
            if (event.operation == DRAW_RENDER_STATE_SET && event.state == RENDERSTATE_Z_WRITE)
            {
                depthWrite = event.value;
            }
            if (event.operation == DRAW_ATOMIC_RENDER)
            {
                EXPECT_EQ(depthWrite, 0) << "an effect drew with depth write on";
                ++draws;
            }
        }
        // Also keeps the check inside the loop from passing merely because nothing was drawn.
        EXPECT_EQ(draws, 2) << "the emitter's tank and the stars";
    }
}

// An effect on an actor without a model, or stars without their sprite, only counts its time; a
// burst without its sprite still draws its particles plain.
TEST_F(EffectTest, AnEffectWithoutItsModelOrStarSpriteIsInertAndStillEnds)
{
    Actor modelless;
    // Both sprites go before the first Spawn, so the effects in this test find them missing.
    RemoveSprite("dizzystar");
    RemoveSprite("breakparticle");
    const struct
    {
        const char* what;
        EffectKind kind;
        Actor* target;
        float duration;
    } inertCases[] = {{"stars without sprite", STARS, &actor, 6.0f},
                      {"stars without model", STARS, &modelless, 6.0f},
                      {"burst without model", BREAK, &modelless, 2.0f},
                      {"spray without actor", PICKUP, nullptr, 3.0f}};
    for (const auto& inert : inertCases)
    {
        SCOPED_TRACE(inert.what);
        const ParticleEffect* effect = Spawn(inert.kind, inert.target);
        EXPECT_EQ(TankOf(effect), nullptr);
        // Reset before the loop, so the zero draw count covers the effect's whole life, including
        // the frame before its first update.
        draw_test::ResetTrace();
        int updates = 0;
        while (!manager.GetEffects().empty())
        {
            RenderFrame();
            manager.Update(0.5f);
            ++updates;
            // Bounds the loop should an effect never end.
            ASSERT_LT(updates, 100);
        }
        EXPECT_EQ(CountDraws(nullptr), 0);
        // The extra update is the one that passes the duration: 6.0 / 0.5 = 12 updates reach it
        // exactly and the 13th deletes the effect. A burst takes 5 and a spray 7.
        EXPECT_EQ(updates, static_cast<int>(inert.duration / 0.5f) + 1) << "ends after its duration";
    }

    const auto* plain = dynamic_cast<const BreakEffect*>(Spawn(BREAK, &actor));
    EXPECT_TRUE(plain->IsCreated());
    EXPECT_EQ(plain->GetTexture(), nullptr);
    manager.Update(0.1f);
    draw_test::ResetTrace();
    RenderFrame();
    EXPECT_EQ(CountDraws(TankOf(plain)), 1) << "the particles draw untextured";
}

// Each effect gives back its sprite reference, and the kit's tank its own, when it goes.
TEST_F(EffectTest, ClearDeletesEveryEffectTheirFramesAndTheirSpriteReferences)
{
    ImageSetPath("textures/");
    // Read before the spawns, so the effects share these textures and their references can be
    // counted here. The order is break, pick-up, stars.
    Texture* held[3] = {TextureRead("breakparticle", nullptr), TextureRead("particle2", nullptr),
                        TextureRead("dizzystar", nullptr)};
    for (const Texture* texture : held)
    {
        ASSERT_NE(texture, nullptr);
    }
    for (const EffectKind kind : {BREAK, BREAK, PICKUP, STARS, STARS})
    {
        Spawn(kind, &actor);
    }
    // The emitters' tanks appear in this update, and with them the tank materials' references
    // counted below.
    manager.Update(0.1f);
    // The test's reference, then per effect its own and its tank material's.
    EXPECT_EQ(TextureGetRefCount(held[0]), 1 + 2 * 2);
    EXPECT_EQ(TextureGetRefCount(held[1]), 1 + 2);
    EXPECT_EQ(TextureGetRefCount(held[2]), 1 + 2 * 2);
    // The model's own frame plus one for each of the two bursts and the spray; the stars add none.
    EXPECT_EQ(FrameCount(ClumpGetFrame(model)), 1 + 3) << "the emitter frames hang below the actor";

    manager.Clear();
    EXPECT_TRUE(manager.GetEffects().empty());
    EXPECT_EQ(FrameCount(ClumpGetFrame(model)), 1) << "no frame left below the actor's model";
    for (Texture* texture : held)
    {
        // Exactly the test's own reference is left: more would be a leak, fewer a reference given
        // back twice.
        EXPECT_EQ(TextureGetRefCount(texture), 1);
        TextureDestroy(texture);
    }
}

// Should an actor's model go first, the engine keeps the effect frame for the effect.
TEST_F(EffectTest, ABurstWhoseActorModelWentFirstIsStillDeletedCleanly)
{
    const ParticleEffect* burst = Spawn(BREAK, &actor);
    manager.Update(0.1f);
    ClumpDestroy(model);
    // Keeps TearDown from destroying the same clump again.
    model = nullptr;
    EXPECT_EQ(FrameGetParent(dynamic_cast<const BreakEffect*>(burst)->GetFrame()), nullptr);
    // The burst must still age and be deleted while its frame has no parent.
    manager.Update(0.1f);
    manager.Clear();
    EXPECT_TRUE(manager.GetEffects().empty());
}

} // namespace
