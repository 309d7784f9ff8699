#include "engine/scene/texture/STexture.h"

#include <cstring>
#include <string>

#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/scene/texture/STextureFormat.h"

S_IMPLEMENT_CLASS(STexture, SBitmapMaterial);

namespace
{
// The bytes of a mip record before its level: width, height and byte count.
constexpr uint32_t MIP_RECORD_HEADER = 12;
// The pixel format of a picture fetched from a URI: 32-bit RGBA.
constexpr uint32_t URI_PICTURE_FORMAT = 1;

uint32_t BytesLeft(SArchive& archive)
{
    const uint32_t size = archive.GetSize();
    const uint32_t at = archive.Tell();
    return at < size ? size - at : 0;
}

// The longest chain of alpha textures walked for a cycle; a longer one is taken as one.
constexpr int32_t ALPHA_CHAIN_LIMIT = 16;

// Whether `alpha` as the alpha texture of `texture` closes a cycle of alpha textures: itself,
// or a texture whose chain of alpha textures leads back to it. Each texture on a cycle would hold
// the next for ever.
bool ClosesAlphaCycle(const STexture* texture, const STexture* alpha)
{
    int32_t steps = 0;
    for (const STexture* link = alpha; link != nullptr; link = link->AlphaTexture)
    {
        if (link == texture || ++steps > ALPHA_CHAIN_LIMIT)
            return true;
    }
    return false;
}

// The loader's hooks: a texture made from a URI tells it where to fetch its picture, and
// the decoded picture becomes its only level.
const char* TextureUri(SGraphicObject* object)
{
    STexture* texture = dynamic_cast<STexture*>(object);
    if (texture == nullptr || texture->UriFlag == 0 || texture->Uri.empty())
        return nullptr;
    return texture->Uri.c_str();
}

int32_t TextureSetImage(SGraphicObject* object, const void* pixels, uint32_t count, uint32_t width,
                        uint32_t height)
{
    STexture* texture = dynamic_cast<STexture*>(object);
    return texture != nullptr ? texture->SetImage(pixels, count, width, height) : 0;
}

struct SLoaderHooks
{
    SLoaderHooks()
    {
        SSetTextureUriFunc(&TextureUri);
        SSetTextureSetImageFunc(&TextureSetImage);
    }
};
const SLoaderHooks g_loaderHooks;
} // namespace

STexture::STexture() = default;

STexture::~STexture()
{
    if (AlphaTexture != nullptr)
        AlphaTexture->Release();
    AlphaTexture = nullptr;
}

void STexture::Serialize(SArchive& archive)
{
    SBitmapMaterial::Serialize(archive);
    uint32_t* const header[] = {&MipLevels,     &Width,     &Height,    &ReservedWord1,
                                &ReservedWord2, &Format,    &AddressU,  &AddressV,
                                &AddressW,      &MinFilter, &MagFilter, &MipFilter};
    if (archive.IsSaving())
    {
        for (uint32_t* word : header)
            archive.WriteUInt32(*word);
        WriteMipRecords(archive, Mips);
        SWriteObjectRef(archive, AlphaTexture);
        return;
    }
    for (uint32_t* word : header)
        archive.ReadUInt32(*word);
    const int32_t levelsRead = ReadMipRecords(archive, Mips, Format);
    // New levels under the old revision would not reach a copy the device already holds.
    ++Usage;
    if (!levelsRead)
        return;
    if (archive.GetVersion() < ALPHA_TEXTURE_VERSION)
        return;
    if (AlphaTexture != nullptr)
        AlphaTexture->Release();
    AlphaTexture = nullptr;
    SGraphicObject* alpha = nullptr;
    SReadObjectRef(archive, alpha);
    // Only a texture can lend its alpha, and not one that leads back to this texture (the
    // file names it, so it may name itself); anything else is dropped.
    if (alpha != nullptr && alpha->IsKindOf(&STexture::s_runtime) &&
        !ClosesAlphaCycle(this, static_cast<STexture*>(alpha)))
        AlphaTexture = static_cast<STexture*>(alpha);
    else if (alpha != nullptr)
        alpha->Release();
}

int32_t STexture::ReadCount(SArchive& archive, uint32_t minBytes, uint32_t& count)
{
    count = 0;
    archive.ReadUInt32(count);
    if (archive.HasFailed())
        return 0;
    // A count comes from a downloaded file: it may only claim what the file can hold.
    if (uint64_t(count) * minBytes > BytesLeft(archive))
    {
        count = 0;
        archive.SetFailed();
        return 0;
    }
    return 1;
}

int32_t STexture::ReadMipRecords(SArchive& archive, std::vector<STextureData>& records,
                                 uint32_t format)
{
    records.clear();
    uint32_t count = 0;
    if (!ReadCount(archive, MIP_RECORD_HEADER, count))
        return 0;
    records.resize(count);
    for (STextureData& record : records)
    {
        uint32_t byteCount = 0;
        archive.ReadUInt32(record.Width);
        archive.ReadUInt32(record.Height);
        archive.ReadUInt32(byteCount);
        if (archive.HasFailed())
            break;
        if (byteCount == 0)
            continue;
        // A level shorter than its size needs would be read (and uploaded) past its end.
        if (byteCount > BytesLeft(archive) ||
            byteCount < STextureFormat::LevelSize(format, record.Width, record.Height))
        {
            archive.SetFailed();
            break;
        }
        record.Data.resize(byteCount);
        archive.ReadBytes(record.Data.data(), byteCount);
    }
    if (!archive.HasFailed())
        return 1;
    records.clear();
    return 0;
}

void STexture::WriteMipRecords(SArchive& archive, const std::vector<STextureData>& records)
{
    archive.WriteUInt32(static_cast<uint32_t>(records.size()));
    for (const STextureData& record : records)
    {
        archive.WriteUInt32(record.Width);
        archive.WriteUInt32(record.Height);
        archive.WriteUInt32(static_cast<uint32_t>(record.Data.size()));
        if (!record.Data.empty())
            archive.WriteData(record.Data.data(), static_cast<uint32_t>(record.Data.size()));
    }
}

uint32_t STexture::RecordBytes(const std::vector<STextureData>& records)
{
    uint64_t bytes = records.size() * sizeof(STextureData);
    for (const STextureData& record : records)
        bytes += record.Data.size();
    return static_cast<uint32_t>(bytes);
}

uint32_t STexture::GetMemorySize()
{
    return static_cast<uint32_t>(GetRuntimeClass()->instanceSize + ExtraText.size() +
                                 RecordBytes(Mips));
}

void STexture::FileOverlapAsynComplete(void* /*reserved*/, int32_t result)
{
    EndLoad(result);
    if (result == 0)
        SGraphicOutputLine(std::string("Warning Texture ") + GetName() + " Load Failed!");
}

int32_t STexture::IsTransparent()
{
    return BlendMode == 2 || Transparent != 0 ? 1 : 0;
}

int32_t STexture::IsSettled() const
{
    return IsLoaded() != 0 && IsFailed() == 0 && IsPending() == 0 ? 1 : 0;
}

const void* STexture::LevelOf(const std::vector<STextureData>& records, uint32_t mip,
                              uint32_t* width, uint32_t* height, uint32_t* byteCount)
{
    if (IsLoaded() == 0 || mip >= records.size() || records[mip].Data.empty())
        return nullptr;
    const STextureData& record = records[mip];
    *width = record.Width;
    *height = record.Height;
    *byteCount = static_cast<uint32_t>(record.Data.size());
    return record.Data.data();
}

const void* STexture::GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                                 uint32_t* byteCount)
{
    return LevelOf(Mips, mip, width, height, byteCount);
}

int32_t STexture::GetMipData(uint32_t mip, void* destination, uint32_t pitch, uint32_t format)
{
    if (destination == nullptr || IsLoaded() == 0 || mip >= Mips.size() || Mips[mip].Data.empty() ||
        format != Format || !STextureFormat::HasRowSize(format))
        return 0;
    const STextureData& record = Mips[mip];
    uint32_t width = record.Width;
    uint32_t height = record.Height;
    if (STextureFormat::IsBlockFormat(format))
    {
        width = width < 5 ? 4 : width;
        height = height < 5 ? 4 : height;
    }
    const uint64_t rowSize = STextureFormat::RowSize(format, width);
    // Levels filled in memory are not checked when they are made: never copy past one. Rows
    // closer together than a row would write past the destination's last row.
    if (rowSize * height > record.Data.size() || pitch < rowSize)
        return 0;
    uint8_t* to = static_cast<uint8_t*>(destination);
    const uint8_t* from = record.Data.data();
    if (rowSize == pitch)
    {
        std::memcpy(to, from, rowSize * height);
        return 1;
    }
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(to + uint64_t(row) * pitch, from + row * rowSize, rowSize);
    return 1;
}

void STexture::ReleaseImageData()
{
    if (KeepImageData == 0)
        std::vector<STextureData>().swap(Mips);
}

int32_t STexture::HasImageData()
{
    return IsSettled() != 0 && !Mips.empty() ? 1 : 0;
}

void STexture::SetAddressing(uint32_t addressU, uint32_t addressV)
{
    AddressU = addressU;
    AddressV = addressV;
}

void STexture::SetFilters(uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter)
{
    MinFilter = minFilter;
    MagFilter = magFilter;
    MipFilter = mipFilter;
}

void STexture::SetSize(uint32_t width, uint32_t height)
{
    Width = width;
    Height = height;
}

void STexture::SetUrl(const char* url)
{
    Uri = url != nullptr ? url : "";
    UriFlag = Uri.empty() ? 0 : 1;
}

int32_t STexture::AllocateLevel(uint32_t byteCount, uint32_t width, uint32_t height)
{
    std::vector<STextureData> levels(1);
    levels[0].Data.assign(byteCount, 0);
    levels[0].Width = width;
    levels[0].Height = height;
    Mips.swap(levels);
    ++Usage;
    return 1;
}

uint8_t* STexture::GetLevelData(uint32_t* width, uint32_t* height, uint32_t* byteCount)
{
    if (Mips.empty() || Mips[0].Data.empty())
        return nullptr;
    *width = Mips[0].Width;
    *height = Mips[0].Height;
    *byteCount = static_cast<uint32_t>(Mips[0].Data.size());
    return Mips[0].Data.data();
}

int32_t STexture::SetImage(const void* pixels, uint32_t count, uint32_t width, uint32_t height)
{
    const uint64_t needed = STextureFormat::LevelSize(URI_PICTURE_FORMAT, width, height);
    if (pixels == nullptr || needed == 0 || count < needed)
        return 0;
    std::vector<STextureData> levels(1);
    levels[0].Data.assign(static_cast<const uint8_t*>(pixels),
                          static_cast<const uint8_t*>(pixels) + needed);
    levels[0].Width = width;
    levels[0].Height = height;
    Mips.swap(levels);
    MipLevels = 1;
    Width = width;
    Height = height;
    ReservedWord1 = 0;
    ReservedWord2 = 0;
    Format = URI_PICTURE_FORMAT;
    ++Usage;
    return 1;
}
