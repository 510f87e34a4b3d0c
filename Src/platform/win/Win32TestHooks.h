#pragma once

#include "platform/win/Win32.h"

#include <functional>

namespace win
{

// Hooks for tests: the clocks, held keys, and dropped files.
namespace test
{
void SetClock(std::function<DWORD()> clock);
// What GetSystemTime reports (null: the real time), so that whatever seeds from it seeds the same.
void SetSystemTime(std::function<SYSTEMTIME()> clock);
void SetKeyHeld(int virtualKey, bool held);
void SetInteractive(int interactive); // -1 automatic, 0 never modal, 1 modal
HDROP MakeDrop(const char* const* paths, int count);
// The current directory GetCurrentDirectory reports (null: the real one), and the drives
// GetLogicalDrives reports (a bit per drive from A:; each of the given type).
void SetCurrentDirectoryText(const char* directory);
void SetDrives(DWORD mask, UINT driveType);
void ResetDrives();
int PendingMessageCount();
void DiscardMessages();
// Destroys every window and forgets every class, as at program start.
void ResetWindows();
// Whether the display's focus changes reach the program (they do unless a test says otherwise): a
// program whose window loses the focus waits for messages, so tests that run whole programs side by
// side on one display keep every window as it was.
void SetFocusFromDisplay(bool follow);
} // namespace test

} // namespace win
