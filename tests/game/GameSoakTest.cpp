// The whole program on the built content under a storm of random input: keys pressed and held (never
// Esc, which would end it), a pad's stick, hat and buttons moved at random and frames of uneven
// length, across level starts, resets, returns to the title and whole new runs of the program after
// its quit screen. Nothing may crash, and the sanitizers of the checked build watch every frame.
//
// The run in CI is short and plays one fixed input, so that it fails only for a fault;
// VEXA_SOAK_FRAMES=100000 gives the long one, and VEXA_SOAK_SEED another input (tools/soak.sh picks one
// at random) or the input of a run that failed (each run prints its seed).

#include "ProgramRun.h"
#include "game/Game.h"
#include "platform/engine/DrawTrace.h"
#include "platform/pad/PadTestHooks.h"
#include "platform/pad/VirtualPad.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"
#include "support/DrawingWindow.h"
#include "support/TempDirectory.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

// AddressSanitizer's count of the bytes allocated and not yet freed; absent from a build without it.
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace
{

// The frames of the run in CI; the build gives the drawing run fewer, as its frames cost more.
constexpr long CI_FRAMES = SOAK_CI_FRAMES;
// A run this long comes back to the title and starts the level more than once, whatever its seed.
constexpr long LONG_RUN_FRAMES = 10000;
// The input of the run in CI: it reaches play in the frames that run has, headless and drawing.
constexpr long CI_SEED = 1;
constexpr std::uint32_t ESC_SCAN_CODE = 1;
// What a run of the program may leave behind for good: the sound device and SDL stay open for the
// process, and a freed sound's handle is never given out again.
constexpr std::size_t HEAP_GROWTH_PER_RUN = 16 * 1024;
// What the process keeps once, whichever run first needs it: a folder's listing is kept once the
// folder has stood unchanged for a few seconds (the run's own log folder among them), and camera
// splines keep their storage for the next moves.
constexpr std::size_t HEAP_KEPT_ONCE = 64 * 1024;

// The bytes the program holds, counted only by the sanitizers' allocator: glibc's own figures move
// with its heap's tuning (where it puts a large block changes as the program runs), not only with
// what the program keeps.
bool CanCountHeap()
{
    return __sanitizer_get_current_allocated_bytes != nullptr;
}

std::size_t LiveHeapBytes()
{
    return CanCountHeap() ? __sanitizer_get_current_allocated_bytes() : 0;
}

long EnvironmentNumber(const char* name, const long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
    {
        return fallback;
    }
    return std::strtol(text, nullptr, 10);
}

struct KeyPress
{
    int scanCode = 0;
    bool extended = false;
    win::WPARAM virtualKey = 0;
};

// Every key the game answers, and a few it does not.
constexpr std::array<KeyPress, 19> KEYS = {{
    {28, false, win::VK_RETURN},
    {72, true, win::VK_UP},
    {80, true, win::VK_DOWN},
    {75, true, win::VK_LEFT},
    {77, true, win::VK_RIGHT},
    {57, false, win::VK_SPACE},
    {25, false, 'P'},
    {35, false, 'H'},
    {46, false, 'C'},
    {15, false, win::VK_TAB},
    {59, false, win::VK_F1},
    {73, true, win::VK_PRIOR},
    {81, true, win::VK_NEXT},
    {71, true, win::VK_HOME},
    {79, true, win::VK_END},
    {83, true, win::VK_DELETE},
    {29, false, win::VK_CONTROL},
    {29, true, win::VK_CONTROL},
    {42, false, win::VK_SHIFT},
}};

// The keys the game polls while they are held.
constexpr std::array<int, 10> HELD_KEYS = {win::VK_LEFT,   win::VK_RIGHT, win::VK_UP,  win::VK_SHIFT,
                                           win::VK_TAB,    win::VK_SPACE, win::VK_END, win::VK_HOME,
                                           win::VK_DELETE, win::VK_NEXT};

constexpr int PAD_BUTTONS = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
constexpr int PAD_AXES = SDL_CONTROLLER_AXIS_MAX;

// What a player with no idea of the game does, frame by frame. In play it leaves the pause and
// menu keys mostly alone, so that a level is played for a while between its resets.
class RandomPlayer
{
public:
    explicit RandomPlayer(const std::uint32_t seed) : random(seed) {}

    void Act(pad_test::VirtualPad& pad)
    {
        const bool playing =
            theGame != nullptr && theGame->state == GAME_STATE_PLAYING && theGame->paused == 0;
        if (Chance(playing ? 0.04 : 0.15))
        {
            PressRandomKey(playing);
        }
        if (Chance(0.08))
        {
            const int key = HELD_KEYS[Pick(HELD_KEYS.size())];
            heldKeys[key] = !heldKeys[key];
            win::test::SetKeyHeld(key, heldKeys[key]);
        }
        if (Chance(0.05))
        {
            pad.SetAxis(static_cast<int>(Pick(PAD_AXES)), RandomAxis());
        }
        if (Chance(playing ? 0.03 : 0.06))
        {
            const int button = static_cast<int>(Pick(PAD_BUTTONS));
            // The pad's Start pauses play: in play it is let go of soon and seldom pressed.
            if (!playing || button != SDL_CONTROLLER_BUTTON_START || Chance(0.1))
            {
                padButtons[button] = !padButtons[button];
                pad.SetButton(button, padButtons[button]);
            }
        }
    }

    // Mostly sixtieths of a second; now and then a slow frame, no time at all, or a long stall.
    win::DWORD NextFrameTime()
    {
        const double roll = Uniform();
        if (roll < 0.002)
        {
            return static_cast<win::DWORD>(400 + Pick(1600));
        }
        if (roll < 0.007)
        {
            return 0;
        }
        if (roll < 0.1)
        {
            return static_cast<win::DWORD>(1 + Pick(120));
        }
        return 16 + static_cast<win::DWORD>(Pick(2));
    }

    void LetGoOfEverything(pad_test::VirtualPad& pad)
    {
        for (auto& [key, held] : heldKeys)
        {
            held = false;
            win::test::SetKeyHeld(key, false);
        }
        for (int button = 0; button < PAD_BUTTONS; ++button)
        {
            padButtons[button] = false;
            pad.SetButton(button, false);
        }
    }

private:
    void PressRandomKey(const bool playing)
    {
        // One press in eight is a key the game does not use; never Esc.
        if (Chance(0.125))
        {
            const int scanCode = static_cast<int>(ESC_SCAN_CODE) + 1 + static_cast<int>(Pick(126));
            game_test::PressKey(scanCode, Chance(0.3), 0);
            return;
        }
        const KeyPress& key = KEYS[Pick(KEYS.size())];
        const bool pausesPlay = key.virtualKey == 'P' || key.virtualKey == win::VK_RETURN;
        if (playing && pausesPlay && !Chance(0.3))
        {
            return;
        }
        // A held key repeats its key-down message; the game must take only the first.
        if (Chance(0.05))
        {
            win::PostMessage(nullptr, win::WM_KEYDOWN, key.virtualKey,
                             win::MakeKeyLParam(key.scanCode, key.extended, true));
        }
        game_test::PressKey(key.scanCode, key.extended, key.virtualKey);
    }

    Sint16 RandomAxis()
    {
        const double roll = Uniform();
        if (roll < 0.2)
        {
            return 0;
        }
        if (roll < 0.3)
        {
            return SDL_JOYSTICK_AXIS_MIN;
        }
        if (roll < 0.4)
        {
            return SDL_JOYSTICK_AXIS_MAX;
        }
        return static_cast<Sint16>(static_cast<int>(Pick(65536)) - 32768);
    }

    bool Chance(const double probability) { return Uniform() < probability; }
    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }
    std::size_t Pick(const std::size_t count)
    {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    }

    std::mt19937 random;
    std::map<int, bool> heldKeys;
    std::array<bool, PAD_BUTTONS> padButtons{};
};

// The clock runs on from one run of the program to the next, as the game's frame clock starts only
// once in a process.
win::DWORD clockNow = 1000;

struct Soak
{
    RandomPlayer* player = nullptr;
    pad_test::VirtualPad* pad = nullptr;
    long framesLeft = 0;
    long frames = 0;
    bool endPosted = false;
    bool acting = false;
    bool drewWithOpenGl = false;
    GameState lastState = GAME_STATE_SPLASH;
    // How often each state was entered, and for how many frames it ran, over every run of the program.
    std::map<GameState, int> entered;
    std::map<GameState, long> framesIn;
};

Soak* soak = nullptr;

win::DWORD SoakClock()
{
    // Posting a key reads the clock too: only the frame's own reading moves it on.
    if (soak == nullptr || !ShellIsInFrame() || soak->acting)
    {
        return clockNow;
    }
    soak->acting = true;
    ++soak->frames;
    clockNow += soak->player->NextFrameTime();
    if (theGame != nullptr && theGame->state != soak->lastState)
    {
        soak->lastState = theGame->state;
        ++soak->entered[theGame->state];
    }
    if (theGame != nullptr)
    {
        ++soak->framesIn[theGame->state];
        soak->drewWithOpenGl = soak->drewWithOpenGl || draw_test::HasContext();
    }
    if (--soak->framesLeft > 0)
    {
        soak->player->Act(*soak->pad);
    }
    else if (!soak->endPosted)
    {
        soak->endPosted = true;
        soak->player->LetGoOfEverything(*soak->pad);
        game_test::PressKey(static_cast<int>(ESC_SCAN_CODE), false, win::VK_ESCAPE);
    }
    soak->acting = false;
    return clockNow;
}

class GameSoak : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game_test::LinkBuiltContent(GAME_DATA_DIR, folder.path);
        folder.Enter();
        // SDL's dummy video driver never focuses the window; the pad reads as in the foreground.
        dinput::test::SetWindowFocus(1);
        win::test::SetClock(SoakClock);
    }

    void TearDown() override
    {
        win::test::SetClock(nullptr);
        dinput::test::SetWindowFocus(-1);
        soak = nullptr;
        game_test::ResetProgramState();
    }

    TempDirectory folder;
};

TEST_F(GameSoak, RandomInputAcrossResetsAndRestartsNeverBreaksTheGame)
{
    if (pad_test::IsRealPadAttached())
    {
        GTEST_SKIP() << "a controller of this machine is attached";
    }
    const auto seed = static_cast<std::uint32_t>(EnvironmentNumber("VEXA_SOAK_SEED", CI_SEED));
    const long frames = EnvironmentNumber("VEXA_SOAK_FRAMES", CI_FRAMES);
    std::printf("soak: %ld frames, VEXA_SOAK_SEED=%u\n", frames, seed);
    RecordProperty("seed", std::to_string(seed));

    pad_test::VirtualPad pad(pad_test::PadKind::Mapped);
    ASSERT_TRUE(pad.IsPluggedIn());
    RandomPlayer player(seed);
    Soak run;
    run.player = &player;
    run.pad = &pad;
    run.framesLeft = frames;
    soak = &run;

    // The quit screen ends a run of the program with 0; the soak starts it again until its frames
    // are done and its own Esc ends the last run with 27.
    int runs = 0;
    int exitCode = 0;
    std::vector<std::size_t> heapAtStart;
    do
    {
        game_test::ResetProgramState();
        run.lastState = GAME_STATE_SPLASH;
        ++run.entered[GAME_STATE_SPLASH];
        heapAtStart.push_back(LiveHeapBytes());
        exitCode = game_test::RunProgram();
        ++runs;
        ASSERT_EQ(theGame, nullptr) << "every run deletes its game";
        ASSERT_TRUE(exitCode == 0 || exitCode == 27) << "run " << runs << " ended with " << exitCode;
    } while (exitCode == 0 && run.framesLeft > 0);

    std::printf("soak: %ld frames in %d runs;", run.frames, runs);
    for (const auto& [state, count] : run.entered)
    {
        std::printf(" state %d x%d (%ld frames)", static_cast<int>(state), count, run.framesIn[state]);
    }
    std::printf("\n");
    EXPECT_EQ(exitCode, 27) << "the soak's own Esc ended the last run";
    if (SOAK_DRAWING != 0 && OpenGlIsRequired())
    {
        EXPECT_TRUE(run.drewWithOpenGl) << "the drawing soak drew with OpenGL";
    }
    EXPECT_GE(run.frames, frames);
    // The soak is worth its time only when it plays; a long one also goes back to the title.
    EXPECT_GT(run.entered[GAME_STATE_PLAYING], 0);
    if (frames >= LONG_RUN_FRAMES)
    {
        EXPECT_GT(run.entered[GAME_STATE_TITLE], 1);
        EXPECT_GT(run.entered[GAME_STATE_RELOAD] + run.entered[GAME_STATE_FIRST_LOAD], 1);
    }
    // What the first runs set up for the process stays; any later run gives back all but a little.
    // OpenGL's driver keeps what it compiled for the process, as much as the runs happened to draw,
    // so only a run without it shows the game's own heap.
    for (std::size_t later = 2; CanCountHeap() && !run.drewWithOpenGl && later < heapAtStart.size(); ++later)
    {
        EXPECT_LE(heapAtStart[later], heapAtStart[1] + HEAP_KEPT_ONCE + HEAP_GROWTH_PER_RUN * (later - 1))
            << "the heap grew from run 2 to run " << later + 1;
    }
}

} // namespace
