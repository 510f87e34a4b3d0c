// The input object of the pad layer: starts SDL's joystick support, lists the attached pads and opens
// them.

#include "DirectInput.h"
#include "PadTestHooks.h"
#include "SdlPad.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace dinput
{

namespace
{

// Set through the test hook. While true, DirectInput8Create skips SDL's start and makes an object
// without joystick support, as after a real failure.
bool joystickSupportFails = false;

// An instance identifier carries SDL's instance number, marked so that a stray identifier is not
// taken for a pad.
constexpr std::uint16_t INSTANCE_MARK_HIGH = 0x5AD1;
constexpr std::uint16_t INSTANCE_MARK_LOW = 0x9AD0;

// data4 keeps its zeros, and they count as part of the mark because IsInstanceGuid compares the
// whole identifier. Instance 3 gives data1 = 3 beside the two fixed marks.
GUID InstanceGuid(const SDL_JoystickID instanceId)
{
    GUID guid;
    guid.data1 = static_cast<std::uint32_t>(instanceId);
    guid.data2 = INSTANCE_MARK_HIGH;
    guid.data3 = INSTANCE_MARK_LOW;
    return guid;
}

// Rebuilds the identifier from data1 and compares all of it. This proves only the form: whether
// such a pad is still there is found out when CreateDevice opens it.
bool IsInstanceGuid(const GUID& guid)
{
    return guid == InstanceGuid(static_cast<SDL_JoystickID>(guid.data1));
}

// Copies SDL's 16 bytes in memory order, 4 + 2 + 2 + 8, without converting byte order. The numeric
// fields therefore depend on the machine, but equal SDL identifiers give equal results.
GUID ProductGuid(const SDL_JoystickGUID& sdl)
{
    GUID guid;
    std::memcpy(&guid.data1, &sdl.data[0], sizeof(guid.data1));
    std::memcpy(&guid.data2, &sdl.data[4], sizeof(guid.data2));
    std::memcpy(&guid.data3, &sdl.data[6], sizeof(guid.data3));
    std::memcpy(guid.data4.data(), &sdl.data[8], guid.data4.size());
    return guid;
}

// A name of 260 characters or more is cut to 259. The fill comes first, so the rest of the array,
// at least one byte, is the terminator; a null name gives an empty string.
void CopyName(const char* name, std::array<char, MAX_PATH>& target)
{
    target.fill('\0');
    if (name == nullptr)
    {
        return;
    }
    const size_t length = std::min(std::strlen(name), target.size() - 1);
    std::memcpy(target.data(), name, length);
}

} // namespace

bool operator==(const GUID& left, const GUID& right)
{
    return left.data1 == right.data1 && left.data2 == right.data2 && left.data3 == right.data3 &&
           left.data4 == right.data4;
}

bool operator!=(const GUID& left, const GUID& right)
{
    return !(left == right);
}

// Once out is known to be usable it is cleared before the other checks, so a refused call leaves a
// null pointer there. On success the caller owns the object and ends it with Release.
HRESULT DirectInput8Create(win::HINSTANCE /*instance*/, const DWORD version, const IID& interfaceId,
                           DirectInput** out, void* outer)
{
    if (out == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (outer != nullptr)
    {
        return DIERR_NOAGGREGATION;
    }
    if (version != DIRECTINPUT_VERSION)
    {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (interfaceId != IID_IDirectInput8A)
    {
        return DIERR_NOINTERFACE;
    }
    // The layer applies its own focus rule, so SDL must keep a pad's state current whatever window is
    // in front.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    bool joysticksReady = false;
    if (!joystickSupportFails)
    {
        // SDL counts the starts of a subsystem, so each success here needs one matching quit.
        // joysticksReady records that debt and hands it to the object, whose destructor pays it.
        joysticksReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!joysticksReady)
        {
            win::OutputDebugString((std::string("No game pads: ") + SDL_GetError() + "\n").c_str());
        }
    }
    DirectInput* created = new (std::nothrow) DirectInput(joysticksReady);
    if (created == nullptr)
    {
        // No object exists whose destructor could give the subsystem back, so it is done here.
        if (joysticksReady)
        {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        return DIERR_OUTOFMEMORY;
    }
    *out = created;
    return DI_OK;
}

DirectInput::DirectInput(const bool joysticksReady) : joysticksReady(joysticksReady) {}

DirectInput::~DirectInput()
{
    if (joysticksReady)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// Without joystick support, or for another device class, the answer is success with no callbacks.
// DIEDFL_ATTACHEDONLY is accepted but changes nothing, since SDL lists attached pads only.
HRESULT DirectInput::EnumDevices(const DWORD deviceClass, const LPDIENUMDEVICESCALLBACK callback,
                                 void* context, const DWORD flags)
{
    if (callback == nullptr || (flags & ~DIEDFL_ATTACHEDONLY) != 0)
    {
        return DIERR_INVALIDPARAM;
    }
    if (deviceClass != DI8DEVCLASS_GAMECTRL || !joysticksReady)
    {
        return DI_OK;
    }
    // Pads plugged in since the last look count as attached.
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
    {
        // The index is merely a place in SDL's present list and shifts as pads come and go. The
        // instance number stays with the pad while it is plugged in, so that is what the
        // identifier carries. It is negative when the index no longer names a pad.
        const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(index);
        if (instanceId < 0)
        {
            continue;
        }
        DIDEVICEINSTANCE instance;
        instance.guidInstance = InstanceGuid(instanceId);
        instance.guidProduct = ProductGuid(SDL_JoystickGetDeviceGUID(index));
        instance.dwDevType =
            SDL_IsGameController(index) == SDL_TRUE ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
        CopyName(SDL_JoystickNameForIndex(index), instance.tszInstanceName);
        CopyName(SDL_JoystickNameForIndex(index), instance.tszProductName);
        // The record lives on this loop's stack. A callback that wants the pad later must copy
        // guidInstance, not keep the pointer.
        if (callback(&instance, context) == DIENUM_STOP)
        {
            break;
        }
    }
    return DI_OK;
}

// Takes the instance number back out of the identifier, opens that pad as an SdlPad and gives it
// to a new device. The caller owns the device; the pointer stays null on every failure after the
// null check.
HRESULT DirectInput::CreateDevice(const GUID& instance, DirectInputDevice** device, void* outer)
{
    if (device == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    *device = nullptr;
    if (outer != nullptr)
    {
        return DIERR_NOAGGREGATION;
    }
    if (!joysticksReady || !IsInstanceGuid(instance))
    {
        return DIERR_DEVICENOTREG;
    }
    std::unique_ptr<SdlPad> source(new (std::nothrow) SdlPad());
    if (source == nullptr)
    {
        return DIERR_OUTOFMEMORY;
    }
    // The pad may have been unplugged between the enumeration and this call. The unique_ptr then
    // frees the unopened source on return.
    if (!source->Open(static_cast<SDL_JoystickID>(instance.data1)))
    {
        return DIERR_DEVICENOTREG;
    }
    DirectInputDevice* created = new (std::nothrow) DirectInputDevice(std::move(source));
    if (created == nullptr)
    {
        return DIERR_OUTOFMEMORY;
    }
    *device = created;
    return DI_OK;
}

DWORD DirectInput::Release()
{
    // There is no reference count: one call destroys the object, and the pointer must not be used
    // afterwards.
    delete this;
    return 0;
}

namespace test
{

// Takes effect at the next DirectInput8Create; an input object made earlier keeps the support it
// started with.
void SetJoystickSupportFails(const bool fails)
{
    joystickSupportFails = fails;
}

} // namespace test

} // namespace dinput
