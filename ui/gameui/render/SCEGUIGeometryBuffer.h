#pragma once

#include <cstdint>
#include <vector>

#include "ui/third/cegui/render/GeometryBuffer.h"

struct SUiTransform;
class IUiRenderer;

namespace CEGUI
{
class SCEGUIRenderer;

/// A UI effect collected by a buffer instead of being attached at once.
struct SUIEffectData
{
    int32_t handle;
    float x;
    float y;
};

/// One glyph-image use a buffer holds: the image and the glyph it held when taken.
struct ResHook
{
    const Image* image;
    uint32_t codepoint;
    int glyphType;
    uint8_t fontSize;
};

/// The geometry of one window, kept in the engine under the buffer's key: appending sends
/// vertex blocks, drawing queues the key (and the transform first when it changed), reset
/// clears the engine's vertices. Transforms are vectors compared byte-wise, so setting an equal
/// value sends nothing. Logic thread only.
class SCEGUIGeometryBuffer : public GeometryBuffer
{
public:
    /// A buffer of `owner` (borrowed) with a fresh key.
    explicit SCEGUIGeometryBuffer(SCEGUIRenderer& owner);
    /// Gives back the glyph-image uses it holds.
    ~SCEGUIGeometryBuffer() override;

    /// The next buffer key: a process-wide counter from 1 that skips 0xFFFFFFFF.
    static uint32_t NextBufferKey();
    /// Test seam: the key the next NextBufferKey considers first.
    static void SetNextBufferKey(uint32_t next);
    /// While set (a window drawn into a head texture), added UI effects are collected in the
    /// buffer's effect list rather than attached in the engine.
    static void setHeadRender(bool collecting);
    static bool isHeadRender();

    /// Queues the key on the screen, or into the drawing texture target's texture.
    void draw() override;
    void setTranslation(const Vector3& translation) override;
    const Vector3& getTranslation() const override { return d_translation; }
    void setRotation(const Vector3& rotation) override;
    void setPivot(const Vector3& pivot) override;
    void setTransformRotation(const Vector3& rotation) override;
    void setTransformPivot(const Vector3& pivot) override;
    void setClippingRegion(const Rect& region) override { d_clipRegion = region; }
    const Rect& getClippingRegion() const override { return d_clipRegion; }
    void appendVertex(const Vertex& vertex) override;
    /// Sends the vertices in blocks of at most 64; a count of 0 does nothing.
    void appendGeometry(const Vertex* vertices, uint count, bool grey) override;
    /// One line, cut to the clipping region moved by minus the translation.
    void appendLine(const Vertex& start, const Vertex& end) override;
    /// A texture is asked to make sure its engine texture exists.
    void setActiveTexture(Texture* texture, bool grey) override;
    void reset() override;
    void clearEffects() override;
    Texture* getActiveTexture() const override { return d_activeTexture; }
    uint getVertexCount() const override { return 0; }
    uint getBatchCount() const override { return 0; }
    void setRenderEffect(RenderEffect*) override {}
    RenderEffect* getRenderEffect() override { return nullptr; }
    void setBlendMode(BlendMode mode) override { d_blendMode = mode; }
    BlendMode getBlendMode() const override { return d_blendMode; }
    void reservedSlot24() override {}
    /// Stores the drawn origin without marking the transform changed.
    void setTransformPosition(const Vector3& position) override { d_transformPosition = position; }
    void setTransformScale(const Vector3& scale) override;
    const Vector3& getTransformPosition() const override { return d_transformPosition; }
    void addUIEffect(int handle, float x, float y) override;
    /// Records one use of an image that holds a glyph (its use count goes up until the buffer
    /// is reset or destroyed); other images are not recorded.
    void addImage(const Image* image) override;
    void reservedSlot30() override {}
    void reservedSlot31() override {}
    size_t getMemorySize() const override;
    /// Sends the transform when it changed.
    void flushTransform() override;
    void setFlagA() override { d_flagA = 1; }
    int getFlagA() const override { return d_flagA; }
    void unprojectPoint(const Vector2& in, Vector2& out) const override;
    bool hasGeometry() const override { return d_hasGeometry != 0; }
    void startClip(int left, int right, int top, int bottom) override;
    void finishClip() override;
    /// Each quad goes to the engine as a block of its own, as appending it alone would send it
    /// (the engine keeps or drops a buffer's vertices block by block). Each glyph image is held
    /// once until the buffer is reset: an image the buffer already holds takes no further use
    /// (what matters to the glyph cache is whether an image is in use, not how often it was
    /// drawn).
    void appendGlyphQuads(const Vertex* vertices, uint quadCount, const Image* const* images,
                          uint imageCount) override;
    /// As `appendGlyphQuads` of the quads' vertices: each quad written straight into its
    /// block, the four corner colours packed once for the run.
    void appendGlyphQuadRun(const GlyphQuad* quads, uint quadCount, const ColourRect& colours,
                            const Image* const* images, uint imageCount) override;

    uint32_t getKey() const { return d_key; }
    /// Files the buffer's vertices under `key` from now on (a window lent to a head texture
    /// takes keys of its own); the engine's vertices under the old key stay where they are.
    void setKey(uint32_t key) { d_key = key; }
    /// The glyph-image uses the buffer holds.
    const std::vector<ResHook>& getImageUses() const { return d_resHooks; }
    bool isTransformDirty() const { return d_transformDirty != 0; }
    const Vector3& getRotation() const { return d_rotation; }
    const Vector3& getPivot() const { return d_pivot; }
    const Vector3& getTransformPivot() const { return d_transformPivot; }
    /// The transform pivot: the transform scale acts about it.
    Vector3 getScalePivot() const override { return d_transformPivot; }
    const Vector3& getTransformRotation() const { return d_transformRotation; }
    const std::vector<SUIEffectData>& getEffects() const { return d_effects; }
    /// The transform as the engine takes it.
    SUiTransform getTransformBlock() const;

private:
    /// Gives every recorded glyph-image use back.
    void releaseImageUses();
    /// Records a use of `image` like addImage, unless the buffer holds it already.
    void holdImage(const Image* image);
    /// Whether `image` is in the held set; when not, it is entered. Either way the image
    /// takes the buffer's hold mark.
    bool enterHeld(const Image* image);
    /// Takes a mark no buffer had: images marked before are no longer taken as held.
    void newHoldMark();
    // Queues the buffer into the texture of the texture target that is drawing.
    void drawIntoTarget(IUiRenderer& ui);
    // Stores `value` into `field` and marks the transform changed, unless the transform is
    // clean and the value equal byte for byte.
    void setMarkingDirty(Vector3& field, const Vector3& value);
    void sendBlock(int32_t count);

    uint32_t d_transformDirty = 1;
    Texture* d_activeTexture = nullptr; // not owned
    Rect d_clipRegion;
    Vector3 d_translation;
    Vector3 d_rotation;
    Vector3 d_pivot;
    Vector3 d_transformPivot;
    Vector3 d_transformRotation;
    Vector3 d_transformPosition;
    Vector3 d_transformScale{1.0f, 1.0f, 1.0f};
    SCEGUIRenderer& d_owner;
    uint8_t d_flagA = 0;
    uint8_t d_textureFlag = 0;
    BlendMode d_blendMode = BM_INVALID;
    std::vector<SUIEffectData> d_effects;
    std::vector<ResHook> d_resHooks;
    /// The glyph images the hooks hold, as an open-addressed set (a power-of-two size, at most
    /// half full, null for a free slot), so that a run of glyphs checks an image in constant
    /// time.
    std::vector<const Image*> d_heldImages;
    size_t d_heldCount = 0;
    /// The mark the held images carry (`Image::getHoldMark`), taken anew whenever the set
    /// empties: an image with it is in the set without a search.
    uint64_t d_holdMark = 0;
    uint32_t d_key;
    uint8_t d_hasGeometry = 0;
};
} // namespace CEGUI
