#pragma once

// The whole program on the built content in a real window, played by a script as a player plays it:
// keys posted to the window and held for the keys the game polls, the pad through SDL's virtual
// joystick, the frame clock and the system time the physics seeds from fixed, every shown frame
// open to a read-back, and everything the program plays recorded through OpenAL Soft's wave output.

#include "LockStep.h"
#include "ProgramRun.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "game/Game.h"
#include "platform/engine/DrawTrace.h"
#include "platform/pad/PadTestHooks.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"
#include "support/TempDirectory.h"
#include "win/win.h"

#include "platform/audio/TestWaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace game_test
{

using Pixels = std::vector<std::uint8_t>;

class PlaySession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LinkBuiltContent(GAME_DATA_DIR, folder.path);
        folder.Enter();
        recordingPath = testwaves::RecordOutputInto(folder.path);
        ResetProgramState();
        session = this;
        win::test::SetClock([]() { return session->ReadClock(); });
        // The chance spawns come out the same in every run.
        win::test::SetSystemTime(
            []()
            {
                win::SYSTEMTIME fixed;
                fixed.wYear = 2024;
                fixed.wMonth = 6;
                fixed.wDay = 1;
                fixed.wSecond = SEED_SECOND;
                return fixed;
            });
        draw_test::SetShowHook([](const Camera* camera) { session->OnShow(camera); });
        // Under Xvfb no window manager gives the window the focus; the pad reads as in the
        // foreground.
        dinput::test::SetWindowFocus(1);
        started = std::chrono::steady_clock::now();
        gameThread = std::this_thread::get_id();
    }

    void TearDown() override
    {
        script.Finish();
        for (const int key : heldKeys)
        {
            win::test::SetKeyHeld(key, false);
        }
        dinput::test::SetWindowFocus(-1);
        draw_test::SetShowHook(nullptr);
        win::test::SetSystemTime(nullptr);
        win::test::SetClock(nullptr);
        session = nullptr;
        win::test::ResetWindows();
        win::test::DiscardMessages();
    }

    // Runs the program with the script playing it; answers the program's exit code.
    int Play(std::function<void()> body)
    {
        ending = false;
        script.Start(std::move(body));
        const int exitCode = RunProgram();
        script.Finish();
        return exitCode;
    }

    // The script's side ---------------------------------------------------------------------------

    // The frame just run is over and the next waits for its input; false once the program has ended.
    // The watchers look at every frame first.
    bool NextFrame()
    {
        if (!script.AwaitFrame())
        {
            return false;
        }
        for (const std::function<void()>& watch : watchers)
        {
            watch();
        }
        return true;
    }

    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!NextFrame())
            {
                return false;
            }
        }
        return true;
    }

    // Plays frames until the condition holds, for at most the given seconds of game time.
    bool WaitFor(const std::string& what, const float seconds, const std::function<bool()>& condition)
    {
        const double end = gameSeconds + seconds;
        while (!condition())
        {
            if (gameSeconds > end || !NextFrame())
            {
                ADD_FAILURE() << "gave up waiting for " << what << " at " << gameSeconds << " s";
                return false;
            }
        }
        return true;
    }

    // A key pressed and let go: its messages reach the game after the frame about to run.
    static void PostKey(const int scanCode, const bool extended, const win::WPARAM virtualKey)
    {
        PressKey(scanCode, extended, virtualKey);
    }

    void PressEnter() { PostKey(28, false, win::VK_RETURN); }
    void PressUp() { PostKey(72, true, win::VK_UP); }
    void PressDown() { PostKey(80, true, win::VK_DOWN); }
    // A letter key by its scan code.
    void PressLetter(const int scanCode, const char upper)
    {
        PostKey(scanCode, false, static_cast<win::WPARAM>(upper));
    }

    // Lets real time pass within the script's turn, the game held where it stands, so that what it
    // plays sounds on its own in the recording.
    static void AwaitRealSeconds(const double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // The real time of the frame about to run, for the sound check.
    double FrameRealSeconds() const { return frameRealSeconds.empty() ? 0.0 : frameRealSeconds.back(); }

    void Hold(const int virtualKey, const bool held)
    {
        win::test::SetKeyHeld(virtualKey, held);
        if (held && std::find(heldKeys.begin(), heldKeys.end(), virtualKey) == heldKeys.end())
        {
            heldKeys.push_back(virtualKey);
        }
    }

    // The autopilot, a player's hands on the arrows: Up held, and Left or Right held while the point
    // lies more than a few degrees off the leader's heading; Shift held when boosting.
    void SteerToward(const float x, const float z, const bool boost)
    {
        const Actor* leader = Leader();
        if (leader == nullptr)
        {
            return;
        }
        const V3d at = leader->GetPosition();
        const V3d forward = leader->GetForward();
        const float dx = x - at.x;
        const float dz = z - at.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        const float headingLength = std::sqrt(forward.x * forward.x + forward.z * forward.z);
        bool left = false;
        bool right = false;
        if (length > 0.0f && headingLength > 0.0f)
        {
            // A turn to the left (Left held) takes the heading from +z toward +x.
            const float sine = (forward.z * dx - forward.x * dz) / (length * headingLength);
            const float cosine = (forward.x * dx + forward.z * dz) / (length * headingLength);
            const float degrees = std::atan2(sine, cosine) * 57.29578f;
            left = degrees > STEER_DEAD_BAND;
            right = degrees < -STEER_DEAD_BAND;
        }
        Hold(win::VK_LEFT, left);
        Hold(win::VK_RIGHT, right);
        Hold(win::VK_UP, true);
        Hold(win::VK_SHIFT, boost);
    }

    void ReleaseArrows()
    {
        for (const int key : {win::VK_LEFT, win::VK_RIGHT, win::VK_UP, win::VK_SHIFT})
        {
            Hold(key, false);
        }
    }

    // Drives the leader within the given distance of the point; false when it did not get there in
    // the given seconds of game time. The keys stay as the last frame left them.
    bool DriveTo(const std::string& what, const float x, const float z, const float within,
                 const float seconds, const std::function<bool()>& arrived = nullptr,
                 const bool boost = false)
    {
        return WaitFor(what, seconds,
                       [&]()
                       {
                           if (DistanceTo(x, z) < within || (arrived && arrived()))
                           {
                               return true;
                           }
                           SteerToward(x, z, boost);
                           return false;
                       });
    }

    static const Actor* Leader()
    {
        const Chain* chain = theGame != nullptr ? theGame->playerChain : nullptr;
        return chain != nullptr ? chain->GetLeader() : nullptr;
    }

    static float DistanceTo(const float x, const float z)
    {
        const Actor* leader = Leader();
        if (leader == nullptr)
        {
            return 1e9f;
        }
        const V3d at = leader->GetPosition();
        return std::sqrt((x - at.x) * (x - at.x) + (z - at.z) * (z - at.z));
    }

    // The next shown frame, read back; kept as a PNG file when VEXA_SCREENSHOT_DIR names a folder.
    Pixels Screenshot(const std::string& name)
    {
        captureName = name;
        captureWanted = true;
        captured.clear();
        while (captureWanted)
        {
            if (!NextFrame())
            {
                break;
            }
        }
        return captured;
    }

    // The game's side ------------------------------------------------------------------------------

    std::uint32_t ReadClock()
    {
        // Only the frame's own reading moves the clock on; posted messages read it too, from the
        // script's turn or from here.
        if (!ShellIsInFrame() || std::this_thread::get_id() != gameThread || inTurn)
        {
            return clockNow;
        }
        inTurn = true;
        clockNow += frameMilliseconds;
        gameSeconds += static_cast<double>(frameMilliseconds) * 0.001;
        ++frame;
        frameRealSeconds.push_back(RealSeconds());
        script.RunTurn();
        if (!ending && (script.HasScriptEnded() || frame > FRAME_LIMIT))
        {
            ending = true;
            // A script that ended, or a run gone on too long, ends the program, once the sound
            // device's mixer, which runs late on a loaded machine, has recorded the last sounds.
            AwaitRealSeconds(RECORDING_TAIL_SECONDS);
            PostKey(1, false, win::VK_ESCAPE);
        }
        inTurn = false;
        return clockNow;
    }

    void OnShow(const Camera* camera)
    {
        if (!captureWanted)
        {
            return;
        }
        int width = 0;
        int height = 0;
        draw_test::ReadFrameBuffer(camera, &captured, &width, &height);
        const char* shots = std::getenv("VEXA_SCREENSHOT_DIR");
        if (shots != nullptr)
        {
            draw_test::SaveScreenshot(camera, (std::string(shots) + "/" + captureName + ".png").c_str());
        }
        captureWanted = false;
    }

    double RealSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    static constexpr win::WORD SEED_SECOND = 17;
    static constexpr float STEER_DEAD_BAND = 12.0f;
    static constexpr int FRAME_LIMIT = 20000;
    static constexpr double RECORDING_TAIL_SECONDS = 1.0;
    static PlaySession* session;

    TempDirectory folder;
    std::string recordingPath;
    LockStep script;
    std::uint32_t clockNow = 1000;
    std::uint32_t frameMilliseconds = 50;
    double gameSeconds = 0.0;
    int frame = 0;
    std::vector<double> frameRealSeconds;
    std::chrono::steady_clock::time_point started;
    std::thread::id gameThread;
    bool inTurn = false;
    // Set once the end of the program is posted.
    bool ending = false;
    std::vector<int> heldKeys;
    std::vector<std::function<void()>> watchers;
    bool captureWanted = false;
    std::string captureName;
    Pixels captured;
};

inline PlaySession* PlaySession::session = nullptr;

} // namespace game_test
