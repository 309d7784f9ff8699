#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"

#include <list>
#include <map>

namespace CEGUI
{
class Image;

/// One texture of a pool of glyph cells.
struct GlyphTextureGroup
{
    /// Empty until the texture exists.
    String imagesetName;
    /// How many cell images the imageset has so far.
    uint32 definedCells = 0;
    /// (texture edge / cell edge)^2.
    uint32 totalCells = 0;
    /// The next cell never handed out.
    uint32 nextCell = 0;
};

/// Which glyph holds a cell.
struct GlyphStatus
{
    uint32 fontNameHash = 0;
    /// The font's name, checked when the font is looked up by the hash.
    String fontName;
    uint32 codepoint = 0;
    uchar fontSize = 0;
    uint32 glyphType = 0;
    /// The cell's image (owned by its imageset).
    Image* image = nullptr;
};

/// The cells of the shared square textures that fonts render their glyphs into, for all fonts:
/// 32-pixel cells in up to eight textures, 64-pixel cells in up to two, textures and cell images
/// made on demand ("FontTexture_" + edge + "_" + number). Once per time pulse a few cells whose
/// glyph image no geometry buffer draws any more are freed; a freed cell that has not been
/// reused can go back to its glyph without rendering it again. One per UI system; the System
/// deletes it (create it with new). UI thread only.
class GlyphTextureCache : public Singleton<GlyphTextureCache>
{
public:
    static constexpr uint SMALL_CELL_EDGE = 32;
    static constexpr uint LARGE_CELL_EDGE = 64;
    static constexpr uint SMALL_GROUP_COUNT = 8;
    static constexpr uint LARGE_GROUP_COUNT = 2;
    static constexpr uint GROUP_COUNT = SMALL_GROUP_COUNT + LARGE_GROUP_COUNT;
    /// Cell images are defined this many at a time.
    static constexpr uint CELL_BATCH = 10;
    /// In-use elements examined per pool and pulse.
    static constexpr uint SWEEP_STEPS = 5;
    /// The file of characters the game uses most, read at construction.
    static const char* const CommonCharactersFile;

    /// Reads the common character set from `resourceGroup` through the System's provider.
    explicit GlyphTextureCache(const String& resourceGroup);
    /// Forgets the cells; textures and imagesets stay with the renderer and ImagesetManager.
    ~GlyphTextureCache();

    /// A cell for the glyph (code point, type, size) of the font named `fontName`, recorded as
    /// in use: a never used cell, else the one freed longest ago (its former glyph is told);
    /// null for an edge above 64 or when the pool is full and nothing is free.
    Image* allocateCell(const String& fontName, uint cellEdge, uint32 codepoint, uint glyphType,
                        uchar fontSize, float glyphScale);
    /// `image`'s cell back in use for the glyph it still holds; null when it is not free (any
    /// more).
    const Image* reclaimCell(const Image* image, uint cellEdge);
    /// Frees the in-use cell of `image`, which its font failed to fill (the font is not told).
    void releaseCell(const Image* image, uint cellEdge);
    /// The per-pulse sweep: at most five in-use cells per pool are looked at; those that no
    /// geometry buffer uses are freed and their glyph told.
    void update();

    bool isCommonCharacter(uint32 codepoint) const { return d_commonChars.count(codepoint) != 0; }
    size_t getCommonCharacterCount() const { return d_commonChars.size(); }
    /// Group `index`: 0-7 the 32-pixel pool, 8-9 the 64-pixel pool.
    const GlyphTextureGroup& getTextureGroup(uint index) const { return d_groups[index]; }
    size_t getInUseCount(uint cellEdge) const { return d_inUse[poolOf(cellEdge)].size(); }
    size_t getFreeCount(uint cellEdge) const { return d_free[poolOf(cellEdge)].size(); }

private:
    using StatusList = std::list<GlyphStatus>;
    enum Pool
    {
        SmallPool,
        LargePool,
        PoolCount
    };

    static Pool poolOf(uint cellEdge)
    {
        return cellEdge <= SMALL_CELL_EDGE ? SmallPool : LargePool;
    }
    static uint edgeOf(Pool pool) { return pool == SmallPool ? SMALL_CELL_EDGE : LARGE_CELL_EDGE; }
    static uint firstGroupOf(Pool pool) { return pool == SmallPool ? 0 : SMALL_GROUP_COUNT; }
    static uint groupCountOf(Pool pool)
    {
        return pool == SmallPool ? SMALL_GROUP_COUNT : LARGE_GROUP_COUNT;
    }

    void loadCommonCharacters(const String& resourceGroup);
    /// The font texture edge, asked of the renderer on first use.
    uint textureEdge();
    Image* takeFreshCell(Pool pool, float glyphScale);
    Image* takeFreedCell(Pool pool);
    /// Makes texture group `index` of `pool`; false without a renderer or ImagesetManager.
    bool createTextureGroup(Pool pool, uint index, float glyphScale);
    /// Defines the cell images up to `count` of the group's imageset.
    void defineCells(GlyphTextureGroup& group, uint cellEdge, uint32 count);
    /// Removes an in-use element, moving the sweep position past it.
    void eraseInUse(Pool pool, StatusList::iterator element);
    /// Tells the element's font, when it still exists, that its glyph lost the cell.
    static void releaseGlyphOf(const GlyphStatus& status);

    GlyphTextureGroup d_groups[GROUP_COUNT];
    std::map<uint32, uint32> d_commonChars;
    StatusList d_inUse[PoolCount];
    StatusList d_free[PoolCount];
    StatusList::iterator d_sweep[PoolCount];
    std::map<const Image*, StatusList::iterator> d_freeIndex[PoolCount];
    uint d_textureEdge = 0;
};
} // namespace CEGUI
