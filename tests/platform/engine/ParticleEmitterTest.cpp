/*
 * Drives a particle emitter through the engine's calls and checks the particles that land in its
 * tank. The fixture builds the classes, the atomic and its emitter, then takes typed pointers into
 * the emitter's raw data through the property table, so a test changes behaviour by plain writes
 * to the settings. ParticleAtomicUpdate acts on those values and creates the tank on its first
 * run, so live counts and particle arrays can be read only after it. Time enters only as the step
 * passed to each update, which lets the expected counts and positions be worked out by hand.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

// The break effect as the game makes it: emitter class 0x33, particle class 0x65, a batch of 140.
class ParticleEmitterTest : public testing::Test
{
protected:
    // A fatal assertion here skips the test body, so the tests can use the pointers without
    // checking them again.
    void SetUp() override
    {
        emitterClass = EmitterClassCreate(0x33);
        particleClass = ParticleClassCreate(0x65);
        ASSERT_NE(emitterClass, nullptr);
        ASSERT_NE(particleClass, nullptr);
        atomic = ParticleAtomicCreate(emitterClass, nullptr);
        ASSERT_NE(atomic, nullptr);
        emitter = ParticleAtomicGetEmitter(atomic);
        ASSERT_NE(emitter, nullptr);
        // The batch size given here comes back as the tank's maxParticles and caps the number of
        // live particles.
        ASSERT_TRUE(EmitterSetParticleClass(emitter, particleClass, 140));
        PropertyTable* table = EmitterClassGetPropertyTable(emitterClass);
        std::uint8_t* data = EmitterGetData(emitter);
        // Offsets count bytes from the start of the emitter's data, so they are added to a byte
        // pointer before the cast. An id that the class lacks gives -1, which would point in front
        // of the data; only ids that belong to this emitter class may be used.
        standard = reinterpret_cast<EmitterStandardSettings*>(data + PropertyTableGetOffset(table, 1));
        colors = reinterpret_cast<EmitterColorSettings*>(data + PropertyTableGetOffset(table, 2));
        sizes = reinterpret_cast<EmitterSizeSettings*>(data + PropertyTableGetOffset(table, 5));
        tank = reinterpret_cast<EmitterTankSettings*>(data + PropertyTableGetOffset(table, 6));
        SetBreakEffect();
    }

    void TearDown() override
    {
        // The game's order: frame off and gone, atomic, then the classes.
        Frame* frame = AtomicGetFrame(atomic);
        // The pointer to the frame is fetched before this call because detaching takes it off the
        // atomic.
        AtomicSetFrame(atomic, nullptr);
        FrameDestroy(frame);
        AtomicDestroy(atomic);
        // Both pointers can be null here: a test that destroys the classes itself clears them, so
        // that they are not destroyed twice.
        EmitterClassDestroy(emitterClass);
        ParticleClassDestroy(particleClass);
    }

    // Tests start from these values and override some before an update. An emission of 20 every
    // 0.1 s with lives of at most 0.6 s leaves no more than seven emissions alive together, and 7
    // x 20 = 140 is just the batch size.
    void SetBreakEffect()
    {
        standard->seedCount = 8;
        standard->emitterSize = V3d{8.0f, 0.0f, 8.0f};
        standard->force = V3d{0.0f, 0.0f, 0.0f};
        standard->emitTime = 0.1f;
        standard->emitTimeVariation = 0.0f;
        standard->particlesPerEmission = 20;
        standard->particlesPerEmissionVariation = 0;
        standard->initialSpeed = 240.0f;
        standard->initialSpeedVariation = 0.3f;
        standard->particleLife = 0.5f;
        standard->particleLifeVariation = 0.1f;
        standard->initialDirection = V3d{0.0f, 0.0f, 0.0f};
        standard->initialDirectionVariation = V3d{1.0f, 1.0f, 0.0f};
        standard->particleSize = V2d{20.0f, 20.0f};
        standard->particleColor = RGBA{255, 255, 255, 255};
        standard->texCoords1 = TexCoords{0.0f, 0.0f};
        standard->texCoords2 = TexCoords{1.0f, 1.0f};
        colors->startColor = RGBAReal{255.0f, 255.0f, 255.0f, 255.0f};
        colors->endColor = RGBAReal{128.0f, 128.0f, 128.0f, 255.0f};
        sizes->startSize = V2d{30.0f, 30.0f};
        sizes->startSizeVariation = V2d{0.2f, 0.2f};
        sizes->endSize = V2d{30.0f, 30.0f};
        sizes->endSizeVariation = V2d{0.5f, 0.5f};
    }

    // A straight shot without any spread, so positions can be worked out by hand.
    void SetExactShot()
    {
        // This runs on top of SetBreakEffect, so each spread that is not already zero there has to
        // be cleared here; one left over would make the expected values random.
        standard->emitterSize = V3d{};
        standard->initialSpeedVariation = 0.0f;
        standard->particleLifeVariation = 0.0f;
        standard->initialDirection = V3d{0.0f, 1.0f, 0.0f};
        standard->initialDirectionVariation = V3d{};
        standard->particlesPerEmission = 1;
        // With one particle per emission and the next emission 10 s away, index 0 of the tank's
        // arrays stays the same particle for the whole test.
        standard->emitTime = 10.0f;
        sizes->startSizeVariation = V2d{};
        sizes->endSizeVariation = V2d{};
    }

    // Call this only after an update, because the settings block holds a null tank until then.
    int Live() const { return ParticleTankAtomicGetActiveParticlesCount(tank->tank); }

    EmitterClass* emitterClass = nullptr;
    ParticleClass* particleClass = nullptr;
    Atomic* atomic = nullptr;
    Emitter* emitter = nullptr;
    // These four point into the emitter's own data. They are borrowed, never freed here, and hold
    // only as long as that emitter does.
    EmitterStandardSettings* standard = nullptr;
    EmitterColorSettings* colors = nullptr;
    EmitterSizeSettings* sizes = nullptr;
    EmitterTankSettings* tank = nullptr;
};

TEST(ParticleClassesTest, TheEmitterClassLaysOutOneAlignedBlockPerId)
{
    EmitterClass* emitterClass = EmitterClassCreate(0x33);
    ASSERT_NE(emitterClass, nullptr);
    const PropertyTable* table = EmitterClassGetPropertyTable(emitterClass);
    // The order matters: the loop expects each block to begin at or after the end of the one
    // before it.
    const int ids[] = {1, 2, 5, 6};
    const int sizes[] = {sizeof(EmitterStandardSettings), sizeof(EmitterColorSettings),
                         sizeof(EmitterSizeSettings), sizeof(EmitterTankSettings)};
    std::set<int> offsets;
    int end = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int offset = PropertyTableGetOffset(table, ids[i]);
        EXPECT_GE(offset, end) << "block " << ids[i] << " overlaps the one before";
        // The blocks are reached by casting raw bytes, so each has to start where a value of any
        // ordinary type may stand.
        EXPECT_EQ(offset % static_cast<int>(alignof(std::max_align_t)), 0);
        end = offset + sizes[i];
        offsets.insert(offset);
    }
    EXPECT_EQ(offsets.size(), 4u);
    EXPECT_LE(end, table->dataSize);
    EXPECT_EQ(PropertyTableGetOffset(table, 3), -1);
    EXPECT_EQ(PropertyTableGetOffset(nullptr, 1), -1);
    EXPECT_TRUE(EmitterClassDestroy(emitterClass));

    EXPECT_EQ(EmitterClassCreate(0), nullptr);
    EXPECT_EQ(ParticleClassCreate(0x64), nullptr) << "no standard particle";
    EXPECT_EQ(ParticleAtomicCreate(nullptr, nullptr), nullptr);
    EXPECT_EQ(ParticleAtomicGetEmitter(nullptr), nullptr);
    // An atomic without an emitter must be told apart from a particle atomic: it yields no emitter
    // and its update is refused.
    Atomic* plain = AtomicCreate();
    EXPECT_EQ(ParticleAtomicGetEmitter(plain), nullptr);
    EXPECT_FALSE(ParticleAtomicUpdate(plain, 0.1f));
    AtomicDestroy(plain);
}

TEST_F(ParticleEmitterTest, SettingsWrittenAtTheOffsetsReadBackAndTheTankComesWithTheFirstUpdate)
{
    // The fixture wrote three blocks one after the other, so values that survive in each of them
    // also show that the blocks do not overwrite one another.
    EXPECT_EQ(standard->particlesPerEmission, 20);
    EXPECT_FLOAT_EQ(standard->particleLife, 0.5f);
    EXPECT_EQ(standard->seedCount, 8);
    EXPECT_FLOAT_EQ(colors->endColor.red, 128.0f);
    EXPECT_FLOAT_EQ(sizes->endSizeVariation.y, 0.5f);

    // The spawn frame draws once before its first update, when there is no tank yet.
    EXPECT_EQ(tank->tank, nullptr);
    EXPECT_EQ(AtomicRender(atomic), atomic);

    // The first emission does not wait for emitTime: after 1/60 s, far less than 0.1 s, the 20
    // particles are already there.
    ASSERT_TRUE(ParticleAtomicUpdate(atomic, 1.0f / 60.0f));
    ASSERT_NE(tank->tank, nullptr);
    const ParticleTank* particles = ParticleTankAtomicGetTank(tank->tank);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->maxParticles, 140);
    EXPECT_EQ(Live(), 20);
    EXPECT_EQ(AtomicRender(atomic), atomic);
    // The draw before the first update had no tank to count it, so only the second one shows.
    EXPECT_EQ(tank->tank->renderCount, 1u);
}

// The game stops the emission by writing 0 particles per emission; the live ones then die out.
TEST_F(ParticleEmitterTest, EmissionFollowsItsTimerAndStopsAtZeroParticlesPerEmission)
{
    // The clock reaches 0.05, 0.10 and 0.15 s in the three updates. Emissions fall due at 0 and
    // 0.10 s, which gives 20, 40 and again 40 particles.
    const float dt = 0.05f;
    ParticleAtomicUpdate(atomic, dt);
    EXPECT_EQ(Live(), 20);
    ParticleAtomicUpdate(atomic, dt);
    EXPECT_EQ(Live(), 40) << "the second emission is due 0.1 s after the first";
    ParticleAtomicUpdate(atomic, dt);
    EXPECT_EQ(Live(), 40);

    standard->particlesPerEmission = 0;
    // A variation left above zero must not bring particles back once the base count is 0.
    standard->particlesPerEmissionVariation = 5;
    int before = Live();
    // Twenty steps of 0.05 s make 1 s, longer than the longest life, and the count is compared
    // with the previous frame so that even a brief rise fails.
    for (int frame = 0; frame < 20; ++frame)
    {
        ParticleAtomicUpdate(atomic, dt);
        EXPECT_LE(Live(), before) << "frame " << frame;
        before = Live();
    }
    // Every life is at most 0.5 + 0.1 s.
    EXPECT_EQ(Live(), 0);
}

TEST_F(ParticleEmitterTest, AFullBatchTakesNoMore)
{
    standard->particlesPerEmission = 1000;
    // Lives near 10 s outlast the 5.1 s simulated here, so no particle dies and makes room for
    // another.
    standard->particleLife = 10.0f;
    ParticleAtomicUpdate(atomic, 0.1f);
    EXPECT_EQ(Live(), 140);
    // A very long frame catches up on missed emissions only as far as the batch goes.
    standard->emitTime = 1e-6f;
    // Five seconds at one emission per microsecond make five million due emissions; the update
    // must still succeed and stay at 140.
    EXPECT_TRUE(ParticleAtomicUpdate(atomic, 5.0f));
    EXPECT_EQ(Live(), 140);
    EXPECT_FALSE(ParticleAtomicUpdate(atomic, -1.0f));
    // NaN compares false with everything, so a plain test for a negative step would let it
    // through.
    EXPECT_FALSE(ParticleAtomicUpdate(atomic, std::nanf("")));
}

TEST_F(ParticleEmitterTest, ParticlesStartAtTheFrameAndMoveUnderTheForce)
{
    SetExactShot();
    standard->initialSpeed = 300.0f;
    standard->force = V3d{0.0f, -400.0f, 0.0f};
    standard->particleLife = 1.5f;
    Frame* actor = FrameCreate();
    Frame* frame = FrameCreate();
    const V3d actorPlace{100.0f, 0.0f, -50.0f};
    const V3d spawnHeight{0.0f, 90.0f, 0.0f};
    FrameTranslate(actor, &actorPlace, COMBINE_REPLACE);
    FrameTranslate(frame, &spawnHeight, COMBINE_POSTCONCAT);
    FrameAddChild(actor, frame);
    AtomicSetFrame(atomic, frame);

    // A step of zero still emits but moves nothing, so the start position can be read exactly: the
    // actor's place plus 90 up from the child frame.
    ParticleAtomicUpdate(atomic, 0.0f);
    ASSERT_EQ(Live(), 1);
    // The pointer is used again after further updates, so the test relies on the tank keeping the
    // same array.
    const V3d* positions = ParticleTankAtomicGetTank(tank->tank)->positions.data();
    EXPECT_FLOAT_EQ(positions[0].x, 100.0f);
    EXPECT_FLOAT_EQ(positions[0].y, 90.0f);
    EXPECT_FLOAT_EQ(positions[0].z, -50.0f);

    // Velocity first, then position: after two steps of 0.1 s, y = 90 + (30 - 4) + (30 - 8).
    ParticleAtomicUpdate(atomic, 0.1f);
    ParticleAtomicUpdate(atomic, 0.1f);
    // The speed falls from 300 to 260 and then 220, giving 138. Moving before changing the speed
    // would give 90 + 30 + 26 = 146, so the check tells the two orders apart.
    EXPECT_NEAR(positions[0].y, 90.0f + 26.0f + 22.0f, 1e-3f);
    EXPECT_FLOAT_EQ(positions[0].x, 100.0f);

    // TearDown destroys whatever frame the atomic still has, so this one must be detached before
    // it is destroyed here.
    AtomicSetFrame(atomic, nullptr);
    FrameDestroy(frame);
    FrameDestroy(actor);
}

TEST_F(ParticleEmitterTest, ColourAndSizeGoFromStartToEndOverTheLife)
{
    SetExactShot();
    standard->particleLife = 1.0f;
    sizes->startSize = V2d{10.0f, 20.0f};
    sizes->endSize = V2d{30.0f, 40.0f};
    colors->startColor = RGBAReal{200.0f, 100.0f, 0.0f, 255.0f};
    colors->endColor = RGBAReal{100.0f, 100.0f, 200.0f, 55.0f};
    // The zero step creates the particle at age 0; the next step then brings it to exactly half
    // its life.
    ParticleAtomicUpdate(atomic, 0.0f);
    ParticleAtomicUpdate(atomic, 0.5f);
    const ParticleTank* particles = ParticleTankAtomicGetTank(tank->tank);
    ASSERT_EQ(particles->activeParticles, 1);
    // Halfway, red is (200 + 100) / 2 = 150 and alpha is (255 + 55) / 2 = 155; the sizes take the
    // same midpoint, 10 to 30 giving 20.
    EXPECT_EQ(particles->colors[0].red, 150);
    EXPECT_EQ(particles->colors[0].blue, 100);
    EXPECT_EQ(particles->colors[0].alpha, 155);
    EXPECT_FLOAT_EQ(particles->sizes[0].x, 20.0f);
    EXPECT_FLOAT_EQ(particles->sizes[0].y, 30.0f);
    ParticleAtomicUpdate(atomic, 0.5f);
    // 0.5 + 0.5 is exact in floating point, so the age equals the life here and equality must
    // already count as dead.
    EXPECT_EQ(particles->activeParticles, 0) << "gone at the end of its life";
}

// The game reads its texture once and never gives it back; the emitter's tank holds its own
// reference and gives it back with the atomic.
TEST_F(ParticleEmitterTest, TheTankDrawsWithTheStandardTextureAndGivesItsReferenceBack)
{
    Raster* raster = RasterCreate(4, 4, 32, RASTER_TYPE_TEXTURE);
    Texture* texture = TextureCreate(raster);
    // This has to be set before the first update, whose new tank takes its texture from the
    // settings.
    standard->texture = texture;
    ParticleAtomicUpdate(atomic, 0.1f);
    const ParticleTank* particles = ParticleTankAtomicGetTank(tank->tank);
    EXPECT_EQ(MaterialGetTexture(particles->material), texture);
    EXPECT_EQ(TextureGetRefCount(texture), 2);
    EXPECT_FLOAT_EQ(particles->constantTexCoords[1].u, 1.0f);

    // The game's blend set-up on the emitter's tank: source alpha and inverse source colour.
    EXPECT_TRUE(ParticleTankAtomicSetVertexAlpha(tank->tank, true));
    EXPECT_TRUE(ParticleTankAtomicSetBlendModes(tank->tank, 5, 4));
    EXPECT_TRUE(ParticleTankAtomicSetRenderStateChanged(tank->tank));
    EXPECT_EQ(particles->sourceBlend, 5);
    EXPECT_EQ(particles->destinationBlend, 4);

    AtomicDestroy(atomic);
    // The atomic was destroyed early to watch the count drop; a fresh one gives TearDown something
    // valid to destroy. The settings pointers still refer to the old emitter and must not be used
    // from here on.
    atomic = ParticleAtomicCreate(emitterClass, nullptr);
    EXPECT_EQ(TextureGetRefCount(texture), 1);
    TextureDestroy(texture);
    RasterDestroy(raster);
}

TEST_F(ParticleEmitterTest, TheClassesMayGoBeforeTheAtomic)
{
    ParticleAtomicUpdate(atomic, 0.1f);
    EXPECT_TRUE(EmitterClassDestroy(emitterClass));
    EXPECT_TRUE(ParticleClassDestroy(particleClass));
    // An update after both classes are gone shows that the atomic still has what it needs from
    // them. Only 0.2 s have passed, so particles with lives near 0.5 s are still there.
    ParticleAtomicUpdate(atomic, 0.1f);
    EXPECT_GT(Live(), 0);
    emitterClass = nullptr;
    particleClass = nullptr;
}

} // namespace
