#pragma once

#include "shell/Shell.h"

struct KeyStatus;
class HtmlLog;

// The game's side of the shell: it makes and destroys the one game, attaches the engine's plugins and
// the game's keyboard and mouse handlers, runs one frame per idle event and turns key presses into
// menu moves, menu choices and the few keys of play. HandleShellEvent (Shell.h) is the entry.

// Opens the logs, sets the shell's defaults, the window's size and title, and makes the game.
EventStatus InitialiseApplication();
// The engine's plugins in their fixed order; 0 at the first that fails.
int AttachEnginePlugins();
int AttachInputHandlers();
// One frame: the time since the last one from the millisecond clock, unclamped, then the game's
// update and render.
void RunGameFrame();
EventStatus HandleKeyboardEvent(int event, void* parameter);
EventStatus HandleKeyDown(const KeyStatus& status);
EventStatus HandleMouseEvent(int event, void* parameter);

// Opened with the break log and disabled at once; nothing writes it.
extern HtmlLog mainLog;
