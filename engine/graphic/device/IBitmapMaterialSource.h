#pragma once

#include <cstdint>

class IMaterialSource;
class IRenderInterface;

/// What the device reads of a bitmap material ("SBitmapMaterial" and its
/// kinds) to bind it: the render target it is drawn from, the drawing of
/// that target's content, its pixel format and, for a texture ("STexture"),
/// the separate material that holds its alpha. Render thread only.
class IBitmapMaterialSource
{
public:
    /// The render target to sample in place of the material (borrowed): the current target of
    /// a double-buffered pair, a target the material holds, or the material itself; null for
    /// plain textures.
    virtual IMaterialSource* GetRenderSource() = 0;
    /// Draws the content of the render source through `renderInterface`; a drawing that changes
    /// state brackets itself with PushState and PopState.
    virtual void RenderContent(IRenderInterface* renderInterface) = 0;
    /// The engine pixel format (SOpenGLES2PixelFormat); 0 for the base class.
    virtual uint32_t GetPixelFormat() = 0;
    /// A texture's separate alpha material (borrowed), or null.
    virtual IMaterialSource* GetAlphaTexture() = 0;

protected:
    ~IBitmapMaterialSource() = default;
};
