#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Revision.h"

#include <array>
#include <memory>

namespace CEGUI
{
class Image;
class Texture;
struct FontGlyph;

/// What a font's measuring and drawing keep of the glyphs they met that have an image, for a
/// few (size, type) pairs at a time, so that a glyph met again costs one table index: its
/// advance, how far its image reaches right of the pen, and the quad of its image from the pen
/// (offsets, scaled size, texture rectangle, texture). An entry holds only while
/// `Revision::latest()` is the value it was made at: any change of a font's glyphs, an image
/// or an imageset anywhere drops every entry, so a kept value is always the one looking the
/// glyph up again would give. Glyph lookups that make or change a glyph are never skipped:
/// only a glyph found with its image (which the font answers without any side effect) is
/// kept. UI thread only.
class FontGlyphCache
{
public:
    struct Entry
    {
        /// `Revision::latest()` when the entry was made.
        uint64_t revision = 0;
        /// The glyph's image (not owned).
        const Image* image = nullptr;
        /// The image's texture (not owned), or null.
        Texture* texture = nullptr;
        /// 0: an empty slot (glyphs start at code point 32).
        uint32 codepoint = 0;
        /// The glyph's advance.
        float advance = 0.0f;
        /// The image's width plus its x offset.
        float reach = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        /// The texture rectangle of the image drawn unclipped, valid when `hasQuad`.
        Rect textureArea;
        /// Whether an unclipped quad can be made from the fields (else the image makes it).
        bool hasQuad = false;
    };

    /// The entries of one (size, type) pair, by code point (one slot per code point modulo the
    /// slot count).
    class Table
    {
    public:
        static constexpr uint32 SLOTS = 256;

        /// The entry of `codepoint` when it holds, else null.
        const Entry* find(uint32 codepoint) const
        {
            const Entry& entry = d_entries[codepoint & (SLOTS - 1)];
            return entry.codepoint == codepoint && entry.revision == Revision::latest() ? &entry
                                                                                        : nullptr;
        }
        /// Keeps `glyph` (found with an image) as the entry of `codepoint`.
        const Entry& keep(uint32 codepoint, const FontGlyph& glyph);

    private:
        friend class FontGlyphCache;
        uchar d_fontSize = 0;
        uint d_glyphType = 0;
        std::array<Entry, SLOTS> d_entries{};
    };

    /// The table of (size, type): the one in use, or the one least recently taken up, emptied.
    Table& table(uchar fontSize, uint glyphType)
    {
        if (d_current && d_current->d_fontSize == fontSize && d_current->d_glyphType == glyphType)
            return *d_current;
        return select(fontSize, glyphType);
    }

private:
    static constexpr size_t TABLES = 4;

    Table& select(uchar fontSize, uint glyphType);

    std::array<std::unique_ptr<Table>, TABLES> d_tables;
    Table* d_current = nullptr;
    /// The slot the next new pair takes.
    size_t d_nextSlot = 0;
};
} // namespace CEGUI
