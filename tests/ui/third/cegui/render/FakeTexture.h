#pragma once

#include "ui/third/cegui/render/Texture.h"

#include <string>
#include <vector>

// A texture that keeps what it is given. Glyph uploads land in a CPU copy of 16-bit
// luminance-alpha texels; like the engine's font textures it then answers the font texture size
// (1024) and its texel scaling.
class FakeTexture : public CEGUI::Texture
{
public:
    /// The engine's font texture edge and glyph upload limit.
    static constexpr CEGUI::uint FONT_TEXTURE_SIZE = 1024;
    static constexpr CEGUI::uint MAX_GLYPH_SIDE = 64;

    explicit FakeTexture(const CEGUI::Size& initialSize = CEGUI::Size());

    const CEGUI::Size& getSize() const override { return size; }
    void setSize(const CEGUI::Size& value) override;
    const CEGUI::Size& getOriginalDataSize() const override { return originalSize; }
    const CEGUI::Vector2& getTexelScaling() const override { return texelScaling; }
    void loadFromFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup,
                      bool hitTest) override;
    void loadFromUrl(const CEGUI::String& url) override;
    void loadFromMemory(const void* buffer, const CEGUI::Size& bufferSize,
                        PixelFormat pixelFormat) override;
    /// Refused (false) for another format, a side over 64 texels or a rectangle outside the
    /// font texture.
    bool drawGlyph(const void* texels, CEGUI::uint x, CEGUI::uint y, CEGUI::uint width,
                   CEGUI::uint height, CEGUI::uint format) override;
    void saveToMemory(void*) override { journal.push_back("saveToMemory"); }
    void setBlendValues(bool flag, CEGUI::uint level) override;
    /// Records the pixel asked about in `hitTests`.
    bool isTransparent(float x, float y) const override
    {
        hitTests.emplace_back(x, y);
        return transparent;
    }
    size_t getMemorySize() const override { return sizeof(*this) + glyphTexels.size(); }
    void setTextureId(int id) override { textureId = id; }
    int getTextureId() const override { return textureId; }
    void restore(CEGUI::Renderer*) override { journal.push_back("restore"); }

    /// The 16-bit texel at (x, y) of the glyph copy (0 where nothing was uploaded).
    unsigned GlyphTexel(CEGUI::uint x, CEGUI::uint y) const;

    CEGUI::Size size;
    CEGUI::Size originalSize;
    CEGUI::Vector2 texelScaling;
    int textureId = -1;
    bool transparent = true;
    bool blendFlag = false;
    CEGUI::uint blendLevel = 0;
    std::vector<unsigned char> glyphTexels;
    std::vector<std::string> journal;
    mutable std::vector<CEGUI::Vector2> hitTests;

private:
    void SetScalingFromSize();
};
