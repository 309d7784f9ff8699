#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/texture/STexture.h"

/// A cube map: the texture's header with a list of faces, each a list of mip
/// levels (the base's Mips stay empty). The device uploads faces 0 to 5 as
/// +x, -x, +y, -y, +z, -z. Threads as STexture.
class SCubeMapTexture : public STexture
{
    S_DECLARE_CLASS(SCubeMapTexture)

public:
    SCubeMapTexture();

    /// The texture body, then the face count and each face's mip records.
    void Serialize(SArchive& archive) override;
    /// The object, ExtraText and every face's records and bytes.
    uint32_t GetMemorySize() override;

    const void* GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width, uint32_t* height,
                               uint32_t* byteCount) override;
    /// Frees every face unless KeepImageData is set.
    void ReleaseImageData() override;
    /// Loaded, not failed, nothing pending and at least one face.
    int32_t HasImageData() override;
    /// The declared MipLevels, whatever the faces hold.
    uint32_t GetMipCount() override { return MipLevels; }

    std::vector<std::vector<STextureData>> Faces;

protected:
    ~SCubeMapTexture() override;
};
