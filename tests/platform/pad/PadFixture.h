#pragma once

// The set-up every pad test shares: a window of the window layer for the pad's cooperative level,
// counted as focused unless a test says otherwise, and no controller but the test's virtual ones.

#include "platform/pad/DirectInput.h"
#include "platform/pad/PadTestHooks.h"
#include "platform/pad/VirtualPad.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"

#include <gtest/gtest.h>

namespace pad_test
{

inline win::LRESULT QuietProcedure(win::HWND window, const win::UINT message, const win::WPARAM wParam,
                                   const win::LPARAM lParam)
{
    return win::DefWindowProc(window, message, wParam, lParam);
}

class PadWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (IsRealPadAttached())
        {
            GTEST_SKIP() << "a controller of this machine is attached; the tests need the virtual pads alone";
        }
        win::WNDCLASS windowClass;
        windowClass.lpfnWndProc = QuietProcedure;
        windowClass.lpszClassName = "PadTestClass";
        win::RegisterClass(windowClass);
        window = win::CreateWindow("PadTestClass", "pad test", win::WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        dinput::test::SetWindowFocus(1);
    }

    void TearDown() override
    {
        dinput::test::SetWindowFocus(-1);
        dinput::test::SetJoystickSupportFails(false);
        win::DestroyWindow(window);
        win::test::DiscardMessages();
    }

    win::HWND window = nullptr;
};

} // namespace pad_test
