/*
 * Fills and recycles the slots that Table::find reads: select picks the table for a size and type,
 * and keep overwrites one slot with a glyph's measures, stamped with the current revision.
 */
#include "ui/third/cegui/font/FontGlyphCache.h"

#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
const FontGlyphCache::Entry& FontGlyphCache::Table::keep(uint32 codepoint, const FontGlyph& glyph)
{
    // Code points 65 and 321 share slot 65, so the later one replaces the earlier.
    Entry& entry = d_entries[codepoint & (SLOTS - 1)];
    const Image& image = *glyph.d_image;
    entry.revision = Revision::latest();
    entry.image = &image;
    entry.texture = image.getTexture();
    entry.codepoint = codepoint;
    entry.advance = glyph.d_advance;
    entry.reach = image.getWidth() + image.getOffsetX();
    entry.offsetX = image.getOffsetX();
    entry.offsetY = image.getOffsetY();
    entry.width = image.getWidth();
    entry.height = image.getHeight();
    entry.hasQuad = image.getUnclippedTextureArea(entry.textureArea);
    return entry;
}

FontGlyphCache::Table& FontGlyphCache::select(uchar fontSize, uint glyphType)
{
    for (const auto& table : d_tables)
    {
        if (table && table->d_fontSize == fontSize && table->d_glyphType == glyphType)
        {
            d_current = table.get();
            return *table;
        }
    }
    // Tables are reused in the order they were filled, so a fifth pair takes slot 0. Old entries
    // must be cleared, because find compares code point and revision but not size or type.
    std::unique_ptr<Table>& slot = d_tables[d_nextSlot];
    d_nextSlot = (d_nextSlot + 1) % TABLES;
    if (!slot)
        slot = std::make_unique<Table>();
    else
        slot->d_entries.fill(Entry());
    slot->d_fontSize = fontSize;
    slot->d_glyphType = glyphType;
    d_current = slot.get();
    return *slot;
}
} // namespace CEGUI
