// The renderer's life: its context on the engine's window, the camera in update with its clears
// and presents, the depth and blend states, and the hooks through which the engine's objects reach it.
// Programs, meshes, the world's chunks, 2D and sprites, and render targets have files of their own.
#include "GlRenderer.h"

#include "Atomic.h"
#include "Camera.h"
#include "DrawTrace.h"
#include "EngineLifecycle.h"
#include "Geometry.h"
#include "ParticleTank.h"
#include "Raster.h"
#include "RenderState.h"
#include "RenderStateValues.h"
#include "World.h"
#include "platform/win/Win32.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace
{

GLenum BlendFactor(const int blend)
{
    switch (blend)
    {
        case BLEND_ZERO:
            return GL_ZERO;
        case BLEND_ONE:
            return GL_ONE;
        case BLEND_SOURCE_COLOR:
            return GL_SRC_COLOR;
        case BLEND_INVERSE_SOURCE_COLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SOURCE_ALPHA:
            return GL_SRC_ALPHA;
        case BLEND_INVERSE_SOURCE_ALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BLEND_DESTINATION_ALPHA:
            return GL_DST_ALPHA;
        case BLEND_INVERSE_DESTINATION_ALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case BLEND_DESTINATION_COLOR:
            return GL_DST_COLOR;
        case BLEND_INVERSE_DESTINATION_COLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case BLEND_SOURCE_ALPHA_SATURATED:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

void ReleaseRasterHook(Raster* raster)
{
    // A raster that goes while it is the 2D texture state must not be sampled afterwards.
    if (raster != nullptr && RenderStateGetTextureRaster() == raster)
    {
        RenderStateSet(RENDERSTATE_TEXTURE_RASTER, nullptr);
    }
    GlRenderer::Get().ReleaseRaster(raster);
}

void ReleaseGeometryHook(Geometry* geometry)
{
    GlRenderer::Get().ReleaseGeometry(geometry);
}

void DrawWorldHook(World* world)
{
    DrawEvent event;
    event.operation = DRAW_WORLD_RENDER;
    event.object = world;
    event.succeeded = world != nullptr;
    draw_test::Record(event);
    GlRenderer::Get().DrawWorldGeometry(world);
}

Atomic* DefaultAtomicRender(Atomic* atomic)
{
    DrawEvent event;
    event.operation = DRAW_ATOMIC_RENDER;
    event.object = atomic;
    event.succeeded = atomic != nullptr;
    draw_test::Record(event);
    GlRenderer::Get().DrawAtomic(atomic);
    return atomic;
}

} // namespace

GlRenderer& GlRenderer::Get()
{
    static GlRenderer renderer;
    static const bool hooksInstalled = []
    {
        RasterSetReleaseHook(ReleaseRasterHook);
        GeometrySetReleaseHook(ReleaseGeometryHook);
        WorldSetRenderHook(DrawWorldHook);
        AtomicSetDefaultRenderCallBack(DefaultAtomicRender);
        return true;
    }();
    (void)hooksInstalled;
    return renderer;
}

bool GlRenderer::EnsureContext()
{
    void* display = EngineGetDisplay();
    void* native = display != nullptr ? win::GetNativeWindow(static_cast<win::HWND>(display)) : nullptr;
    if (contextTried && display == contextDisplay && native == window)
    {
        return context != nullptr;
    }
    if (context != nullptr)
    {
        // The engine moved to another window (or its window went): the old context goes with it.
        const bool oldWindowAlive =
            contextDisplay != nullptr &&
            win::GetNativeWindow(static_cast<win::HWND>(const_cast<void*>(contextDisplay))) == window;
        DestroyContext(oldWindowAlive);
    }
    contextTried = true;
    contextDisplay = display;
    window = native;
    if (native == nullptr)
    {
        return false;
    }
    const bool created = CreateContext(native);
    // Remembered either way, so a window without OpenGL is not asked again every frame.
    window = native;
    return created;
}

bool GlRenderer::HasContext() const
{
    return context != nullptr;
}

bool GlRenderer::CreateContext(void* native)
{
    auto* sdlWindow = static_cast<SDL_Window*>(native);
    if ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL) == 0)
    {
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext created = SDL_GL_CreateContext(sdlWindow);
    if (created == nullptr)
    {
        SDL_Log("drawing: no OpenGL 3.3 context: %s", SDL_GetError());
        return false;
    }
    context = created;
    // The game runs at the display's refresh where the display lets us wait for it.
    SDL_GL_SetSwapInterval(1);
    if (!CreatePrograms())
    {
        DestroyContext(true);
        return false;
    }
    flatVertices.resize(FLAT_CAPACITY);
    boneMatrices.resize(MAX_BONES);
    boneColumns.resize(static_cast<std::size_t>(MAX_BONES) * 12);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    return true;
}

void GlRenderer::DestroyContext(const bool windowAlive)
{
    if (context == nullptr)
    {
        return;
    }
    // GL objects die with their context; they are deleted one by one only while it can be current.
    const bool deleteObjects = windowAlive && SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window),
                                                                 static_cast<SDL_GLContext>(context)) == 0;
    for (auto& entry : meshes)
    {
        if (deleteObjects)
        {
            glDeleteVertexArrays(1, &entry.second.vertexArray);
            glDeleteBuffers(1, &entry.second.vertexBuffer);
            glDeleteBuffers(1, &entry.second.indexBuffer);
        }
    }
    meshes.clear();
    // Rasters keep their slots (their handles stay valid) and upload again into the next context.
    for (RasterTarget& target : targets)
    {
        if (deleteObjects)
        {
            glDeleteTextures(1, &target.texture);
            glDeleteFramebuffers(1, &target.framebuffer);
            glDeleteRenderbuffers(1, &target.depth);
        }
        const bool inUse = target.inUse;
        target = RasterTarget{};
        target.inUse = inUse;
    }
    if (deleteObjects)
    {
        glDeleteVertexArrays(1, &flatVertexArray);
        glDeleteBuffers(1, &flatVertexBuffer);
        for (const unsigned int program : meshPrograms)
        {
            glDeleteProgram(program);
        }
        glDeleteProgram(flatProgram);
    }
    flatVertexArray = 0;
    flatVertexBuffer = 0;
    for (int variant = 0; variant < MESH_VARIANTS; ++variant)
    {
        meshPrograms[variant] = 0;
        meshProgramTried[variant] = false;
    }
    flatProgram = 0;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    context = nullptr;
    window = nullptr;
}

void GlRenderer::Clear(const Camera* clearCamera, const RGBA& color, const int flags)
{
    if (!EnsureContext() || clearCamera == nullptr)
    {
        return;
    }
    if (camera != nullptr)
    {
        ClearNow(clearCamera, color, flags);
        return;
    }
    // Outside an update the clear waits for the camera's next begin (or show): a mirror whose update
    // then fails keeps its last image. An earlier clear whose update never came is dropped with it.
    pendingClear.camera = clearCamera;
    pendingClear.color = color;
    pendingClear.flags = flags;
}

void GlRenderer::ForgetCamera(const Camera* destroyed)
{
    if (pendingClear.camera == destroyed)
    {
        pendingClear = PendingClear{};
    }
}

void GlRenderer::ApplyPendingClear(const Camera* clearCamera)
{
    if (clearCamera == nullptr || pendingClear.camera != clearCamera)
    {
        return;
    }
    const PendingClear pending = pendingClear;
    pendingClear = PendingClear{};
    ClearNow(clearCamera, pending.color, pending.flags);
}

void GlRenderer::ClearNow(const Camera* clearCamera, const RGBA& color, const int flags)
{
    if (clearCamera->frameBuffer == nullptr)
    {
        return;
    }
    if (!BindRenderTarget(clearCamera->frameBuffer))
    {
        return;
    }
    GLbitfield mask = 0;
    if ((flags & 1) != 0)
    {
        glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & 2) != 0)
    {
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    // Back to the camera in update, if any, so a clear never disturbs its draws.
    if (camera != nullptr && camera != clearCamera)
    {
        BindRenderTarget(camera->frameBuffer);
    }
}

void GlRenderer::BeginCamera(const Camera* updateCamera)
{
    camera = updateCamera;
    litWorld = nullptr;
    if (!EnsureContext() || camera == nullptr)
    {
        return;
    }
    if (!BindRenderTarget(camera->frameBuffer))
    {
        camera = nullptr;
        return;
    }
    ApplyPendingClear(camera);
    viewProjection = CameraBuildViewProjection(camera, flipY);
    view.Set(viewProjection);
}

void GlRenderer::EndCamera()
{
    camera = nullptr;
    litWorld = nullptr;
    if (context == nullptr)
    {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Present(const Camera* shown)
{
    if (!EnsureContext())
    {
        return;
    }
    // A screen whose update did not begin still shows its clear colour.
    ApplyPendingClear(shown);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
}

void GlRenderer::ApplyDepthStates(const bool forceOff)
{
    if (forceOff || RenderStateCurrent(RENDERSTATE_Z_TEST) == 0)
    {
        glDisable(GL_DEPTH_TEST);
    }
    else
    {
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(!forceOff && RenderStateCurrent(RENDERSTATE_Z_WRITE) != 0 ? GL_TRUE : GL_FALSE);
}

void GlRenderer::ApplyBlend(const int sourceBlend, const int destinationBlend)
{
    glBlendFunc(BlendFactor(sourceBlend), BlendFactor(destinationBlend));
}

void GlRenderer::DrawAtomic(Atomic* atomic)
{
    if (atomic == nullptr || context == nullptr || camera == nullptr)
    {
        return;
    }
    if (ParticleTankAtomicGetTank(atomic) != nullptr)
    {
        DrawSprites(atomic);
        return;
    }
    if (atomic->geometry != nullptr)
    {
        DrawMesh(atomic, atomic->geometry);
    }
}
