#include "GlRenderer.h"

#include "Atomic.h"
#include "Camera.h"
#include "Clump.h"
#include "DrawTrace.h"
#include "EngineLifecycle.h"
#include "Frame.h"
#include "Geometry.h"
#include "GlShaders.h"
#include "Light.h"
#include "Material.h"
#include "ParticleTank.h"
#include "Raster.h"
#include "RenderState.h"
#include "RenderStateValues.h"
#include "Skin.h"
#include "Texture.h"
#include "World.h"
#include "platform/engine/Animation.h"
#include "platform/win/Win32.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{

struct MeshVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float texCoord[2] = {0.0f, 0.0f};
    std::uint8_t bones[4] = {0, 0, 0, 0};
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

enum AttributeLocation
{
    ATTRIBUTE_POSITION = 0,
    ATTRIBUTE_NORMAL = 1,
    ATTRIBUTE_TEXCOORD = 2,
    ATTRIBUTE_COLOR = 3,
    ATTRIBUTE_BONES = 4,
    ATTRIBUTE_WEIGHTS = 5
};

const void* ByteOffset(const std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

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

// The engine matrix as the shader's three columns: x, y and z parts of right, up, at and position.
void MatrixColumns(const Matrix& matrix, float* out)
{
    const V3d* rows[4] = {&matrix.right, &matrix.up, &matrix.at, &matrix.pos};
    for (int row = 0; row < 4; ++row)
    {
        out[0 + row] = rows[row]->x;
        out[4 + row] = rows[row]->y;
        out[8 + row] = rows[row]->z;
    }
}

GLuint CompileShader(const GLenum type, const char* head, const char* source)
{
    const GLuint shader = glCreateShader(type);
    const char* sources[2] = {head, source};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        SDL_Log("drawing: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* vertexHead, const char* vertexSource, const char* fragmentHead,
                   const char* fragmentSource)
{
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexHead, vertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentHead, fragmentSource);
    if (vertex == 0 || fragment == 0)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        SDL_Log("drawing: program does not link: %s", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

float RowLength(const V3d& row)
{
    return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
}

// How far the matrix can move two points apart, at most, per unit of their distance: the longest row
// when the rows are square to each other (turns and scales), else the rows' combined length.
float LinearReach(const Matrix& matrix)
{
    const V3d* rows[3] = {&matrix.right, &matrix.up, &matrix.at};
    float lengths[3] = {};
    for (int row = 0; row < 3; ++row)
    {
        lengths[row] = RowLength(*rows[row]);
    }
    bool square = true;
    for (int a = 0; a < 3; ++a)
    {
        const int b = (a + 1) % 3;
        const float dot = rows[a]->x * rows[b]->x + rows[a]->y * rows[b]->y + rows[a]->z * rows[b]->z;
        if (!(std::fabs(dot) <= 1.0e-4f * lengths[a] * lengths[b]))
        {
            square = false;
        }
    }
    if (square)
    {
        return std::max({lengths[0], lengths[1], lengths[2]}) * 1.001f;
    }
    return std::sqrt(lengths[0] * lengths[0] + lengths[1] * lengths[1] + lengths[2] * lengths[2]);
}

bool IsFinitePoint(const V3d& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// A mesh whose bounding sphere lies wholly outside the camera's view costs nothing to skip, which
// matters most in the narrow mirror views. A skinned mesh may reach beyond its bind pose, so its
// sphere is taken twice as large; a sphere never computed (radius 0), or one that a corner at NaN or
// infinity spoilt, proves nothing and is never culled.
bool IsOutsideView(const Camera* camera, const Geometry* geometry, const Matrix& model, const bool skinned)
{
    const Sphere& bounds = geometry->boundingSphere;
    if (!(bounds.radius > 0.0f))
    {
        return false;
    }
    Sphere placed;
    V3dTransformPoint(&placed.center, &bounds.center, &model);
    const float scale = std::max({RowLength(model.right), RowLength(model.up), RowLength(model.at)});
    placed.radius = bounds.radius * scale * (skinned ? 2.0f : 1.0f);
    if (!IsFinitePoint(placed.center) || !std::isfinite(placed.radius))
    {
        return false;
    }
    return CameraFrustumTestSphere(camera, &placed) == FRUSTUM_OUTSIDE;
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

// A cell of a grid of `cells` along one axis from a float a geometry gave, which may be anything at
// all (NaN, infinite, far outside): clamped while still a float, so the cast always fits.
int CellOf(const float position, const int cells)
{
    if (!(position >= 0.0f))
    {
        return 0;
    }
    if (!(position < static_cast<float>(cells)))
    {
        return cells - 1;
    }
    return static_cast<int>(position);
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

bool GlRenderer::CreatePrograms()
{
    flatProgram = LinkProgram("", FLAT_VERTEX_SHADER, FRAGMENT_HEADS[2], TEXTURED_FRAGMENT_SHADER);
    if (flatProgram == 0)
    {
        return false;
    }
    for (int variant = 0; variant < MESH_VARIANTS; ++variant)
    {
        const GLuint program = LinkProgram(MESH_VERTEX_HEADS[variant / 2], MESH_VERTEX_SHADER,
                                           FRAGMENT_HEADS[variant % 2], TEXTURED_FRAGMENT_SHADER);
        if (program == 0)
        {
            return false;
        }
        meshPrograms[variant] = program;
        MeshUniforms& uniforms = meshUniforms[variant];
        uniforms.viewProjection = glGetUniformLocation(program, "uViewProjection");
        uniforms.model = glGetUniformLocation(program, "uModel");
        uniforms.bones = glGetUniformLocation(program, "uBones");
        uniforms.ambient = glGetUniformLocation(program, "uAmbient");
        uniforms.lightCount = glGetUniformLocation(program, "uLightCount");
        uniforms.lightDirection = glGetUniformLocation(program, "uLightDirection");
        uniforms.lightColor = glGetUniformLocation(program, "uLightColor");
        uniforms.materialColor = glGetUniformLocation(program, "uMaterialColor");
        uniforms.textured = glGetUniformLocation(program, "uTextured");
        uniforms.texture = glGetUniformLocation(program, "uTexture");
        glUseProgram(program);
        glUniform1i(uniforms.texture, 0);
    }
    flatUniforms.viewProjection = glGetUniformLocation(flatProgram, "uViewProjection");
    flatUniforms.textured = glGetUniformLocation(flatProgram, "uTextured");
    flatUniforms.texture = glGetUniformLocation(flatProgram, "uTexture");
    glUseProgram(flatProgram);
    glUniform1i(flatUniforms.texture, 0);

    glGenVertexArrays(1, &flatVertexArray);
    glGenBuffers(1, &flatVertexBuffer);
    glBindVertexArray(flatVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FLAT_CAPACITY * sizeof(FlatVertex)), nullptr,
                 GL_STREAM_DRAW);
    flatOffset = 0;
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    glVertexAttribPointer(ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          ByteOffset(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(ATTRIBUTE_COLOR);
    glVertexAttribPointer(ATTRIBUTE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex),
                          ByteOffset(offsetof(FlatVertex, color)));
    glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          ByteOffset(offsetof(FlatVertex, u)));
    glBindVertexArray(0);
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
    for (unsigned int& program : meshPrograms)
    {
        program = 0;
    }
    flatProgram = 0;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    context = nullptr;
    window = nullptr;
}

GlRenderer::RasterTarget* GlRenderer::TargetOf(Raster* raster)
{
    if (raster == nullptr)
    {
        return nullptr;
    }
    if (raster->gpuHandle == 0)
    {
        std::size_t slot = 0;
        while (slot < targets.size() && targets[slot].inUse)
        {
            ++slot;
        }
        if (slot == targets.size())
        {
            targets.emplace_back();
        }
        targets[slot] = RasterTarget{};
        targets[slot].inUse = true;
        raster->gpuHandle = static_cast<std::uint32_t>(slot + 1);
    }
    const std::size_t slot = raster->gpuHandle - 1;
    return slot < targets.size() ? &targets[slot] : nullptr;
}

GlRenderer::RasterTarget* GlRenderer::TargetOf(const Raster* raster)
{
    return TargetOf(const_cast<Raster*>(raster));
}

void GlRenderer::ReleaseRaster(Raster* raster)
{
    if (raster == nullptr || raster->gpuHandle == 0)
    {
        return;
    }
    const std::size_t slot = raster->gpuHandle - 1;
    raster->gpuHandle = 0;
    if (slot >= targets.size())
    {
        return;
    }
    RasterTarget& target = targets[slot];
    if (context != nullptr && SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(context))
    {
        glDeleteTextures(1, &target.texture);
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(1, &target.depth);
    }
    target = RasterTarget{};
}

void GlRenderer::ReleaseGeometry(const Geometry* geometry)
{
    // A later geometry may be made at the same address; it must not find this one's buffers.
    const auto found = meshes.find(geometry);
    if (found == meshes.end())
    {
        return;
    }
    Mesh& mesh = found->second;
    if (context != nullptr && SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(context))
    {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    meshes.erase(found);
}

bool GlRenderer::BindRenderTarget(Raster* raster)
{
    flipY = false;
    targetWidth = raster != nullptr ? raster->width : 0;
    targetHeight = raster != nullptr ? raster->height : 0;
    if (raster == nullptr || raster->type != RASTER_TYPE_CAMERA_TEXTURE)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, targetWidth, targetHeight);
        return raster != nullptr;
    }
    RasterTarget* target = TargetOf(raster);
    if (target == nullptr || raster->width < 1 || raster->height < 1)
    {
        return false;
    }
    // A render target follows its raster's size (a resize drops the old image).
    if (target->framebuffer == 0 || target->width != raster->width || target->height != raster->height)
    {
        if (target->texture == 0)
        {
            glGenTextures(1, &target->texture);
        }
        if (target->depth == 0)
        {
            glGenRenderbuffers(1, &target->depth);
        }
        if (target->framebuffer == 0)
        {
            glGenFramebuffers(1, &target->framebuffer);
        }
        glBindTexture(GL_TEXTURE_2D, target->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, raster->width, raster->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        target->clampedEdges = 1;
        glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, raster->width, raster->height);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth);
        target->width = raster->width;
        target->height = raster->height;
        target->filterMode = FILTER_LINEAR;
        target->uploaded = true;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glViewport(0, 0, raster->width, raster->height);
    // A texture samples row 0 as v = 0, the top, so render targets are drawn upside down.
    flipY = true;
    return true;
}

bool GlRenderer::BindTexture(const Raster* raster, const int filterMode, const bool clampEdges)
{
    if (raster == nullptr)
    {
        return false;
    }
    const std::size_t pixelBytes = static_cast<std::size_t>(raster->width) * raster->height * 4;
    const bool renderTarget = raster->type == RASTER_TYPE_CAMERA_TEXTURE;
    if (!renderTarget && (raster->width < 1 || raster->height < 1 || raster->pixels.size() < pixelBytes))
    {
        return false;
    }
    RasterTarget* target = TargetOf(raster);
    if (target == nullptr)
    {
        return false;
    }
    if (renderTarget)
    {
        // Never rendered yet: nothing to show.
        if (target->texture == 0)
        {
            return false;
        }
    }
    else if (!target->uploaded || target->uploadedVersion != raster->pixelVersion ||
             target->width != raster->width || target->height != raster->height)
    {
        if (target->texture == 0)
        {
            glGenTextures(1, &target->texture);
        }
        glBindTexture(GL_TEXTURE_2D, target->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows top first: row 0 is v = 0, the top of the image.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, raster->width, raster->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     raster->pixels.data());
        // Distant world surfaces sample smaller copies instead of shimmering.
        glGenerateMipmap(GL_TEXTURE_2D);
        target->uploaded = true;
        target->uploadedVersion = raster->pixelVersion;
        target->width = raster->width;
        target->height = raster->height;
        target->filterMode = 0;
        target->clampedEdges = -1;
    }
    glBindTexture(GL_TEXTURE_2D, target->texture);
    // A render target always clamps: its edges are the view's edges.
    const int clamped = clampEdges || renderTarget ? 1 : 0;
    if (target->clampedEdges != clamped)
    {
        const GLint wrap = clamped != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        target->clampedEdges = clamped;
    }
    const int wanted = filterMode == FILTER_NEAREST ? FILTER_NEAREST : FILTER_LINEAR;
    if (target->filterMode != wanted)
    {
        const GLint filter = wanted == FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
        // A render target has no smaller copies: minifying through them would sample nothing.
        const GLint minifyFilter = renderTarget               ? filter
                                   : wanted == FILTER_NEAREST ? GL_NEAREST_MIPMAP_NEAREST
                                                              : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minifyFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        target->filterMode = wanted;
    }
    return true;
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
    UpdateFrustumPlanes();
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

void GlRenderer::DrawFlat(const unsigned int mode, const int vertexCount, const ViewProjection& matrix,
                          const Raster* raster, const int filterMode, const bool clampEdges)
{
    glUseProgram(flatProgram);
    glUniformMatrix4fv(flatUniforms.viewProjection, 1, GL_FALSE, matrix.m);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(flatUniforms.textured, BindTexture(raster, filterMode, clampEdges) ? 1 : 0);
    glBindVertexArray(flatVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer);
    // Each draw writes behind the previous one, so the GPU never waits on vertices still in use; a
    // full buffer is handed back to the driver and written from the start again.
    if (flatOffset + vertexCount > FLAT_CAPACITY)
    {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FLAT_CAPACITY * sizeof(FlatVertex)), nullptr,
                     GL_STREAM_DRAW);
        flatOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(flatOffset * sizeof(FlatVertex)),
                    static_cast<GLsizeiptr>(vertexCount * sizeof(FlatVertex)), flatVertices.data());
    glDrawArrays(mode, flatOffset, vertexCount);
    flatOffset += vertexCount;
    glBindVertexArray(0);
}

void GlRenderer::DrawIm2D(const int primitiveType, const Im2DVertex* vertices, const int vertexCount)
{
    if (context == nullptr || camera == nullptr || vertices == nullptr || targetWidth < 1 || targetHeight < 1)
    {
        return;
    }
    // 2D lies over everything drawn before it, so it neither tests nor writes depth.
    ApplyDepthStates(true);
    ApplyBlend(RenderStateCurrent(RENDERSTATE_SOURCE_BLEND),
               RenderStateCurrent(RENDERSTATE_DESTINATION_BLEND));
    const GLenum mode = primitiveType == PRIMITIVE_LINE_LIST ? GL_LINES : GL_TRIANGLES;
    const float scaleX = 2.0f / static_cast<float>(targetWidth);
    const float scaleY = 2.0f / static_cast<float>(targetHeight);
    const float sign = flipY ? -1.0f : 1.0f;
    int done = 0;
    while (done < vertexCount)
    {
        const int batch = std::min(vertexCount - done, FLAT_CAPACITY);
        for (int i = 0; i < batch; ++i)
        {
            const Im2DVertex& in = vertices[done + i];
            FlatVertex& out = flatVertices[static_cast<std::size_t>(i)];
            out.position[0] = in.x * scaleX - 1.0f;
            out.position[1] = sign * (1.0f - in.y * scaleY);
            out.position[2] = -1.0f;
            out.color[0] = static_cast<std::uint8_t>((in.color >> 16) & 0xff);
            out.color[1] = static_cast<std::uint8_t>((in.color >> 8) & 0xff);
            out.color[2] = static_cast<std::uint8_t>(in.color & 0xff);
            out.color[3] = static_cast<std::uint8_t>((in.color >> 24) & 0xff);
            out.u = in.u;
            out.v = in.v;
        }
        DrawFlat(mode, batch, identity, RenderStateGetTextureRaster(), FILTER_LINEAR, true);
        done += batch;
    }
}

void GlRenderer::DrawWorldGeometry(World* world)
{
    if (world == nullptr)
    {
        return;
    }
    // The world's lights, gathered once for the world and every clump drawn in it.
    litWorld = world;
    ambient[0] = ambient[1] = ambient[2] = 0.0f;
    lightCount = 0;
    for (const Light* light : world->lights)
    {
        if (light == nullptr)
        {
            continue;
        }
        if (light->type == LIGHT_AMBIENT)
        {
            ambient[0] += light->color.red;
            ambient[1] += light->color.green;
            ambient[2] += light->color.blue;
        }
        else if (light->type == LIGHT_DIRECTIONAL && lightCount < MAX_LIGHTS)
        {
            const V3d direction = LightGetDirection(light);
            float* outDirection = &lightDirections[3 * lightCount];
            float* outColor = &lightColors[3 * lightCount];
            outDirection[0] = direction.x;
            outDirection[1] = direction.y;
            outDirection[2] = direction.z;
            outColor[0] = light->color.red;
            outColor[1] = light->color.green;
            outColor[2] = light->color.blue;
            ++lightCount;
        }
    }
    if (context == nullptr || camera == nullptr)
    {
        return;
    }
    for (Geometry* geometry : world->geometries)
    {
        DrawMesh(nullptr, geometry);
    }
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

GlRenderer::Mesh* GlRenderer::MeshOf(Geometry* geometry)
{
    const int vertexCount = static_cast<int>(geometry->vertices.size());
    const int triangleCount = static_cast<int>(geometry->triangles.size());
    if (vertexCount == 0 || triangleCount == 0)
    {
        return nullptr;
    }
    Mesh& mesh = meshes[geometry];
    if (mesh.vertexArray != 0 && mesh.version == geometry->version && mesh.vertexCount == vertexCount &&
        mesh.triangleCount == triangleCount && mesh.vertexData == geometry->vertices.data())
    {
        return &mesh;
    }
    if (mesh.vertexArray == 0)
    {
        glGenVertexArrays(1, &mesh.vertexArray);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
    }
    const bool hasNormals = geometry->normals.size() == geometry->vertices.size();
    const bool hasTexCoords =
        !geometry->texCoordSets.empty() && geometry->texCoordSets[0].size() == geometry->vertices.size();
    const Skin* skin = geometry->skin;
    const bool hasSkin = skin != nullptr && skin->boneIndices.size() == geometry->vertices.size() &&
                         skin->boneWeights.size() == geometry->vertices.size();

    // Bone boxes for the skin's culling; the weights must add up to one for the spheres to hold.
    mesh.boneBounds.clear();
    mesh.boneBoundsHold = hasSkin;
    mesh.skinWeights = hasSkin ? 1 : 0;
    std::vector<V3d> boneLow;
    std::vector<V3d> boneHigh;
    if (hasSkin)
    {
        boneLow.assign(static_cast<std::size_t>(MAX_BONES), V3d{});
        boneHigh.assign(static_cast<std::size_t>(MAX_BONES), V3d{});
        mesh.boneBounds.assign(static_cast<std::size_t>(MAX_BONES), MeshChunk{});
        for (MeshChunk& bounds : mesh.boneBounds)
        {
            bounds.radius = -1.0f;
        }
    }

    meshVertexScratch.resize(static_cast<std::size_t>(vertexCount) * sizeof(MeshVertex));
    auto* out = reinterpret_cast<MeshVertex*>(meshVertexScratch.data());
    for (int i = 0; i < vertexCount; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(i);
        MeshVertex vertex;
        const V3d& position = geometry->vertices[index];
        vertex.position[0] = position.x;
        vertex.position[1] = position.y;
        vertex.position[2] = position.z;
        if (hasNormals)
        {
            vertex.normal[0] = geometry->normals[index].x;
            vertex.normal[1] = geometry->normals[index].y;
            vertex.normal[2] = geometry->normals[index].z;
        }
        if (hasTexCoords)
        {
            vertex.texCoord[0] = geometry->texCoordSets[0][index].u;
            vertex.texCoord[1] = geometry->texCoordSets[0][index].v;
        }
        if (hasSkin)
        {
            for (int k = 0; k < SKIN_MAX_WEIGHTS; ++k)
            {
                const std::uint8_t bone = skin->boneIndices[index][static_cast<std::size_t>(k)];
                // A bone the shader cannot hold carries no weight.
                const bool usable = bone < MAX_BONES && bone < skin->boneCount;
                vertex.bones[k] = usable ? bone : 0;
                vertex.weights[k] = usable ? skin->boneWeights[index][static_cast<std::size_t>(k)] : 0.0f;
            }
            const float total = vertex.weights[0] + vertex.weights[1] + vertex.weights[2] + vertex.weights[3];
            if (!(std::fabs(total - 1.0f) <= 1.0e-4f))
            {
                mesh.boneBoundsHold = false;
            }
            for (int k = 0; k < SKIN_MAX_WEIGHTS; ++k)
            {
                if (vertex.weights[k] < 0.0f)
                {
                    mesh.boneBoundsHold = false;
                }
                if (vertex.weights[k] != 0.0f)
                {
                    mesh.skinWeights = std::max(mesh.skinWeights, k + 1);
                }
                if (!(vertex.weights[k] > 0.0f))
                {
                    continue;
                }
                const std::size_t bone = vertex.bones[k];
                MeshChunk& bounds = mesh.boneBounds[bone];
                if (bounds.radius < 0.0f)
                {
                    boneLow[bone] = position;
                    boneHigh[bone] = position;
                    bounds.radius = 0.0f;
                }
                V3d& l = boneLow[bone];
                V3d& h = boneHigh[bone];
                l = V3d{std::min(l.x, position.x), std::min(l.y, position.y), std::min(l.z, position.z)};
                h = V3d{std::max(h.x, position.x), std::max(h.y, position.y), std::max(h.z, position.z)};
            }
        }
        else
        {
            vertex.weights[0] = 1.0f;
        }
        std::memcpy(&out[i], &vertex, sizeof(MeshVertex));
    }

    for (std::size_t bone = 0; bone < mesh.boneBounds.size(); ++bone)
    {
        MeshChunk& bounds = mesh.boneBounds[bone];
        if (bounds.radius < 0.0f)
        {
            continue;
        }
        const V3d& l = boneLow[bone];
        const V3d& h = boneHigh[bone];
        bounds.center = V3d{(l.x + h.x) * 0.5f, (l.y + h.y) * 0.5f, (l.z + h.z) * 0.5f};
        const V3d half{(h.x - l.x) * 0.5f, (h.y - l.y) * 0.5f, (h.z - l.z) * 0.5f};
        bounds.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    }
    BuildRanges(geometry, &mesh);

    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshVertexScratch.size()), meshVertexScratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint32_t)), indexScratch.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    glVertexAttribPointer(ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(ATTRIBUTE_NORMAL);
    glVertexAttribPointer(ATTRIBUTE_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, texCoord)));
    glEnableVertexAttribArray(ATTRIBUTE_BONES);
    glVertexAttribIPointer(ATTRIBUTE_BONES, 4, GL_UNSIGNED_BYTE, sizeof(MeshVertex),
                           ByteOffset(offsetof(MeshVertex, bones)));
    glEnableVertexAttribArray(ATTRIBUTE_WEIGHTS);
    glVertexAttribPointer(ATTRIBUTE_WEIGHTS, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, weights)));
    glBindVertexArray(0);
    mesh.version = geometry->version;
    mesh.vertexCount = vertexCount;
    mesh.triangleCount = triangleCount;
    mesh.vertexData = geometry->vertices.data();
    return &mesh;
}

void GlRenderer::BuildRanges(const Geometry* geometry, Mesh* mesh)
{
    const int vertexCount = static_cast<int>(geometry->vertices.size());
    const int materialCount = static_cast<int>(geometry->materials.size());
    const std::size_t triangleTotal = geometry->triangles.size();
    mesh->ranges.clear();
    mesh->chunks.clear();
    mesh->chunkVisible.clear();

    // Which triangles draw at all, and the box around their corners; a corner at NaN or infinity says
    // nothing of where the rest lies.
    std::vector<int> slotOf(triangleTotal, -1);
    V3d low{0.0f, 0.0f, 0.0f};
    V3d high{0.0f, 0.0f, 0.0f};
    int usable = 0;
    bool boxStarted = false;
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        const Triangle& triangle = geometry->triangles[t];
        if (triangle.vertex[0] >= static_cast<std::uint32_t>(vertexCount) ||
            triangle.vertex[1] >= static_cast<std::uint32_t>(vertexCount) ||
            triangle.vertex[2] >= static_cast<std::uint32_t>(vertexCount))
        {
            continue;
        }
        const int own =
            static_cast<int>(triangle.material) < materialCount ? static_cast<int>(triangle.material) : -1;
        slotOf[t] = own + 1;
        for (const std::uint32_t corner : triangle.vertex)
        {
            const V3d& point = geometry->vertices[corner];
            if (!IsFinitePoint(point))
            {
                continue;
            }
            if (!boxStarted)
            {
                low = point;
                high = point;
                boxStarted = true;
            }
            low = V3d{std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
            high = V3d{std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
        }
        ++usable;
    }

    // A skinned mesh moves away from its bind pose, so only static geometry is split. The cells
    // are about square across the two widest sides of the box.
    int cells[3] = {1, 1, 1};
    const float extent[3] = {high.x - low.x, high.y - low.y, high.z - low.z};
    if (geometry->skin == nullptr && usable >= CHUNK_MIN_TRIANGLES)
    {
        const float widest = std::max({extent[0], extent[1], extent[2]});
        const float narrowest = std::min({extent[0], extent[1], extent[2]});
        const float middle = extent[0] + extent[1] + extent[2] - widest - narrowest;
        const float wanted = static_cast<float>(usable) / static_cast<float>(CHUNK_TRIANGLES);
        const float area = widest * std::max(middle, widest / static_cast<float>(CHUNK_MAX_PER_AXIS));
        const float cellSize = wanted > 1.0f ? std::sqrt(area / wanted) : 0.0f;
        if (cellSize > 0.0f)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // ceil(extent / size) cells, at least one and at most the limit.
                cells[axis] = 1 + CellOf(std::ceil(extent[axis] / cellSize) - 1.0f, CHUNK_MAX_PER_AXIS);
            }
        }
    }
    const int chunkCount = cells[0] * cells[1] * cells[2];

    // Each triangle goes to the chunk holding its centre.
    std::vector<int> chunkOf(triangleTotal, 0);
    if (chunkCount > 1)
    {
        const float lowAxis[3] = {low.x, low.y, low.z};
        for (std::size_t t = 0; t < triangleTotal; ++t)
        {
            if (slotOf[t] < 0)
            {
                continue;
            }
            const Triangle& triangle = geometry->triangles[t];
            const V3d& a = geometry->vertices[triangle.vertex[0]];
            const V3d& b = geometry->vertices[triangle.vertex[1]];
            const V3d& c = geometry->vertices[triangle.vertex[2]];
            const float centre[3] = {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f,
                                     (a.z + b.z + c.z) / 3.0f};
            int cell[3] = {0, 0, 0};
            for (int axis = 0; axis < 3; ++axis)
            {
                if (cells[axis] > 1 && extent[axis] > 0.0f)
                {
                    const float along = (centre[axis] - lowAxis[axis]) / extent[axis];
                    cell[axis] = CellOf(along * static_cast<float>(cells[axis]), cells[axis]);
                }
            }
            chunkOf[t] = (cell[2] * cells[1] + cell[1]) * cells[0] + cell[0];
        }
    }

    // Material by material (the order they always drew in), and each material chunk by chunk; the
    // triangles of one chunk keep their order.
    const int keyCount = (materialCount + 1) * chunkCount;
    std::vector<int> keyStart(static_cast<std::size_t>(keyCount) + 1, 0);
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        if (slotOf[t] >= 0)
        {
            const int keyIndex = slotOf[t] * chunkCount + chunkOf[t];
            ++keyStart[static_cast<std::size_t>(keyIndex) + 1];
        }
    }
    for (int key = 0; key < keyCount; ++key)
    {
        keyStart[static_cast<std::size_t>(key) + 1] += keyStart[static_cast<std::size_t>(key)];
    }
    indexScratch.assign(static_cast<std::size_t>(usable) * 3, 0);
    std::vector<int> next(keyStart.begin(), keyStart.end() - 1);
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        if (slotOf[t] < 0)
        {
            continue;
        }
        const int keyIndex = slotOf[t] * chunkCount + chunkOf[t];
        const auto key = static_cast<std::size_t>(keyIndex);
        const std::size_t at = static_cast<std::size_t>(next[key]++) * 3;
        const Triangle& triangle = geometry->triangles[t];
        indexScratch[at + 0] = triangle.vertex[0];
        indexScratch[at + 1] = triangle.vertex[1];
        indexScratch[at + 2] = triangle.vertex[2];
    }
    for (int key = 0; key < keyCount; ++key)
    {
        const int count =
            keyStart[static_cast<std::size_t>(key) + 1] - keyStart[static_cast<std::size_t>(key)];
        if (count < 1)
        {
            continue;
        }
        MaterialRange range;
        range.material = key / chunkCount - 1;
        range.chunk = chunkCount > 1 ? key % chunkCount : -1;
        range.first = keyStart[static_cast<std::size_t>(key)] * 3;
        range.count = count * 3;
        mesh->ranges.push_back(range);
    }
    if (chunkCount < 2)
    {
        return;
    }

    // Each chunk's sphere holds every corner of its triangles, so a chunk wholly outside the view
    // has nothing in it that would reach the screen.
    std::vector<V3d> chunkLow(static_cast<std::size_t>(chunkCount));
    std::vector<V3d> chunkHigh(static_cast<std::size_t>(chunkCount));
    std::vector<std::uint8_t> chunkUsed(static_cast<std::size_t>(chunkCount), 0);
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        if (slotOf[t] < 0)
        {
            continue;
        }
        const std::size_t chunk = static_cast<std::size_t>(chunkOf[t]);
        for (const std::uint32_t corner : geometry->triangles[t].vertex)
        {
            const V3d& point = geometry->vertices[corner];
            if (!IsFinitePoint(point))
            {
                continue;
            }
            if (chunkUsed[chunk] == 0)
            {
                chunkLow[chunk] = point;
                chunkHigh[chunk] = point;
                chunkUsed[chunk] = 1;
            }
            V3d& l = chunkLow[chunk];
            V3d& h = chunkHigh[chunk];
            l = V3d{std::min(l.x, point.x), std::min(l.y, point.y), std::min(l.z, point.z)};
            h = V3d{std::max(h.x, point.x), std::max(h.y, point.y), std::max(h.z, point.z)};
        }
    }
    mesh->chunks.resize(static_cast<std::size_t>(chunkCount));
    mesh->chunkVisible.assign(static_cast<std::size_t>(chunkCount), 1);
    for (std::size_t chunk = 0; chunk < mesh->chunks.size(); ++chunk)
    {
        const V3d& l = chunkLow[chunk];
        const V3d& h = chunkHigh[chunk];
        MeshChunk& out = mesh->chunks[chunk];
        out.center = V3d{(l.x + h.x) * 0.5f, (l.y + h.y) * 0.5f, (l.z + h.z) * 0.5f};
        const V3d half{(h.x - l.x) * 0.5f, (h.y - l.y) * 0.5f, (h.z - l.z) * 0.5f};
        out.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    }
}

void GlRenderer::UpdateFrustumPlanes()
{
    // The clip volume of the matrix the draws use: w + x >= 0, w - x >= 0, and so on for y and depth.
    const float* m = viewProjection.m;
    for (int plane = 0; plane < 6; ++plane)
    {
        const int row = plane / 2;
        const float sign = (plane % 2) == 0 ? 1.0f : -1.0f;
        float* out = frustumPlanes[plane];
        for (int k = 0; k < 4; ++k)
        {
            out[k] = m[k * 4 + 3] + sign * m[k * 4 + row];
        }
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        if (length > 0.0f)
        {
            for (int k = 0; k < 4; ++k)
            {
                out[k] /= length;
            }
        }
        else
        {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
        }
    }
}

void GlRenderer::LoadMeshUniforms(const int variant, const float* modelColumns, const int boneCount,
                                  const bool lit)
{
    const MeshUniforms& uniforms = meshUniforms[variant];
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniformMatrix3x4fv(uniforms.model, 1, GL_FALSE, modelColumns);
    if (boneCount > 0)
    {
        glUniformMatrix3x4fv(uniforms.bones, boneCount, GL_FALSE, boneColumns.data());
    }
    if (lit)
    {
        glUniform3fv(uniforms.ambient, 1, ambient);
        glUniform1i(uniforms.lightCount, lightCount);
        glUniform3fv(uniforms.lightDirection, MAX_LIGHTS, lightDirections);
        glUniform3fv(uniforms.lightColor, MAX_LIGHTS, lightColors);
    }
}

bool GlRenderer::SkinOutsideView(const Mesh& mesh, const Matrix& model, const int boneCount) const
{
    // Outside only when every bone's moved sphere lies beyond one and the same plane: a skinned
    // vertex is a weighted mean of its bones' moved copies, so it lies beyond that plane too.
    const float modelScale = LinearReach(model);
    float reach[6] = {};
    float slack = 0.0f;
    bool any = false;
    const int bones = std::min(boneCount, static_cast<int>(mesh.boneBounds.size()));
    for (int bone = 0; bone < bones; ++bone)
    {
        const MeshChunk& bounds = mesh.boneBounds[static_cast<std::size_t>(bone)];
        if (bounds.radius < 0.0f)
        {
            continue;
        }
        const Matrix& pose = boneMatrices[static_cast<std::size_t>(bone)];
        V3d posed;
        V3dTransformPoint(&posed, &bounds.center, &pose);
        V3d centre;
        V3dTransformPoint(&centre, &posed, &model);
        const float poseScale = LinearReach(pose);
        // Weights may add up to one only within 1e-4, which moves a vertex by that much of the
        // farthest bone's reach.
        slack = std::max(slack, (RowLength(posed) + bounds.radius * poseScale) * modelScale * 1.0e-4f);
        const float radius = bounds.radius * poseScale * modelScale * 1.001f + 0.01f;
        for (int plane = 0; plane < 6; ++plane)
        {
            const float* p = frustumPlanes[plane];
            const float distance = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] + radius;
            reach[plane] = any ? std::max(reach[plane], distance) : distance;
        }
        any = true;
    }
    if (!any)
    {
        return false;
    }
    for (const float distance : reach)
    {
        if (distance + slack < 0.0f)
        {
            return true;
        }
    }
    return false;
}

void GlRenderer::MarkVisibleChunks(Mesh* mesh, const Matrix& model)
{
    const float scale = LinearReach(model);
    for (std::size_t chunk = 0; chunk < mesh->chunks.size(); ++chunk)
    {
        const MeshChunk& bounds = mesh->chunks[chunk];
        V3d centre;
        V3dTransformPoint(&centre, &bounds.center, &model);
        // A little slack, so rounding never drops a chunk that touches the view's edge.
        const float radius = bounds.radius * scale * 1.001f + 0.01f;
        bool outside = false;
        for (const float* plane : frustumPlanes)
        {
            const float distance = plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3];
            if (distance < -radius)
            {
                outside = true;
                break;
            }
        }
        mesh->chunkVisible[chunk] = outside ? 0 : 1;
    }
}

void GlRenderer::DrawMesh(Atomic* atomic, Geometry* geometry)
{
    if (geometry == nullptr)
    {
        return;
    }
    Mesh* mesh = MeshOf(geometry);
    if (mesh == nullptr)
    {
        return;
    }
    // World geometry and the clumps in the world take its lights; anything else draws unlit.
    const bool lit = litWorld != nullptr &&
                     (atomic == nullptr || (atomic->clump != nullptr && atomic->clump->world == litWorld));

    Matrix model;
    bool skinned = false;
    if (atomic != nullptr)
    {
        Frame* placement = atomic->frame;
        const Skin* skin = geometry->skin;
        const AnimHierarchy* hierarchy = atomic->skinHierarchy;
        if (skin != nullptr && hierarchy != nullptr && skin->boneCount >= 1 && skin->boneCount <= MAX_BONES &&
            SkinAtomicComputeMatrices(atomic, boneMatrices.data()))
        {
            skinned = true;
            // The bones place the skin in the hierarchy's space; its frame places that in the world.
            if (hierarchy->parentFrame != nullptr)
            {
                placement = hierarchy->parentFrame;
            }
            for (int bone = 0; bone < skin->boneCount; ++bone)
            {
                MatrixColumns(boneMatrices[static_cast<std::size_t>(bone)],
                              &boneColumns[static_cast<std::size_t>(bone) * 12]);
            }
        }
        if (placement != nullptr)
        {
            model = *FrameGetLTM(placement);
        }
    }
    if (skinned && mesh->boneBoundsHold)
    {
        if (SkinOutsideView(*mesh, model, geometry->skin->boneCount))
        {
            return;
        }
    }
    else if (IsOutsideView(camera, geometry, model, skinned))
    {
        return;
    }
    float modelColumns[12] = {};
    MatrixColumns(model, modelColumns);

    // A skinned draw of a mesh uploaded without its skin (weights all zero) keeps the full blend.
    const int skinWeights = mesh->skinWeights > 0 ? mesh->skinWeights : SKIN_MAX_WEIGHTS;
    const int variant = 2 * ((skinned ? skinWeights : 0) + (lit ? SKIN_MAX_WEIGHTS + 1 : 0));
    const int boneCount = skinned ? geometry->skin->boneCount : 0;
    // Each material picks the textured or the untextured program; each gets this draw's matrices
    // and lights the first time it is used.
    bool loaded[2] = {false, false};
    int shownProgram = -1;
    glVertexAttrib4f(ATTRIBUTE_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
    ApplyDepthStates(false);
    ApplyBlend(RenderStateCurrent(RENDERSTATE_SOURCE_BLEND),
               RenderStateCurrent(RENDERSTATE_DESTINATION_BLEND));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(mesh->vertexArray);
    const bool modulate = (geometry->flags & GEOMETRY_MODULATE_MATERIAL_COLOR) != 0;
    if (!mesh->chunks.empty())
    {
        MarkVisibleChunks(mesh, model);
    }
    // Neighbouring visible ranges of one material go out as one draw.
    int drawFirst = 0;
    int drawCount = 0;
    int shownMaterial = -2;
    for (const MaterialRange& range : mesh->ranges)
    {
        if (range.chunk >= 0 && mesh->chunkVisible[static_cast<std::size_t>(range.chunk)] == 0)
        {
            continue;
        }
        if (range.material == shownMaterial && drawFirst + drawCount == range.first)
        {
            drawCount += range.count;
            continue;
        }
        if (drawCount > 0)
        {
            glDrawElements(GL_TRIANGLES, drawCount, GL_UNSIGNED_INT,
                           ByteOffset(static_cast<std::size_t>(drawFirst) * sizeof(std::uint32_t)));
        }
        drawFirst = range.first;
        drawCount = range.count;
        if (range.material == shownMaterial)
        {
            continue;
        }
        shownMaterial = range.material;
        const Material* material =
            range.material >= 0 ? geometry->materials[static_cast<std::size_t>(range.material)] : nullptr;
        RGBA color{255, 255, 255, 255};
        if (material != nullptr && modulate)
        {
            color = material->color;
        }
        const Texture* texture = material != nullptr ? material->texture : nullptr;
        const bool textured = texture != nullptr && BindTexture(texture->raster, texture->filterMode, false);
        const int program = variant + (textured ? 1 : 0);
        if (program != shownProgram)
        {
            glUseProgram(meshPrograms[program]);
            shownProgram = program;
            if (!loaded[textured ? 1 : 0])
            {
                LoadMeshUniforms(program, modelColumns, boneCount, lit);
                loaded[textured ? 1 : 0] = true;
            }
        }
        const MeshUniforms& uniforms = meshUniforms[program];
        glUniform4f(uniforms.materialColor, color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f,
                    color.alpha / 255.0f);
        glUniform1i(uniforms.textured, textured ? 1 : 0);
    }
    if (drawCount > 0)
    {
        glDrawElements(GL_TRIANGLES, drawCount, GL_UNSIGNED_INT,
                       ByteOffset(static_cast<std::size_t>(drawFirst) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawSprites(Atomic* atomic)
{
    const ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr)
    {
        return;
    }
    const int count = std::min({tank->activeParticles, tank->maxParticles, FLAT_CAPACITY / 6});
    if (count < 1)
    {
        return;
    }
    const bool ownPositions = (tank->dataFlags & TANK_DATA_POSITION) != 0 &&
                              tank->positions.size() >= static_cast<std::size_t>(count);
    const bool ownColors =
        (tank->dataFlags & TANK_DATA_COLOR) != 0 && tank->colors.size() >= static_cast<std::size_t>(count);
    const bool ownSizes =
        (tank->dataFlags & TANK_DATA_SIZE) != 0 && tank->sizes.size() >= static_cast<std::size_t>(count);
    Matrix placement;
    if (atomic->frame != nullptr)
    {
        placement = *FrameGetLTM(atomic->frame);
    }
    // The sprites face the camera: their corners lie along its right (screen-left) and up rows.
    const Matrix view = CameraGetWorldMatrix(camera);
    const TexCoords& topLeft = tank->constantTexCoords[0];
    const TexCoords& bottomRight = tank->constantTexCoords[1];
    const float cornerU[4] = {topLeft.u, bottomRight.u, bottomRight.u, topLeft.u};
    const float cornerV[4] = {topLeft.v, topLeft.v, bottomRight.v, bottomRight.v};
    // Screen-left is +right, so the screen's left edge goes along +right.
    const float cornerSide[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    const float cornerHeight[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < count; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(i);
        V3d local = ownPositions ? tank->positions[index] : V3d{};
        V3d centre;
        V3dTransformPoint(&centre, &local, &placement);
        const RGBA color = ownColors ? tank->colors[index] : tank->constantColor;
        const V2d size = ownSizes ? tank->sizes[index] : tank->constantSize;
        for (int k = 0; k < 6; ++k)
        {
            const int corner = order[k];
            const float side = cornerSide[corner] * size.x * 0.5f;
            const float height = cornerHeight[corner] * size.y * 0.5f;
            FlatVertex& out = flatVertices[index * 6 + static_cast<std::size_t>(k)];
            out.position[0] = centre.x + side * view.right.x + height * view.up.x;
            out.position[1] = centre.y + side * view.right.y + height * view.up.y;
            out.position[2] = centre.z + side * view.right.z + height * view.up.z;
            out.color[0] = color.red;
            out.color[1] = color.green;
            out.color[2] = color.blue;
            out.color[3] = tank->vertexAlpha || ownColors ? color.alpha : 255;
            out.u = cornerU[corner];
            out.v = cornerV[corner];
        }
    }
    ApplyDepthStates(false);
    ApplyBlend(tank->sourceBlend, tank->destinationBlend);
    const Material* material = tank->material;
    const Texture* texture = material != nullptr ? material->texture : nullptr;
    DrawFlat(GL_TRIANGLES, count * 6, viewProjection, texture != nullptr ? texture->raster : nullptr,
             texture != nullptr ? texture->filterMode : FILTER_LINEAR, true);
}

bool GlRenderer::ReadFrameBuffer(const Camera* readCamera, std::vector<std::uint8_t>* pixels, int* width,
                                 int* height)
{
    if (pixels == nullptr || width == nullptr || height == nullptr || readCamera == nullptr ||
        readCamera->frameBuffer == nullptr || !EnsureContext())
    {
        return false;
    }
    ApplyPendingClear(readCamera);
    const Raster* raster = readCamera->frameBuffer;
    int readWidth = raster->width;
    int readHeight = raster->height;
    const bool renderTarget = raster->type == RASTER_TYPE_CAMERA_TEXTURE;
    if (renderTarget)
    {
        const RasterTarget* target = TargetOf(raster);
        if (target == nullptr || target->framebuffer == 0)
        {
            return false;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
    }
    else
    {
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &drawableWidth, &drawableHeight);
        readWidth = std::min(readWidth, drawableWidth);
        readHeight = std::min(readHeight, drawableHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }
    if (readWidth < 1 || readHeight < 1)
    {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(readWidth) * 4;
    pixels->resize(rowBytes * static_cast<std::size_t>(readHeight));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, readWidth, readHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!renderTarget)
    {
        // The window's row 0 is its bottom; render targets are already drawn top row first.
        for (int row = 0; row < readHeight / 2; ++row)
        {
            std::uint8_t* top = pixels->data() + static_cast<std::size_t>(row) * rowBytes;
            std::uint8_t* bottom = pixels->data() + static_cast<std::size_t>(readHeight - 1 - row) * rowBytes;
            std::swap_ranges(top, top + rowBytes, bottom);
        }
    }
    *width = readWidth;
    *height = readHeight;
    return true;
}
