#pragma once

#include <cstdint>

#include "engine/graphic/device/IBitmapMaterialSource.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/scene/material/SMaterial.h"

class IRenderInterface;

/// The base of every material backed by one GPU texture: the texture's
/// render-resource key (type code 17) and its usage word, the revision the
/// device uploads again on, and the operations through which the device
/// reads pixels and sampling. The base answers as a material without image
/// data. Not creatable by name. Render thread, like its base.
class SBitmapMaterial : public SMaterial, public ITextureSource, public IBitmapMaterialSource
{
    S_DECLARE_CLASS(SBitmapMaterial)

public:
    /// The render-resource type code of textures.
    static constexpr uint16_t TEXTURE_KEY_TYPE = 17;

    SBitmapMaterial();

    uint64_t GetTextureHandle() override { return ResourceKey; }
    uint32_t GetTextureFlags() override { return Usage; }
    uint64_t GetResourceKey() override { return GetTextureHandle(); }
    uint32_t GetRevision() override { return GetTextureFlags(); }
    ITextureSource* AsTextureSource() override { return this; }
    IBitmapMaterialSource* AsBitmapMaterial() override { return this; }

    /// The texture holding this material's rendered output (borrowed), or null: the base draws
    /// nothing of its own.
    virtual SBitmapMaterial* GetRenderTarget() { return nullptr; }
    /// Draws this material's content into GetRenderTarget; nothing in the base.
    virtual void RenderToTarget(IRenderInterface* renderInterface);
    /// Copies mip level `mip` into `destination` rows `pitch` bytes apart when `format` is the
    /// texture's; 1, or 0 when nothing was copied (always 0 in the base).
    virtual int32_t GetMipData(uint32_t mip, void* destination, uint32_t pitch, uint32_t format);
    /// The w address mode and the mip filter, carried for the device, which reads neither.
    virtual uint32_t GetTextureSetting3() { return 3; }
    virtual uint32_t GetTextureSetting6() { return 2; }

    // ITextureSource: no image data in the base.
    SGraphicObject* GetTextureObject() override { return this; }
    const void* GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                           uint32_t* byteCount) override;
    void ReleaseImageData() override {}
    int32_t HasImageData() override { return 0; }
    uint32_t GetWidthInt() override { return 0; }
    uint32_t GetHeightInt() override { return 0; }
    uint32_t GetMipCount() override { return 0; }
    uint32_t GetTextureSetting0() override { return 0; }
    uint32_t GetTextureSetting1() override { return 3; }
    uint32_t GetTextureSetting2() override { return 3; }
    uint32_t GetTextureSetting4() override { return 2; }
    uint32_t GetTextureSetting5() override { return 2; }
    uint32_t GetHasDepth() override { return 0; }
    const void* GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width, uint32_t* height,
                               uint32_t* byteCount) override;

    // IBitmapMaterialSource: the device reaches GetRenderTarget and RenderToTarget here.
    IMaterialSource* GetRenderSource() override { return GetRenderTarget(); }
    void RenderContent(IRenderInterface* renderInterface) override
    {
        RenderToTarget(renderInterface);
    }
    uint32_t GetPixelFormat() override { return GetTextureSetting0(); }
    IMaterialSource* GetAlphaTexture() override { return nullptr; }

    uint64_t ResourceKey;
    uint32_t Usage = 1;

protected:
    /// Asks the device to release the GPU object of ResourceKey.
    ~SBitmapMaterial() override;
};
