#include "tests/engine/graphic/device/TTextureStandIns.h"

#include <algorithm>

SObject* TStandInMaterial::CreateInstance()
{
    return nullptr;
}
SObject* TStandInBitmapMaterial::CreateInstance()
{
    return nullptr;
}
SObject* TStandInTexture::CreateInstance()
{
    return new TStandInTexture();
}
SObject* TStandInCubeMapTexture::CreateInstance()
{
    return new TStandInCubeMapTexture();
}
SObject* TStandInAniTexture::CreateInstance()
{
    return new TStandInAniTexture();
}
SObject* TStandInRenderTargetTexture::CreateInstance()
{
    return new TStandInRenderTargetTexture();
}

// Each entry points at its base's s_runtime, which forms the chain that tells kinds apart:
// SCubeMapTexture, STexture, SBitmapMaterial, SMaterial. The two abstract entries have no creator.
TGL_REGISTER_STAND_IN(TStandInMaterial, "SMaterial", SGraphicObject, nullptr, 1);
TGL_REGISTER_STAND_IN(TStandInBitmapMaterial, "SBitmapMaterial", TStandInMaterial, nullptr, 1);
TGL_REGISTER_STAND_IN(TStandInTexture, "STexture", TStandInBitmapMaterial,
                      &TStandInTexture::CreateInstance, 0);
// Hangs directly from SBitmapMaterial, so a render target does not count as an STexture.
TGL_REGISTER_STAND_IN(TStandInRenderTargetTexture, "SRenderTargetTexture", TStandInBitmapMaterial,
                      &TStandInRenderTargetTexture::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInAniTexture, "SAniTexture", TStandInTexture,
                      &TStandInAniTexture::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInCubeMapTexture, "SCubeMapTexture", TStandInTexture,
                      &TStandInCubeMapTexture::CreateInstance, 0);

namespace TTextureStandIns
{
const void* LevelOf(const std::vector<TMipLevel>& levels, uint32_t mip, uint32_t* width,
                    uint32_t* height, uint32_t* byteCount)
{
    // A level past the end and a level without bytes both give null, and the three outputs are
    // then left unwritten.
    if (mip >= levels.size() || levels[mip].Bytes.empty())
        return nullptr;
    const TMipLevel& level = levels[mip];
    *width = level.Width;
    *height = level.Height;
    *byteCount = static_cast<uint32_t>(level.Bytes.size());
    return level.Bytes.data();
}

std::vector<TMipLevel> MakeChain(uint32_t format, uint32_t width, uint32_t height, uint32_t levels,
                                 uint64_t (*bytesOf)(uint32_t format, uint32_t w, uint32_t h))
{
    std::vector<TMipLevel> chain;
    // Runs on across the levels instead of restarting, so neighbouring levels differ: if level 0
    // has 16 bytes, 0 to 15, level 1 starts at 16. It wraps to 0 after 255.
    uint8_t next = 0;
    for (uint32_t i = 0; i < levels; ++i)
    {
        TMipLevel level;
        // Each side stops at 1 on its own: 8 x 2 with four levels gives 8 x 2, 4 x 1, 2 x 1 and 1
        // x 1. The shift is defined only for i below 32, so ask for at most 32 levels.
        level.Width = std::max(1u, width >> i);
        level.Height = std::max(1u, height >> i);
        level.Bytes.resize(bytesOf(format, level.Width, level.Height));
        for (uint8_t& byte : level.Bytes)
            byte = next++;
        chain.push_back(std::move(level));
    }
    return chain;
}
} // namespace TTextureStandIns

const void* TStandInBitmapMaterial::GetMipSize(uint32_t, uint32_t*, uint32_t*, uint32_t*)
{
    return nullptr;
}

const void* TStandInBitmapMaterial::GetFaceMipData(uint32_t, uint32_t, uint32_t*, uint32_t*,
                                                   uint32_t*)
{
    return nullptr;
}

int32_t TStandInBitmapMaterial::LoadOverlapped(int32_t priority)
{
    // Nothing is loaded here; the answer 1 only says that the request was taken.
    LoadRequests.push_back(priority);
    TakeLoadRequest();
    return 1;
}

void TStandInBitmapMaterial::EndLoad(int32_t loaded)
{
    // Exactly one of the two flags ends up set. They are stored before the request is cleared, so
    // the outcome is in place by the time the load stops being pending.
    m_loaded.store(loaded != 0 ? 1 : 0);
    m_failed.store(loaded != 0 ? 0 : 1);
    ClearLoadRequest();
}

TStandInTexture::TStandInTexture()
{
    m_loaded.store(1);
}

const void* TStandInTexture::GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                                        uint32_t* byteCount)
{
    // Noted before the load check, so queries answered with null are recorded too.
    MipsAsked.push_back(mip);
    if (IsLoaded() == 0)
        return nullptr;
    return TTextureStandIns::LevelOf(Mips, mip, width, height, byteCount);
}

void TStandInTexture::ReleaseImageData()
{
    // Counts calls, including those that keep the levels because KeepImageData is set.
    ++ReleaseCount;
    if (KeepImageData == 0)
        Mips.clear();
}

int32_t TStandInTexture::HasImageData()
{
    // After a release that empties Mips this answers 0 although the texture still counts as
    // loaded.
    return IsLoaded() != 0 && IsFailed() == 0 && IsPending() == 0 && !Mips.empty() ? 1 : 0;
}

int32_t TStandInTexture::AllocateLevel(uint32_t byteCount, uint32_t width, uint32_t height)
{
    // A texture made to be filled gets the device key a real texture has from its making.
    if (TextureHandle == IMaterialSource::NO_TEXTURE)
        TextureHandle = SNewResourceKey(17);
    // Any earlier chain is replaced by one zeroed level, while an existing handle is kept. The
    // size goes into the level only; the texture's Width and Height are not touched.
    Mips.clear();
    TMipLevel level;
    level.Bytes.assign(byteCount, 0);
    level.Width = width;
    level.Height = height;
    Mips.push_back(std::move(level));
    return 1;
}

uint8_t* TStandInTexture::GetLevelData(uint32_t* width, uint32_t* height, uint32_t* byteCount)
{
    // Unlike GetMipSize, this does not ask whether the texture is loaded, so a level can be filled
    // in any load state.
    if (Mips.empty() || Mips[0].Bytes.empty())
        return nullptr;
    *width = Mips[0].Width;
    *height = Mips[0].Height;
    *byteCount = static_cast<uint32_t>(Mips[0].Bytes.size());
    return Mips[0].Bytes.data();
}

void TStandInTexture::MakeLevels(uint32_t format, uint32_t width, uint32_t height, uint32_t levels,
                                 uint64_t (*bytesOf)(uint32_t format, uint32_t w, uint32_t h))
{
    Format = format;
    Width = width;
    Height = height;
    Mips = TTextureStandIns::MakeChain(format, width, height, levels, bytesOf);
}

const void* TStandInCubeMapTexture::GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width,
                                                   uint32_t* height, uint32_t* byteCount)
{
    // The face is checked before it indexes Faces, which has six entries.
    if (face >= 6 || IsLoaded() == 0)
        return nullptr;
    return TTextureStandIns::LevelOf(Faces[face], mip, width, height, byteCount);
}

void TStandInCubeMapTexture::ReleaseImageData()
{
    ++ReleaseCount;
    if (KeepImageData == 0)
        for (std::vector<TMipLevel>& face : Faces)
            face.clear();
}

int32_t TStandInCubeMapTexture::HasImageData()
{
    // One face with levels is enough; the others may be empty.
    const bool anyFace = std::any_of(std::begin(Faces), std::end(Faces),
                                     [](const std::vector<TMipLevel>& f) { return !f.empty(); });
    return IsLoaded() != 0 && IsFailed() == 0 && IsPending() == 0 && anyFace ? 1 : 0;
}

void TStandInCubeMapTexture::MakeFaces(uint32_t format, uint32_t width, uint32_t height,
                                       uint32_t levels,
                                       uint64_t (*bytesOf)(uint32_t format, uint32_t w, uint32_t h))
{
    Format = format;
    Width = width;
    Height = height;
    // This is the count GetMipCount reports. It is separate from the stored chains, so a test may
    // change it afterwards to declare more or fewer levels than the faces hold.
    MipLevels = levels;
    // MakeChain starts its pattern at 0 for each face, so all six hold identical bytes. A test
    // that must tell faces apart has to alter them.
    for (std::vector<TMipLevel>& face : Faces)
        face = TTextureStandIns::MakeChain(format, width, height, levels, bytesOf);
}
