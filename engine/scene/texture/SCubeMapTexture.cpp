/*
 * Stores mip levels per face and applies the base's record reading, writing and level lookup to
 * each, so loading, saving, face lookup and release all work on Faces.
 */
#include "engine/scene/texture/SCubeMapTexture.h"

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SCubeMapTexture, STexture);

namespace
{
// The least bytes a face takes in a file: its mip count.
constexpr uint32_t FACE_HEADER = 4;
} // namespace

SCubeMapTexture::SCubeMapTexture() = default;

SCubeMapTexture::~SCubeMapTexture() = default;

void SCubeMapTexture::Serialize(SArchive& archive)
{
    STexture::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(Faces.size()));
        for (const std::vector<STextureData>& face : Faces)
            WriteMipRecords(archive, face);
        return;
    }
    Faces.clear();
    uint32_t count = 0;
    if (archive.HasFailed() || !ReadCount(archive, FACE_HEADER, count))
        return;
    Faces.resize(count);
    for (std::vector<STextureData>& face : Faces)
    {
        // The base body has already read Format, which sets the least size of each nonempty level.
        // One bad face drops them all, so a partly read cube is never kept.
        if (!ReadMipRecords(archive, face, Format))
        {
            Faces.clear();
            return;
        }
    }
}

uint32_t SCubeMapTexture::GetMemorySize()
{
    // The sizeof does not evaluate Faces[0], so an empty list is no special case.
    uint64_t bytes =
        GetRuntimeClass()->instanceSize + ExtraText.size() + Faces.size() * sizeof(Faces[0]);
    for (const std::vector<STextureData>& face : Faces)
        bytes += RecordBytes(face);
    return static_cast<uint32_t>(bytes);
}

const void* SCubeMapTexture::GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width,
                                            uint32_t* height, uint32_t* byteCount)
{
    if (face >= Faces.size())
        return nullptr;
    return LevelOf(Faces[face], mip, width, height, byteCount);
}

// Swapping with an empty list gives the memory back, where clear() would keep the capacity;
// HasImageData then answers 0.
void SCubeMapTexture::ReleaseImageData()
{
    if (KeepImageData == 0)
        std::vector<std::vector<STextureData>>().swap(Faces);
}

int32_t SCubeMapTexture::HasImageData()
{
    return IsSettled() != 0 && !Faces.empty() ? 1 : 0;
}
