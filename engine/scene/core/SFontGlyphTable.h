#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

#include "engine/base/core/ITolvek.h"

class STexture;
struct SSceneHost;

/// One glyph of the built-in bitmap font: its pixel rectangle in the font texture.
struct SFontCharacter
{
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
};

/// The glyph table of the engine's built-in bitmap font (the texture "tvk_font_max"): the fixed
/// rectangles of the characters 32 to 126 and a reference to the font texture, taken from the
/// resource registry (made when absent, not loaded here). The graphics facade makes one at
/// start-up through its scene creators. Made and released on the render thread.
class SFontGlyphTable : public ITolvek
{
public:
    /// The name of the font texture in the resource registry.
    static constexpr const char* TEXTURE_NAME = "tvk_font_max";

    /// The facade's creator: a new table holding one reference, its texture taken from the
    /// registry of the facade's parts `host` (borrowed; null: no texture).
    static ITolvek* Create(const SSceneHost* host);

    explicit SFontGlyphTable(const SSceneHost* host);
    SFontGlyphTable(const SFontGlyphTable&) = delete;
    SFontGlyphTable& operator=(const SFontGlyphTable&) = delete;

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    /// The glyph of `character`, or null for a character without one (outside 32 to 126).
    const SFontCharacter* Find(char character) const;
    /// The number of glyphs.
    size_t GetCount() const { return m_glyphs.size(); }
    /// The font texture (borrowed), or null when the registry gave none or not a texture.
    STexture* GetTexture() const { return m_texture; }

protected:
    /// Releases the texture and clears the table.
    ~SFontGlyphTable() override;

private:
    void TakeTexture(const SSceneHost* host);
    void FillGlyphs();

    std::atomic<uint32_t> m_refCount{0};
    std::map<char, SFontCharacter> m_glyphs;
    STexture* m_texture = nullptr; // one reference
};
