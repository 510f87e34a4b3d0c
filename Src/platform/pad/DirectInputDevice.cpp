// One opened pad of the pad layer: its set-up, its acquisition and its reads.

#include "DirectInput.h"
#include "PadTestHooks.h"
#include "SdlPad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dinput
{

namespace
{

// Negative asks the real window, 1 forces focus and other non-negative values force no focus.
int focusOverride = -1;
// Makes each Acquire answer DIERR_INPUTLOST, a result it does not otherwise give, so that a
// caller's retry loop can be tested.
bool inputLostForever = false;
int acquireCalls = 0;

// An identifier packs the type into the low 8 bits and the instance number into the 16 above:
// button 3 is 0x4 | (3 << 8) = 0x304, the Y axis 0x2 | (1 << 8) = 0x102.
constexpr DWORD TYPE_BITS = 0xFF;
constexpr DWORD INSTANCE_SHIFT = 8;
constexpr DWORD INSTANCE_BITS = 0xFFFF;

// These offsets are also the names by which SetProperty finds an object under DIPH_BYOFFSET, so
// they must follow the layout of the state record.
constexpr DWORD POV_OFFSET = offsetof(DIJOYSTATE2, rgdwPOV);
constexpr DWORD BUTTON_OFFSET = offsetof(DIJOYSTATE2, rgbButtons);

// The button the game reads as held for boost: after an unplug it must not stay held.
constexpr int HELD_BUTTON = 0;

DIDEVICEOBJECTINSTANCE MakeObject(const DWORD offset, const DWORD type, const DWORD instance,
                                  const char* name)
{
    DIDEVICEOBJECTINSTANCE object;
    object.dwOfs = offset;
    object.dwType = type | (instance << INSTANCE_SHIFT);
    std::snprintf(object.tszName.data(), object.tszName.size(), "%s", name);
    return object;
}

// DIDFT_AXIS holds both the relative and the absolute bit, so either kind matches.
bool IsAxis(const DIDEVICEOBJECTINSTANCE& object)
{
    return (object.dwType & DIDFT_AXIS) != 0;
}

int InstanceOf(const DIDEVICEOBJECTINSTANCE& object)
{
    return static_cast<int>((object.dwType >> INSTANCE_SHIFT) & INSTANCE_BITS);
}

} // namespace

// Builds the capabilities and the object list once; EnumObjects and SetProperty later work from
// them alone. The parameter hides the member of the same name and is empty after the move, so the
// body must go through this->source.
DirectInputDevice::DirectInputDevice(std::unique_ptr<SdlPad> source) : source(std::move(source))
{
    const SdlPad& pad = *this->source;
    // What the pad is stays as it was opened, also while it is unplugged.
    description.dwSize = sizeof(DIDEVCAPS);
    description.dwDevType = pad.IsMapped() ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
    description.dwAxes = static_cast<DWORD>(pad.AxisCount());
    description.dwButtons = static_cast<DWORD>(pad.ButtonCount());
    description.dwPOVs = pad.HasPov() ? 1 : 0;
    // The instance number given here later indexes ranges, which has two entries, so the pad must
    // not report more than two axes. X lands at offset 0 and Y at 4.
    for (DWORD axis = 0; axis < description.dwAxes; ++axis)
    {
        objects.push_back(
            MakeObject(axis * sizeof(LONG), DIDFT_ABSAXIS, axis, axis == 0 ? "X Axis" : "Y Axis"));
    }
    if (description.dwPOVs > 0)
    {
        objects.push_back(MakeObject(POV_OFFSET, DIDFT_POV, 0, "Hat Switch"));
    }
    // Each button is one byte in the state, so button 3 sits at 48 + 3 = 51. Names count from 0
    // like the instance numbers.
    for (DWORD button = 0; button < description.dwButtons; ++button)
    {
        DIDEVICEOBJECTINSTANCE object = MakeObject(BUTTON_OFFSET + button, DIDFT_PSHBUTTON, button, "");
        std::snprintf(object.tszName.data(), object.tszName.size(), "Button %u",
                      static_cast<unsigned>(button));
        objects.push_back(object);
    }
}

// Defined here, where SdlPad is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
DirectInputDevice::~DirectInputDevice() = default;

// Compares the fields, not the address, so a caller's own copy of the format is accepted. Poll,
// Acquire and GetDeviceState refuse to work until this has succeeded once.
HRESULT DirectInputDevice::SetDataFormat(const DIDATAFORMAT* format)
{
    if (format == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    if (acquired)
    {
        return DIERR_ACQUIRED;
    }
    if (format->dwSize != c_dfDIJoystick2.dwSize || format->dwFlags != c_dfDIJoystick2.dwFlags ||
        format->dwDataSize != c_dfDIJoystick2.dwDataSize)
    {
        return DIERR_INVALIDPARAM;
    }
    formatSet = true;
    return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(win::HWND window, const DWORD flags)
{
    // Each pair is cut out and must equal exactly one of its flags: 0x5 (exclusive, foreground)
    // passes, while 0x3 has both of one pair and none of the other. Exclusivity is checked but not
    // kept; only the foreground choice affects reads.
    const DWORD exclusivity = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD place = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
    if ((flags & ~known) != 0 || (exclusivity != DISCL_EXCLUSIVE && exclusivity != DISCL_NONEXCLUSIVE) ||
        (place != DISCL_FOREGROUND && place != DISCL_BACKGROUND))
    {
        return DIERR_INVALIDPARAM;
    }
    if (window == nullptr || win::GetNativeWindow(window) == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    if (acquired)
    {
        return DIERR_ACQUIRED;
    }
    this->window = window;
    foreground = place == DISCL_FOREGROUND;
    return DI_OK;
}

HRESULT DirectInputDevice::GetCapabilities(DIDEVCAPS* caps)
{
    // The size is checked before the copy, since the whole record is about to be written into the
    // caller's memory.
    if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS))
    {
        return DIERR_INVALIDPARAM;
    }
    *caps = description;
    // The attached flag is asked for afresh at each call; the rest of the description is fixed.
    caps->dwFlags = IsAttached() ? DIDC_ATTACHED : 0;
    return DI_OK;
}

HRESULT DirectInputDevice::EnumObjects(const LPDIENUMDEVICEOBJECTSCALLBACK callback, void* context,
                                       const DWORD flags)
{
    if (callback == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    // The callback may set properties; it cannot change the list of objects.
    for (const DIDEVICEOBJECTINSTANCE& object : objects)
    {
        // Only type bits count in the mask, so an instance number in flags is ignored. DIDFT_AXIS
        // (0x3) finds the axes through their absolute bit 0x2.
        if (flags != DIDFT_ALL && (object.dwType & flags & TYPE_BITS) == 0)
        {
            continue;
        }
        if (callback(&object, context) == DIENUM_STOP)
        {
            break;
        }
    }
    return DI_OK;
}

HRESULT DirectInputDevice::SetProperty(const DWORD property, const DIPROPHEADER* header)
{
    if (header == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    if (property != DIPROP_RANGE)
    {
        return DIERR_UNSUPPORTED;
    }
    // Must come before the cast below: lMin and lMax lie behind the header, and the declared size
    // is the only sign that the caller passed them.
    if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHeaderSize != sizeof(DIPROPHEADER))
    {
        return DIERR_INVALIDPARAM;
    }
    if (acquired)
    {
        return DIERR_ACQUIRED;
    }
    // The header is the range record's first member.
    const DIPROPRANGE* range = reinterpret_cast<const DIPROPRANGE*>(header);
    // Equal limits are refused too, so AxisValue can count on a minimum below the maximum when it
    // clamps.
    if (range->lMin >= range->lMax)
    {
        return DIERR_INVALIDPARAM;
    }
    const AxisRange wanted{range->lMin, range->lMax};
    if (header->dwHow == DIPH_DEVICE)
    {
        if (header->dwObj != 0)
        {
            return DIERR_INVALIDPARAM;
        }
        for (const DIDEVICEOBJECTINSTANCE& object : objects)
        {
            if (IsAxis(object))
            {
                ranges[static_cast<size_t>(InstanceOf(object))] = wanted;
            }
        }
        return DI_OK;
    }
    if (header->dwHow != DIPH_BYID && header->dwHow != DIPH_BYOFFSET)
    {
        return DIERR_INVALIDPARAM;
    }
    for (const DIDEVICEOBJECTINSTANCE& object : objects)
    {
        // By identifier the whole value must match, type and instance: the Y axis is 0x102 that
        // way, and 4 by offset.
        const DWORD name = header->dwHow == DIPH_BYID ? object.dwType : object.dwOfs;
        if (name != header->dwObj)
        {
            continue;
        }
        // The POV and the buttons exist but have no range, which is told apart from a name that
        // matches no object.
        if (!IsAxis(object))
        {
            return DIERR_UNSUPPORTED;
        }
        ranges[static_cast<size_t>(InstanceOf(object))] = wanted;
        return DI_OK;
    }
    return DIERR_OBJECTNOTFOUND;
}

HRESULT DirectInputDevice::Poll()
{
    if (!formatSet)
    {
        return DIERR_NOTACQUIRED;
    }
    SDL_JoystickUpdate();
    if (acquired && !IsAttached())
    {
        // Clearing the flag is what makes the loss show once: the next Poll answers
        // DIERR_NOTACQUIRED until Acquire succeeds.
        acquired = false;
        return DIERR_INPUTLOST;
    }
    return acquired ? DI_OK : DIERR_NOTACQUIRED;
}

// Acquiring only sets a flag, which locks the set-up calls and lets reads reach the pad. An
// unplugged pad is first reopened through its source, and that success answers DI_OK even if the
// flag was still set before.
HRESULT DirectInputDevice::Acquire()
{
    ++acquireCalls;
    if (inputLostForever)
    {
        acquired = false;
        return DIERR_INPUTLOST;
    }
    if (!formatSet)
    {
        return DIERR_INVALIDPARAM;
    }
    if (!IsAttached())
    {
        // The unplug may be noticed here first, with no Poll in between, so the old acquisition
        // has to be dropped before the reopening can fail.
        acquired = false;
        // Never input lost here: a caller that re-acquires for as long as input is lost would spin.
        if (!source->Reopen())
        {
            return DIERR_UNPLUGGED;
        }
        acquired = true;
        return DI_OK;
    }
    if (acquired)
    {
        return DI_NOEFFECT;
    }
    acquired = true;
    return DI_OK;
}

HRESULT DirectInputDevice::Unacquire()
{
    if (!acquired)
    {
        return DI_NOEFFECT;
    }
    // lastPov and lastButtons stay, so a later read without focus or after an unplug still reports
    // them.
    acquired = false;
    return DI_OK;
}

HRESULT DirectInputDevice::GetDeviceState(const DWORD size, void* data)
{
    if (data == nullptr || size != sizeof(DIJOYSTATE2))
    {
        return DIERR_INVALIDPARAM;
    }
    if (!formatSet)
    {
        return DIERR_NOTACQUIRED;
    }
    // Filled locally and copied out at the end, so that the early returns leave the caller's
    // buffer untouched.
    DIJOYSTATE2 state;
    // Tested before acquired on purpose: Poll clears that flag on an unplug, and with the order
    // reversed the reads that follow would fail instead of giving the held state.
    if (!IsAttached())
    {
        FillHeldState(&state);
        // Changes this answer only; lastButtons keeps what was last read.
        state.rgbButtons[HELD_BUTTON] = 0;
    }
    else if (!acquired)
    {
        return DIERR_NOTACQUIRED;
    }
    else if (!IsInFocus())
    {
        FillHeldState(&state);
    }
    else
    {
        // A real read first renews the remembered values, then lets FillHeldState lay them out.
        // The axes must come after it, because it writes them centred.
        lastPov = description.dwPOVs > 0 ? source->ReadPov() : POV_CENTRED;
        source->ReadButtons(lastButtons);
        FillHeldState(&state);
        state.lX = AxisValue(0, source->ReadAxis(0));
        state.lY = AxisValue(1, source->ReadAxis(1));
    }
    std::memcpy(data, &state, sizeof(state));
    return DI_OK;
}

DWORD DirectInputDevice::Release()
{
    delete this;
    return 0;
}

bool DirectInputDevice::IsAttached() const
{
    return source->IsAttached();
}

// At the background level reads do not depend on focus, and the test override has no effect
// either.
bool DirectInputDevice::IsInFocus() const
{
    if (!foreground)
    {
        return true;
    }
    if (focusOverride >= 0)
    {
        return focusOverride == 1;
    }
    return win::IsWindowFocused(window);
}

LONG DirectInputDevice::AxisValue(const int axis, const std::int16_t raw) const
{
    // An axis the pad lacks reads 0, as a field the pad has no object for.
    if (axis >= static_cast<int>(description.dwAxes))
    {
        return 0;
    }
    // Linear from SDL's -32767..32767 onto the range, centre onto centre; SDL's one extra step at
    // -32768 clamps to the minimum. No dead zone: the game has its own.
    const AxisRange& range = ranges[static_cast<size_t>(axis)];
    // Doubles keep the difference of two far-apart 32-bit limits from overflowing. With
    // -1000..1000 the centre is 0 and half is 1000: raw 16384 gives 500.02, rounded to 500, and
    // raw -32768 gives -1000.03, clamped to -1000. With the default 0..65535, raw 0 gives 32767.5,
    // which rounds to 32768.
    const double minimum = range.minimum;
    const double maximum = range.maximum;
    const double centre = (minimum + maximum) / 2.0;
    const double half = (maximum - minimum) / 2.0;
    const double value = std::clamp(centre + raw * half / 32767.0, minimum, maximum);
    return static_cast<LONG>(std::lround(value));
}

// Centred means raw 0 put through the range, not the value 0, which is the far left of the default
// range. The unused POV slots need the centred value too, since 0 would mean up. Buttons beyond
// the twelve keep the zeros of the caller's fresh record.
void DirectInputDevice::FillHeldState(DIJOYSTATE2* state) const
{
    state->lX = AxisValue(0, 0);
    state->lY = AxisValue(1, 0);
    state->rgdwPOV.fill(POV_CENTRED);
    state->rgdwPOV[0] = lastPov;
    std::copy(lastButtons.begin(), lastButtons.end(), state->rgbButtons.begin());
}

namespace test
{

// A negative value hands the decision back to the real window.
void SetWindowFocus(const int focus)
{
    focusOverride = focus;
}

// An acquired device is not touched at once; it loses its acquisition at its next Acquire.
void SetInputLostForever(const bool lost)
{
    inputLostForever = lost;
}

// Counts the calls on all devices together, refused ones included, and is not reset, so a test
// compares two readings.
int AcquireCallCount()
{
    return acquireCalls;
}

} // namespace test

} // namespace dinput
