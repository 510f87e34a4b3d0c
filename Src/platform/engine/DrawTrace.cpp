/*
 * Records drawing calls for tests, lets a test make one kind of call fail, and saves a camera's
 * frame buffer as a PNG. One shared state holds the events, the failing operation and the show
 * hook. Recording begins with ResetTrace and ends with StopTrace, while the failure switch and the
 * hook work whether or not a trace is running. Frame buffer, context and mesh queries go straight
 * to the GL renderer.
 */
#include "DrawTrace.h"

#include "GlRenderer.h"

#include <png.h>

#include <cstdio>
#include <utility>

namespace
{

// Enough for several frames of the busiest screen; a full trace keeps its start and counts the rest.
constexpr std::size_t TRACE_CAPACITY = 8192;

struct TraceState
{
    std::vector<DrawEvent> events;
    int dropped = 0;
    DrawOperation failing = DRAW_NONE;
    // Off until a test starts a trace, so the game itself never records.
    bool recording = false;
    std::function<void(const Camera*)> showHook;
};

TraceState& State()
{
    static TraceState state;
    return state;
}

// Owns the file and the libpng structures, so that each return from WritePng releases what was
// opened so far. Copying is disabled because two owners would close the same file twice.
struct PngWriter
{
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter()
    {
        if (png != nullptr)
        {
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        }
        if (file != nullptr)
        {
            std::fclose(file);
        }
    }
};

// Expects at least width * height * 4 bytes, in rows without padding. A failure after the file is
// opened can leave an incomplete file at the path.
bool WritePng(const char* path, const std::vector<std::uint8_t>& pixels, const int width, const int height)
{
    PngWriter writer;
    writer.file = std::fopen(path, "wb");
    if (writer.file == nullptr)
    {
        return false;
    }
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer.png == nullptr)
    {
        return false;
    }
    writer.info = png_create_info_struct(writer.png);
    if (writer.info == nullptr)
    {
        return false;
    }
    // libpng reports an error by jumping back here with a nonzero value, so a failure in any call
    // below ends in this return.
    if (setjmp(png_jmpbuf(writer.png)) != 0)
    {
        return false;
    }
    png_init_io(writer.png, writer.file);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png, writer.info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
    {
        png_write_row(writer.png, pixels.data() + static_cast<std::size_t>(row) * rowBytes);
    }
    png_write_end(writer.png, nullptr);
    return true;
}

} // namespace

namespace draw_test
{

void ResetTrace()
{
    TraceState& state = State();
    state.events.clear();
    // Reserved up front, so recording up to the capacity does not reallocate. The show hook is not
    // cleared here or in StopTrace.
    state.events.reserve(TRACE_CAPACITY);
    state.dropped = 0;
    state.failing = DRAW_NONE;
    state.recording = true;
}

void StopTrace()
{
    TraceState& state = State();
    state.events.clear();
    state.events.shrink_to_fit();
    state.dropped = 0;
    state.failing = DRAW_NONE;
    state.recording = false;
}

bool IsTracing()
{
    return State().recording;
}

const std::vector<DrawEvent>& Trace()
{
    return State().events;
}

int DroppedEvents()
{
    return State().dropped;
}

void FailOperation(const DrawOperation operation)
{
    // Holds one operation at a time: a second call replaces the first, and the failure lasts until
    // it is changed or the trace is reset or stopped.
    State().failing = operation;
}

bool ShouldFail(const DrawOperation operation)
{
    // The first test is needed because DRAW_NONE is also the resting value of the failing
    // operation and would otherwise match it.
    return operation != DRAW_NONE && State().failing == operation;
}

void Record(const DrawEvent& event)
{
    TraceState& state = State();
    if (!state.recording)
    {
        return;
    }
    // The earliest 8192 events are kept; the next one only raises the dropped count to 1.
    if (state.events.size() >= TRACE_CAPACITY)
    {
        ++state.dropped;
        return;
    }
    state.events.push_back(event);
}

std::size_t CachedMeshCount()
{
    return GlRenderer::Get().CachedMeshCount();
}

bool HasContext()
{
    return GlRenderer::Get().EnsureContext();
}

bool ReadFrameBuffer(const Camera* camera, std::vector<std::uint8_t>* pixels, int* width, int* height)
{
    return GlRenderer::Get().ReadFrameBuffer(camera, pixels, width, height);
}

bool SaveScreenshot(const Camera* camera, const char* path)
{
    if (path == nullptr)
    {
        return false;
    }
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!ReadFrameBuffer(camera, &pixels, &width, &height))
    {
        return false;
    }
    return WritePng(path, pixels, width, height);
}

void SetShowHook(std::function<void(const Camera*)> hook)
{
    State().showHook = std::move(hook);
}

void RunShowHook(const Camera* camera)
{
    // A copy: the hook may clear itself.
    const std::function<void(const Camera*)> hook = State().showHook;
    // Calling an empty std::function would throw, so no hook means nothing runs.
    if (hook)
    {
        hook(camera);
    }
}

} // namespace draw_test
