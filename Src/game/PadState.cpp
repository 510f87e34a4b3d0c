#include "game/PadState.h"

namespace
{

constexpr std::uint8_t BUTTON_PRESSED = 0x80;
// Hat values below this point somewhere; above it the hat is let go (centred reads 0xFFFFFFFF, and
// up-left's 31500 counts as let go too). Exactly this value does neither.
constexpr std::uint32_t POV_RELEASE_LIMIT = 30000;
constexpr int MENU_ENTRY_COUNT = 4;

} // namespace

bool PadState::IsButtonReleased(const int button)
{
    if (button < 0 || button >= PAD_BUTTON_COUNT)
    {
        return false;
    }
    const std::uint8_t value = joystate.rgbButtons[static_cast<std::size_t>(button)];
    if (value == BUTTON_PRESSED)
    {
        buttonLatch[button] = 1;
        return false;
    }
    if (value == 0 && buttonLatch[button] != 0)
    {
        buttonLatch[button] = 0;
        return true;
    }
    return false;
}

bool PadState::MoveMenuSelection(int& selection)
{
    const std::uint32_t pov = joystate.rgdwPOV[0];
    if (pov < POV_RELEASE_LIMIT)
    {
        povLatch = 1;
        lastPov = pov;
        return false;
    }
    if (pov == POV_RELEASE_LIMIT || povLatch == 0)
    {
        return false;
    }
    povLatch = 0;
    if (lastPov == POV_UP)
    {
        selection = selection - 1 < 0 ? MENU_ENTRY_COUNT - 1 : selection - 1;
        return true;
    }
    if (lastPov == POV_DOWN)
    {
        selection = (selection + 1) % MENU_ENTRY_COUNT;
        return true;
    }
    return false;
}
