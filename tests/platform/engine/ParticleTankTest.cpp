/*
 * Exercises a particle tank directly, without an emitter: creation, locked access to its
 * per-particle arrays, and the constants and blend state used for drawing. A caller fills an array
 * between ParticleTankLock and ParticleTankUnlock, with one lock held at a time, while values
 * shared by all the particles go through setters. Calls that cannot apply report false or null,
 * and the tests check that they leave the earlier state as it was.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The dazed stars: three particles of their own positions and colours, constant texture corners.
constexpr std::uint32_t STAR_DATA = 0x10080003;

TEST(ParticleTankTest, ANewTankHoldsItsParticlesAtTheOriginAllActive)
{
    Atomic* stars = ParticleTankAtomicCreate(3, STAR_DATA, 1);
    ASSERT_NE(stars, nullptr);
    const ParticleTank* tank = ParticleTankAtomicGetTank(stars);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->maxParticles, 3);
    EXPECT_EQ(tank->activeParticles, 3);
    EXPECT_EQ(tank->platformFlags, 1u);
    ASSERT_EQ(tank->positions.size(), 3u);
    ASSERT_EQ(tank->colors.size(), 3u);
    // Storage exists only for data kept per particle; a constant value leaves its array empty.
    EXPECT_TRUE(tank->sizes.empty()) << "the stars' size is a constant";
    EXPECT_FLOAT_EQ(tank->positions[2].y, 0.0f);
    EXPECT_EQ(tank->colors[1].alpha, 255);
    // Drawing before the first write is safe.
    EXPECT_EQ(AtomicRender(stars), stars);
    EXPECT_TRUE(AtomicDestroy(stars));

    EXPECT_EQ(ParticleTankAtomicCreate(0, STAR_DATA, 1), nullptr);
    EXPECT_EQ(ParticleTankAtomicGetTank(nullptr), nullptr);
}

TEST(ParticleTankTest, LockedPositionsAreWrittenAndReadBack)
{
    Atomic* stars = ParticleTankAtomicCreate(3, STAR_DATA, 1);
    Frame* frame = FrameCreate();
    AtomicSetFrame(stars, frame);
    const ParticleTank* tank = ParticleTankAtomicGetTank(stars);

    auto* positions = static_cast<V3d*>(ParticleTankLock(stars, TANK_DATA_POSITION, TANK_LOCK_WRITE));
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(ParticleTankLock(stars, TANK_DATA_COLOR, TANK_LOCK_WRITE), nullptr) << "one lock at a time";
    const float phases[3] = {0.0f, 2.0943952f, 4.1887903f};
    // This is close to a quarter turn, 1.5708, and the phases are thirds of a turn. For k = 0 the
    // cosine is near 0 and the sine near 1, hence x = 0 and z = 30 below.
    const float a = 8.0f * 0.19635f;
    for (int k = 0; k < 3; ++k)
    {
        positions[k] = V3d{30.0f * std::cos(a - phases[k]), 50.0f, 30.0f * std::sin(a - phases[k])};
    }
    // The version is read while the lock is held, so the increase can come only from the unlock,
    // which is what marks the data as changed.
    const std::uint32_t version = tank->dataVersion;
    EXPECT_TRUE(ParticleTankUnlock(stars));
    EXPECT_GT(tank->dataVersion, version);
    EXPECT_FALSE(ParticleTankUnlock(stars));
    EXPECT_NEAR(tank->positions[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(tank->positions[0].z, 30.0f, 1e-3f);

    EXPECT_EQ(ParticleTankLock(stars, TANK_DATA_SIZE, TANK_LOCK_WRITE), nullptr) << "no per-particle size";
    // A mode that asks for neither reading nor writing is refused.
    EXPECT_EQ(ParticleTankLock(stars, TANK_DATA_POSITION, 0), nullptr);
    // The two refused locks must not count as held, or this one would fail as well.
    EXPECT_NE(ParticleTankLock(stars, TANK_DATA_COLOR, TANK_LOCK_READ), nullptr);
    EXPECT_TRUE(ParticleTankUnlock(stars));

    EXPECT_TRUE(AtomicDestroy(stars));
    FrameDestroy(frame);
}

TEST(ParticleTankTest, TheStarSetUpIsKeptAndTheMaterialGivesItsTextureBack)
{
    Atomic* stars = ParticleTankAtomicCreate(3, STAR_DATA, 1);
    const ParticleTank* tank = ParticleTankAtomicGetTank(stars);
    Raster* raster = RasterCreate(8, 8, 32, RASTER_TYPE_TEXTURE);
    Texture* texture = TextureCreate(raster);

    EXPECT_TRUE(ParticleTankAtomicSetActiveParticlesCount(stars, 3));
    // The active count may equal the capacity of 3 but not exceed it.
    EXPECT_FALSE(ParticleTankAtomicSetActiveParticlesCount(stars, 4));
    EXPECT_TRUE(ParticleTankAtomicSetVertexAlpha(stars, true));
    EXPECT_TRUE(ParticleTankAtomicSetBlendModes(stars, 2, 2));
    // Each bad pair has one valid half. Source and destination must both still be 2 below, so a
    // refused call may not store the valid half or the invalid one.
    EXPECT_FALSE(ParticleTankAtomicSetBlendModes(stars, 0, 2));
    EXPECT_FALSE(ParticleTankAtomicSetBlendModes(stars, 2, 12));
    EXPECT_EQ(MaterialSetTexture(ParticleTankAtomicGetMaterial(stars), texture),
              ParticleTankAtomicGetMaterial(stars));
    const TexCoords corner1{0.0f, 0.0f};
    const TexCoords corner2{1.0f, 1.0f};
    const V2d size{16.0f, 16.0f};
    EXPECT_TRUE(ParticleTankAtomicSetConstantTexCoords(stars, &corner1, &corner2));
    EXPECT_TRUE(ParticleTankAtomicSetConstantSize(stars, &size));
    EXPECT_TRUE(ParticleTankAtomicSetRenderStateChanged(stars));
    // The refusal must leave the size of 16 set just before it.
    EXPECT_FALSE(ParticleTankAtomicSetConstantSize(stars, nullptr));

    EXPECT_TRUE(tank->vertexAlpha);
    EXPECT_EQ(tank->sourceBlend, 2);
    EXPECT_EQ(tank->destinationBlend, 2);
    EXPECT_FLOAT_EQ(tank->constantSize.x, 16.0f);
    EXPECT_TRUE(tank->renderStateChanged);
    // One reference belongs to the test and one to the tank's material; destroying the tank gives
    // back only the second.
    EXPECT_EQ(TextureGetRefCount(texture), 2);

    AtomicDestroy(stars);
    EXPECT_EQ(TextureGetRefCount(texture), 1);
    TextureDestroy(texture);
    RasterDestroy(raster);

    // An ordinary atomic has no tank, so the tank calls must turn it down instead of treating it
    // as one.
    Atomic* plain = AtomicCreate();
    EXPECT_FALSE(ParticleTankAtomicSetVertexAlpha(plain, true));
    EXPECT_EQ(ParticleTankLock(plain, TANK_DATA_POSITION, TANK_LOCK_WRITE), nullptr);
    EXPECT_EQ(ParticleTankAtomicGetMaterial(plain), nullptr);
    AtomicDestroy(plain);
}

} // namespace
