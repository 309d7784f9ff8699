#pragma once

#include <cstdint>

class SGraphicObject;

/// What the device reads of an engine texture to upload it: a 2-D texture
/// (class "STexture"), a cube map ("SCubeMapTexture", a kind of STexture) or
/// a render target ("SRenderTargetTexture"). The textures are the material
/// family's classes; the device knows them only through this view and tells
/// the kinds apart by the class of GetTextureObject. Render thread only.
class ITextureSource
{
public:
    /// The engine object behind the view (borrowed): its class is the texture's kind, its name
    /// goes into log lines, and its load state and LoadOverlapped drive loading.
    virtual SGraphicObject* GetTextureObject() = 0;
    /// The texture's revision: the device uploads again when it differs from its own copy's.
    virtual uint32_t GetTextureFlags() = 0;
    /// The bytes of mip level `mip` with its width, height and byte count, or null when the
    /// level is absent (the outputs are then left as they were).
    virtual const void* GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                                   uint32_t* byteCount) = 0;
    /// Frees the CPU copy of the pixels once they are uploaded (unless told to keep it).
    virtual void ReleaseImageData() = 0;
    /// 1 when the pixels are loaded, no load is pending and at least one level is present; a
    /// render target answers 1.
    virtual int32_t HasImageData() = 0;
    /// Width and height of the top level in pixels.
    virtual uint32_t GetWidthInt() = 0;
    virtual uint32_t GetHeightInt() = 0;
    /// Number of mip levels.
    virtual uint32_t GetMipCount() = 0;
    /// The engine pixel format (SOpenGLES2PixelFormat).
    virtual uint32_t GetTextureSetting0() = 0;
    /// Address modes in s and t: 1 repeats, anything else clamps to the edge.
    virtual uint32_t GetTextureSetting1() = 0;
    virtual uint32_t GetTextureSetting2() = 0;
    /// Minifying and magnifying filters: 1 is nearest, anything else linear.
    virtual uint32_t GetTextureSetting4() = 0;
    virtual uint32_t GetTextureSetting5() = 0;
    /// A render target: nonzero when it wants a depth buffer; 0 for other kinds.
    virtual uint32_t GetHasDepth() = 0;
    /// A cube map: the bytes of level `mip` of face `face` (0..5: +x, -x, +y, -y, +z, -z) with its
    /// width, height and byte count, or null (outputs left as they were); null for other kinds.
    virtual const void* GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width,
                                       uint32_t* height, uint32_t* byteCount) = 0;

protected:
    ~ITextureSource() = default;
};
