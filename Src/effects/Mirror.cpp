/*
 * Makes a reflection in two passes: an update renders the world through a mirrored camera into a
 * texture, and a later render draws the surface model with that texture, blended over the picture.
 * Init has to come first. It sets ready only once the engine objects exist and the surface has its
 * texture coordinates, texture and colour; until then update and render return at once.
 */
#include "effects/Mirror.h"

#include "effects/MirrorView.h"
#include "platform/engine/Engine.h"
#include "shell/ShellServices.h"

namespace
{

// The clump's first atomic is the surface; answering null ends the walk there.
Atomic* TakeMirrorAtomic(Atomic* atomic, void* mirrorAtomic)
{
    *static_cast<Atomic**>(mirrorAtomic) = atomic;
    return nullptr;
}

} // namespace

Mirror::Mirror(Clump* surfaceModel, World* reflectedWorld, Camera* viewerCamera, const std::uint8_t opacity,
               const MirrorAxis mirrorAxis)
    : axis(mirrorAxis), surface(surfaceModel), world(reflectedWorld), viewer(viewerCamera), alpha(opacity)
{
}

Mirror::~Mirror()
{
    // The surface's material gives its texture reference back with the clump.
    ClumpDestroy(surface);
    surface = nullptr;
    surfaceAtomic = nullptr;
    ReleaseCamera();
}

void Mirror::Init()
{
    // A failed try ends with the camera null again, so Init may be repeated after one. After a
    // success a second run would make new objects and lose the first set.
    if (ready || camera != nullptr)
    {
        return;
    }
    ClumpForAllAtomics(surface, TakeMirrorAtomic, &surfaceAtomic);
    Geometry* geometry = AtomicGetGeometry(surfaceAtomic);
    const int vertexCount = GeometryGetNumVertices(geometry);
    const V3d* vertices = GeometryGetVertices(geometry);
    Material* material = GeometryGetMaterial(geometry, 0);
    // Checked before any engine object is made, so this way out has nothing to release.
    if (vertexCount < 1 || vertices == nullptr || material == nullptr)
    {
        ShellPrintError("A reflection model is missing or has no surface; that mirror stays blank.");
        return;
    }
    if (world == nullptr || viewer == nullptr || !CreateCamera())
    {
        ShellPrintError("A mirror's camera could not be made; that mirror stays blank.");
        ReleaseCamera();
        return;
    }

    // The extents come before the texture coordinates, which divide by them; each update also uses
    // them for the size of the view.
    ComputeMirrorHalfExtents(vertices, vertexCount, &halfExtentX, &halfExtentY);
    GeometryLock(geometry, GEOMETRY_LOCK_TEXCOORDS);
    TexCoords* texCoords = GeometryGetTexCoords(geometry, 0);
    for (int i = 0; texCoords != nullptr && i < vertexCount; ++i)
    {
        texCoords[i] = ComputeMirrorTexCoords(axis, vertices[i], halfExtentX, halfExtentY);
    }
    GeometryUnlock(geometry);

    CameraSetFarClipPlane(camera, FAR_CLIP);
    MaterialSetTexture(material, texture);
    const RGBA color{255, 255, 255, alpha};
    MaterialSetColor(material, &color);
    // The opacity sits in the material colour's alpha, which counts only while the geometry
    // modulates by that colour.
    GeometrySetFlags(geometry,
                     GeometryGetFlags(geometry) | GEOMETRY_TEXTURED | GEOMETRY_MODULATE_MATERIAL_COLOR);
    ready = true;
}

bool Mirror::CreateCamera()
{
    // All five objects are made before any is checked, so on false some of them may exist and the
    // caller has to run ReleaseCamera.
    camera = CameraCreate();
    zRaster = RasterCreate(TEXTURE_SIZE, TEXTURE_SIZE, 0, RASTER_TYPE_ZBUFFER);
    textureRaster = RasterCreate(TEXTURE_SIZE, TEXTURE_SIZE, 0, RASTER_TYPE_CAMERA_TEXTURE);
    // Made now rather than at the first update, so the world never holds a camera without a frame.
    cameraFrame = FrameCreate();
    texture = TextureCreate(textureRaster);
    if (camera == nullptr || zRaster == nullptr || textureRaster == nullptr || cameraFrame == nullptr ||
        texture == nullptr)
    {
        return false;
    }
    CameraSetZRaster(camera, zRaster);
    CameraSetRaster(camera, textureRaster);
    CameraSetFrame(camera, cameraFrame);
    WorldAddCamera(world, camera);
    return true;
}

// Each step only for what exists, and the rasters last, once nothing points at them.
void Mirror::ReleaseCamera()
{
    TextureDestroy(texture);
    texture = nullptr;
    if (camera != nullptr)
    {
        WorldRemoveCamera(world, camera);
        CameraDestroy(camera);
        camera = nullptr;
    }
    FrameDestroy(cameraFrame);
    cameraFrame = nullptr;
    RasterDestroy(zRaster);
    zRaster = nullptr;
    RasterDestroy(textureRaster);
    textureRaster = nullptr;
    ready = false;
}

void Mirror::Update()
{
    if (!ready)
    {
        return;
    }
    Frame* viewerFrame = CameraGetFrame(viewer);
    Frame* surfaceFrame = ClumpGetFrame(surface);
    if (viewerFrame == nullptr || surfaceFrame == nullptr)
    {
        return;
    }
    const V3d viewerPosition = FrameGetLTM(viewerFrame)->pos;
    const V3d planePoint = FrameGetLTM(surfaceFrame)->pos;
    MirrorView view;
    // A viewer in the plane sees the mirror edge on; the texture keeps its last image.
    if (!ComputeMirrorView(axis, viewerPosition, planePoint, halfExtentX, halfExtentY, &view))
    {
        return;
    }
    FrameSetIdentity(cameraFrame);
    // Replacing resets the matrix's axes along with its position, so the three axes are written
    // after this call, not before.
    FrameTranslate(cameraFrame, &view.position, COMBINE_REPLACE);
    Matrix* pose = FrameGetMatrix(cameraFrame);
    pose->right = view.right;
    pose->up = view.up;
    pose->at = view.at;
    CameraSetViewWindow(camera, &view.viewWindow);
    CameraSetViewOffset(camera, &view.viewOffset);
    CameraSetNearClipPlane(camera, view.nearClip);

    // Clear alpha 0: where the world leaves the image empty the surface shows nothing.
    const RGBA clearColor{255, 255, 255, 0};
    CameraClear(camera, &clearColor, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
    // A begin that failed gets no matching end, so this leaves before both the world and the end
    // call.
    if (CameraBeginUpdate(camera) == nullptr)
    {
        return;
    }
    // Both depth states are set here, so the pass does not depend on what an earlier one left
    // behind.
    RenderStateSet(RENDERSTATE_Z_TEST, 1);
    RenderStateSet(RENDERSTATE_Z_WRITE, 1);
    WorldRender(world);
    CameraEndUpdate(camera);
}

void Mirror::Render()
{
    if (!ready)
    {
        return;
    }
    // The texture is weighted by its alpha and the screen by the rest. With an opacity of 128, an
    // opaque texel counts for 128/255, about half; a texel still at the clear alpha of 0 leaves
    // the screen as it was.
    RenderStateSet(RENDERSTATE_DESTINATION_BLEND, BLEND_INVERSE_SOURCE_ALPHA);
    RenderStateSet(RENDERSTATE_SOURCE_BLEND, BLEND_SOURCE_ALPHA);
    ClumpRender(surface);
}
