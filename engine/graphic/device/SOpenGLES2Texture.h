#pragma once

#include <cstdint>

#include "engine/graphic/device/SOpenGLES2Resource.h"

class ITextureSource;

/// The GPU side of an engine texture: a GL texture (2-D or cube map), or for
/// a render target a GL texture with its own frame buffer and optional depth
/// render buffer. The adapter keeps one per engine texture key and it is
/// filled from the engine texture whenever that texture's revision differs
/// from the one recorded here; pixel formats are mapped by the device's
/// extensions, the largest levels are skipped by the quality setting and the
/// low-memory state, and compressed data goes to GL unchanged. Render thread
/// only.
class SOpenGLES2Texture : public SOpenGLES2Resource
{
public:
    /// Empty: no GL objects, format 22 (none).
    SOpenGLES2Texture(SOpenGLES2Adapter* adapter, uint64_t resourceKey);
    /// Deletes the GL texture, the depth render buffer and the frame buffer it has.
    ~SOpenGLES2Texture() override;

    SOpenGLES2Texture* AsTexture() override { return this; }
    /// Estimated bytes of the levels recorded at the last upload (six faces for a cube map).
    virtual uint64_t GetMemorySize();

    /// Fills the GL objects from the engine texture; 1, or 0 when the texture has no image data
    /// yet (a load is then asked for), its format cannot be taken, a level is missing or short,
    /// or GL refuses. A failure leaves the recorded revision as it was.
    int32_t Upload(ITextureSource* texture);
    /// Makes the texture, the frame buffer and (with `hasDepth`) the depth render buffer of a
    /// render target of the requested size (3/2 of it when the quality row enlarges render
    /// targets); 1, or 0 with two warning lines and no GL objects left when the frame buffer is
    /// incomplete. The frame buffer bound before is bound again.
    int32_t CreateRenderTarget(uint32_t hasDepth, uint32_t width, uint32_t height,
                               uint32_t glFormat, uint32_t formatUsed);

    uint32_t GetTextureName() const { return m_textureName; }
    uint32_t IsCubeMap() const { return m_isCubeMap; }
    /// 1 once made for a render-target texture.
    uint32_t IsRenderTarget() const { return m_isRenderTarget; }
    /// The frame buffer of a render target; nonzero marks a working render target.
    uint32_t GetFrameBufferName() const { return m_frameBufferName; }
    uint32_t GetDepthBufferName() const { return m_depthBufferName; }
    /// The engine texture's size at the last upload (before skipping or enlarging).
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    /// The engine texture's level count at the last upload.
    uint32_t GetMipCount() const { return m_mipCount; }
    /// The pixel format used at the last upload (22: none yet).
    uint32_t GetFormat() const { return m_format; }

private:
    struct UploadPlan;

    int32_t UploadLevels(ITextureSource* texture, const UploadPlan& plan);
    int32_t UploadCubeFaces(ITextureSource* texture, const UploadPlan& plan);
    int32_t UploadRenderTarget(ITextureSource* texture, UploadPlan& plan);
    int32_t PrepareTextureName(const UploadPlan& plan);
    int32_t UploadLevel(uint32_t target, uint32_t level, const void* data, uint32_t width,
                        uint32_t height, uint32_t byteCount, const UploadPlan& plan);
    void SetParameters(uint32_t target, ITextureSource* texture, const UploadPlan& plan);
    void DeleteGLObjects();

    uint32_t m_textureName = 0;
    uint32_t m_isCubeMap = 0;
    uint32_t m_isRenderTarget = 0;
    uint32_t m_frameBufferName = 0;
    uint32_t m_depthBufferName = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_mipCount = 0;
    uint32_t m_format = 22;
};
