#pragma once

// Our own stand-in for the game-pad input operations the game calls, over SDL2's game-controller API.
// The names, numbers and the 272-byte joystick state are those the game's pad code is written
// against; the types are ours, and no SDL type appears here.
//
// What a pad delivers: the first two axes (left stick) in the range set on them, y positive down; the
// first hat as a POV in hundredths of a degree clockwise from up (0xFFFFFFFF centred); twelve button
// bytes, each exactly 0 or 0x80. A pad SDL knows (it has a game-controller mapping) gets one fixed
// layout: 0 West, 1 South, 2 East, 3 North, 4 left shoulder, 5 right shoulder, 6 left trigger,
// 7 right trigger (each pressed past a quarter of its travel), 8 Back, 9 Start, 10 left stick button,
// 11 right stick button, the POV from the d-pad. A pad SDL has no mapping for keeps its own order:
// raw joystick axes 0 and 1, raw buttons 0 to 11 and raw hat 0.
//
// Every call succeeds with a non-negative result. Nothing answers DIERR_INPUTLOST for ever: an
// unplugged pad answers Acquire with DIERR_UNPLUGGED, so a caller that re-acquires while input is lost
// stops at once. No pad, or joystick support that cannot start, is no failure: the enumeration
// simply finds no device.
//
// Reads while the window given to SetCooperativeLevel has no focus (foreground level) give the axes
// centred and the POV and the buttons as last read, so nothing steers in the background and nothing
// held counts as released before a real read shows it. Reads after the pad was unplugged give the
// same, except button 0 (held for boost) reads 0. Only a failed read leaves the caller's buffer as it
// was. Acquire after an unplug takes the same kind of pad again once it is plugged back in.

#include "platform/win/Win32.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dinput
{

using DWORD = win::DWORD;
using BOOL = win::BOOL;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using HRESULT = std::int32_t;

constexpr bool Succeeded(const HRESULT result)
{
    return result >= 0;
}

constexpr bool Failed(const HRESULT result)
{
    return result < 0;
}

// Results.
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001);
constexpr HRESULT DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
constexpr HRESULT DIERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AA);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047E);
constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209);

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Device classes and enumeration flags.
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Device types: a pad with a known layout, or a joystick in its own order.
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// Object types; an object's type identifier is its type bits with its instance number in bits 8
// to 23.
constexpr DWORD DIDFT_ALL = 0x0;
constexpr DWORD DIDFT_RELAXIS = 0x1;
constexpr DWORD DIDFT_ABSAXIS = 0x2;
constexpr DWORD DIDFT_AXIS = 0x3;
constexpr DWORD DIDFT_PSHBUTTON = 0x4;
constexpr DWORD DIDFT_POV = 0x10;

// Properties and how a property names its object.
constexpr DWORD DIPROP_RANGE = 4;
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

constexpr DWORD DIDF_ABSAXIS = 0x1;
constexpr DWORD DIDC_ATTACHED = 0x1;

constexpr DWORD POV_CENTRED = 0xFFFFFFFF;
constexpr int MAX_PATH = 260;

struct GUID
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
};

bool operator==(const GUID& left, const GUID& right);
bool operator!=(const GUID& left, const GUID& right);

using IID = GUID;

// The interface DirectInput8Create makes.
constexpr IID IID_IDirectInput8A = {
    0x56A0C8E1, 0x7D3B, 0x4E10, {0x9A, 0x21, 0x4F, 0x70, 0x61, 0x64, 0x38, 0x41}};

// The joystick state the game reads, 272 bytes.
struct DIJOYSTATE2
{
    LONG lX = 0;
    LONG lY = 0;
    // The third axis, the three rotations and the two sliders: not reported, always 0.
    std::array<LONG, 6> otherAxes{};
    std::array<DWORD, 4> rgdwPOV{};
    std::array<BYTE, 128> rgbButtons{};
    // Velocities, accelerations and forces of every axis and slider: not reported, always 0.
    std::array<LONG, 24> motion{};
};

static_assert(sizeof(DIJOYSTATE2) == 272, "the game copies the joystick state as 272 bytes");
static_assert(offsetof(DIJOYSTATE2, lY) == 4, "lY sits at 4");
static_assert(offsetof(DIJOYSTATE2, rgdwPOV) == 32, "the POV values sit at 32");
static_assert(offsetof(DIJOYSTATE2, rgbButtons) == 48, "the buttons sit at 48");

struct DIDATAFORMAT
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwDataSize = 0;
};

// The extended joystick format, the one format a pad delivers.
constexpr DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), DIDF_ABSAXIS, sizeof(DIJOYSTATE2)};

struct DIDEVICEINSTANCE
{
    DWORD dwSize = sizeof(DIDEVICEINSTANCE);
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType = 0;
    std::array<char, MAX_PATH> tszInstanceName{};
    std::array<char, MAX_PATH> tszProductName{};
};

struct DIDEVICEOBJECTINSTANCE
{
    DWORD dwSize = sizeof(DIDEVICEOBJECTINSTANCE);
    DWORD dwOfs = 0;
    DWORD dwType = 0;
    std::array<char, MAX_PATH> tszName{};
};

// 44 bytes; the caller sets dwSize.
struct DIDEVCAPS
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwDevType = 0;
    DWORD dwAxes = 0;
    DWORD dwButtons = 0;
    DWORD dwPOVs = 0;
    // Force-feedback timings and revisions: not reported, always 0.
    std::array<DWORD, 5> reserved{};
};

static_assert(sizeof(DIDEVCAPS) == 44, "the capabilities record is 44 bytes");

struct DIPROPHEADER
{
    DWORD dwSize = 0;
    DWORD dwHeaderSize = 0;
    DWORD dwObj = 0;
    DWORD dwHow = 0;
};

// The range property, 24 bytes: the header first, so that SetProperty takes its header.
struct DIPROPRANGE
{
    DIPROPHEADER diph;
    LONG lMin = 0;
    LONG lMax = 0;
};

static_assert(sizeof(DIPROPRANGE) == 24, "the range property is 24 bytes");

// Callbacks answer DIENUM_CONTINUE to go on and DIENUM_STOP to stop; they run inside the enumeration.
using LPDIENUMDEVICESCALLBACK = BOOL (*)(const DIDEVICEINSTANCE* instance, void* context);
using LPDIENUMDEVICEOBJECTSCALLBACK = BOOL (*)(const DIDEVICEOBJECTINSTANCE* object, void* context);

class SdlPad;

// One opened pad. Made by DirectInput::CreateDevice; Release destroys it.
class DirectInputDevice
{
public:
    DirectInputDevice(const DirectInputDevice&) = delete;
    DirectInputDevice& operator=(const DirectInputDevice&) = delete;

    // Only the extended joystick format; not while acquired.
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    // One of exclusive and non-exclusive with one of foreground and background, for an existing
    // window. At the foreground level reads follow that window's focus.
    HRESULT SetCooperativeLevel(win::HWND window, DWORD flags);
    HRESULT GetCapabilities(DIDEVCAPS* caps);
    // The objects a pad reports, in this order: the X axis, the Y axis, the POV (when the pad has a
    // hat or a d-pad) and the buttons; flags DIDFT_ALL or a mask of type bits.
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACK callback, void* context, DWORD flags);
    // DIPROP_RANGE only, minimum below maximum, for one axis (by identifier or offset) or every axis
    // (DIPH_DEVICE); not while acquired. An axis reads 0..65535 until a range is set.
    HRESULT SetProperty(DWORD property, const DIPROPHEADER* header);
    // Brings the pad's state up to date. DIERR_INPUTLOST once when an acquired pad is found unplugged,
    // DIERR_NOTACQUIRED while not acquired.
    HRESULT Poll();
    // DI_NOEFFECT when acquired already; DIERR_UNPLUGGED while the pad is not plugged in.
    HRESULT Acquire();
    HRESULT Unacquire();
    // size must be that of the joystick state.
    HRESULT GetDeviceState(DWORD size, void* data);
    // Destroys the device; answers the references left, 0.
    DWORD Release();

private:
    struct AxisRange
    {
        LONG minimum = 0;
        LONG maximum = 0xFFFF;
    };

    friend class DirectInput;
    explicit DirectInputDevice(std::unique_ptr<SdlPad> source);
    ~DirectInputDevice();

    bool IsAttached() const;
    bool IsInFocus() const;
    // The axis's value in its range for SDL's -32768..32767; raw 0 gives the centre.
    LONG AxisValue(int axis, std::int16_t raw) const;
    void FillHeldState(DIJOYSTATE2* state) const;

    std::unique_ptr<SdlPad> source;
    DIDEVCAPS description;
    std::vector<DIDEVICEOBJECTINSTANCE> objects;
    std::array<AxisRange, 2> ranges{};
    bool formatSet = false;
    bool acquired = false;
    bool foreground = false;
    win::HWND window = nullptr;
    // The POV and the twelve buttons as the last real read saw them.
    DWORD lastPov = POV_CENTRED;
    std::array<BYTE, 12> lastButtons{};
};

// The input object: finds the attached pads and opens them. Made by DirectInput8Create; Release
// destroys it. Devices it made may outlive it.
class DirectInput
{
public:
    DirectInput(const DirectInput&) = delete;
    DirectInput& operator=(const DirectInput&) = delete;

    // Calls back once for each attached pad, in SDL's order, inside this call. Only game controllers
    // are listed; any other class, all devices included, finds nothing: keys and mouse come through
    // the window.
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACK callback, void* context, DWORD flags);
    // Opens the pad an enumeration reported; DIERR_DEVICENOTREG when it is gone.
    HRESULT CreateDevice(const GUID& instance, DirectInputDevice** device, void* outer);
    // Destroys the input object; answers the references left, 0.
    DWORD Release();

private:
    friend HRESULT DirectInput8Create(win::HINSTANCE instance, DWORD version, const IID& interfaceId,
                                      DirectInput** out, void* outer);
    explicit DirectInput(bool joysticksReady);
    ~DirectInput();

    bool joysticksReady = false;
};

// Makes the input object; version DIRECTINPUT_VERSION, interface IID_IDirectInput8A, no outer
// object. Succeeds without pads and without joystick support.
HRESULT DirectInput8Create(win::HINSTANCE instance, DWORD version, const IID& interfaceId, DirectInput** out,
                           void* outer);

} // namespace dinput
