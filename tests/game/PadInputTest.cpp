// The pad and the polled keys: the release and hat rules over byte and hat sequences, the stick and
// the boost in play, the pad's menus, and the game's own pad set-up and reads over SDL's virtual pad.

#include "game/RecordedGame.h"

#include "actors/Actor.h"
#include "actors/ActorFixtures.h"
#include "actors/Chain.h"
#include "camera/GameCamera.h"
#include "platform/pad/PadFixture.h"
#include "platform/win/Win32TestHooks.h"
#include "shell/Shell.h"
#include "win/win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

using game_test::RecordedGame;

// DirectInput reports a centred hat as all bits set. Real directions are hundredths of a degree
// clockwise from up, such as 9000 for right.
constexpr std::uint32_t CENTRED = 0xFFFFFFFF;
constexpr float DT = 0.1f;

TEST(PadRules, AButtonActsOnceInTheFrameItIsLetGoAfterAFullPress)
{
    struct Row
    {
        bool latched; // from an earlier state
        std::vector<std::uint8_t> bytes;
        std::vector<int> actingFrames;
    };
    // Frames count from 1. In the fifth row 0x80 in frames 2 and 4 sets the latch, and the zero
    // bytes in frames 3 and 5 each act and clear it. In the second row the third byte does
    // nothing, because the latch was used up in frame 2. A 0x40 sets no latch, so the third row
    // does not act at all.
    const Row rows[] = {
        {false, {0x80, 0x80, 0x00}, {3}},
        {false, {0x80, 0x00, 0x00}, {2}},
        {false, {0x40, 0x00}, {}},
        {false, {0x80, 0x40, 0x00}, {3}}, // a half-way byte neither latches nor acts
        {false, {0x00, 0x80, 0x00, 0x80, 0x00}, {3, 5}},
        {true, {0x00}, {1}},
    };
    for (const Row& row : rows)
    {
        PadState pad;
        pad.buttonLatch[PAD_BUTTON_ACTION] = row.latched ? 1 : 0;
        std::vector<int> acting;
        for (std::size_t frame = 0; frame < row.bytes.size(); ++frame)
        {
            pad.joystate.rgbButtons[PAD_BUTTON_ACTION] = row.bytes[frame];
            if (pad.IsButtonReleased(PAD_BUTTON_ACTION))
            {
                acting.push_back(static_cast<int>(frame) + 1);
            }
        }
        // Converted to int because a byte of this type would be printed as a character.
        EXPECT_EQ(acting, row.actingFrames) << "first byte " << int{row.bytes[0]};
    }
}

TEST(PadRules, TheHatMovesTheMenuWhenLetGoByTheLastDirectionItPointed)
{
    struct Row
    {
        int selection;
        std::vector<std::uint32_t> hat;
        int selectionAfter;
        int moves;
        std::uint8_t latchAfter;
    };
    // The selection runs from 0 to 3 and wraps: up from 0 gives 3, and down from 3 gives 0. In the
    // fourth row the hat turns from up through right to down before it is let go, and the last
    // direction, down, decides: 1 becomes 2. In the sixth row 30000 leaves the latched up as it
    // is, so centring moves 2 to 1. Right alone moves nothing, yet its latch is cleared too.
    const Row rows[] = {
        {0, {0, CENTRED}, 3, 1, 0},
        {3, {18000, CENTRED}, 0, 1, 0},
        {1, {18000, CENTRED}, 2, 1, 0},
        {1, {0, 9000, 18000, 31500}, 2, 1, 0}, // up-left counts as let go
        {2, {30000}, 2, 0, 0},                 // exactly 30000 neither points nor lets go
        {2, {0, 30000, CENTRED}, 1, 1, 0},
        {2, {9000, CENTRED}, 2, 0, 0},
        {2, {0, 0, 0}, 2, 0, 1},
        {2, {CENTRED, CENTRED}, 2, 0, 0},
    };
    for (const Row& row : rows)
    {
        PadState pad;
        int selection = row.selection;
        int moves = 0;
        for (const std::uint32_t value : row.hat)
        {
            pad.joystate.rgdwPOV[0] = value;
            // The call changes the selection in place and returns whether it moved, so the count
            // also catches a hat that moves the menu more than once.
            moves += pad.MoveMenuSelection(selection) ? 1 : 0;
        }
        SCOPED_TRACE("from " + std::to_string(row.selection) + " first " + std::to_string(row.hat[0]));
        EXPECT_EQ(selection, row.selectionAfter);
        EXPECT_EQ(moves, row.moves);
        EXPECT_EQ(pad.povLatch, row.latchAfter);
    }
}

// A game in play with a pad whose reads the test writes, and a leader facing +z.
class PadPlay : public RecordedGame
{
protected:
    // No pad device is opened here, so what a test writes to the read buffer is what UpdatePad
    // finds there.
    void SetUp() override
    {
        RecordedGame::SetUp();
        game->world = WorldCreate();
        Clump* model = fixtures::MakeBoxClump(10.0f, 100.0f);
        WorldAddClump(game->world, model);
        leader = new Actor();
        fixtures::PlaceActor(*leader, model, 0, V3d{0.0f, 0.0f, 0.0f});
        game->actors.push_back(leader);
        game->playerChain = new Chain();
        game->playerChain->StartWithLeader(leader);
        // Set after the chain has its leader, so that the tests start from these known values.
        game->playerChain->averageManoeuvrability = 1.0f;
        game->playerChain->thrust = 0.2f;
        game->padPresent = 1;
        game->state = GAME_STATE_PLAYING;
        game->playStarted = 1;
    }

    void TearDown() override
    {
        // The held key lives in the test hooks and not in the game, so it would otherwise still be
        // held in the next test.
        win::test::SetKeyHeld(win::VK_UP, false);
        RecordedGame::TearDown();
    }

    void SetStick(const dinput::LONG x, const dinput::LONG y)
    {
        game->padReadBuffer.lX = x;
        game->padReadBuffer.lY = y;
    }

    // A press in one frame and the release in the next.
    void PressAndRelease(const int button)
    {
        // Buttons act when let go, so it takes the second update for the press to have its effect.
        game->padReadBuffer.rgbButtons[static_cast<std::size_t>(button)] = 0x80;
        game->UpdatePad(DT);
        game->padReadBuffer.rgbButtons[static_cast<std::size_t>(button)] = 0;
        game->UpdatePad(DT);
    }

    // Hat pushed one way, then centred.
    void Flick(const std::uint32_t direction)
    {
        game->padReadBuffer.rgdwPOV[0] = direction;
        game->UpdatePad(DT);
        game->padReadBuffer.rgdwPOV[0] = CENTRED;
        game->UpdatePad(DT);
    }

    Actor* leader = nullptr;
};

TEST_F(PadPlay, TheStickSteersOutsideItsDeadZoneWithThrustByItsDeflection)
{
    struct Row
    {
        dinput::LONG x;
        dinput::LONG y;
        bool upHeld;
        float thrustAfter; // negative: below the start, decelerated
        bool turns;
    };
    // An axis value of 150 is still inside the dead zone and 151 is outside. Thrust grows by the
    // stick's length in thousandths times the step: 151 gives 0.2 + 0.151 * 0.1 = 0.2151. The
    // diagonal is not cut to 1, so it gives 0.2 + 1.414 * 0.1, about 0.3414.
    const Row rows[] = {
        {150, -150, false, -1.0f, false},
        {150, -150, true, 0.2f, false}, // at rest with Up held nothing slows the chain
        {151, 0, false, 0.2f + 0.151f * DT, true},
        {0, -1000, false, 0.2f + 1.0f * DT, false}, // straight ahead: no turn
        {1000, -1000, false, 0.2f + std::sqrt(2.0f) * DT, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        // Place, facing and thrust are put back for each row, as a row that steers would otherwise
        // change the start of the next.
        leader->PlaceAt(V3d{});
        leader->matrix->right = V3d{1.0f, 0.0f, 0.0f};
        leader->matrix->at = V3d{0.0f, 0.0f, 1.0f};
        game->playerChain->thrust = 0.2f;
        win::test::SetKeyHeld(win::VK_UP, row.upHeld);
        SetStick(row.x, row.y);
        game->UpdatePad(DT);
        if (row.thrustAfter < 0.0f)
        {
            EXPECT_LT(game->playerChain->thrust, 0.2f);
        }
        else
        {
            EXPECT_NEAR(game->playerChain->thrust, row.thrustAfter, 1e-5f);
        }
        // The leader starts facing exactly along +z, so an x other than zero means it has turned.
        EXPECT_EQ(leader->matrix->at.x != 0.0f, row.turns);
    }
}

TEST_F(PadPlay, TheStickDoesNothingDuringTheTourOrWhilePaused)
{
    SetStick(1000, -1000);
    for (const bool touring : {true, false})
    {
        // Each round blocks the stick for one reason only: first the tour without a pause, then a
        // pause with play started.
        game->playStarted = touring ? 0 : 1;
        game->paused = touring ? 0 : 1;
        game->UpdatePad(DT);
        EXPECT_FLOAT_EQ(game->playerChain->thrust, 0.2f);
        EXPECT_FLOAT_EQ(leader->matrix->at.x, 0.0f);
    }
}

TEST_F(PadPlay, TheStickPushedRightSteersTowardTheScreensRight)
{
    game->camera = new GameCamera(64, 48, 1);
    // A gentle turn, so that one frame cannot swing the leader past the stick's direction.
    game->playerChain->averageManoeuvrability = 0.1f;
    Frame* cameraFrame = CameraGetFrame(game->camera->GetRwCamera());
    // The camera's right row points to the screen's left: looking along +z the screen's right is -x,
    // and turned half round it is +x.
    for (const float yaw : {0.0f, 180.0f})
    {
        SCOPED_TRACE(yaw);
        const V3d up{0.0f, 1.0f, 0.0f};
        // Replacing the rotation makes the yaw absolute, so the second round does not build on the
        // first.
        FrameRotate(cameraFrame, &up, yaw, COMBINE_REPLACE);
        leader->matrix->right = V3d{1.0f, 0.0f, 0.0f};
        leader->matrix->at = V3d{0.0f, 0.0f, 1.0f};
        SetStick(1000, 0);
        game->UpdatePad(DT);
        if (yaw == 0.0f)
        {
            EXPECT_LT(leader->matrix->at.x, 0.0f);
        }
        else
        {
            EXPECT_GT(leader->matrix->at.x, 0.0f);
        }
    }
}

TEST_F(PadPlay, WithAPadTheBoostRefillsTwiceAFrameUnlessUpIsHeld)
{
    // A chain of its own measures what one refill is worth, so the rows below count refills
    // without repeating the rate.
    Chain reference;
    reference.boostEnergy = 0.5f;
    reference.UpdateBoost(DT, false);
    const float refill = reference.boostEnergy - 0.5f;
    // With a refill of zero all the rows would pass whatever the number of refills.
    ASSERT_GT(refill, 0.0f);
    struct Row
    {
        std::uint8_t pad;
        bool upHeld;
        int refills;
    };
    // The rows without a pad get one refill from the keys, with Up held or not. The pad adds a
    // second one when Up is not held.
    const Row rows[] = {{1, false, 2}, {0, false, 1}, {1, true, 1}, {0, true, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.pad) + " up " + std::to_string(row.upHeld));
        game->padPresent = row.pad;
        game->playerChain->boostEnergy = 0.5f;
        win::test::SetKeyHeld(win::VK_UP, row.upHeld);
        // The input half of an update: the pad when there is one, then the keys.
        if (game->padPresent != 0)
        {
            game->UpdatePad(DT);
        }
        game->UpdateKeyboard(DT);
        EXPECT_NEAR(game->playerChain->boostEnergy, 0.5f + static_cast<float>(row.refills) * refill, 1e-6f);
    }
}

TEST_F(PadPlay, TheBoostButtonIsReadAsHeldAndKeepsTheKeysFromRefilling)
{
    game->playerChain->boostEnergy = 0.5f;
    game->playerChain->thrust = 1.0f;
    game->padReadBuffer.rgbButtons[PAD_BUTTON_BOOST] = 0x80;
    game->UpdatePad(DT);
    game->UpdateKeyboard(DT);
    // The pad spends 0.1 from 0.5, leaving 0.4. A refill or a second spend by the keyboard update
    // that follows would change this number.
    EXPECT_FLOAT_EQ(game->playerChain->boostEnergy, 0.5f - DT) << "one spend, no refill";
    EXPECT_EQ(game->playerChain->boosting, 1);
}

TEST_F(PadPlay, PlayButtonsActOnReleaseAndThePauseAndCaptionsWorkDuringTheTour)
{
    PressAndRelease(PAD_BUTTON_CAMERA_HEIGHT);
    EXPECT_EQ(game->cameraHeightMode, 1u);
    game->playStarted = 0;
    PressAndRelease(PAD_BUTTON_CAMERA_HEIGHT);
    EXPECT_EQ(game->cameraHeightMode, 1u) << "not during the tour";
    PressAndRelease(PAD_BUTTON_CAPTIONS);
    EXPECT_EQ(game->captionsOn, 0u);
    // Given a value other than 0, so that the check below shows that pausing puts the selection
    // back to the first entry.
    game->hud->pauseSelection = 2;
    PressAndRelease(PAD_BUTTON_PAUSE);
    EXPECT_EQ(game->paused, 1u);
    EXPECT_EQ(game->hud->pauseSelection, 0);
}

TEST_F(PadPlay, ThePadsMainMenuEntryLeavesTheMusicPlaying)
{
    StartMusic();
    // Set directly and not through TogglePause, so no "pause" event comes before the ones checked
    // below.
    game->paused = 1;
    Flick(POV_DOWN);
    EXPECT_EQ(game->hud->pauseSelection, 1);
    PressAndRelease(PAD_BUTTON_ACTION);
    EXPECT_EQ(game->state, GAME_STATE_TITLE);
    EXPECT_EQ(game->paused, 0u);
    // The hat's move gives sound 2 and the choice gives sound 3. The "resume" at the end shows
    // that the music goes on into the title.
    EXPECT_THAT(TakeEvents(), ElementsAre("sound 2", "sound 3", "resume"));
}

TEST_F(PadPlay, ThePadDrivesTheSplashTitleAndBackScreens)
{
    game->state = GAME_STATE_SPLASH;
    PressAndRelease(PAD_BUTTON_ACTION);
    EXPECT_EQ(game->state, GAME_STATE_SPLASH) << "only button 9 leaves the splash";
    PressAndRelease(PAD_BUTTON_PAUSE);
    EXPECT_EQ(game->state, GAME_STATE_TITLE);
    Flick(POV_UP);
    // The title starts at entry 0, so up wraps to 3. The two downs that follow go to 0 and then 1,
    // which is the instructions entry.
    EXPECT_EQ(game->hud->titleSelection, 3);
    Flick(POV_DOWN);
    Flick(POV_DOWN);
    PressAndRelease(PAD_BUTTON_ACTION);
    EXPECT_EQ(game->state, GAME_STATE_INSTRUCTIONS);
    PressAndRelease(PAD_BUTTON_BACK);
    EXPECT_EQ(game->state, GAME_STATE_TITLE);
    game->hud->titleSelection = 0;
    PressAndRelease(PAD_BUTTON_ACTION);
    EXPECT_EQ(game->state, GAME_STATE_FIRST_LOAD);
    EXPECT_EQ(game->firstStart, 0u);
    // Three hat moves give sound 2, and the two choices and the step back give sound 3. Leaving
    // the splash adds no sound.
    EXPECT_THAT(TakeEvents(), ElementsAre("sound 2", "sound 2", "sound 2", "sound 3", "sound 3", "sound 3"));
}

// The game's own set-up and reads over SDL's virtual pad, in a window the shell counts as its own.
class PadDevice : public pad_test::PadWindowTest
{
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        // The base may skip the test, and a return there does not end this function, so it has to
        // be asked before the game is made.
        if (IsSkipped())
        {
            return;
        }
        ShellInitPlatform();
        shellGlobals.platform->window = window;
        game = std::make_unique<Game>();
        theGame = game.get();
    }

    void TearDown() override
    {
        // Also runs after a skipped set-up, where the game is null and the list of pads empty. The
        // lost-input switch belongs to the test hooks and is turned off first. The game goes
        // before the virtual pads it may hold open, and the base's part comes last.
        dinput::test::SetInputLostForever(false);
        theGame = nullptr;
        game.reset();
        pads.clear();
        ShellResetPlatformState();
        PadWindowTest::TearDown();
    }

    // Call it before InitPad when the game is to find the pad. The returned reference stays valid
    // when more pads are added, because the list holds pointers.
    pad_test::VirtualPad& AttachPad()
    {
        pads.push_back(std::make_unique<pad_test::VirtualPad>(pad_test::PadKind::Mapped));
        return *pads.back();
    }

    std::unique_ptr<Game> game;
    std::vector<std::unique_ptr<pad_test::VirtualPad>> pads;
};

TEST_F(PadDevice, ThePadIsSetUpWithBothAxesAtAThousandAndReadEveryFrame)
{
    pad_test::VirtualPad& pad = AttachPad();
    ASSERT_TRUE(game->InitPad());
    EXPECT_EQ(game->padPresent, 1);
    // DirectInput's capabilities structure is eleven fields of four bytes, and its size must be
    // filled in before the capabilities are asked for.
    EXPECT_EQ(game->padCaps.dwSize, 44u);
    pad.SetAxis(0, 32767);
    pad.SetAxis(1, -32768);
    pad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    const dinput::DIJOYSTATE2* state = game->PollPad();
    EXPECT_EQ(state, &game->padReadBuffer);
    EXPECT_EQ(state->lX, 1000);
    EXPECT_EQ(state->lY, -1000);
    EXPECT_EQ(state->rgbButtons[PAD_BUTTON_PAUSE], 0x80);
}

TEST_F(PadDevice, APulledPadEndsEachFrameAtOnceAndIsTakenAgainWhenPluggedBackIn)
{
    pad_test::VirtualPad& pad = AttachPad();
    ASSERT_TRUE(game->InitPad());
    game->state = GAME_STATE_SPLASH;
    pad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    // This update sees the button down and latches it, which is what the update after plugging
    // back in acts on.
    game->UpdatePad(DT);
    pad.Unplug();
    // Every frame tries to take the pad once and goes on; the held button never counts as let go.
    for (int frame = 0; frame < 100; ++frame)
    {
        game->UpdatePad(DT);
    }
    EXPECT_EQ(game->state, GAME_STATE_SPLASH);
    pad.PlugIn();
    game->UpdatePad(DT);
    EXPECT_EQ(game->state, GAME_STATE_TITLE) << "the first real read shows the button let go";
}

TEST_F(PadDevice, APadThatKeepsLosingItsInputCostsEachFrameOneAcquireAndKeepsItsLastRead)
{
    pad_test::VirtualPad& pad = AttachPad();
    ASSERT_TRUE(game->InitPad());
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_EQ(game->PollPad()->rgbButtons[PAD_BUTTON_ACTION], 0x80);
    // Given up first, so that the next poll has to acquire the pad again, which then keeps
    // failing.
    game->padDevice->Unacquire();
    dinput::test::SetInputLostForever(true);
    // The button is up from here on, so a 0x80 read in the loop can only be the state kept from
    // before.
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    const int acquiresBefore = dinput::test::AcquireCallCount();
    for (int frame = 0; frame < 50; ++frame)
    {
        EXPECT_EQ(game->PollPad()->rgbButtons[PAD_BUTTON_ACTION], 0x80)
            << "a failed read keeps the last state";
    }
    // One acquire for each of the 50 polls: a frame does not keep trying until it succeeds, which
    // would hang the game.
    EXPECT_EQ(dinput::test::AcquireCallCount() - acquiresBefore, 50);
    dinput::test::SetInputLostForever(false);
    EXPECT_EQ(game->PollPad()->rgbButtons[PAD_BUTTON_ACTION], 0) << "the next frame takes the pad again";
}

TEST_F(PadDevice, WithoutAPadTheGameStartsWithTheKeysAloneAndGoesCleanly)
{
    // Finding no pad is not a failure: set-up returns true, DirectInput itself stays open, and a
    // poll without a device still gives a readable state at rest.
    ASSERT_TRUE(game->InitPad());
    EXPECT_EQ(game->padPresent, 0);
    EXPECT_EQ(game->padDevice, nullptr);
    EXPECT_NE(game->directInput, nullptr);
    EXPECT_EQ(game->PollPad()->lX, 0);
}

} // namespace
