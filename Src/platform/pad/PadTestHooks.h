#pragma once

// Hooks for tests of the pad layer and of the game's pad code; the game itself never includes this.

namespace dinput::test
{

// Makes SDL's joystick support fail to start in DirectInput8Create, as on a machine without it.
void SetJoystickSupportFails(bool fails);
// -1: a window's focus is what the window layer reports (the default); 0: every window counts as
// unfocused; 1: every window counts as focused. SDL's dummy video driver never focuses a window.
void SetWindowFocus(int focus);
// true: every Acquire answers DIERR_INPUTLOST, as a pad whose driver keeps losing it would, so that a
// caller can show it never spins on it. Counts every Acquire either way.
void SetInputLostForever(bool lost);
int AcquireCallCount();

} // namespace dinput::test
