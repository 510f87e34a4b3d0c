// One pad over SDL's game-controller API, or over its raw joystick when SDL has no mapping for it.

#include "SdlPad.h"

#include <algorithm>
#include <cstring>

namespace dinput
{

namespace
{

// A trigger counts as its button once pulled past a quarter of its travel (SDL reports 0..32767), so
// that a resting trigger's noise never presses it.
constexpr Sint16 TRIGGER_PRESSED = 8192;

// The high bit, which is how a DirectInput joystick state marks a button as down.
constexpr std::uint8_t PRESSED = 0x80;

// The fixed layout of a pad SDL knows, by button byte.
constexpr std::array<SDL_GameControllerButton, PAD_BUTTONS> CONTROLLER_BUTTONS = {
    SDL_CONTROLLER_BUTTON_X,             // 0 West
    SDL_CONTROLLER_BUTTON_A,             // 1 South
    SDL_CONTROLLER_BUTTON_B,             // 2 East
    SDL_CONTROLLER_BUTTON_Y,             // 3 North
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  // 4
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, // 5
    SDL_CONTROLLER_BUTTON_INVALID,       // 6 the left trigger, an axis
    SDL_CONTROLLER_BUTTON_INVALID,       // 7 the right trigger, an axis
    SDL_CONTROLLER_BUTTON_BACK,          // 8
    SDL_CONTROLLER_BUTTON_START,         // 9
    SDL_CONTROLLER_BUTTON_LEFTSTICK,     // 10
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,    // 11
};

// These two slots are INVALID in CONTROLLER_BUTTONS, so ReadButtons fills them from the trigger
// axes instead; the indices must stay in step with that table.
constexpr int LEFT_TRIGGER_BUTTON = 6;
constexpr int RIGHT_TRIGGER_BUTTON = 7;

} // namespace

// Opposites are cancelled before an angle is chosen, so up, down and right together read as plain
// right, 9000. What is left is at most one vertical and one horizontal direction: up with left
// gives 31500, down with right 13500.
std::uint32_t PovOfDirections(bool up, bool right, bool down, bool left)
{
    if (up && down)
    {
        up = false;
        down = false;
    }
    if (left && right)
    {
        left = false;
        right = false;
    }
    if (up)
    {
        return right ? 4500 : (left ? 31500 : 0);
    }
    if (down)
    {
        return right ? 13500 : (left ? 22500 : 18000);
    }
    if (right)
    {
        return 9000;
    }
    if (left)
    {
        return 27000;
    }
    return 0xFFFFFFFF;
}

SdlPad::SdlPad()
{
    // SDL counts subsystem starts, so each pad that succeeds here owes exactly one quit. After a
    // failure the object still exists, but Open and Reopen return false.
    supportHeld = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlPad::~SdlPad()
{
    // The device has to be closed while the subsystem is still running, so this comes before the
    // quit.
    Close();
    if (supportHeld)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlPad::Open(const SDL_JoystickID instanceId)
{
    Close();
    if (!supportHeld)
    {
        return false;
    }
    // SDL opens by device index, which shifts as pads come and go, so the index is looked up
    // afresh from the instance identifier on each call.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
    {
        if (SDL_JoystickGetDeviceInstanceID(index) == instanceId)
        {
            return OpenAtIndex(index);
        }
    }
    return false;
}

// A pad that is plugged back in gets a new instance identifier, so the search goes by the GUID
// that OpenAtIndex stored in kind, which Close leaves alone. Of several attached pads with the
// same GUID, the first in SDL's list is opened.
bool SdlPad::Reopen()
{
    Close();
    if (!supportHeld)
    {
        return false;
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
    {
        const SDL_JoystickGUID candidate = SDL_JoystickGetDeviceGUID(index);
        if (std::memcmp(candidate.data, kind.data, sizeof(kind.data)) == 0)
        {
            return OpenAtIndex(index);
        }
    }
    return false;
}

bool SdlPad::OpenAtIndex(const int deviceIndex)
{
    if (SDL_IsGameController(deviceIndex) == SDL_TRUE)
    {
        controller = SDL_GameControllerOpen(deviceIndex);
        // This joystick is borrowed from the controller and must not be closed on its own.
        joystick = controller != nullptr ? SDL_GameControllerGetJoystick(controller) : nullptr;
    }
    else
    {
        joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (joystick == nullptr)
    {
        // Drops a controller that opened without yielding a joystick, so a failed open leaves both
        // pointers null.
        Close();
        return false;
    }
    kind = SDL_JoystickGetGUID(joystick);
    return true;
}

// Closing the controller also ends its borrowed joystick, so only a joystick opened raw is closed
// directly. Nulling both pointers makes repeated calls harmless, which Open, Reopen and the
// destructor rely on.
void SdlPad::Close()
{
    if (controller != nullptr)
    {
        SDL_GameControllerClose(controller);
    }
    else if (joystick != nullptr)
    {
        SDL_JoystickClose(joystick);
    }
    controller = nullptr;
    joystick = nullptr;
}

bool SdlPad::IsAttached() const
{
    return joystick != nullptr && SDL_JoystickGetAttached(joystick) == SDL_TRUE;
}

bool SdlPad::IsMapped() const
{
    return controller != nullptr;
}

int SdlPad::AxisCount() const
{
    // A mapped pad reports the full fixed layout whatever its hardware has. For a raw one the
    // clamp turns SDL's negative error result into 0 and hides axes past PAD_AXES.
    if (controller != nullptr)
    {
        return PAD_AXES;
    }
    return joystick != nullptr ? std::clamp(SDL_JoystickNumAxes(joystick), 0, PAD_AXES) : 0;
}

int SdlPad::ButtonCount() const
{
    if (controller != nullptr)
    {
        return PAD_BUTTONS;
    }
    return joystick != nullptr ? std::clamp(SDL_JoystickNumButtons(joystick), 0, PAD_BUTTONS) : 0;
}

bool SdlPad::HasPov() const
{
    if (controller != nullptr)
    {
        return true;
    }
    return joystick != nullptr && SDL_JoystickNumHats(joystick) > 0;
}

std::int16_t SdlPad::ReadAxis(const int axis) const
{
    // With no pad open AxisCount is 0, so this check also keeps a null joystick from reaching SDL.
    if (axis < 0 || axis >= AxisCount())
    {
        return 0;
    }
    if (controller != nullptr)
    {
        const SDL_GameControllerAxis stick =
            axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
        return SDL_GameControllerGetAxis(controller, stick);
    }
    return SDL_JoystickGetAxis(joystick, axis);
}

std::uint32_t SdlPad::ReadPov() const
{
    if (controller != nullptr)
    {
        return PovOfDirections(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0,
                               SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0,
                               SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0,
                               SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0);
    }
    // Also covers the case of no open pad, where HasPov is false.
    if (!HasPov())
    {
        return 0xFFFFFFFF;
    }
    const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
    // SDL sets two bits for a diagonal: right and down together give 13500. Only the first hat is
    // read.
    return PovOfDirections((hat & SDL_HAT_UP) != 0, (hat & SDL_HAT_RIGHT) != 0, (hat & SDL_HAT_DOWN) != 0,
                           (hat & SDL_HAT_LEFT) != 0);
}

void SdlPad::ReadButtons(std::array<std::uint8_t, PAD_BUTTONS>& buttons) const
{
    // Only pressed buttons are written below, so bytes left from an earlier read must be cleared
    // first.
    buttons.fill(0);
    if (controller != nullptr)
    {
        for (int button = 0; button < PAD_BUTTONS; ++button)
        {
            const SDL_GameControllerButton mapped = CONTROLLER_BUTTONS[static_cast<size_t>(button)];
            if (mapped != SDL_CONTROLLER_BUTTON_INVALID &&
                SDL_GameControllerGetButton(controller, mapped) != 0)
            {
                buttons[static_cast<size_t>(button)] = PRESSED;
            }
        }
        if (SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= TRIGGER_PRESSED)
        {
            buttons[LEFT_TRIGGER_BUTTON] = PRESSED;
        }
        if (SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= TRIGGER_PRESSED)
        {
            buttons[RIGHT_TRIGGER_BUTTON] = PRESSED;
        }
        return;
    }
    // A raw joystick keeps its own button order, and buttons past the twelfth are dropped. With no
    // pad open the count is 0 and the array stays cleared.
    const int count = ButtonCount();
    for (int button = 0; button < count; ++button)
    {
        if (SDL_JoystickGetButton(joystick, button) != 0)
        {
            buttons[static_cast<size_t>(button)] = PRESSED;
        }
    }
}

} // namespace dinput
