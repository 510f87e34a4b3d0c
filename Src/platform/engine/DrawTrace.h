#pragma once

#include "platform/engine/EngineTypes.h"
#include "platform/engine/Im2D.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// What the drawing calls did, for tests only (the game never includes this header): while a test has
// started a trace, every call is recorded (with or without a display) in a trace of fixed capacity,
// and any one operation can be made to fail. The screenshot reads the frame buffer back.
struct Camera;
struct Raster;

enum DrawOperation
{
    DRAW_NONE = 0,
    DRAW_CAMERA_CLEAR,
    DRAW_CAMERA_BEGIN_UPDATE,
    DRAW_CAMERA_END_UPDATE,
    DRAW_CAMERA_SHOW_RASTER,
    DRAW_WORLD_RENDER,
    DRAW_ATOMIC_RENDER,
    DRAW_IM2D_PRIMITIVE,
    DRAW_RENDER_STATE_SET,
    DRAW_RENDER_STATE_GET
};

constexpr int DRAW_TRACE_VERTICES = 6;

struct DrawEvent
{
    DrawOperation operation = DRAW_NONE;
    bool succeeded = false;
    // The camera, world or atomic of the call.
    const void* object = nullptr;
    // Clear: colour and flags. Render states: state and value. 2D: primitive type in state.
    RGBA color;
    int flags = 0;
    int state = 0;
    int value = 0;
    // Render state set of the texture raster; 2D: the texture raster state at the draw.
    const Raster* raster = nullptr;
    int vertexCount = 0;
    // The first vertices of a 2D draw.
    Im2DVertex vertices[DRAW_TRACE_VERTICES];
};

namespace draw_test
{
// Empties the trace, clears the failing operation and starts recording.
void ResetTrace();
// Stops recording and gives the trace's memory back.
void StopTrace();
bool IsTracing();
const std::vector<DrawEvent>& Trace();
// Events left out because the trace was full.
int DroppedEvents();
// The next calls of this operation fail (DRAW_NONE: none fails).
void FailOperation(DrawOperation operation);
bool ShouldFail(DrawOperation operation);
void Record(const DrawEvent& event);

// True when a GL context is on the engine's window (false headless).
bool HasContext();
// How many geometries have buffers on the GPU now.
std::size_t CachedMeshCount();
// Reads the camera's frame buffer (window or render target) as RGBA rows, top row first. False
// headless or when the camera has no frame buffer. Call it before CameraShowRaster.
bool ReadFrameBuffer(const Camera* camera, std::vector<std::uint8_t>* pixels, int* width, int* height);
// The same, written as a PNG file.
bool SaveScreenshot(const Camera* camera, const char* path);
// Runs with the camera just before its raster is shown (null: nothing runs), so a test can read back
// the finished frame of a program that shows its own.
void SetShowHook(std::function<void(const Camera*)> hook);
void RunShowHook(const Camera* camera);
} // namespace draw_test
