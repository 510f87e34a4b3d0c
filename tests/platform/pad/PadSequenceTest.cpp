// The game's own pad set-up and per-frame read, call for call, over the pad layer: with a pad, with
// none, and with a pad that is pulled out.

#include "platform/pad/PadFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

using pad_test::PadKind;
using pad_test::VirtualPad;

// The game's pad fields, and what the test counts of the calls.
struct PadOwner
{
    dinput::DirectInput* directInput = nullptr;
    dinput::DirectInputDevice* padDevice = nullptr;
    dinput::DIDEVCAPS padCaps;
    std::uint8_t padPresent = 0;
    dinput::DIJOYSTATE2 padReadBuffer;
    int rangesSet = 0;
    // Runs on over the whole test, as PollPad never resets it, so the bound in PollPad's loop is
    // on the total and not on one frame.
    int acquireCalls = 0;
};

// The game's callbacks reach it through its one global pointer; these through this one.
PadOwner* owner = nullptr;

// A device that cannot be created passes the search on to the next, and the first success stops
// it. InitPad reads the outcome from padDevice alone, which stays null if none could be opened.
win::BOOL EnumPadCallback(const dinput::DIDEVICEINSTANCE* instance, void* /*context*/)
{
    if (dinput::Failed(owner->directInput->CreateDevice(instance->guidInstance, &owner->padDevice, nullptr)))
    {
        return dinput::DIENUM_CONTINUE;
    }
    return dinput::DIENUM_STOP;
}

// Sets -1000 to 1000 on axes and skips every other object. With DIPH_BYID, dwObj has to name the
// one axis meant, so the object's own dwType goes there.
win::BOOL SetAxisRangeCallback(const dinput::DIDEVICEOBJECTINSTANCE* object, void* /*context*/)
{
    if ((object->dwType & dinput::DIDFT_AXIS) == 0)
    {
        return dinput::DIENUM_CONTINUE;
    }
    dinput::DIPROPRANGE range;
    range.diph.dwSize = 24;
    range.diph.dwHeaderSize = 16;
    range.diph.dwObj = object->dwType;
    range.diph.dwHow = dinput::DIPH_BYID;
    range.lMin = -1000;
    range.lMax = 1000;
    if (dinput::Failed(owner->padDevice->SetProperty(dinput::DIPROP_RANGE, &range.diph)))
    {
        return dinput::DIENUM_STOP;
    }
    ++owner->rangesSet;
    return dinput::DIENUM_CONTINUE;
}

// Finding no pad is a success with padPresent 0; false means that a DirectInput call failed. A
// failure part way leaves what was already created in the fields, for ShutDownPad to release. The
// data format is set here because DirectInput refuses to acquire a device without one.
bool InitPad(win::HINSTANCE instance, win::HWND mainWindow)
{
    if (dinput::Failed(dinput::DirectInput8Create(instance, 0x0800, dinput::IID_IDirectInput8A,
                                                  &owner->directInput, nullptr)))
    {
        return false;
    }
    if (dinput::Failed(owner->directInput->EnumDevices(4, EnumPadCallback, nullptr, 1)))
    {
        return false;
    }
    owner->padPresent = owner->padDevice != nullptr ? 1 : 0;
    if (owner->padPresent == 0)
    {
        return true;
    }
    if (dinput::Failed(owner->padDevice->SetDataFormat(&dinput::c_dfDIJoystick2)))
    {
        return false;
    }
    if (dinput::Failed(owner->padDevice->SetCooperativeLevel(mainWindow, 5)))
    {
        return false;
    }
    owner->padCaps.dwSize = 44;
    if (dinput::Failed(owner->padDevice->GetCapabilities(&owner->padCaps)))
    {
        return false;
    }
    return dinput::Succeeded(owner->padDevice->EnumObjects(SetAxisRangeCallback, mainWindow, 0));
}

// A device not yet acquired fails its Poll, so the first frame acquires it and reads the state in
// the same call. The loop repeats only on DIERR_INPUTLOST; success or another error ends it after
// one try. With no pad the buffer comes back unread. The pointer is the same on every call, so one
// kept from an earlier frame shows the latest read.
dinput::DIJOYSTATE2* PollPad()
{
    if (owner->padPresent != 0)
    {
        dinput::HRESULT result = owner->padDevice->Poll();
        if (dinput::Failed(result))
        {
            // The bound is the test's own, so that a pad lost for ever fails the test instead of hanging it.
            do
            {
                result = owner->padDevice->Acquire();
                ++owner->acquireCalls;
            } while (result == dinput::DIERR_INPUTLOST && owner->acquireCalls < 1000);
        }
        owner->padDevice->GetDeviceState(272, &owner->padReadBuffer);
    }
    return &owner->padReadBuffer;
}

// Lets the device go before the DirectInput object that made it. Clearing both pointers lets it
// run twice: the test without a pad calls it, and TearDown calls it again.
void ShutDownPad()
{
    if (owner->padDevice != nullptr)
    {
        owner->padDevice->Unacquire();
        owner->padDevice->Release();
        owner->padDevice = nullptr;
    }
    if (owner->directInput != nullptr)
    {
        owner->directInput->Release();
        owner->directInput = nullptr;
    }
}

class PadSequenceTest : public pad_test::PadWindowTest
{
protected:
    void SetUp() override
    {
        PadWindowTest::SetUp();
        // Runs even when the base set-up skips or fails, since that returns from the base method
        // only. TearDown still follows, and ShutDownPad reads through this pointer.
        owner = &fields;
    }

    void TearDown() override
    {
        // Comes first because it needs owner, and so that the device is released while its pad and
        // window still exist.
        ShutDownPad();
        owner = nullptr;
        pads.clear();
        PadWindowTest::TearDown();
    }

    VirtualPad& AttachPad(const char* name)
    {
        // The vector holds pointers, so a reference handed out earlier stays good when a later pad
        // makes it grow.
        pads.push_back(std::make_unique<VirtualPad>(PadKind::Mapped, name));
        return *pads.back();
    }

    PadOwner fields;
    std::vector<std::unique_ptr<VirtualPad>> pads;
};

TEST_F(PadSequenceTest, WithAPadTheSetUpRangesBothAxesAndEveryFrameReadsThePad)
{
    VirtualPad& pad = AttachPad("Test pad");
    ASSERT_TRUE(InitPad(nullptr, window));
    EXPECT_EQ(fields.padPresent, 1);
    EXPECT_EQ(fields.rangesSet, 2);
    EXPECT_EQ(fields.padCaps.dwButtons, 12u);

    // Full deflection, 32767, reads as 1000; -16384 is half of -32768 and reads as -500.
    pad.SetAxis(0, 32767);
    pad.SetAxis(1, -16384);
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    const dinput::DIJOYSTATE2* state = PollPad();
    EXPECT_EQ(fields.acquireCalls, 1) << "the first frame acquires";
    EXPECT_EQ(state->lX, 1000);
    EXPECT_EQ(state->lY, -500);
    EXPECT_EQ(state->rgbButtons[1], 0x80);
    PollPad();
    EXPECT_EQ(fields.acquireCalls, 1) << "an acquired pad polls without acquiring again";

    // Pulled out with the stick and boost held: each frame ends after one acquire, and nothing steers
    // or boosts on its own.
    pad.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    ASSERT_EQ(PollPad()->rgbButtons[0], 0x80);
    pad.Unplug();
    for (int frame = 1; frame <= 3; ++frame)
    {
        state = PollPad();
        EXPECT_EQ(fields.acquireCalls, 1 + frame);
        EXPECT_EQ(state->lX, 0);
        EXPECT_EQ(state->lY, 0);
        EXPECT_EQ(state->rgbButtons[0], 0);
        EXPECT_EQ(state->rgbButtons[1], 0x80);
    }
}

TEST_F(PadSequenceTest, WithoutAPadOrJoystickSupportTheSetUpSucceedsWithNoPad)
{
    for (const bool supportFails : {false, true})
    {
        // Releases the previous pass's DirectInput object before the fields that hold it are
        // overwritten.
        ShutDownPad();
        fields = PadOwner();
        pads.clear();
        if (supportFails)
        {
            AttachPad("Unseen pad");
        }
        dinput::test::SetJoystickSupportFails(supportFails);
        ASSERT_TRUE(InitPad(nullptr, window)) << "support fails " << supportFails;
        EXPECT_EQ(fields.padPresent, 0);
        EXPECT_EQ(fields.padDevice, nullptr);
        EXPECT_EQ(PollPad()->lX, 0);
        EXPECT_EQ(fields.acquireCalls, 0);
    }
}

TEST_F(PadSequenceTest, ThePadIsTheFirstOneFound)
{
    VirtualPad& first = AttachPad("First pad");
    VirtualPad& second = AttachPad("Second pad");
    ASSERT_TRUE(InitPad(nullptr, window));
    second.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(PollPad()->rgbButtons[9], 0);
    first.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(PollPad()->rgbButtons[9], 0x80);
}

TEST_F(PadSequenceTest, WithoutAMainWindowThePadCannotBeSetUp)
{
    AttachPad("Test pad");
    // The window is first used by SetCooperativeLevel, so the device already exists at that point
    // and TearDown releases it.
    EXPECT_FALSE(InitPad(nullptr, nullptr));
}

} // namespace
