#pragma once

// One pad as SDL opens it, read in the layer's terms: SDL's game-controller API when SDL has a mapping
// for the pad, its raw joystick otherwise. Internal to the pad layer.

#include <SDL.h>

#include <array>
#include <cstdint>

namespace dinput
{

constexpr int PAD_AXES = 2;
constexpr int PAD_BUTTONS = 12;

class SdlPad
{
public:
    // Holds a reference on SDL's joystick support for as long as the pad lives.
    SdlPad();
    ~SdlPad();
    SdlPad(const SdlPad&) = delete;
    SdlPad& operator=(const SdlPad&) = delete;

    // Opens the attached joystick with this instance identifier; false when it is not attached.
    bool Open(SDL_JoystickID instanceId);
    // Opens an attached pad of the same kind as the one opened last, one plugged back in after an
    // unplug; false when there is none.
    bool Reopen();
    void Close();

    bool IsAttached() const;
    bool IsMapped() const;
    int AxisCount() const;
    int ButtonCount() const;
    bool HasPov() const;

    // SDL's -32768..32767, y positive down; an axis the pad lacks reads 0.
    std::int16_t ReadAxis(int axis) const;
    // Hundredths of a degree clockwise from up, 0xFFFFFFFF when centred.
    std::uint32_t ReadPov() const;
    // 0x80 pressed, 0 released.
    void ReadButtons(std::array<std::uint8_t, PAD_BUTTONS>& buttons) const;

private:
    bool OpenAtIndex(int deviceIndex);

    bool supportHeld = false;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickGUID kind{};
};

// The POV of four directions; opposite directions held together cancel.
std::uint32_t PovOfDirections(bool up, bool right, bool down, bool left);

} // namespace dinput
