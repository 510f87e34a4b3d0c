#pragma once

// A pad for tests: SDL's virtual joystick, either one SDL has a game-controller mapping for or a
// generic one without. Values set here reach the pad layer at its next Poll.

#include <SDL.h>

namespace pad_test
{

enum class PadKind
{
    // Buttons in SDL's controller order (A, B, X, Y, Back, Guide, Start, the stick buttons, the
    // shoulders, the d-pad), axes left x, left y, right x, right y and the two triggers.
    Mapped,
    // Four axes, fourteen buttons and one hat, read in their own order.
    Raw,
    // One axis and three buttons, no hat, without a mapping.
    Small,
};

// Raw axis indices of the mapped pad's triggers; they rest fully released.
constexpr int LEFT_TRIGGER_AXIS = 4;
constexpr int RIGHT_TRIGGER_AXIS = 5;

class VirtualPad
{
public:
    explicit VirtualPad(const PadKind kind, const char* name = "Test pad") : kind(kind), name(name)
    {
        started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        PlugIn();
    }

    ~VirtualPad()
    {
        Unplug();
        if (started)
        {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
    }

    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsPluggedIn() const { return joystick != nullptr; }

    void SetAxis(const int axis, const Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }

    void SetButton(const int button, const bool pressed)
    {
        SDL_JoystickSetVirtualButton(joystick, button, pressed ? SDL_PRESSED : SDL_RELEASED);
    }

    void SetHat(const Uint8 hat) { SDL_JoystickSetVirtualHat(joystick, 0, hat); }

    void Unplug()
    {
        if (joystick == nullptr)
        {
            return;
        }
        const SDL_JoystickID instanceId = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index)
        {
            if (SDL_JoystickGetDeviceInstanceID(index) == instanceId)
            {
                SDL_JoystickDetachVirtual(index);
                return;
            }
        }
    }

    // Plugs the same kind of pad in again, every input at rest.
    void PlugIn()
    {
        if (!started || joystick != nullptr)
        {
            return;
        }
        SDL_VirtualJoystickDesc description;
        SDL_zero(description);
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.name = name;
        if (kind == PadKind::Mapped)
        {
            description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            description.naxes = SDL_CONTROLLER_AXIS_MAX;
            description.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        }
        else if (kind == PadKind::Raw)
        {
            description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            description.naxes = 4;
            description.nbuttons = 14;
            description.nhats = 1;
        }
        else
        {
            description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            description.naxes = 1;
            description.nbuttons = 3;
        }
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (index < 0)
        {
            return;
        }
        joystick = SDL_JoystickOpen(index);
        if (kind == PadKind::Mapped)
        {
            SetAxis(LEFT_TRIGGER_AXIS, SDL_JOYSTICK_AXIS_MIN);
            SetAxis(RIGHT_TRIGGER_AXIS, SDL_JOYSTICK_AXIS_MIN);
        }
    }

private:
    PadKind kind;
    const char* name;
    bool started = false;
    SDL_Joystick* joystick = nullptr;
};

// Whether a controller of the machine's own is attached; the tests need the virtual pads alone.
inline bool IsRealPadAttached()
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
    {
        return false;
    }
    const bool attached = SDL_NumJoysticks() > 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return attached;
}

} // namespace pad_test
