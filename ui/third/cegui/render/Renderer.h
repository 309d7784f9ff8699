#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class GeometryBuffer;
class RenderingRoot;
class Texture;
class TextureTarget;

/// The renderer the toolkit draws through, in the slot order of the engine's implementation
/// (operations marked "added" are the client's own). The renderer owns what it creates.
class Renderer
{
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual RenderingRoot& getDefaultRenderingRoot() = 0;
    /// Added: edge length of the square glyph textures.
    virtual uint getFontTextureSize() const = 0;
    /// Added: a new empty glyph texture, owned by the renderer.
    virtual Texture& createFontTexture() = 0;
    /// Added: uploads one glyph's texels (luminance-alpha) at (x, y) of `texture`.
    virtual void drawToFontTexture(Texture& texture, const void* texels, uint x, uint y, uint width,
                                   uint height) = 0;
    virtual GeometryBuffer& createGeometryBuffer() = 0;
    /// A buffer the renderer did not create is left alone.
    virtual void destroyGeometryBuffer(const GeometryBuffer& buffer) = 0;
    virtual void destroyAllGeometryBuffers() = 0;
    virtual TextureTarget* createTextureTarget() = 0;
    virtual void destroyTextureTarget(TextureTarget* target) = 0;
    virtual void destroyAllTextureTargets() = 0;
    virtual Texture& createTexture() = 0;
    /// A texture loaded from an image file; `hitTest` keeps a mask for transparency tests.
    virtual Texture& createTexture(const String& filename, const String& resourceGroup,
                                   bool hitTest) = 0;
    /// Added: a texture that loads itself from `url`.
    virtual Texture& createTextureFromUrl(const String& url) = 0;
    virtual Texture& createTexture(const Size& size) = 0;
    /// Added: the texture of the engine animation `name`.
    virtual Texture& createAnimationTexture(const String& name) = 0;
    virtual void destroyTexture(Texture& texture) = 0;
    virtual void destroyAllTextures() = 0;
    virtual void beginRendering() = 0;
    virtual void endRendering() = 0;
    virtual void setDisplaySize(const Size& size) = 0;
    virtual const Size& getDisplaySize() const = 0;
    virtual const Vector2& getDisplayDPI() const = 0;
    virtual uint getMaxTextureSize() const = 0;
    virtual const String& getIdentifierString() const = 0;
    virtual ~Renderer() = default;
    /// Added: reserved; forwards a no-op to the engine.
    virtual void reservedSlot26() = 0;
};
} // namespace CEGUI
