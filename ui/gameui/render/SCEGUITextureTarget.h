#pragma once

#include "ui/gameui/render/SCEGUIRenderTarget.h"

namespace CEGUI
{
class SCEGUITexture;

/// A target whose output is a square power-of-two render texture (made by declareRenderSize,
/// owned through the renderer). Its area starts at 512 x 512 with no texture.
class SCEGUITextureTarget : public SCEGUIRenderTarget<TextureTarget>
{
public:
    /// Edge of the area at construction.
    static constexpr float INITIAL_EDGE = 512.0f;
    /// Largest edge declareRenderSize gives the texture.
    static constexpr uint32_t MAX_EDGE = 1024;

    explicit SCEGUITextureTarget(SCEGUIRenderer& owner);
    /// Destroys the render texture through the renderer.
    ~SCEGUITextureTarget() override;

    /// Draws into the target's texture: the buffer (or each buffer of the queue, in order)
    /// queues itself into the texture's queue, then the engine renders it at once, before the
    /// frame's screen queue. Nothing before declareRenderSize has made the texture.
    void draw(GeometryBuffer& buffer) override;
    void draw(const RenderQueue& queue) override;
    bool isImageryCache() const override { return true; }
    void clear() override {}
    /// The render texture; only once declareRenderSize has made one.
    Texture& getTexture() const override;
    /// Grows the texture to the smallest power of two that holds the larger side (at most
    /// 1024); a texture that is large enough already stays.
    void declareRenderSize(const Size& size) override;
    bool isRenderingInverted() const override { return false; }

    /// The render texture, or null before declareRenderSize.
    SCEGUITexture* getTexturePtr() const { return d_texture; }

private:
    // Runs `drawBuffers` with the renderer rendering to this target's texture.
    template <typename F> void drawIntoTexture(F drawBuffers);

    SCEGUITexture* d_texture = nullptr; // owned through the renderer
};
} // namespace CEGUI
