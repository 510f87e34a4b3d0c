#pragma once

#include "platform/engine/Engine.h"
#include "platform/win/Win32.h"

#include <cstdlib>
#include <cstring>

// A real 1024 x 768 window with the engine started on it, as the drawing tests and benchmarks need,
// and the game's main camera on it. Under SDL's dummy driver the window has no OpenGL and drawing
// only records.

// ./test draws under an Xvfb display of its own and sets VEXA_REQUIRE_OPENGL=1: there a window
// without OpenGL is a broken machine, and a drawing test fails rather than skips.
inline bool OpenGlIsRequired()
{
    const char* required = std::getenv("VEXA_REQUIRE_OPENGL");
    return required != nullptr && std::strcmp(required, "1") == 0;
}

constexpr int DRAWING_WIDTH = 1024;
constexpr int DRAWING_HEIGHT = 768;

class DrawingWindow
{
public:
    explicit DrawingWindow(const char* className)
    {
        win::WNDCLASS windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = className;
        win::RegisterClass(windowClass);
        window = win::CreateWindow(className, className, win::WS_POPUP, 0, 0, DRAWING_WIDTH, DRAWING_HEIGHT,
                                   nullptr, nullptr, nullptr, nullptr);
        win::ShowWindow(window, win::SW_SHOWNORMAL);
        MemoryFunctions memory;
        EngineInit(&memory, 0, 4194304);
        EngineOpen(window);
        EngineStart();
    }

    ~DrawingWindow()
    {
        EngineStop();
        EngineClose();
        EngineTerm();
        win::DestroyWindow(window);
    }

    DrawingWindow(const DrawingWindow&) = delete;
    DrawingWindow& operator=(const DrawingWindow&) = delete;

    win::HWND window = nullptr;

private:
    static win::LRESULT Procedure(win::HWND target, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
    {
        return win::DefWindowProc(target, message, wParam, lParam);
    }
};

// The main camera as the game sets it up: its own frame, camera and z rasters of the window's size,
// clip planes 10 and 10000 and the view window (0.5, 0.375).
struct MainCamera
{
    Camera* camera = nullptr;
    Frame* frame = nullptr;
    Raster* raster = nullptr;
    Raster* zRaster = nullptr;
};

inline MainCamera CreateMainCamera()
{
    MainCamera main;
    main.camera = CameraCreate();
    main.frame = FrameCreate();
    CameraSetFrame(main.camera, main.frame);
    main.raster = RasterCreate(DRAWING_WIDTH, DRAWING_HEIGHT, 0, RASTER_TYPE_CAMERA);
    main.zRaster = RasterCreate(DRAWING_WIDTH, DRAWING_HEIGHT, 0, RASTER_TYPE_ZBUFFER);
    CameraSetRaster(main.camera, main.raster);
    CameraSetZRaster(main.camera, main.zRaster);
    CameraSetNearClipPlane(main.camera, 10.0f);
    CameraSetFarClipPlane(main.camera, 10000.0f);
    const V2d viewWindow{0.5f, 0.375f};
    CameraSetViewWindow(main.camera, &viewWindow);
    return main;
}

inline void DestroyMainCamera(MainCamera& main)
{
    if (main.camera == nullptr)
    {
        return;
    }
    CameraSetFrame(main.camera, nullptr);
    FrameDestroy(main.frame);
    CameraSetRaster(main.camera, nullptr);
    CameraSetZRaster(main.camera, nullptr);
    CameraDestroy(main.camera);
    RasterDestroy(main.raster);
    RasterDestroy(main.zRaster);
    main = MainCamera{};
}
