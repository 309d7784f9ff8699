#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/texture/SBitmapMaterial.h"
#include "engine/scene/texture/STextureData.h"
#include "engine/sceneapi/ITexture.h"

/// The texture resource: a pixel format, a size, sampling settings and its
/// pre-encoded mip levels, kept in memory until the device has uploaded them
/// (unless KeepImageData is set), with an optional second texture for alpha.
/// It is read from its file, fetched from a URI (the loader's hooks, which
/// this file installs at start-up), or filled in memory by its owner and then
/// completed with result 1.
///
/// Threads: Serialize and FileOverlapAsynComplete where the loader completes
/// (normally the render thread); the rest on the render thread.
class STexture : public SBitmapMaterial, public ITexture
{
    S_DECLARE_CLASS(STexture)

public:
    /// The archive version from which the body holds AlphaTexture.
    static constexpr uint32_t ALPHA_TEXTURE_VERSION = 327;

    STexture();

    /// The material body, the twelve header words, the mip records and AlphaTexture (a
    /// reference to anything but a texture, or to one whose chain of alpha textures leads back to
    /// this one, is dropped).
    void Serialize(SArchive& archive) override;
    /// The object, ExtraText, the record list and every level's bytes.
    uint32_t GetMemorySize() override;
    /// Ends a load; 0 also logs the failure.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;

    float GetWidth() override { return static_cast<float>(Width); }
    float GetHeight() override { return static_cast<float>(Height); }
    /// 1 for BlendMode 2 or a nonzero Transparent.
    int32_t IsTransparent() override;

    int32_t GetMipData(uint32_t mip, void* destination, uint32_t pitch, uint32_t format) override;
    uint32_t GetTextureSetting3() override { return AddressW; }
    uint32_t GetTextureSetting6() override { return MipFilter; }

    const void* GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                           uint32_t* byteCount) override;
    void ReleaseImageData() override;
    int32_t HasImageData() override;
    uint32_t GetWidthInt() override { return Width; }
    uint32_t GetHeightInt() override { return Height; }
    uint32_t GetMipCount() override { return static_cast<uint32_t>(Mips.size()); }
    uint32_t GetTextureSetting0() override { return Format; }
    uint32_t GetTextureSetting1() override { return AddressU; }
    uint32_t GetTextureSetting2() override { return AddressV; }
    uint32_t GetTextureSetting4() override { return MinFilter; }
    uint32_t GetTextureSetting5() override { return MagFilter; }
    IMaterialSource* GetAlphaTexture() override { return AlphaTexture; }

    // ITexture.
    void SetAddressing(uint32_t addressU, uint32_t addressV) override;
    void SetFilters(uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter) override;
    void SetSize(uint32_t width, uint32_t height) override;
    void SetMipCount(uint32_t count) override { MipLevels = count; }
    void SetPixelFormat(uint32_t format) override { Format = format; }
    void SetKeepData(int32_t keep) override { KeepImageData = keep != 0 ? 1 : 0; }
    void SetLoadState(int32_t state) override { LoadState = state; }
    void SetUrl(const char* url) override;
    int32_t AllocateLevel(uint32_t byteCount, uint32_t width, uint32_t height) override;
    uint8_t* GetLevelData(uint32_t* width, uint32_t* height, uint32_t* byteCount) override;
    void IncrementRevision() override { ++Usage; }

    /// Replaces the levels with one RGBA level of `width` x `height` pixels copied from `pixels`
    /// (`count` bytes), as a picture fetched from the URI; 1, or 0 (nothing changed) when the
    /// bytes are fewer than the size needs.
    int32_t SetImage(const void* pixels, uint32_t count, uint32_t width, uint32_t height);

    uint32_t MipLevels = 5;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t ReservedWord1 = 1;
    uint32_t ReservedWord2 = 0;
    uint32_t Format = 0;
    uint32_t AddressU = 1;
    uint32_t AddressV = 1;
    uint32_t AddressW = 1;
    uint32_t MinFilter = 2;
    uint32_t MagFilter = 2;
    uint32_t MipFilter = 2;
    uint32_t KeepImageData = 0; ///< not stored
    std::vector<STextureData> Mips;
    STexture* AlphaTexture = nullptr; ///< one reference held
    // Not stored: a texture whose pixels come from a URI, and how its owner fills it.
    int32_t UriFlag = 0;
    std::string Uri;
    int32_t LoadState = 0;
    /// Not stored: 1 when the levels came inline with the owner's file (a light map's).
    uint32_t InlineData = 0;

protected:
    /// Releases AlphaTexture and the levels (the device's copy goes with the base).
    ~STexture() override;

    /// Reads `count` mip records into `records`. Each count and level is checked against the
    /// bytes the archive has left, and each nonzero level against what its size and `format`
    /// need, before anything is allocated; a failure marks the archive failed (0).
    static int32_t ReadMipRecords(SArchive& archive, std::vector<STextureData>& records,
                                  uint32_t format);
    /// Reads a record count and checks it against the bytes left (`minBytes` per record); 1, or
    /// 0 with the archive failed.
    static int32_t ReadCount(SArchive& archive, uint32_t minBytes, uint32_t& count);
    static void WriteMipRecords(SArchive& archive, const std::vector<STextureData>& records);
    /// The bytes of `records`, their list included.
    static uint32_t RecordBytes(const std::vector<STextureData>& records);
    /// A level of `records` with its outputs, or null when absent or empty.
    const void* LevelOf(const std::vector<STextureData>& records, uint32_t mip, uint32_t* width,
                        uint32_t* height, uint32_t* byteCount);
    /// Loaded, not failed and no load pending.
    int32_t IsSettled() const;
    /// Marks the loaded, failed and pending flags for a load's result.
    void EndLoad(int32_t result) { SGraphicObject::FileOverlapAsynComplete(nullptr, result); }
};
