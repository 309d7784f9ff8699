#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/ui/SUiGeometryBlock.h"
#include "ui/gameui/render/SBufferAddressSet.h"
#include "ui/third/cegui/render/Renderer.h"

class IUiRenderer;

namespace CEGUI
{
class SCEGUIGeometryBuffer;
class SCEGUITexture;
class SCEGUITextureBase;
class SCEGUITextureTarget;
class SCEGUIViewportTarget;

/// The toolkit's renderer on the engine's UI renderer: geometry buffers keep their vertices in
/// the engine under a key and drawing only queues the key; textures are handles to engine
/// textures. Everything it creates it owns and destroys. One renderer per UI system; while it
/// lives, getInstance returns it. Logic thread only (its buffers share its vertex records).
class SCEGUIRenderer : public Renderer
{
public:
    /// Edge of the square texture-target textures and of the largest texture.
    static constexpr uint MAX_TEXTURE_SIZE = 512;

    /// A renderer over `uiRenderer` (borrowed; null skips every engine call).
    explicit SCEGUIRenderer(IUiRenderer* uiRenderer);
    ~SCEGUIRenderer() override;

    /// The living renderer, or null.
    static SCEGUIRenderer* getInstance();

    RenderingRoot& getDefaultRenderingRoot() override { return *d_defaultRoot; }
    uint getFontTextureSize() const override;
    Texture& createFontTexture() override;
    void drawToFontTexture(Texture& texture, const void* texels, uint x, uint y, uint width,
                           uint height) override;
    GeometryBuffer& createGeometryBuffer() override;
    void destroyGeometryBuffer(const GeometryBuffer& buffer) override;
    void destroyAllGeometryBuffers() override;
    TextureTarget* createTextureTarget() override;
    void destroyTextureTarget(TextureTarget* target) override;
    void destroyAllTextureTargets() override;
    /// An empty texture.
    Texture& createTexture() override;
    Texture& createTexture(const String& filename, const String& resourceGroup,
                           bool hitTest) override;
    Texture& createTextureFromUrl(const String& url) override;
    /// A screen render texture of `size`.
    Texture& createTexture(const Size& size) override;
    Texture& createAnimationTexture(const String& name) override;
    /// Releases the engine texture of a listed texture and deletes it; others are left alone.
    void destroyTexture(Texture& texture) override;
    void destroyAllTextures() override;
    /// Starts a frame: the engine's render queue is emptied.
    void beginRendering() override;
    /// Ends a frame: the engine renders the queue.
    void endRendering() override;
    void setDisplaySize(const Size& size) override { d_displaySize = size; }
    const Size& getDisplaySize() const override { return d_displaySize; }
    /// (96, 96) whatever the device.
    const Vector2& getDisplayDPI() const override { return d_displayDPI; }
    uint getMaxTextureSize() const override { return MAX_TEXTURE_SIZE; }
    const String& getIdentifierString() const override { return d_identifier; }
    void reservedSlot26() override;

    IUiRenderer* getUiRenderer() const { return d_uiRenderer; }
    /// A texture target's render texture of `size`, listed like every texture.
    SCEGUITexture& createTargetTexture(const Size& size);
    /// Set while a texture target draws, with that target's texture.
    void setRenderingToTarget(bool rendering, SCEGUITexture* texture);
    bool isRenderingToTarget() const { return d_renderingToTarget != 0; }
    SCEGUITexture* getActiveTargetTexture() const { return d_activeTargetTexture; }
    /// The vertex record of one kind (0 triangles, 1 lines) that the buffers fill and send; one
    /// per renderer, so appending allocates nothing.
    SUiGeometryBlock& getGeometryBlock(int32_t kind) { return d_blocks[kind == 0 ? 0 : 1]; }
    size_t getGeometryBufferCount() const { return d_geometryBuffers.size(); }
    size_t getTextureCount() const { return d_textures.size(); }
    size_t getTextureTargetCount() const { return d_textureTargets.size(); }

private:
    SCEGUITexture& addTexture(SCEGUITexture* texture);

    IUiRenderer* d_uiRenderer; // not owned
    Size d_displaySize{0.0f, 0.0f};
    Vector2 d_displayDPI{96.0f, 96.0f};
    RenderingRoot* d_defaultRoot = nullptr;
    SCEGUIViewportTarget* d_viewportTarget = nullptr;
    std::vector<SCEGUITextureTarget*> d_textureTargets;
    // A set: a layout of thousands of windows hands its buffers back one by one.
    SBufferAddressSet d_geometryBuffers;
    std::vector<SCEGUITextureBase*> d_textures;
    String d_identifier;
    uint8_t d_renderingToTarget = 0;
    SCEGUITexture* d_activeTargetTexture = nullptr;
    SUiGeometryBlock d_blocks[2];
};
} // namespace CEGUI
