#include "tests/ui/gameui/render/THeadlessUiScreen.h"

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/facade/SGraphic.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

// The screen's textures made in memory: the engine's texture class is the stand-in here. Programs
// on the scene module's real textures leave this file out and load texture files instead.

std::string THeadlessUiScreen::AddSolidTexture(const std::string& name, TRGBA colour)
{
    SGraphicObject* object =
        SResourceFindOrCreate(m_graphic->GetResourceRegistry(), "STexture", name.c_str(), 1);
    TStandInTexture* texture = dynamic_cast<TStandInTexture*>(object);
    if (texture == nullptr)
        return std::string();
    texture->Format = 1; // RGBA8
    texture->Width = 4;
    texture->Height = 4;
    TMipLevel level;
    level.Width = 4;
    level.Height = 4;
    for (int32_t i = 0; i < 16; ++i)
        level.Bytes.insert(level.Bytes.end(), {colour.r, colour.g, colour.b, colour.a});
    texture->Mips.push_back(level);
    texture->KeepImageData = 1;
    texture->TextureHandle = SNewResourceKey(17);
    // The registry keeps the texture alive until the UI renderer takes its own reference; the
    // creation's reference is dropped with the facade.
    m_ownedTextures.push_back(object);
    return name + ".STexture";
}

std::string THeadlessUiScreen::AddTexture(const std::string& name, uint32_t width, uint32_t height,
                                          const std::vector<TRGBA>& texels)
{
    if (texels.size() != static_cast<size_t>(width) * height)
        return std::string();
    SGraphicObject* object =
        SResourceFindOrCreate(m_graphic->GetResourceRegistry(), "STexture", name.c_str(), 1);
    TStandInTexture* texture = dynamic_cast<TStandInTexture*>(object);
    if (texture == nullptr)
        return std::string();
    texture->Format = 1; // RGBA8
    texture->Width = width;
    texture->Height = height;
    TMipLevel level;
    level.Width = width;
    level.Height = height;
    for (const TRGBA& texel : texels)
        level.Bytes.insert(level.Bytes.end(), {texel.r, texel.g, texel.b, texel.a});
    texture->Mips.push_back(level);
    texture->KeepImageData = 1;
    texture->TextureHandle = SNewResourceKey(17);
    m_ownedTextures.push_back(object);
    return name + ".STexture";
}
