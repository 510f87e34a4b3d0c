// SDL's events as the messages Windows would post to the program's window: keys with their set-1
// scan codes (and the held keys GetAsyncKeyState answers), mouse moves, buttons and the wheel, size,
// activation and close, and dropped files gathered into one drop.
#include "SdlEvents.h"

#include "SdlKeyTable.h"
#include "Win32TestHooks.h"
#include "WindowLayer.h"

#include <SDL.h>

namespace win
{

namespace
{

// The flags come from SDL's current modifier and button state, not from the event being
// translated.
WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    const SDL_Keymod modifiers = SDL_GetModState();
    if ((modifiers & KMOD_SHIFT) != 0)
    {
        flags |= MK_SHIFT;
    }
    if ((modifiers & KMOD_CTRL) != 0)
    {
        flags |= MK_CONTROL;
    }
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if ((buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0)
    {
        flags |= MK_LBUTTON;
    }
    if ((buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0)
    {
        flags |= MK_RBUTTON;
    }
    return flags;
}

// An id that matches no window falls back to the main one. TranslateSdlEvent has already checked
// that a main window exists.
Window* WindowOfSdl(const Uint32 windowId)
{
    for (const std::unique_ptr<Window>& candidate : windowLayer.windows)
    {
        if (candidate->sdl != nullptr && SDL_GetWindowID(candidate->sdl) == windowId)
        {
            return candidate.get();
        }
    }
    return MainWindow();
}

// The held state is set before the message is posted, so whoever handles the message finds the
// key's new state.
void TranslateKey(const SDL_KeyboardEvent& key, Window* window)
{
    int scanCode = 0;
    bool extended = false;
    // A key without a set-1 code changes no held state and posts nothing.
    if (!ScancodeToSet1(key.keysym.scancode, &scanCode, &extended))
    {
        return;
    }
    const bool down = key.type == SDL_KEYDOWN;
    const int virtualKey = ScancodeToVirtualKey(key.keysym.scancode);
    if (key.keysym.scancode == SDL_SCANCODE_LSHIFT || key.keysym.scancode == SDL_SCANCODE_RSHIFT)
    {
        // VK_SHIFT is either Shift: held while one of them is.
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        SetHeld(VK_SHIFT, down || state[SDL_SCANCODE_LSHIFT] != 0 || state[SDL_SCANCODE_RSHIFT] != 0);
    }
    else
    {
        SetHeld(virtualKey, down);
    }
    // Keys pressed with Alt, Alt itself and F10 are system keys.
    const bool system = (key.keysym.mod & KMOD_ALT) != 0 || key.keysym.scancode == SDL_SCANCODE_F10 ||
                        key.keysym.scancode == SDL_SCANCODE_LALT || key.keysym.scancode == SDL_SCANCODE_RALT;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The last argument is true for a release or an auto-repeat, the two cases where the key was
    // already down.
    LPARAM lParam = MakeKeyLParam(scanCode, extended, !down || key.repeat != 0);
    if ((key.keysym.mod & KMOD_ALT) != 0)
    {
        // Bit 29 tells that Alt is down. F10 alone is a system key too, but leaves this bit clear.
        lParam |= static_cast<LPARAM>(1u << 29);
    }
    if (!down)
    {
        // Bit 31 marks a release.
        lParam |= static_cast<LPARAM>(1u << 31);
    }
    Post(window, message, static_cast<WPARAM>(virtualKey), lParam);
}

void TranslateWindowEvent(const SDL_WindowEvent& event, Window* window)
{
    switch (event.event)
    {
        // A restore posts the size as well, because minimising has reported 0 by 0 and the real
        // size must follow it.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        {
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(window->sdl, &width, &height);
            Post(window, WM_SIZE, 0, MakeSize(width, height));
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // A wParam of 1 is SIZE_MINIMIZED.
            Post(window, WM_SIZE, 1, MakeSize(0, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (windowLayer.focusFromDisplay)
            {
                Post(window, WM_ACTIVATE, 1, 0);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (windowLayer.focusFromDisplay)
            {
                // The releases of keys held now may go to another program, so they are all let go
                // here; otherwise they could stay held after the focus returns.
                windowLayer.keyHeld.fill(false);
                Post(window, WM_ACTIVATE, 0, 0);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// Begin, two files and complete give one WM_DROPFILES with two paths. A file that comes without a
// begin is a whole drop by itself and is posted at once.
void TranslateDrop(const SDL_DropEvent& event, Window* window)
{
    if (event.type == SDL_DROPBEGIN)
    {
        // A list left from a drop that never completed is discarded; with none pending the delete
        // does nothing.
        delete windowLayer.pendingDrop;
        windowLayer.pendingDrop = new DropList();
        return;
    }
    if (event.type == SDL_DROPFILE)
    {
        const bool single = windowLayer.pendingDrop == nullptr;
        if (single)
        {
            windowLayer.pendingDrop = new DropList();
        }
        if (event.file != nullptr)
        {
            windowLayer.pendingDrop->paths.emplace_back(event.file);
        }
        if (!single)
        {
            return;
        }
    }
    // A complete without a begin has nothing to deliver.
    if (windowLayer.pendingDrop == nullptr)
    {
        return;
    }
    DropList* drop = windowLayer.pendingDrop;
    // Cleared before the list is handed on or deleted, so the next drop cannot touch it.
    windowLayer.pendingDrop = nullptr;
    if (!window->acceptsFiles || drop->paths.empty())
    {
        delete drop;
        return;
    }
    // The pointer itself travels in wParam, and nothing here frees the list after this.
    Post(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

// Keys and window events go to the window they name; mouse and drop events go to the main window.
void TranslateSdlEvent(const SDL_Event& event)
{
    Window* window = MainWindow();
    if (window == nullptr)
    {
        if (event.type == SDL_DROPFILE)
        {
            // SDL leaves the path to the receiver, so it must be freed even when no window can
            // take the drop.
            SDL_free(event.drop.file);
        }
        return;
    }
    switch (event.type)
    {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event.key, WindowOfSdl(event.key.windowID));
            break;
        case SDL_MOUSEMOTION:
            Post(window, WM_MOUSEMOVE, MouseKeyFlags(), MakePointLParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            UINT message = 0;
            if (event.button.button == SDL_BUTTON_LEFT)
            {
                message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            }
            else if (event.button.button == SDL_BUTTON_RIGHT)
            {
                message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            }
            // Other buttons leave the message at 0 and post nothing.
            if (message != 0)
            {
                Post(window, message, MouseKeyFlags(), MakePointLParam(event.button.x, event.button.y));
            }
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            int steps = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            {
                // A flipped wheel reports the opposite sign; this brings it back to the usual
                // direction.
                steps = -steps;
            }
            // One notch is 120. The narrowing keeps a negative delta inside 16 bits: -1 step gives
            // -120, which is 0xFF88 and becomes 0xFF880000 after the shift, leaving the low word
            // free for the key flags.
            const std::uint32_t delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(steps * 120));
            Post(window, WM_MOUSEWHEEL, static_cast<WPARAM>(delta << 16) | MouseKeyFlags(), 0);
            break;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, WindowOfSdl(event.window.windowID));
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPCOMPLETE:
            TranslateDrop(event.drop, window);
            if (event.type == SDL_DROPFILE)
            {
                // Freed only after TranslateDrop has read it, whichever way that returned.
                SDL_free(event.drop.file);
            }
            break;
        default:
            break;
    }
}

} // namespace

// Empties SDL's queue in one call, in the order the events came. Before SDL is ready it does
// nothing.
void PumpSdl()
{
    if (!windowLayer.sdlReady)
    {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        TranslateSdlEvent(event);
    }
}

} // namespace win
