#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/render/GlyphQuad.h"
#include "ui/third/cegui/render/Vertex.h"

namespace CEGUI
{
class Image;
class RenderEffect;
class Texture;

/// The geometry of one window, in the slot order of the engine's implementation (operations
/// marked "added" are the client's own). Vertices are appended as triangle lists; consecutive
/// vertices with the same active texture and grey flag form one run, a change starts another.
class GeometryBuffer
{
public:
    GeometryBuffer() = default;
    GeometryBuffer(const GeometryBuffer&) = delete;
    GeometryBuffer& operator=(const GeometryBuffer&) = delete;
    virtual ~GeometryBuffer() = default;

    /// Submits the buffer (sending changed transforms first).
    virtual void draw() = 0;
    /// The window's screen position.
    virtual void setTranslation(const Vector3& translation) = 0;
    /// Added.
    virtual const Vector3& getTranslation() const = 0;
    /// Degrees.
    virtual void setRotation(const Vector3& rotation) = 0;
    /// Pixels relative to the window.
    virtual void setPivot(const Vector3& pivot) = 0;
    /// Added: the window's transform rotation (degrees).
    virtual void setTransformRotation(const Vector3& rotation) = 0;
    /// Added: the window's transform pivot (pixels, relative to the window).
    virtual void setTransformPivot(const Vector3& pivot) = 0;
    /// The rectangle the content is clipped to, in target coordinates.
    virtual void setClippingRegion(const Rect& region) = 0;
    /// Added.
    virtual const Rect& getClippingRegion() const = 0;
    /// As `appendGeometry(&vertex, 1, false)`.
    virtual void appendVertex(const Vertex& vertex) = 0;
    /// Appends `count` vertices with the active texture; `grey` draws them desaturated.
    virtual void appendGeometry(const Vertex* vertices, uint count, bool grey) = 0;
    /// Added: one line from `start` to `end` (positions and colours).
    virtual void appendLine(const Vertex& start, const Vertex& end) = 0;
    /// The texture (or null, before lines) and grey flag of what is appended next.
    virtual void setActiveTexture(Texture* texture, bool grey) = 0;
    /// Drops vertices, texture, effects and image uses; afterwards no geometry.
    virtual void reset() = 0;
    /// Added: detaches the UI effects.
    virtual void clearEffects() = 0;
    virtual Texture* getActiveTexture() const = 0;
    virtual uint getVertexCount() const = 0;
    virtual uint getBatchCount() const = 0;
    /// Render effects of the stock toolkit (not used).
    virtual void setRenderEffect(RenderEffect* effect) = 0;
    virtual RenderEffect* getRenderEffect() = 0;
    virtual void setBlendMode(BlendMode mode) = 0;
    virtual BlendMode getBlendMode() const = 0;
    /// Added: reserved, does nothing.
    virtual void reservedSlot24() = 0;
    /// Added: the scaled translation of the window (the drawn origin).
    virtual void setTransformPosition(const Vector3& position) = 0;
    /// Added.
    virtual void setTransformScale(const Vector3& scale) = 0;
    /// Added.
    virtual const Vector3& getTransformPosition() const = 0;
    /// Added: attaches the UI effect `handle` at (x, y) in root coordinates.
    virtual void addUIEffect(int handle, float x, float y) = 0;
    /// Added: records one use of a glyph image, given back at reset and destruction.
    virtual void addImage(const Image* image) = 0;
    /// Added: reserved, do nothing.
    virtual void reservedSlot30() = 0;
    virtual void reservedSlot31() = 0;
    /// Added: an estimate of the bytes the buffer holds.
    virtual size_t getMemorySize() const = 0;
    /// Added: sends changed transforms.
    virtual void flushTransform() = 0;
    /// Added: sets flag A to 1 / reads it.
    virtual void setFlagA() = 0;
    virtual int getFlagA() const = 0;
    /// Added: maps a screen point into the buffer's untransformed space.
    virtual void unprojectPoint(const Vector2& in, Vector2& out) const = 0;
    /// Added: vertices or effects added since the last reset.
    virtual bool hasGeometry() const = 0;
    /// Added: the point about which the buffer's content is scaled (text lines scale their ends
    /// about it).
    virtual Vector3 getScalePivot() const = 0;
    /// Added: clips what is drawn until `finishClip` to whole pixels.
    virtual void startClip(int left, int right, int top, int bottom) = 0;
    virtual void finishClip() = 0;
    /// Added: a run of glyphs of the active texture. Appends `quadCount` quads of six vertices
    /// each and records a use of each of the `imageCount` glyph images, as appending each quad
    /// (not grey) and then adding each image would.
    virtual void appendGlyphQuads(const Vertex* vertices, uint quadCount,
                                  const Image* const* images, uint imageCount)
    {
        for (uint quad = 0; quad < quadCount; ++quad)
            appendGeometry(vertices + quad * 6, 6, false);
        for (uint image = 0; image < imageCount; ++image)
            addImage(images[image]);
    }
    /// Added: `appendGlyphQuads` of the vertices of `quads` in the corner colours of
    /// `colours`, in one call (a buffer that keeps quads in its own format takes them as they
    /// are).
    virtual void appendGlyphQuadRun(const GlyphQuad* quads, uint quadCount,
                                    const ColourRect& colours, const Image* const* images,
                                    uint imageCount);
};
} // namespace CEGUI
