#include "game/Game.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "audio/GameSoundId.h"
#include "camera/GameCamera.h"
#include "hud/Hud.h"
#include "shell/HtmlLog.h"
#include "win/win.h"

HtmlLog breakLog;

namespace
{

constexpr std::uint8_t BUTTON_PRESSED = 0x80;
// The stick's rest: both axes within this of the centre.
constexpr dinput::LONG STICK_DEAD_ZONE = 150;
constexpr float STICK_SCALE = 0.001f;
// How strongly the leader turns toward the stick, per unit of the chain's manoeuvrability.
constexpr float STICK_TURN_RATE = 25.0f;
constexpr float ORBIT_STEP = 0.05f;
constexpr dinput::LONG AXIS_MINIMUM = -1000;
constexpr dinput::LONG AXIS_MAXIMUM = 1000;
constexpr dinput::DWORD EXCLUSIVE_FOREGROUND = dinput::DISCL_EXCLUSIVE | dinput::DISCL_FOREGROUND;

bool IsKeyHeld(const int virtualKey)
{
    return win::GetAsyncKeyState(virtualKey) != 0;
}

bool IsInDeadZone(const dinput::LONG value)
{
    return value >= -STICK_DEAD_ZONE && value <= STICK_DEAD_ZONE;
}

} // namespace

win::BOOL EnumPadCallback(const dinput::DIDEVICEINSTANCE* instance, void* /*context*/)
{
    if (theGame == nullptr || theGame->directInput == nullptr || instance == nullptr)
    {
        return dinput::DIENUM_STOP;
    }
    // The pad is the first controller whose device can be opened.
    if (dinput::Failed(
            theGame->directInput->CreateDevice(instance->guidInstance, &theGame->padDevice, nullptr)))
    {
        return dinput::DIENUM_CONTINUE;
    }
    return dinput::DIENUM_STOP;
}

win::BOOL SetAxisRangeCallback(const dinput::DIDEVICEOBJECTINSTANCE* object, void* /*context*/)
{
    if (object == nullptr || (object->dwType & dinput::DIDFT_AXIS) == 0)
    {
        return dinput::DIENUM_CONTINUE;
    }
    if (theGame == nullptr || theGame->padDevice == nullptr)
    {
        return dinput::DIENUM_STOP;
    }
    dinput::DIPROPRANGE range;
    range.diph.dwSize = sizeof(dinput::DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(dinput::DIPROPHEADER);
    range.diph.dwObj = object->dwType;
    range.diph.dwHow = dinput::DIPH_BYID;
    range.lMin = AXIS_MINIMUM;
    range.lMax = AXIS_MAXIMUM;
    if (dinput::Failed(theGame->padDevice->SetProperty(dinput::DIPROP_RANGE, &range.diph)))
    {
        return dinput::DIENUM_STOP;
    }
    return dinput::DIENUM_CONTINUE;
}

bool Game::InitPad()
{
    if (dinput::Failed(dinput::DirectInput8Create(shellInstance, dinput::DIRECTINPUT_VERSION,
                                                  dinput::IID_IDirectInput8A, &directInput, nullptr)))
    {
        return false;
    }
    if (dinput::Failed(directInput->EnumDevices(dinput::DI8DEVCLASS_GAMECTRL, EnumPadCallback, nullptr,
                                                dinput::DIEDFL_ATTACHEDONLY)))
    {
        return false;
    }
    padPresent = padDevice != nullptr ? 1 : 0;
    if (padPresent == 0)
    {
        // No pad: the keyboard alone steers.
        return true;
    }
    if (dinput::Failed(padDevice->SetDataFormat(&dinput::c_dfDIJoystick2)))
    {
        return false;
    }
    if (dinput::Failed(padDevice->SetCooperativeLevel(ShellGetWindow(), EXCLUSIVE_FOREGROUND)))
    {
        return false;
    }
    padCaps.dwSize = sizeof(dinput::DIDEVCAPS);
    if (dinput::Failed(padDevice->GetCapabilities(&padCaps)))
    {
        return false;
    }
    return dinput::Succeeded(
        padDevice->EnumObjects(SetAxisRangeCallback, ShellGetWindow(), dinput::DIDFT_ALL));
}

dinput::DIJOYSTATE2* Game::PollPad()
{
    if (padPresent == 0 || padDevice == nullptr)
    {
        return &padReadBuffer;
    }
    // One acquire a frame at most: a pad that keeps reporting lost input is tried again next frame
    // instead of holding the game in this one.
    if (dinput::Failed(padDevice->Poll()))
    {
        padDevice->Acquire();
    }
    // A failed read leaves the last frame's state in the buffer.
    padDevice->GetDeviceState(sizeof(dinput::DIJOYSTATE2), &padReadBuffer);
    return &padReadBuffer;
}

void Game::UpdatePad(const float dt)
{
    pad.joystate = *PollPad();
    switch (state)
    {
        case GAME_STATE_SPLASH:
            if (pad.IsButtonReleased(PAD_BUTTON_PAUSE))
            {
                state = GAME_STATE_TITLE;
            }
            break;
        case GAME_STATE_TITLE:
            if (hud != nullptr && pad.MoveMenuSelection(hud->titleSelection))
            {
                PlayMenuSound(GAME_SOUND_MENU_MOVE);
            }
            if (pad.IsButtonReleased(PAD_BUTTON_ACTION))
            {
                ChooseTitleEntry(hud != nullptr ? hud->titleSelection : 0);
            }
            break;
        case GAME_STATE_CREDITS:
        case GAME_STATE_INSTRUCTIONS:
            if (pad.IsButtonReleased(PAD_BUTTON_BACK))
            {
                PlayMenuSound(GAME_SOUND_MENU_SELECT);
                state = GAME_STATE_TITLE;
            }
            break;
        case GAME_STATE_PLAYING:
            UpdatePlayPad(dt);
            break;
        default:
            // Nothing reads the pad while a level loads or the quit screen shows.
            break;
    }
}

void Game::UpdatePlayPad(const float dt)
{
    if (paused == 0 && playStarted != 0)
    {
        SteerByStick(dt);
        if (playerChain != nullptr)
        {
            // Boost is read as held; without it the energy refills unless Up is held.
            if (pad.joystate.rgbButtons[PAD_BUTTON_BOOST] == BUTTON_PRESSED)
            {
                playerChain->UpdateBoost(dt, true);
            }
            else if (!IsKeyHeld(win::VK_UP))
            {
                playerChain->UpdateBoost(dt, false);
            }
        }
        if (pad.IsButtonReleased(PAD_BUTTON_ACTION))
        {
            const Actor* leader = playerChain != nullptr ? playerChain->GetLeader() : nullptr;
            if (leader != nullptr)
            {
                const V3d position = leader->GetPosition();
                breakLog.Print(LOG_WHITE, "%.0f %.0f %.0f", static_cast<double>(position.x),
                               static_cast<double>(position.y), static_cast<double>(position.z));
            }
        }
        if (pad.IsButtonReleased(PAD_BUTTON_DROP_LAST) && playerChain != nullptr)
        {
            playerChain->DetachLast();
        }
        if (pad.IsButtonReleased(PAD_BUTTON_CAMERA_HEIGHT))
        {
            cameraHeightMode = cameraHeightMode != 0 ? 0 : 1;
        }
    }

    // The pause and the captions work also while paused and during the tour.
    if (pad.IsButtonReleased(PAD_BUTTON_PAUSE))
    {
        if (hud != nullptr)
        {
            hud->pauseSelection = 0;
        }
        TogglePause();
    }
    if (pad.IsButtonReleased(PAD_BUTTON_CAPTIONS))
    {
        captionsOn = 0;
    }

    if (paused != 0)
    {
        if (hud != nullptr && pad.MoveMenuSelection(hud->pauseSelection))
        {
            PlayMenuSound(GAME_SOUND_MENU_MOVE);
        }
        if (pad.IsButtonReleased(PAD_BUTTON_ACTION))
        {
            // The pad's main-menu entry leaves the music playing.
            ChoosePauseEntry(hud != nullptr ? hud->pauseSelection : 0, false);
        }
    }
}

void Game::SteerByStick(const float dt)
{
    Actor* leader = playerChain != nullptr ? playerChain->GetLeader() : nullptr;
    if (leader == nullptr)
    {
        return;
    }
    const dinput::LONG x = pad.joystate.lX;
    const dinput::LONG y = pad.joystate.lY;
    if (IsInDeadZone(x) && IsInDeadZone(y))
    {
        if (!IsKeyHeld(win::VK_UP))
        {
            playerChain->Decelerate(dt);
        }
        return;
    }
    // The camera's right row points to the screen's left and the pad's y runs down, so both axes are
    // negated: the stick pushed right steers toward the screen's right, pushed up away from the camera.
    V3d direction{-static_cast<float>(x) * STICK_SCALE, 0.0f, -static_cast<float>(y) * STICK_SCALE};
    // The deflection, taken before the turn into the camera's frame, scales the thrust.
    const float deflection = V3dLength(&direction);
    Frame* frame = camera != nullptr ? CameraGetFrame(camera->GetRwCamera()) : nullptr;
    if (frame != nullptr)
    {
        V3d axis;
        float angle = 0.0f;
        MatrixQueryRotate(FrameGetMatrix(frame), &axis, &angle, nullptr);
        Matrix rotation;
        MatrixRotate(&rotation, &axis, angle, COMBINE_REPLACE);
        V3dTransformVector(&direction, &direction, &rotation);
    }
    leader->TurnTowards(direction.x, direction.y, direction.z,
                        dt * playerChain->averageManoeuvrability * STICK_TURN_RATE);
    playerChain->Accelerate(deflection * dt);
}

void Game::UpdateKeyboard(const float dt)
{
    if (state != GAME_STATE_PLAYING)
    {
        return;
    }
    // The keys steer during the tour and while paused too.
    if (playerChain != nullptr)
    {
        if (IsKeyHeld(win::VK_LEFT))
        {
            playerChain->Turn(dt);
        }
        if (IsKeyHeld(win::VK_RIGHT))
        {
            playerChain->Turn(-dt);
        }
        if (IsKeyHeld(win::VK_UP))
        {
            playerChain->Accelerate(dt);
        }
        else if (padPresent == 0)
        {
            playerChain->Decelerate(dt);
        }
        if (IsKeyHeld(win::VK_SHIFT))
        {
            playerChain->UpdateBoost(dt, true);
        }
        else if (pad.joystate.rgbButtons[PAD_BUTTON_BOOST] != BUTTON_PRESSED)
        {
            playerChain->UpdateBoost(dt, false);
        }
    }
    if (camera == nullptr)
    {
        return;
    }
    if (IsKeyHeld(win::VK_END))
    {
        camera->IncreaseChaseDistance(dt);
    }
    if (IsKeyHeld(win::VK_HOME))
    {
        camera->DecreaseChaseDistance(dt);
    }
    if (IsKeyHeld(win::VK_DELETE))
    {
        camera->Orbit(ORBIT_STEP);
    }
    if (IsKeyHeld(win::VK_NEXT))
    {
        camera->Orbit(-ORBIT_STEP);
    }
}
