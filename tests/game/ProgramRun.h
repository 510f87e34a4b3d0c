#pragma once

// The whole program run in the test's own process, as a player starts it: the built content linked
// into a folder of the run's own (where the game's logs go), the window layer, engine and shell put
// back as at program start, and the real entry point.

#include "game/Game.h"
#include "platform/engine/EngineTestHooks.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"
#include "win/win.h"

#include <filesystem>
#include <set>
#include <string>

namespace game_test
{

// Links every entry of the built content into the folder, the files of DATA/ one by one, but for
// those named in leftOut: a run can write a data file of its own in place of one, or do without a
// folder.
inline void LinkBuiltContent(const std::filesystem::path& content, const std::filesystem::path& here,
                             const std::set<std::string>& leftOut = {})
{
    for (const auto& entry : std::filesystem::directory_iterator(content))
    {
        if (entry.path().filename() != "DATA" && leftOut.count(entry.path().filename().string()) == 0)
        {
            std::filesystem::create_directory_symlink(entry.path(), here / entry.path().filename());
        }
    }
    std::filesystem::create_directories(here / "DATA");
    for (const auto& entry : std::filesystem::directory_iterator(content / "DATA"))
    {
        if (leftOut.count(entry.path().filename().string()) == 0)
        {
            std::filesystem::create_symlink(entry.path(), here / "DATA" / entry.path().filename());
        }
    }
}

// Puts what one run of the program leaves behind back as at program start.
inline void ResetProgramState()
{
    engine_test::Reset();
    win::test::ResetWindows();
    win::test::DiscardMessages();
    // Other tests' windows on the same display take the focus now and then.
    win::test::SetFocusFromDisplay(false);
    ShellResetPlatformState();
    const char* argv[] = {"vexachain"};
    win::SetCommandLine(1, argv);
}

inline int RunProgram()
{
    return WinMain(win::GetModuleHandle(nullptr), nullptr, "", win::SW_SHOWNORMAL);
}

// A key pressed and let go, as the window posts it.
inline void PressKey(const int scanCode, const bool extended, const win::WPARAM virtualKey)
{
    win::PostMessage(nullptr, win::WM_KEYDOWN, virtualKey, win::MakeKeyLParam(scanCode, extended, false));
    win::PostMessage(nullptr, win::WM_KEYUP, virtualKey, win::MakeKeyLParam(scanCode, extended, true));
}

} // namespace game_test
