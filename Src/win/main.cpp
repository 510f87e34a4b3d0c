/*
 * Stores the arguments as the command line, then runs WinMain.
 */
#include "platform/win/Win32.h"
#include "win/win.h"

int main(int argc, char** argv)
{
    win::SetCommandLine(argc, argv);
    return WinMain(win::GetModuleHandle(nullptr), nullptr, win::GetCommandLine(), win::SW_SHOWNORMAL);
}
