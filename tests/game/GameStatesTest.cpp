// The game's states frame by frame: the splash and quit timers, the loading frames, the pause, and what
// each state draws, read from the engine's trace with every image named by the texture it was read as.

#include "game/RecordedGame.h"

#include "actors/Chain.h"
#include "camera/GameCamera.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"
#include "platform/win/Win32TestHooks.h"
#include "support/DrawingWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

using game_test::RecordedGame;

// Every texture the HUD asks for is found, and its raster stands for its name in the trace.
std::map<const Raster*, std::string> rasterNames;

// Stands in for the engine's texture reader while a render test runs. It gives a small raster of
// its own to each read and notes the asked name under the raster's address, so a later 2D draw can
// be turned back into a name by looking up the raster it used. The texture is created as the owner
// of the raster, so nothing here frees it. The mask name is ignored.
Texture* NamingRead(const char* name, const char* /*maskName*/)
{
    Raster* raster = RasterCreate(2, 2, 32, RASTER_TYPE_TEXTURE);
    rasterNames[raster] = name;
    return TextureCreateOwning(raster, name, nullptr);
}

// Makes no world or camera, so its tests drive the states through Update and direct calls and
// leave Render to the other fixture.
class GameStates : public RecordedGame
{
};

TEST_F(GameStates, TheSplashShowsEachLogoInTurnThenTheTitleOncePastTenSeconds)
{
    struct Row
    {
        float dt;
        // The splash's image after each update, until the update that shows the title.
        std::vector<std::string> names;
    };
    // The splash looks at its timer before adding the step. With 2.5 s steps the six updates see
    // 0, 2.5, 5, 7.5, 10 and 12.5: the first two give the first logo, 5 already gives the second,
    // 10 is not yet above the limit, and 12.5 gives the title. With 11 s steps the second update
    // already sees 11, so the second logo is skipped.
    const Row rows[] = {
        // At exactly 10 s the name stays; the title comes once the timer is above 10.
        {2.5f, {"graylanternlogo", "graylanternlogo", "renderwarelogo", "renderwarelogo", "renderwarelogo"}},
        {4.0f, {"graylanternlogo", "graylanternlogo", "renderwarelogo"}},
        {5.0f, {"graylanternlogo", "renderwarelogo", "renderwarelogo"}},
        {11.0f, {"graylanternlogo"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.dt);
        game->state = GAME_STATE_SPLASH;
        game->splashTimer = 0.0f;
        std::vector<std::string> names;
        // The bound of ten names ends the loop if the title never comes, so the test fails on the
        // comparison below instead of hanging.
        while (game->state == GAME_STATE_SPLASH && names.size() < 10)
        {
            game->Update(row.dt);
            // The update that changes to the title is left out, since its splash name is no longer
            // shown.
            if (game->state == GAME_STATE_SPLASH)
            {
                names.push_back(game->splashName);
            }
        }
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(game->state, GAME_STATE_TITLE);
    }
}

TEST_F(GameStates, TheQuitScreenPostsTheQuitOnlyOnceItsTimerIsAboveFiveSeconds)
{
    // The message queue is not part of the game object, so messages left by earlier work would
    // spoil the counts below.
    win::test::DiscardMessages();
    game->state = GAME_STATE_QUIT;
    // Five steps of one second bring the timer to exactly 5, which is not enough; the sixth step
    // takes it past.
    for (int update = 1; update <= 5; ++update)
    {
        game->Update(1.0f);
        EXPECT_EQ(win::test::PendingMessageCount(), 0) << "update " << update;
    }
    game->Update(1.0f);
    EXPECT_EQ(win::test::PendingMessageCount(), 1);
    // Takes the posted quit back out, so that code running later in this process does not meet it.
    win::test::DiscardMessages();
}

TEST_F(GameStates, ALoadedLevelPlaysWithCaptionsAndOneThatCannotBePlayedGivesTheTitle)
{
    for (const bool playable : {true, false})
    {
        game->state = GAME_STATE_FIRST_LOAD;
        // Cleared before each call, so that the 1 found afterwards must come from entering the
        // level, whichever way it went.
        game->captionsOn = 0;
        game->EnterLoadedLevel(playable);
        EXPECT_EQ(game->state, playable ? GAME_STATE_PLAYING : GAME_STATE_TITLE);
        EXPECT_EQ(game->captionsOn, 1u);
    }
}

TEST_F(GameStates, TogglePausePausesOrResumesTheMusicThenFlips)
{
    game->TogglePause();
    EXPECT_EQ(game->paused, 1u) << "without music the flag flips alone";
    game->TogglePause();
    EXPECT_EQ(game->paused, 0u);
    // With music present, the same two flips also leave events. The list checked at the end holds
    // one pause and one resume, in that order.
    StartMusic();
    game->TogglePause();
    EXPECT_EQ(game->paused, 1u);
    game->TogglePause();
    EXPECT_EQ(game->paused, 0u);
    EXPECT_THAT(TakeEvents(), ElementsAre("pause", "resume"));
}

// With a real engine and camera: what each frame draws.
class GameRender : public RecordedGame
{
protected:
    // One window serves the whole suite, while the world, camera and HUD are made anew for each
    // test.
    static void SetUpTestSuite() { drawingWindow = new DrawingWindow("GameRender"); }

    static void TearDownTestSuite()
    {
        delete drawingWindow;
        drawingWindow = nullptr;
    }

    void SetUp() override
    {
        // The base set-up comes first, because the lines below change the game object it provides.
        RecordedGame::SetUp();
        // Names from an earlier test must go: its rasters may be freed, and a new raster at the
        // same address could otherwise be taken for an old one.
        rasterNames.clear();
        previousRead = TextureGetReadCallback();
        // Installed before the new HUD is made, so that the textures it reads are named. The
        // callback belongs to the engine, not to this fixture, so the old one is kept for TearDown
        // to put back.
        TextureSetReadCallback(NamingRead);
        game->world = WorldCreate();
        game->camera = new GameCamera(DRAWING_WIDTH, DRAWING_HEIGHT, 1);
        game->camera->AddToWorld(game->world, game->nearClip, game->farClip);
        // The HUD from the base set-up is replaced by one bound to the camera just made, so that
        // its drawing goes to the camera that Render uses.
        delete game->hud;
        game->hud = new Hud(game->camera->GetRwCamera());
        game->playerChain = new Chain();
        // Starts the trace afresh, so that nothing done during set-up counts as a test's drawing.
        draw_test::ResetTrace();
    }

    void TearDown() override
    {
        // Tracing stops before the game is taken down, and the old read callback returns only
        // after the game is gone.
        draw_test::StopTrace();
        RecordedGame::TearDown();
        TextureSetReadCallback(previousRead);
    }

    // The drawing since the last call: "clear", "begin" ("begin failed"), "world", "end", "show", and
    // each 2D draw as its image's name ("-" untextured).
    static std::vector<std::string> TakeDrawing()
    {
        std::vector<std::string> drawing;
        for (const DrawEvent& event : draw_test::Trace())
        {
            // Operations without a case here are dropped, so the lists compared by the tests hold
            // just the words described above.
            switch (event.operation)
            {
                case DRAW_CAMERA_CLEAR:
                    drawing.emplace_back("clear");
                    break;
                case DRAW_CAMERA_BEGIN_UPDATE:
                    drawing.emplace_back(event.succeeded ? "begin" : "begin failed");
                    break;
                case DRAW_CAMERA_END_UPDATE:
                    drawing.emplace_back("end");
                    break;
                case DRAW_CAMERA_SHOW_RASTER:
                    drawing.emplace_back("show");
                    break;
                case DRAW_WORLD_RENDER:
                    drawing.emplace_back("world");
                    break;
                case DRAW_IM2D_PRIMITIVE:
                {
                    const auto found = rasterNames.find(event.raster);
                    drawing.push_back(found != rasterNames.end() ? found->second : "-");
                    break;
                }
                default:
                    break;
            }
        }
        // Emptying the trace here is what makes the next call return new drawing only.
        draw_test::ResetTrace();
        return drawing;
    }

    // What the HUD draws for one call on its own, framed as a screen draws it.
    std::vector<std::string> ScreenOf(const std::function<void(Hud&)>& draw)
    {
        Camera* view = game->camera->GetRwCamera();
        // The HUD call needs an open camera update, but the events of this begin and of the end
        // below are thrown away by the two resets. The four frame words are then put in by hand,
        // so the result does not depend on how Render itself frames a screen.
        CameraBeginUpdate(view);
        draw_test::ResetTrace();
        draw(*game->hud);
        std::vector<std::string> screen = TakeDrawing();
        CameraEndUpdate(view);
        draw_test::ResetTrace();
        screen.insert(screen.begin(), {"clear", "begin"});
        screen.insert(screen.end(), {"end", "show"});
        return screen;
    }

    // The images of one play render that are among those asked about, in drawing order.
    std::vector<std::string> PlayHudImagesAmong(const std::vector<std::string>& asked)
    {
        // A pending skip would make the render draw nothing, and the list would be empty for the
        // wrong reason.
        game->skipNextRender = 0;
        game->Render();
        std::vector<std::string> images;
        for (const std::string& name : TakeDrawing())
        {
            // The filter keeps order and repeats, so an image drawn twice appears twice in the
            // result.
            if (std::find(asked.begin(), asked.end(), name) != asked.end())
            {
                images.push_back(name);
            }
        }
        return images;
    }

    static DrawingWindow* drawingWindow;
    TextureReadCallback previousRead = nullptr;
};

DrawingWindow* GameRender::drawingWindow = nullptr;

TEST_F(GameRender, EachScreenClearsDrawsItsHudCallAndShowsTheRaster)
{
    // Must match the name given to DrawSplash in the first row, since Render takes the splash
    // image from this field.
    game->splashName = "graylanternlogo";
    const std::pair<GameState, std::function<void(Hud&)>> screens[] = {
        {GAME_STATE_SPLASH, [](Hud& hud) { hud.DrawSplash("graylanternlogo"); }},
        {GAME_STATE_TITLE, [](Hud& hud) { hud.DrawTitleMenu("titlescreen"); }},
        {GAME_STATE_CREDITS, [](Hud& hud) { hud.DrawCreditsScreen(); }},
        {GAME_STATE_INSTRUCTIONS, [](Hud& hud) { hud.DrawInstructionsScreen(); }},
        {GAME_STATE_QUIT, [](Hud& hud) { hud.DrawQuitScreen(); }},
    };
    for (const auto& [state, draw] : screens)
    {
        SCOPED_TRACE(state);
        const std::vector<std::string> expected = ScreenOf(draw);
        // Four entries are the frame words alone. More than four proves that the HUD call drew
        // something, so two empty screens cannot pass as equal.
        ASSERT_GT(expected.size(), 4u);
        game->state = state;
        game->Render();
        EXPECT_EQ(TakeDrawing(), expected);
    }
    // The loading states draw from their update only.
    for (const GameState state : {GAME_STATE_FIRST_LOAD, GAME_STATE_RELOAD})
    {
        game->state = state;
        game->Render();
        EXPECT_THAT(TakeDrawing(), IsEmpty());
    }
}

TEST_F(GameRender, ALoadingStateDrawsTheLoadingScreenInItsFirstUpdateWithoutLoading)
{
    const std::vector<std::string> loading = ScreenOf([](Hud& hud) { hud.DrawLoadingScreen(); });
    for (const GameState state : {GAME_STATE_FIRST_LOAD, GAME_STATE_RELOAD})
    {
        SCOPED_TRACE(state);
        // Both toggles are set in each round, so that the checks below can tell which one the
        // state cleared.
        game->firstLoadToggle = 1;
        game->reloadToggle = 1;
        game->state = state;
        game->Update(0.016f);
        EXPECT_EQ(TakeDrawing(), loading);
        EXPECT_EQ(game->state, state) << "the load waits for the next update";
        EXPECT_EQ(state == GAME_STATE_FIRST_LOAD ? game->firstLoadToggle : game->reloadToggle, 0);
        EXPECT_EQ(state == GAME_STATE_FIRST_LOAD ? game->reloadToggle : game->firstLoadToggle, 1)
            << "each loading state has its own toggle";
    }
}

TEST_F(GameRender, AFailedBeginDrawsNothingButStillShowsTheRaster)
{
    // Without this the playing state's render would be skipped and would not reach the camera at
    // all.
    game->skipNextRender = 0;
    for (const GameState state : {GAME_STATE_SPLASH, GAME_STATE_TITLE, GAME_STATE_PLAYING, GAME_STATE_QUIT})
    {
        draw_test::FailOperation(DRAW_CAMERA_BEGIN_UPDATE);
        game->state = state;
        game->Render();
        // There is no "end" in the list: an update that did not begin must not be ended.
        EXPECT_THAT(TakeDrawing(), ElementsAre("clear", "begin failed", "show")) << state;
    }
}

TEST_F(GameRender, ThePlayRenderAfterALoadDrawsAndShowsNothing)
{
    game->state = GAME_STATE_PLAYING;
    // A new game starts with the skip already set, and the first play render uses it up.
    ASSERT_EQ(game->skipNextRender, 1u);
    game->Render();
    EXPECT_THAT(TakeDrawing(), IsEmpty());
    EXPECT_EQ(game->skipNextRender, 0u);
    game->Render();
    const std::vector<std::string> drawing = TakeDrawing();
    // Three entries are read from the front and two from the back, so five are needed for the
    // ranges below to be valid and not overlap.
    ASSERT_GE(drawing.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(drawing.begin(), drawing.begin() + 3),
                ElementsAre("clear", "begin", "world"));
    EXPECT_THAT(std::vector<std::string>(drawing.end() - 2, drawing.end()), ElementsAre("end", "show"));
}

TEST_F(GameRender, ThePauseMenuReplacesThePlayHudOverTheWorld)
{
    game->state = GAME_STATE_PLAYING;
    game->skipNextRender = 0;
    // A running race with 3 s left would put a digit on the play HUD. The expected list has none,
    // so this shows that the pause menu takes the HUD's place.
    game->raceRunning = 1;
    game->raceCountdown = 3.0f;
    game->paused = 1;
    std::vector<std::string> expected = ScreenOf([](Hud& hud) { hud.DrawPauseMenu(); });
    // Position 2 lies just after "clear" and "begin", so the world comes before the menu's images.
    expected.insert(expected.begin() + 2, "world");
    game->Render();
    EXPECT_EQ(TakeDrawing(), expected);
}

TEST_F(GameRender, TheRaceShowsWholeSecondsAndItsResultForFiveSecondsAfterTheEnd)
{
    struct Row
    {
        float countdown;
        std::uint8_t won;
        std::vector<std::string> images; // the race's own: objective, digits, result
    };
    // Seconds are cut toward zero, not rounded: 5.5 shows 5 and 3.7 shows 3. For the same reason
    // -0.5 still shows 0, now together with the result, while -1.0 shows the result alone. The
    // result is still there at -4.9 and gone at exactly -5.0. At exactly 0 there is a digit but no
    // result yet.
    const Row rows[] = {
        {5.5f, 0, {"raceobjective", "5"}},
        {3.7f, 0, {"3"}},
        {-0.5f, 0, {"0", "racelost"}},
        {-1.0f, 1, {"racewon"}},
        {-4.9f, 0, {"racelost"}},
        {-5.0f, 0, {}},
        {0.0f, 0, {"0"}},
    };
    game->state = GAME_STATE_PLAYING;
    game->raceRunning = 1;
    // Digits that no row expects are asked for too, so that a wrong one is caught; rounding up
    // would show 6 for 5.5 and 4 for 3.7.
    const std::vector<std::string> raceImages = {
        "raceobjective", "racewon", "racelost", "0", "1", "2", "3", "4", "5", "6"};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.countdown);
        game->raceCountdown = row.countdown;
        game->raceWon = row.won;
        EXPECT_EQ(PlayHudImagesAmong(raceImages), row.images);
    }
}

TEST_F(GameRender, CaptionsOffHideTheTrolleyMissionButNotItsOtherBanners)
{
    game->state = GAME_STATE_PLAYING;
    game->missionBannerTime = 3.0f;
    game->helperBannerOn = 1;
    game->completeBannerTime = 1.0f;
    game->levelEnded = 1;
    game->endResultWon = 1;
    // Listed in drawing order, because the comparison below checks order as well as presence.
    const std::vector<std::string> banners = {"trolleymission", "trolleymissionhelper",
                                              "trolleymissioncomplete", "youwin"};
    for (const std::uint32_t captions : {1u, 0u})
    {
        SCOPED_TRACE(captions);
        game->captionsOn = captions;
        const std::vector<std::string> shown = PlayHudImagesAmong(banners);
        std::vector<std::string> expected = banners;
        if (captions == 0)
        {
            // Drops the first entry, "trolleymission", so the mission banner must stay at the
            // front of the list.
            expected.erase(expected.begin());
        }
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
