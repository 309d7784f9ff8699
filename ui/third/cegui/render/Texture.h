#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class Renderer;

/// A texture of the renderer, in the slot order of the engine's implementation (operations
/// marked "added" are the client's own).
class Texture
{
public:
    /// Pixel layouts `loadFromMemory` takes.
    enum PixelFormat
    {
        PF_RGB,
        PF_RGBA
    };
    /// The texel layout of glyph uploads: 16 bits per texel, byte 0 luminance, byte 1 alpha.
    static constexpr uint GLYPH_FORMAT_LUMINANCE_ALPHA = 1;

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The texture's actual size in texels.
    virtual const Size& getSize() const = 0;
    /// Added: sets the size (meaningful for animation textures only).
    virtual void setSize(const Size& size) = 0;
    /// The image's size before any padding.
    virtual const Size& getOriginalDataSize() const = 0;
    /// 1 / size per axis: pixels times this give texture coordinates.
    virtual const Vector2& getTexelScaling() const = 0;
    /// Loads an image file of a resource group; `hitTest` keeps a mask for transparency tests.
    virtual void loadFromFile(const String& filename, const String& resourceGroup,
                              bool hitTest) = 0;
    /// Added: loads the image at a URL.
    virtual void loadFromUrl(const String& url) = 0;
    virtual void loadFromMemory(const void* buffer, const Size& bufferSize,
                                PixelFormat pixelFormat) = 0;
    /// Added: copies width x height glyph texels (`format` 1: luminance-alpha) to (x, y);
    /// false when refused.
    virtual bool drawGlyph(const void* texels, uint x, uint y, uint width, uint height,
                           uint format) = 0;
    virtual void saveToMemory(void* buffer) = 0;
    /// Added: the blend flag and alpha-test level of the texture's draws.
    virtual void setBlendValues(bool flag, uint level) = 0;
    /// Added: whether the pixel (x, y) lets the mouse through.
    virtual bool isTransparent(float x, float y) const = 0;
    /// Added: an estimate of the bytes the texture holds.
    virtual size_t getMemorySize() const = 0;
    /// Added: the engine texture id (-1: none).
    virtual void setTextureId(int id) = 0;
    virtual int getTextureId() const = 0;
    /// Scripts that hold the texture find it dead.
    virtual ~Texture();
    /// Added: makes sure the engine texture exists (after a device loss or on first use).
    virtual void restore(Renderer* renderer) = 0;
};
} // namespace CEGUI
