// Rasters on the GPU: textures uploaded from their pixels, camera textures drawn into as render
// targets, and the frame buffer read back.
#include "GlRenderer.h"

#include "Camera.h"
#include "Raster.h"
#include "Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

// Finds the raster's entry and gives it one on first use. The handle is the slot plus one, so 0
// can mean no entry yet: the first raster gets slot 0 and handle 1. No GL object is made here.
GlRenderer::RasterTarget* GlRenderer::TargetOf(Raster* raster)
{
    if (raster == nullptr)
    {
        return nullptr;
    }
    if (raster->gpuHandle == 0)
    {
        std::size_t slot = 0;
        // Takes the first free slot before growing the table: with slots 0 and 2 in use, the next
        // raster gets slot 1 and handle 2.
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
    // A handle beyond the table gives null instead of an entry out of range.
    return slot < targets.size() ? &targets[slot] : nullptr;
}

// The const is cast away because a first lookup writes the new handle into the raster.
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
    // Clearing the handle first makes a second release return early, and a later use of the raster
    // starts with a new slot.
    raster->gpuHandle = 0;
    if (slot >= targets.size())
    {
        return;
    }
    RasterTarget& target = targets[slot];
    // GL names mean something only in their own context, so they are deleted only while it is
    // current; otherwise they are just forgotten. Names still 0 are ignored by the delete calls.
    if (context != nullptr && SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(context))
    {
        glDeleteTextures(1, &target.texture);
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(1, &target.depth);
    }
    // The default entry is not in use, which lets TargetOf hand the slot to another raster.
    target = RasterTarget{};
}

// Directs drawing to the raster: a camera texture gets its own frame buffer, any other raster
// means the window. It also sets flipY, which BeginCamera needs for its view projection, so the
// bind has to come before that matrix is built.
bool GlRenderer::BindRenderTarget(Raster* raster)
{
    flipY = false;
    targetWidth = raster != nullptr ? raster->width : 0;
    targetHeight = raster != nullptr ? raster->height : 0;
    // A null raster also binds the window's frame buffer, with an empty viewport, but reports
    // false.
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
        // Names are made once and kept over a resize; only the storage behind them is defined
        // again.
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
        // Null pixels allocate the image with undefined contents, so it holds nothing useful until
        // a clear or a draw.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, raster->width, raster->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // GL's default minify filter expects mipmaps, and this texture has none; without this
        // change it would be incomplete for sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The entry mirrors the parameters just set, because BindTexture compares against it to
        // decide which calls it can skip.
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

// Makes the raster's image current for sampling, uploading it first if the GPU copy is out of
// date. False means there is no image to sample.
bool GlRenderer::BindTexture(const Raster* raster, const int filterMode, const bool clampEdges)
{
    if (raster == nullptr)
    {
        return false;
    }
    // Widening the width first keeps the product out of int arithmetic. At four bytes a pixel, 64
    // by 32 needs 8192 bytes.
    const std::size_t pixelBytes = static_cast<std::size_t>(raster->width) * raster->height * 4;
    const bool renderTarget = raster->type == RASTER_TYPE_CAMERA_TEXTURE;
    if (!renderTarget && (raster->width < 1 || raster->height < 1))
    {
        return false;
    }
    RasterTarget* target = TargetOf(raster);
    if (target == nullptr)
    {
        return false;
    }
    // A new pixelVersion or a new size makes the copy stale. While it is current the raster's
    // pixels are not looked at, so they may already have been given up.
    const bool current = target->uploaded && target->uploadedVersion == raster->pixelVersion &&
                         target->width == raster->width && target->height == raster->height;
    if (renderTarget)
    {
        // Never rendered yet: nothing to show.
        if (target->texture == 0)
        {
            return false;
        }
    }
    else if (!current)
    {
        // GL reads the full image size from the pointer, so a shorter pixel array would be read
        // past its end.
        if (raster->pixels.size() < pixelBytes)
        {
            return false;
        }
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
        // -1 matches neither 0 nor 1, so the wrap mode is certain to be set below after an upload.
        target->clampedEdges = -1;
        // glTexImage2D has copied the pixels by the time it returns. Swapping with an empty vector
        // frees the memory, where clear would keep the capacity.
        if (raster->pixelsOnlyForUpload)
        {
            // The GPU's copy is the only one needed from now on. The draws hand their rasters on as
            // const, but a file's texture gives its pixels to the drawing layer.
            std::vector<std::uint8_t>().swap(const_cast<Raster*>(raster)->pixels);
        }
    }
    glBindTexture(GL_TEXTURE_2D, target->texture);
    // A render target always clamps: its edges are the view's edges.
    const int clamped = clampEdges || renderTarget ? 1 : 0;
    // Wrap and filter belong to the texture object, so they are set only when this draw wants
    // something other than the last one did.
    if (target->clampedEdges != clamped)
    {
        const GLint wrap = clamped != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        target->clampedEdges = clamped;
    }
    // Any mode other than FILTER_NEAREST counts as linear.
    const int wanted = filterMode == FILTER_NEAREST ? FILTER_NEAREST : FILTER_LINEAR;
    if (target->filterMode != wanted)
    {
        const GLint filter = wanted == FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
        // A render target has no smaller copies: minifying through them would sample nothing.
        const GLint minifyFilter = renderTarget               ? filter
                                   : wanted == FILTER_NEAREST ? GL_NEAREST_MIPMAP_NEAREST
                                                              : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minifyFilter);
        // Magnifying never uses the smaller copies, so it takes the plain filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        target->filterMode = wanted;
    }
    return true;
}

// Reads the camera's image as RGBA bytes, top row first. Every failure returns before the outputs
// are written, so the caller's values then stay as they were.
bool GlRenderer::ReadFrameBuffer(const Camera* readCamera, std::vector<std::uint8_t>* pixels, int* width,
                                 int* height)
{
    if (pixels == nullptr || width == nullptr || height == nullptr || readCamera == nullptr ||
        readCamera->frameBuffer == nullptr || !EnsureContext())
    {
        return false;
    }
    // A clear still waiting for this camera is carried out first, so the image read includes it.
    ApplyPendingClear(readCamera);
    const Raster* raster = readCamera->frameBuffer;
    int readWidth = raster->width;
    int readHeight = raster->height;
    const bool renderTarget = raster->type == RASTER_TYPE_CAMERA_TEXTURE;
    if (renderTarget)
    {
        const RasterTarget* target = TargetOf(raster);
        // Frame buffer 0 means the camera texture has not been drawn into, so there is nothing to
        // read.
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
        // The window can be smaller than the raster, and pixels outside it are undefined. A 1280
        // by 720 raster on a 1024 by 768 drawable reads 1024 by 720.
        readWidth = std::min(readWidth, drawableWidth);
        readHeight = std::min(readHeight, drawableHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // The back buffer holds the frame drawn but not yet presented, so a read belongs before
        // the swap.
        glReadBuffer(GL_BACK);
    }
    if (readWidth < 1 || readHeight < 1)
    {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(readWidth) * 4;
    pixels->resize(rowBytes * static_cast<std::size_t>(readHeight));
    // Rows are written without padding, which matches the rowBytes used to size and flip the
    // image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, readWidth, readHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!renderTarget)
    {
        // The window's row 0 is its bottom; render targets are already drawn top row first.
        for (int row = 0; row < readHeight / 2; ++row)
        {
            // Rows swap in pairs from the outside in. With five rows, 0 swaps with 4 and 1 with 3,
            // while row 2 stays in place.
            std::uint8_t* top = pixels->data() + static_cast<std::size_t>(row) * rowBytes;
            std::uint8_t* bottom = pixels->data() + static_cast<std::size_t>(readHeight - 1 - row) * rowBytes;
            std::swap_ranges(top, top + rowBytes, bottom);
        }
    }
    *width = readWidth;
    *height = readHeight;
    return true;
}
