#include "game/PadState.h"

// The release and hat rules: filled in with the game's input.
bool PadState::IsButtonReleased(int /*button*/)
{
    return false;
}

bool PadState::MoveMenuSelection(int& /*selection*/)
{
    return false;
}
