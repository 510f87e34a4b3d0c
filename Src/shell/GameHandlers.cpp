// The game's side of the shell until the game itself arrives: it sets the shell up and lets the
// shell's defaults do the rest, so the program starts, opens its window, runs its loop and stops.

#include "Shell.h"

EventStatus HandleShellEvent(const int event, void* /*parameter*/)
{
    if (event != SHELL_EVENT_INITIALISE)
    {
        return EVENT_NOT_PROCESSED;
    }
    if (ShellSetDefaults() == 0)
    {
        return EVENT_ERROR;
    }
    if (shellGlobals.maxWidth == 0)
    {
        shellGlobals.maxWidth = 1024;
    }
    if (shellGlobals.maxHeight == 0)
    {
        shellGlobals.maxHeight = 768;
    }
    return EVENT_PROCESSED;
}
