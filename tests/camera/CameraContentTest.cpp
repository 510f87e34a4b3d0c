// The camera on the positions file the content builder lays out for the game.
#include "camera/CameraPositions.h"
#include "camera/GameCamera.h"
#include "platform/files/WordReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

// Runs the test in the built data folder, as the game runs there.
class InDataFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(GAME_DATA_DIR);
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so a failed return to the old folder cannot end
        // the test run from tear-down.
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }

    std::filesystem::path previous;
};

TEST_F(InDataFolder, TheGamesFileHoldsItsStandsAndBothTourCurves)
{
    std::string text;
    ASSERT_TRUE(WordReader::LoadText(GameCamera::POSITIONS_PATH, text));
    CameraPositions positions;
    std::string problem;
    ASSERT_TRUE(CameraPositionsReader::Read(text, positions, problem)) << problem;
    EXPECT_EQ(positions.stands.size(), 21u);
    EXPECT_EQ(positions.tourPositions.size(), 101u);
    EXPECT_EQ(positions.tourLooks.size(), 1001u);

    GameCamera camera(1024, 768, 1);
    ASSERT_TRUE(camera.IsLoaded());
    EXPECT_EQ(camera.GetStands().size(), 21u);
    // The tour starts at its first point, so a fresh camera already stands there.
    EXPECT_EQ(camera.GetPosition().x, positions.tourPositions[0].x);
    EXPECT_EQ(camera.GetPosition().z, positions.tourPositions[0].z);
}

TEST_F(InDataFolder, TheGamesTourShowsEveryCardAndEnds)
{
    GameCamera camera(1024, 768, 1);
    ASSERT_TRUE(camera.IsLoaded());
    int cardsShown = 0;
    int previousFlags = 0;
    int frames = 0;
    const float dt = 1.0f / 60.0f;
    // The cap of 7200 frames is 120 s at 60 frames a second, so a tour that fails to end stops the
    // loop and then fails the time check below.
    while (camera.RunIntroTour(dt, 0) != 0 && frames < 60 * 120)
    {
        ++frames;
        int flags = 0;
        for (int c = 0; c < CAPTION_COUNT; ++c)
        {
            // Packs the captions into one number, a bit per caption, so one comparison tells
            // whether the set on screen changed.
            flags |= camera.GetCaptionFlag(static_cast<TourCaption>(c)) << c;
        }
        // A card counts in the frame it appears: flags 0, 1, 1, 0, 2 over five frames add 0, 1, 0,
        // 0, 1, giving two cards.
        cardsShown += flags != 0 && flags != previousFlags ? 1 : 0;
        previousFlags = flags;
        const V3d at = camera.GetAt();
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << frames;
    }
    EXPECT_EQ(cardsShown, IntroTour::STOP_COUNT);
    // About 11 s of flight and ten holds of just over 3 s.
    EXPECT_NEAR(static_cast<float>(frames) * dt, 1.0f / 0.09f + 10.0f * 3.0f, 1.0f);
}

} // namespace
