#pragma once

#include "platform/pad/DirectInput.h"

#include <cstdint>

// The pad's buttons the game acts on; button 1 also chooses in the menus.
enum PadButton
{
    PAD_BUTTON_BOOST = 0,
    PAD_BUTTON_ACTION = 1,
    PAD_BUTTON_BACK = 3,
    PAD_BUTTON_CAPTIONS = 4,
    PAD_BUTTON_DROP_LAST = 5,
    PAD_BUTTON_CAMERA_HEIGHT = 6,
    PAD_BUTTON_PAUSE = 9
};

// The hat's two menu directions, in hundredths of a degree.
enum PadPov : std::uint32_t
{
    POV_UP = 0,
    POV_DOWN = 18000
};

constexpr int PAD_BUTTON_COUNT = 12;

// This frame's pad, and what the release and hat rules remember between frames and states.
struct PadState
{
    dinput::DIJOYSTATE2 joystate{};
    std::uint8_t buttonLatch[PAD_BUTTON_COUNT] = {};
    std::uint8_t povLatch = 0;
    std::uint32_t lastPov = 0xFFFFFFFF;

    // A button acts once, in the frame it is let go after being seen fully pressed.
    bool IsButtonReleased(int button);
    // The hat moves a four-entry menu selection when it is let go after pointing up or down;
    // answers whether it moved (the caller plays the menu sound).
    bool MoveMenuSelection(int& selection);
};
