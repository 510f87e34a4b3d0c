#pragma once

// The keyboard as Windows reports it, from SDL's scancodes: the PC set-1 scan code with its
// extended flag (what the shell's key table is indexed by) and the virtual-key code.
namespace win
{

// False for a key without a set-1 code; the Windows keys and the menu key answer scan code 0
// (extended), which the shell's table maps to no key.
bool ScancodeToSet1(int sdlScancode, int* scanCode, bool* extended);
// 0 for a key without a virtual-key code.
int ScancodeToVirtualKey(int sdlScancode);

} // namespace win
