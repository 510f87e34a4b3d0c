/*
 * Drives the dinput layer with virtual SDL pads and checks the device state that comes back. A
 * test plugs in a pad, creates the input object, takes the first device it finds, gives it a data
 * format, a cooperative level and usually an axis range, acquires it, then moves the pad and
 * reads. That order matters: the state cannot be read before the first acquire, and the format and
 * ranges are refused while the device is acquired. The fixture holds the one pad, input object and
 * device that its helpers share, and releases them in a fixed order.
 */
#include "platform/pad/PadFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using dinput::DIJOYSTATE2;
using pad_test::PadKind;
using pad_test::VirtualPad;

// The one value other than 0 that PressedButtons accepts in a button byte.
constexpr dinput::BYTE PRESSED = 0x80;

// Copies the instance into the vector behind context, so the list does not depend on how long the
// layer keeps its own struct. The cast is unchecked: context must point to a vector of exactly
// this type.
win::BOOL CollectDevice(const dinput::DIDEVICEINSTANCE* instance, void* context)
{
    static_cast<std::vector<dinput::DIDEVICEINSTANCE>*>(context)->push_back(*instance);
    return dinput::DIENUM_CONTINUE;
}

// Works as CollectDevice does, for the objects of one device; context must be a vector of object
// instances.
win::BOOL CollectObject(const dinput::DIDEVICEOBJECTINSTANCE* object, void* context)
{
    static_cast<std::vector<dinput::DIDEVICEOBJECTINSTANCE>*>(context)->push_back(*object);
    return dinput::DIENUM_CONTINUE;
}

// Counts its calls in the int behind context, so a total of 1 shows that DIENUM_STOP ended the
// enumeration.
win::BOOL StopAtFirst(const dinput::DIDEVICEOBJECTINSTANCE* /*object*/, void* context)
{
    ++*static_cast<int*>(context);
    return dinput::DIENUM_STOP;
}

// Fills in a range property ready for SetProperty. Callers pass the address of diph, so dwSize has
// to cover the whole struct, limits included, while dwHeaderSize covers the header alone. The
// meaning of object depends on how: a byte offset, an object id, or 0 for the whole device.
// Nothing is checked here, because some tests need a range that is refused.
dinput::DIPROPRANGE MakeRange(const dinput::DWORD how, const dinput::DWORD object, const dinput::LONG minimum,
                              const dinput::LONG maximum)
{
    dinput::DIPROPRANGE range;
    range.diph.dwSize = sizeof(dinput::DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(dinput::DIPROPHEADER);
    range.diph.dwObj = object;
    range.diph.dwHow = how;
    range.lMin = minimum;
    range.lMax = maximum;
    return range;
}

// Shares one pad, input object and device between the helpers. OpenPad does the full set-up; tests
// that need a half-made device call CreateInput or CreateDevice and do the rest themselves.
class PadLayerTest : public pad_test::PadWindowTest
{
protected:
    // The device and input object go while the pad and the window they were set up with still
    // exist; the base class comes last.
    void TearDown() override
    {
        CloseDevice();
        pad.reset();
        PadWindowTest::TearDown();
    }

    // Every pad the input object finds now.
    std::vector<dinput::DIDEVICEINSTANCE> Enumerate()
    {
        // EXPECT_ and not ASSERT_ below, because a fatal assertion needs a function that returns
        // void and this one returns the list.
        std::vector<dinput::DIDEVICEINSTANCE> found;
        EXPECT_EQ(input->EnumDevices(dinput::DI8DEVCLASS_GAMECTRL, CollectDevice, &found,
                                     dinput::DIEDFL_ATTACHEDONLY),
                  dinput::DI_OK);
        return found;
    }

    // Writes over the input pointer, so an earlier input object must be released before this is
    // called again.
    void CreateInput()
    {
        ASSERT_EQ(dinput::DirectInput8Create(nullptr, dinput::DIRECTINPUT_VERSION, dinput::IID_IDirectInput8A,
                                             &input, nullptr),
                  dinput::DI_OK);
        ASSERT_NE(input, nullptr);
    }

    // The first pad, created and nothing else.
    void CreateDevice()
    {
        CreateInput();
        const std::vector<dinput::DIDEVICEINSTANCE> found = Enumerate();
        // Stops here on an empty list, before found[0] is touched.
        ASSERT_FALSE(found.empty());
        ASSERT_EQ(input->CreateDevice(found[0].guidInstance, &device, nullptr), dinput::DI_OK);
        ASSERT_NE(device, nullptr);
    }

    // A pad of this kind set up as the game sets it up: the joystick format, exclusive in the
    // foreground, every axis -1000..1000, then acquired.
    void OpenPad(const PadKind kind,
                 const dinput::DWORD level = dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND)
    {
        // Lets a test call OpenPad again for another kind: the old device is released before its
        // pad goes.
        CloseDevice();
        // The new pad is built before the assignment destroys the old one, so both exist for a
        // moment. Enumeration has to come after this line, when the old one is gone.
        pad = std::make_unique<VirtualPad>(kind);
        ASSERT_TRUE(pad->IsPluggedIn());
        CreateDevice();
        ASSERT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick2), dinput::DI_OK);
        ASSERT_EQ(device->SetCooperativeLevel(window, level), dinput::DI_OK);
        // Has to be set before Acquire, since SetProperty answers DIERR_ACQUIRED afterwards.
        const dinput::DIPROPRANGE range = MakeRange(dinput::DIPH_DEVICE, 0, -1000, 1000);
        ASSERT_EQ(device->SetProperty(dinput::DIPROP_RANGE, &range.diph), dinput::DI_OK);
        ASSERT_EQ(device->Acquire(), dinput::DI_OK);
    }

    // Can be called at any stage of the set-up: the null tests skip what was not created, and
    // clearing the pointers makes a second call do nothing. The result of Unacquire is not checked
    // because the device may not have been acquired.
    void CloseDevice()
    {
        if (device != nullptr)
        {
            device->Unacquire();
            device->Release();
            device = nullptr;
        }
        if (input != nullptr)
        {
            input->Release();
            input = nullptr;
        }
    }

    // Polls and then reads, in that order. The result of Poll is dropped but the read must
    // succeed, so the device needs to have been acquired before; tests that expect an error code
    // call the device directly.
    DIJOYSTATE2 Read()
    {
        device->Poll();
        DIJOYSTATE2 state;
        EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), dinput::DI_OK);
        return state;
    }

    std::unique_ptr<VirtualPad> pad;
    // Each of these two pointers holds one reference, given back by Release; null means nothing is
    // held.
    dinput::DirectInput* input = nullptr;
    dinput::DirectInputDevice* device = nullptr;
};

// Which button bytes are pressed; every byte must be exactly 0 or 0x80.
std::vector<int> PressedButtons(const DIJOYSTATE2& state)
{
    std::vector<int> pressed;
    for (size_t button = 0; button < state.rgbButtons.size(); ++button)
    {
        // A byte such as 1 fails here and is still listed below, so the caller's comparison shows
        // it as well.
        EXPECT_TRUE(state.rgbButtons[button] == 0 || state.rgbButtons[button] == PRESSED)
            << "byte " << button;
        if (state.rgbButtons[button] != 0)
        {
            pressed.push_back(static_cast<int>(button));
        }
    }
    return pressed;
}

TEST_F(PadLayerTest, TheStickScalesLinearlyOntoTheRangeWithYDownAndNoDeadZone)
{
    struct Row
    {
        Sint16 raw;
        dinput::LONG expected;
    };
    // The full range is reached at 32767 on either side, and -32768, one step further, stays at
    // -1000. Small values show that there is no dead zone: 33 * 1000 / 32767 is just over 1 and
    // gives 1, and 328 gives 10 in the same way, while a single raw step gives 0.
    const Row rows[] = {{-32768, -1000}, {-32767, -1000}, {-16384, -500}, {-328, -10},  {-1, 0},
                        {0, 0},          {33, 1},         {328, 10},      {16384, 500}, {32767, 1000}};
    // Both kinds of pad must give the same numbers, so the rows are shared.
    for (const PadKind kind : {PadKind::Mapped, PadKind::Raw})
    {
        OpenPad(kind);
        for (const Row& row : rows)
        {
            // SDL's y grows as the stick is pushed down, and so does the game's.
            pad->SetAxis(0, row.raw);
            pad->SetAxis(1, row.raw);
            const DIJOYSTATE2 state = Read();
            EXPECT_EQ(state.lX, row.expected) << "raw " << row.raw;
            EXPECT_EQ(state.lY, row.expected) << "raw " << row.raw;
        }
    }
}

TEST_F(PadLayerTest, ARangeSetOnOneAxisLeavesTheOtherAtItsOwn)
{
    // OpenPad is not used because it sets a range for the whole device, and x must keep its
    // default here.
    pad = std::make_unique<VirtualPad>(PadKind::Mapped);
    CreateDevice();
    ASSERT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick2), dinput::DI_OK);
    ASSERT_EQ(device->SetCooperativeLevel(window, dinput::DISCL_NONEXCLUSIVE | dinput::DISCL_BACKGROUND),
              dinput::DI_OK);
    // Offset 4 is lY in the joystick state, just after the four bytes of lX.
    const dinput::DIPROPRANGE byOffset = MakeRange(dinput::DIPH_BYOFFSET, 4, 0, 100);
    ASSERT_EQ(device->SetProperty(dinput::DIPROP_RANGE, &byOffset.diph), dinput::DI_OK);
    ASSERT_EQ(device->Acquire(), dinput::DI_OK);
    pad->SetAxis(0, -32768);
    pad->SetAxis(1, 32767);
    DIJOYSTATE2 state = Read();
    // x was given no range and keeps 0..65535, so its lowest raw value gives 0 and its highest,
    // further down, 65535.
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 100);
    pad->SetAxis(0, 32767);
    pad->SetAxis(1, 0);
    state = Read();
    EXPECT_EQ(state.lX, 65535);
    // Raw 0 is the middle of the travel, hence the middle of 0..100.
    EXPECT_EQ(state.lY, 50);
}

TEST_F(PadLayerTest, ThePovGivesHundredthsOfADegreeFromTheDpadOrTheHat)
{
    struct Row
    {
        Uint8 hat;
        dinput::DWORD expected;
    };
    // Angles run clockwise from up in steps of 45 degrees, 4500 each; 0xFFFFFFFF means centred. In
    // the last row left and right cancel, which leaves up and so 0.
    const Row rows[] = {
        {SDL_HAT_CENTERED, 0xFFFFFFFF},
        {SDL_HAT_UP, 0},
        {SDL_HAT_RIGHTUP, 4500},
        {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},
        {SDL_HAT_LEFT, 27000},
        {SDL_HAT_LEFTUP, 31500},
        // Opposite directions together cancel.
        {SDL_HAT_UP | SDL_HAT_DOWN, 0xFFFFFFFF},
        {SDL_HAT_LEFT | SDL_HAT_RIGHT | SDL_HAT_UP, 0},
    };
    // The mapped pad's d-pad buttons, in SDL's controller order.
    const std::array<std::pair<Uint8, int>, 4> dpad = {{{SDL_HAT_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
                                                        {SDL_HAT_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                                                        {SDL_HAT_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                                        {SDL_HAT_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}}};
    for (const PadKind kind : {PadKind::Mapped, PadKind::Raw})
    {
        OpenPad(kind);
        for (const Row& row : rows)
        {
            if (kind == PadKind::Raw)
            {
                pad->SetHat(row.hat);
            }
            else
            {
                // Sets all four buttons for each row, so those of the row before are let go. A
                // diagonal presses two: SDL_HAT_RIGHTUP has the bits of both up and right.
                for (const auto& [direction, button] : dpad)
                {
                    pad->SetButton(button, (row.hat & direction) != 0);
                }
            }
            const DIJOYSTATE2 state = Read();
            EXPECT_EQ(state.rgdwPOV[0], row.expected) << "hat " << static_cast<int>(row.hat);
            EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFF);
            // The d-pad must show in the POV alone, not as pressed buttons too.
            EXPECT_TRUE(PressedButtons(state).empty());
        }
    }
}

TEST_F(PadLayerTest, AMappedPadsButtonsLandOnTheFixedLayout)
{
    struct Row
    {
        int sdlButton; // SDL's controller button, or -1 for a trigger
        int triggerAxis;
        Sint16 triggerValue;
        std::vector<int> expected;
    };
    // The expected lists hold byte indexes in the state, not SDL button numbers. The guide button
    // and the d-pad press no byte, so their lists are empty.
    const std::vector<Row> rows = {
        {SDL_CONTROLLER_BUTTON_X, 0, 0, {0}},
        {SDL_CONTROLLER_BUTTON_A, 0, 0, {1}},
        {SDL_CONTROLLER_BUTTON_B, 0, 0, {2}},
        {SDL_CONTROLLER_BUTTON_Y, 0, 0, {3}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, {4}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, {5}},
        {SDL_CONTROLLER_BUTTON_BACK, 0, 0, {8}},
        {SDL_CONTROLLER_BUTTON_START, 0, 0, {9}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0, 0, {10}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0, 0, {11}},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0, 0, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, {}},
        // Triggers press their bytes past a quarter of their travel (SDL's raw -32768..32767 spans the
        // whole pull).
        {-1, pad_test::LEFT_TRIGGER_AXIS, 0, {6}},
        {-1, pad_test::RIGHT_TRIGGER_AXIS, 32767, {7}},
        {-1, pad_test::LEFT_TRIGGER_AXIS, -20000, {}},
    };
    OpenPad(PadKind::Mapped);
    for (const Row& row : rows)
    {
        if (row.sdlButton >= 0)
        {
            pad->SetButton(row.sdlButton, true);
        }
        else
        {
            // The pull is measured from -32768: raw 0 is half of it and presses the byte, while
            // -20000 is 12768 steps of 65535, about 19 percent, and does not.
            pad->SetAxis(row.triggerAxis, row.triggerValue);
        }
        EXPECT_EQ(PressedButtons(Read()), row.expected)
            << "button " << row.sdlButton << " axis " << row.triggerAxis;
        if (row.sdlButton >= 0)
        {
            pad->SetButton(row.sdlButton, false);
        }
        else
        {
            // A trigger at rest is at the minimum. Setting 0 would leave it half pulled, and its
            // byte would show up in the next row.
            pad->SetAxis(row.triggerAxis, SDL_JOYSTICK_AXIS_MIN);
        }
    }
}

TEST_F(PadLayerTest, AnUnmappedPadKeepsItsOwnButtonOrder)
{
    OpenPad(PadKind::Raw);
    for (int button = 0; button < 14; ++button)
    {
        pad->SetButton(button, true);
        // Raw buttons 0 to 11 keep their own index. Buttons 12 and 13 lie past the twelve that are
        // reported and must press nothing.
        const std::vector<int> expected = button < 12 ? std::vector<int>{button} : std::vector<int>{};
        EXPECT_EQ(PressedButtons(Read()), expected) << "raw button " << button;
        pad->SetButton(button, false);
    }
}

// SetWindowFocus replaces the window layer's answer: 0 means not focused, 1 focused, and -1 hands
// the question back to the window layer.
TEST_F(PadLayerTest, WithoutFocusTheAxesCentreAndTheHatAndButtonsHoldUntilARealRead)
{
    OpenPad(PadKind::Mapped);
    pad->SetAxis(0, 32767);
    pad->SetAxis(1, -32767);
    pad->SetButton(SDL_CONTROLLER_BUTTON_X, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    DIJOYSTATE2 state = Read();
    // Fixes the state of the last focused read, which the reads without focus are compared with.
    ASSERT_EQ(state.lX, 1000);
    ASSERT_EQ(state.rgdwPOV[0], 18000u);

    // Released and pushed elsewhere while the window is behind: nothing of it shows.
    dinput::test::SetWindowFocus(0);
    pad->SetButton(SDL_CONTROLLER_BUTTON_X, false);
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, false);
    pad->SetButton(SDL_CONTROLLER_BUTTON_B, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    state = Read();
    // 0 is the middle of the -1000..1000 range, although the stick is still pushed to its ends.
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.rgdwPOV[0], 18000u);
    // Bytes 0 and 1 (X and A) are held from the last focused read, and B, pressed since, does not
    // appear as byte 2.
    EXPECT_EQ(PressedButtons(state), (std::vector<int>{0, 1}));

    dinput::test::SetWindowFocus(1);
    state = Read();
    // The first focused read takes the pad as it is now: the stick is still pushed, the d-pad is
    // centred and only B is down.
    EXPECT_EQ(state.lX, 1000);
    EXPECT_EQ(state.lY, -1000);
    EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
    EXPECT_EQ(PressedButtons(state), (std::vector<int>{2}));

    // By default the window layer tells, and SDL's dummy video driver never focuses a window.
    dinput::test::SetWindowFocus(-1);
    // Without this the read below could pass or fail for a reason other than the default focus
    // check.
    ASSERT_FALSE(win::IsWindowFocused(window));
    state = Read();
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(PressedButtons(state), (std::vector<int>{2}));
}

TEST_F(PadLayerTest, AtTheBackgroundLevelReadsIgnoreFocus)
{
    OpenPad(PadKind::Mapped, dinput::DISCL_NONEXCLUSIVE | dinput::DISCL_BACKGROUND);
    // The same override centred the axes at the foreground level; here the pushed stick must still
    // come through.
    dinput::test::SetWindowFocus(0);
    pad->SetAxis(0, 32767);
    EXPECT_EQ(Read().lX, 1000);
}

TEST_F(PadLayerTest, AnUnpluggedPadReadsAtRestWithBoostReleasedAndReacquireEndsAtOnce)
{
    OpenPad(PadKind::Mapped);
    pad->SetAxis(0, -32767);
    pad->SetAxis(1, 32767);
    pad->SetButton(SDL_CONTROLLER_BUTTON_X, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    ASSERT_EQ(PressedButtons(Read()), (std::vector<int>{0, 1}));

    pad->Unplug();
    // The loss is reported as DIERR_INPUTLOST by this first Poll; the later ones in the loop give
    // DIERR_NOTACQUIRED.
    EXPECT_EQ(device->Poll(), dinput::DIERR_INPUTLOST);
    // Repeated to show that failed attempts to acquire do not change the state from one frame to
    // the next.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(device->Acquire(), dinput::DIERR_UNPLUGGED);
        DIJOYSTATE2 state;
        // The read succeeds even though Acquire has just failed, so a caller gets a usable state
        // and no error.
        ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), dinput::DI_OK);
        EXPECT_EQ(state.lX, 0);
        EXPECT_EQ(state.lY, 0);
        // The POV reads 0, which is up and not centred; the d-pad was up when the pad went away.
        EXPECT_EQ(state.rgdwPOV[0], 0u);
        // Byte 0 is let go although X was down, while byte 1, for A, stays pressed.
        EXPECT_EQ(PressedButtons(state), (std::vector<int>{1}));
        EXPECT_EQ(device->Poll(), dinput::DIERR_NOTACQUIRED);
    }
    // The device object outlives the connection: it still answers for its capabilities, only
    // without the attached flag.
    dinput::DIDEVCAPS caps;
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(device->GetCapabilities(&caps), dinput::DI_OK);
    EXPECT_EQ(caps.dwFlags & dinput::DIDC_ATTACHED, 0u);

    // The same pad plugged back in is taken again, and reads as it is.
    pad->PlugIn();
    ASSERT_TRUE(pad->IsPluggedIn());
    // The same device object is acquired again, with no new set-up: the -1000..1000 range still
    // holds in the read below.
    EXPECT_EQ(device->Acquire(), dinput::DI_OK);
    pad->SetAxis(0, 32767);
    const DIJOYSTATE2 state = Read();
    EXPECT_EQ(state.lX, 1000);
    EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
    EXPECT_TRUE(PressedButtons(state).empty());
}

TEST_F(PadLayerTest, NoPadAndNoJoystickSupportFindNoDevicesWithoutFailing)
{
    CreateInput();
    // Enumerate also checks for DI_OK, so finding nothing counts as success.
    EXPECT_TRUE(Enumerate().empty());
    // Released and cleared by hand, so that CreateInput can store a new object and TearDown does
    // not release this one twice.
    input->Release();
    input = nullptr;

    // With a pad plugged in, an empty list can only come from the failing joystick support.
    pad = std::make_unique<VirtualPad>(PadKind::Mapped);
    dinput::test::SetJoystickSupportFails(true);
    CreateInput();
    EXPECT_TRUE(Enumerate().empty());
    dinput::DirectInputDevice* none = nullptr;
    EXPECT_EQ(input->CreateDevice(dinput::GUID{}, &none, nullptr), dinput::DIERR_DEVICENOTREG);
    EXPECT_EQ(none, nullptr);
}

TEST_F(PadLayerTest, AFailedReadLeavesTheBufferAsItWas)
{
    pad = std::make_unique<VirtualPad>(PadKind::Mapped);
    // The pad is moved off its rest position so that a state written by mistake would carry real
    // input.
    pad->SetAxis(0, 32767);
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    CreateDevice();
    // One byte larger than the state, so the call that passes a size one too large still has real
    // memory behind it.
    std::array<unsigned char, sizeof(DIJOYSTATE2) + 1> buffer{};
    // A non-zero pattern also shows a failed read that merely clears the buffer.
    buffer.fill(0x5A);
    const std::array<unsigned char, sizeof(DIJOYSTATE2) + 1> before = buffer;
    EXPECT_EQ(device->GetDeviceState(sizeof(DIJOYSTATE2), buffer.data()), dinput::DIERR_NOTACQUIRED)
        << "before the data format";
    ASSERT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick2), dinput::DI_OK);
    ASSERT_EQ(device->SetCooperativeLevel(window, dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND),
              dinput::DI_OK);
    EXPECT_EQ(device->Poll(), dinput::DIERR_NOTACQUIRED);
    EXPECT_EQ(device->GetDeviceState(sizeof(DIJOYSTATE2), buffer.data()), dinput::DIERR_NOTACQUIRED)
        << "before the acquire";
    ASSERT_EQ(device->Acquire(), dinput::DI_OK);
    // Acquiring twice is not an error, but it has its own result code.
    EXPECT_EQ(device->Acquire(), dinput::DI_NOEFFECT);
    // The size must match exactly: one byte less and one byte more are both refused.
    EXPECT_EQ(device->GetDeviceState(sizeof(DIJOYSTATE2) - 1, buffer.data()), dinput::DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(sizeof(DIJOYSTATE2) + 1, buffer.data()), dinput::DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(sizeof(DIJOYSTATE2), nullptr), dinput::DIERR_INVALIDPARAM);
    // No read has succeeded so far, so this one comparison covers each failed call above.
    EXPECT_EQ(buffer, before);
    ASSERT_EQ(device->Unacquire(), dinput::DI_OK);
    EXPECT_EQ(device->GetDeviceState(sizeof(DIJOYSTATE2), buffer.data()), dinput::DIERR_NOTACQUIRED)
        << "after the unacquire";
    EXPECT_EQ(buffer, before);
}

TEST_F(PadLayerTest, SetUpRefusesWhatItCannotHonour)
{
    // Shared by the three refused calls below (version, interface, aggregation), and it must still
    // be null after them.
    dinput::DirectInput* refused = nullptr;
    EXPECT_EQ(dinput::DirectInput8Create(nullptr, 0x0700, dinput::IID_IDirectInput8A, &refused, nullptr),
              dinput::DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(
        dinput::DirectInput8Create(nullptr, dinput::DIRECTINPUT_VERSION, dinput::IID{}, &refused, nullptr),
        dinput::DIERR_NOINTERFACE);
    // Any non-null outer object asks for aggregation; its value plays no part.
    int outer = 0;
    EXPECT_EQ(dinput::DirectInput8Create(nullptr, dinput::DIRECTINPUT_VERSION, dinput::IID_IDirectInput8A,
                                         &refused, &outer),
              dinput::DIERR_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);

    pad = std::make_unique<VirtualPad>(PadKind::Mapped);
    CreateDevice();
    EXPECT_EQ(device->Acquire(), dinput::DIERR_INVALIDPARAM) << "no data format yet";
    // A format other than c_dfDIJoystick2 is refused, and the refusal must not keep the right one
    // from being set next.
    const dinput::DIDATAFORMAT smaller = {sizeof(dinput::DIDATAFORMAT), dinput::DIDF_ABSAXIS, 80};
    EXPECT_EQ(device->SetDataFormat(&smaller), dinput::DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick2), dinput::DI_OK);

    struct Level
    {
        win::HWND window;
        dinput::DWORD flags;
    };
    // A valid level has a window, one of exclusive or non-exclusive, and one of foreground or
    // background. The rows break this in turn: no window, neither choice made, both of the first
    // pair, both of the second, and the extra bit 0x10.
    const Level levels[] = {
        {nullptr, dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND},
        {window, 0},
        {window, dinput::DISCL_EXCLUSIVE | dinput::DISCL_NONEXCLUSIVE | dinput::DISCL_FOREGROUND},
        {window, dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND | dinput::DISCL_BACKGROUND},
        {window, dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND | 0x10},
    };
    for (const Level& level : levels)
    {
        EXPECT_EQ(device->SetCooperativeLevel(level.window, level.flags), dinput::DIERR_INVALIDPARAM)
            << "flags " << level.flags;
    }

    dinput::DIDEVCAPS caps;
    // The struct is 44 bytes, and the call goes by the size written here.
    caps.dwSize = 40;
    EXPECT_EQ(device->GetCapabilities(&caps), dinput::DIERR_INVALIDPARAM);

    struct Property
    {
        dinput::DWORD property;
        dinput::DIPROPRANGE range;
        dinput::HRESULT expected;
    };
    // An object id has its type in the low bits and its index from bit 8 up. So 0x200 asks for
    // axis 2, which a pad with axes 0 and 1 does not have, and 0x300 is button 3, which exists but
    // takes no range. The other rows try equal limits, an object number with DIPH_DEVICE, an
    // unknown way of addressing, and a property that is not the range.
    const Property properties[] = {
        {dinput::DIPROP_RANGE, MakeRange(dinput::DIPH_BYID, dinput::DIDFT_ABSAXIS, 5, 5),
         dinput::DIERR_INVALIDPARAM},
        {dinput::DIPROP_RANGE, MakeRange(dinput::DIPH_BYID, dinput::DIDFT_PSHBUTTON | 0x300, -1, 1),
         dinput::DIERR_UNSUPPORTED},
        {dinput::DIPROP_RANGE, MakeRange(dinput::DIPH_BYID, dinput::DIDFT_ABSAXIS | 0x200, -1, 1),
         dinput::DIERR_OBJECTNOTFOUND},
        {dinput::DIPROP_RANGE, MakeRange(dinput::DIPH_DEVICE, 7, -1, 1), dinput::DIERR_INVALIDPARAM},
        {dinput::DIPROP_RANGE, MakeRange(9, 0, -1, 1), dinput::DIERR_INVALIDPARAM},
        {5, MakeRange(dinput::DIPH_BYID, dinput::DIDFT_ABSAXIS, -1, 1), dinput::DIERR_UNSUPPORTED},
    };
    for (const Property& property : properties)
    {
        EXPECT_EQ(device->SetProperty(property.property, &property.range.diph), property.expected)
            << "object " << property.range.diph.dwObj;
    }
    dinput::DIPROPRANGE shortHeader = MakeRange(dinput::DIPH_BYID, dinput::DIDFT_ABSAXIS, -1, 1);
    // 16 covers the four header fields but leaves out lMin and lMax.
    shortHeader.diph.dwSize = 16;
    EXPECT_EQ(device->SetProperty(dinput::DIPROP_RANGE, &shortHeader.diph), dinput::DIERR_INVALIDPARAM);

    ASSERT_EQ(device->SetCooperativeLevel(window, dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND),
              dinput::DI_OK);
    ASSERT_EQ(device->Acquire(), dinput::DI_OK);
    // A valid range, so the refusal can only come from the device being acquired.
    const dinput::DIPROPRANGE whileAcquired = MakeRange(dinput::DIPH_DEVICE, 0, -1, 1);
    EXPECT_EQ(device->SetProperty(dinput::DIPROP_RANGE, &whileAcquired.diph), dinput::DIERR_ACQUIRED);
    EXPECT_EQ(device->SetDataFormat(&dinput::c_dfDIJoystick2), dinput::DIERR_ACQUIRED);
}

TEST_F(PadLayerTest, ObjectsAndCapabilitiesDescribeWhatThePadReports)
{
    struct Expected
    {
        PadKind kind;
        dinput::DWORD deviceType;
        dinput::DWORD axes;
        dinput::DWORD buttons;
        dinput::DWORD povs;
    };
    const Expected rows[] = {
        {PadKind::Mapped, dinput::DI8DEVTYPE_GAMEPAD, 2, 12, 1},
        {PadKind::Raw, dinput::DI8DEVTYPE_JOYSTICK, 2, 12, 1},
        {PadKind::Small, dinput::DI8DEVTYPE_JOYSTICK, 1, 3, 0},
    };
    // Each round builds its own pad and device and closes them at the end, as CreateDevice writes
    // over both pointers.
    for (const Expected& expected : rows)
    {
        pad = std::make_unique<VirtualPad>(expected.kind);
        CreateDevice();
        EXPECT_EQ(Enumerate()[0].dwDevType, expected.deviceType);
        dinput::DIDEVCAPS caps;
        caps.dwSize = sizeof(caps);
        ASSERT_EQ(device->GetCapabilities(&caps), dinput::DI_OK);
        EXPECT_EQ(caps.dwSize, 44u);
        EXPECT_EQ(caps.dwFlags, dinput::DIDC_ATTACHED);
        EXPECT_EQ(caps.dwDevType, expected.deviceType);
        EXPECT_EQ(caps.dwAxes, expected.axes);
        EXPECT_EQ(caps.dwButtons, expected.buttons);
        EXPECT_EQ(caps.dwPOVs, expected.povs);

        // The axes, the POV, the buttons, each at its field of the joystick state.
        std::vector<dinput::DIDEVICEOBJECTINSTANCE> objects;
        ASSERT_EQ(device->EnumObjects(CollectObject, &objects, dinput::DIDFT_ALL), dinput::DI_OK);
        // The objects come in a fixed order, and next walks the list once through the three groups
        // below.
        ASSERT_EQ(objects.size(), expected.axes + expected.povs + expected.buttons);
        size_t next = 0;
        for (dinput::DWORD axis = 0; axis < expected.axes; ++axis, ++next)
        {
            // Type in the low bits, index from bit 8: axis 1 is DIDFT_ABSAXIS | 0x100 at offset 4.
            EXPECT_EQ(objects[next].dwType, dinput::DIDFT_ABSAXIS | (axis << 8));
            EXPECT_EQ(objects[next].dwOfs, 4 * axis);
        }
        if (expected.povs > 0)
        {
            EXPECT_EQ(objects[next].dwType, dinput::DIDFT_POV);
            // The POV follows eight four-byte fields, hence 32.
            EXPECT_EQ(objects[next].dwOfs, 32u);
            ++next;
        }
        for (dinput::DWORD button = 0; button < expected.buttons; ++button, ++next)
        {
            EXPECT_EQ(objects[next].dwType, dinput::DIDFT_PSHBUTTON | (button << 8));
            // Four POV fields of four bytes start at 32, so the buttons begin at 48, one byte
            // each: button 3 is at 51.
            EXPECT_EQ(objects[next].dwOfs, 48 + button);
        }

        objects.clear();
        // The filter must leave out the POV and the buttons.
        ASSERT_EQ(device->EnumObjects(CollectObject, &objects, dinput::DIDFT_AXIS), dinput::DI_OK);
        EXPECT_EQ(objects.size(), expected.axes);
        int calls = 0;
        ASSERT_EQ(device->EnumObjects(StopAtFirst, &calls, dinput::DIDFT_ALL), dinput::DI_OK);
        EXPECT_EQ(calls, 1);
        CloseDevice();
    }
}

TEST_F(PadLayerTest, WhatThePadLacksReadsAtRest)
{
    OpenPad(PadKind::Small);
    pad->SetAxis(0, 32767);
    pad->SetButton(2, true);
    const DIJOYSTATE2 state = Read();
    EXPECT_EQ(state.lX, 1000);
    // The small pad has no second axis, so lY stays at 0, the centre of the range, and the POV
    // reads as centred.
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
    EXPECT_EQ(PressedButtons(state), (std::vector<int>{2}));
}

} // namespace
