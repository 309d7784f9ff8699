/*
 * Hands out square cells of shared font textures to glyphs and takes them back once nothing draws
 * them. allocateCell first tries a cell that was never used, making textures and cell images on
 * the way, then falls back on the cell freed longest ago. update moves idle cells from the in-use
 * list to the back of the free list, and reclaimCell moves one the other way while its glyph is
 * still in it. d_freeIndex maps a free cell's image to its element in the free list, so list and
 * index have to change together.
 */
#include "ui/third/cegui/font/GlyphTextureCache.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/system/System.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace CEGUI
{
namespace
{
// The render setting every glyph texture gets: no blending flag, alpha-test level 60.
constexpr bool GLYPH_TEXTURE_BLEND_FLAG = false;
constexpr uint GLYPH_TEXTURE_ALPHA_LEVEL = 60;

// Looks the imageset up by name on each call instead of keeping a pointer, so one destroyed in the
// meantime gives null and not a dangling address.
Imageset* groupImageset(const GlyphTextureGroup& group)
{
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets || !imagesets->isDefined(group.imagesetName))
        return nullptr;
    return &imagesets->get(group.imagesetName);
}
} // namespace

const char* const GlyphTextureCache::CommonCharactersFile = "common_use_words.cfg";

GlyphTextureCache::GlyphTextureCache(const String& resourceGroup)
    : Singleton<GlyphTextureCache>(this)
{
    // The end iterator of a std::list stays valid while elements come and go, so the first update
    // finds the sweep at the end and starts at the front.
    for (uint pool = 0; pool < PoolCount; ++pool)
        d_sweep[pool] = d_inUse[pool].end();
    loadCommonCharacters(resourceGroup);
}

GlyphTextureCache::~GlyphTextureCache() = default;

// Without a System or resource provider, or when the file gives no bytes, the set stays empty and
// no character counts as common.
void GlyphTextureCache::loadCommonCharacters(const String& resourceGroup)
{
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system ? system->getResourceProvider() : nullptr;
    if (!provider)
        return;
    RawDataContainer raw;
    provider->loadRawDataContainer(CommonCharactersFile, raw, resourceGroup);
    if (raw.getDataPtr())
    {
        // A zero-filled copy two bytes longer, so the text always ends in a zero byte.
        std::vector<utf8> text(raw.getSize() + 2, 0);
        std::copy(raw.getDataPtr(), raw.getDataPtr() + raw.getSize(), text.begin());
        const String characters(text.data());
        // Each code point is stored under itself, but isCommonCharacter looks at the key alone; a
        // repeated character changes nothing.
        for (String::size_type i = 0; i < characters.length(); ++i)
            d_commonChars[characters[i]] = characters[i];
    }
    provider->unloadRawDataContainer(raw);
}

// Zero means not known yet: without a renderer it stays zero and the next call asks again. Once
// known, the edge is kept, because cell positions and counts are derived from it.
uint GlyphTextureCache::textureEdge()
{
    if (d_textureEdge == 0)
    {
        const System* system = System::getSingletonPtr();
        const Renderer* renderer = system ? system->getRenderer() : nullptr;
        if (renderer)
            d_textureEdge = renderer->getFontTextureSize();
    }
    return d_textureEdge;
}

Image* GlyphTextureCache::allocateCell(const String& fontName, uint cellEdge, uint32 codepoint,
                                       uint glyphType, uchar fontSize, float glyphScale)
{
    if (cellEdge > LARGE_CELL_EDGE)
        return nullptr;
    const Pool pool = poolOf(cellEdge);
    // Fresh cells go first, even if that means a new texture, so that freed cells keep their
    // glyphs for reclaimCell as long as possible.
    Image* image = takeFreshCell(pool, glyphScale);
    if (!image)
        image = takeFreedCell(pool);
    if (!image)
        return nullptr;
    GlyphStatus status;
    status.fontNameHash = fontName.hash();
    status.fontName = fontName;
    status.codepoint = codepoint;
    status.fontSize = fontSize;
    status.glyphType = glyphType;
    status.image = image;
    d_inUse[pool].push_back(status);
    return image;
}

// Fills the pool's groups in order: a later texture is made only when the earlier groups have no
// cell left to give.
Image* GlyphTextureCache::takeFreshCell(Pool pool, float glyphScale)
{
    const uint edge = edgeOf(pool);
    for (uint i = 0; i < groupCountOf(pool); ++i)
    {
        GlyphTextureGroup& group = d_groups[firstGroupOf(pool) + i];
        Imageset* imageset = nullptr;
        if (group.imagesetName.empty())
        {
            // This fails only without a renderer or ImagesetManager, which the remaining groups
            // would lack too, so the walk ends here.
            if (!createTextureGroup(pool, i, glyphScale))
                return nullptr;
            imageset = groupImageset(group);
        }
        else
        {
            imageset = groupImageset(group);
            // The defined cells are used up but the texture has room for more. With 64 cells in a
            // texture the count grows 10, 20 and so on to 60, and the last batch is cut to 64.
            if (imageset && group.nextCell >= group.definedCells &&
                group.definedCells < group.totalCells)
                defineCells(group, edge,
                            std::min(group.totalCells, group.definedCells + CELL_BATCH));
        }
        // A group whose imageset someone destroyed counts as full.
        if (!imageset || group.nextCell >= group.definedCells)
            continue;
        // Cell images are named by their decimal number, as in defineCells. The counter moves on
        // even when the image is missing, so that cell is not tried again.
        Image* image = imageset->getImage(PropertyHelper::uintToString(group.nextCell));
        ++group.nextCell;
        if (image)
            return image;
    }
    return nullptr;
}

bool GlyphTextureCache::createTextureGroup(Pool pool, uint index, float glyphScale)
{
    System* system = System::getSingletonPtr();
    Renderer* renderer = system ? system->getRenderer() : nullptr;
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!renderer || !imagesets)
        return false;
    const uint edge = edgeOf(pool);
    GlyphTextureGroup& group = d_groups[firstGroupOf(pool) + index];
    const String name = String("FontTexture_") + PropertyHelper::uintToString(edge) + "_" +
                        PropertyHelper::uintToString(index);
    Texture& texture = renderer->createFontTexture();
    Imageset& imageset = imagesets->create(name, texture, XREA_RETURN);
    // The cache keeps its cells' addresses for as long as it lives.
    imageset.hold();
    imageset.setImageScale(glyphScale);
    // The name has to be stored before defineCells runs, which finds the imageset through it.
    group.imagesetName = name;
    // A texture edge of 256 with 32-pixel cells gives 8 per row and 64 in all. An edge still
    // unknown (0) gives no cells, and the group counts as full.
    const uint32 perRow = textureEdge() / edge;
    group.totalCells = perRow * perRow;
    group.definedCells = 0;
    group.nextCell = 0;
    defineCells(group, edge, std::min<uint32>(group.totalCells, CELL_BATCH));
    if (Texture* own = imageset.getTexture())
        own->setBlendValues(GLYPH_TEXTURE_BLEND_FLAG, GLYPH_TEXTURE_ALPHA_LEVEL);
    const float side = static_cast<float>(textureEdge());
    imageset.setTexelSize(side, side);
    return true;
}

// `count` is the total to reach, not a number to add: cells from definedCells up to count - 1 are
// made, row by row. With 8 cells of 32 pixels per row, cell 10 lies in column 2 of row 1, at (64,
// 32).
void GlyphTextureCache::defineCells(GlyphTextureGroup& group, uint cellEdge, uint32 count)
{
    Imageset* imageset = groupImageset(group);
    const uint32 perRow = textureEdge() / cellEdge;
    if (!imageset || perRow == 0)
        return;
    for (uint32 k = group.definedCells; k < count; ++k)
    {
        const float x = static_cast<float>((k % perRow) * cellEdge);
        const float y = static_cast<float>((k / perRow) * cellEdge);
        // Zero size at the cell's corner: the font sizes it to the glyph's bitmap.
        imageset->defineImage(PropertyHelper::uintToString(k), Rect(x, y, x, y), Point(0.0f, 0.0f));
    }
    group.definedCells = count;
}

Image* GlyphTextureCache::takeFreedCell(Pool pool)
{
    StatusList& freeList = d_free[pool];
    if (freeList.empty())
        return nullptr;
    // A copy, because pop_front destroys the element while its image is still to be returned. The
    // front is the oldest, since cells are freed to the back.
    const GlyphStatus oldest = freeList.front();
    releaseGlyphOf(oldest);
    d_freeIndex[pool].erase(oldest.image);
    freeList.pop_front();
    return oldest.image;
}

void GlyphTextureCache::releaseGlyphOf(const GlyphStatus& status)
{
    // By name: two fonts whose names share a hash must not release each other's glyphs.
    FontManager* fonts = FontManager::getSingletonPtr();
    // A cell can outlive the font that filled it, so a font no longer defined is passed over.
    if (fonts && fonts->isDefined(status.fontName))
        fonts->get(status.fontName)
            .releaseGlyphImage(status.codepoint, status.fontSize, status.glyphType);
}

const Image* GlyphTextureCache::reclaimCell(const Image* image, uint cellEdge)
{
    const Pool pool = poolOf(cellEdge);
    auto& index = d_freeIndex[pool];
    StatusList& freeList = d_free[pool];
    const auto indexed = index.find(image);
    if (indexed == index.end())
        return nullptr;
    // The index and the free list should be of equal size. If they differ, the stored iterator is
    // used only after a walk through the list has found it there; otherwise the index entry is
    // dropped and the caller gets null.
    if (index.size() != freeList.size())
    {
        logThroughRoute("find last image count not matched !");
        logThroughRoute("cur idx size: " +
                        PropertyHelper::uintToString(static_cast<uint>(index.size())));
        logThroughRoute("cur free size: " +
                        PropertyHelper::uintToString(static_cast<uint>(freeList.size())));
        bool listed = false;
        for (auto pos = freeList.begin(); pos != freeList.end() && !listed; ++pos)
            listed = pos == indexed->second;
        if (!listed)
        {
            index.erase(indexed);
            return nullptr;
        }
    }
    // The record is copied before its element is erased, and the index entry goes last because it
    // holds the iterator that both steps use.
    d_inUse[pool].push_back(*indexed->second);
    freeList.erase(indexed->second);
    index.erase(indexed);
    return image;
}

void GlyphTextureCache::releaseCell(const Image* image, uint cellEdge)
{
    const Pool pool = poolOf(cellEdge);
    StatusList& inUse = d_inUse[pool];
    // In-use cells have no index, so this is a linear search; an image that is not in use is
    // ignored.
    const auto element = std::find_if(inUse.begin(), inUse.end(),
                                      [image](const GlyphStatus& s) { return s.image == image; });
    if (element == inUse.end())
        return;
    d_free[pool].push_back(*element);
    d_freeIndex[pool][image] = std::prev(d_free[pool].end());
    eraseInUse(pool, element);
}

// Erasing from a list invalidates only iterators to the erased element, so the sweep position
// needs care just when it stands on that element.
void GlyphTextureCache::eraseInUse(Pool pool, StatusList::iterator element)
{
    const bool atSweep = d_sweep[pool] == element;
    const auto following = d_inUse[pool].erase(element);
    if (atSweep)
        d_sweep[pool] = following;
}

// Each pulse resumes where the last one stopped, which spreads the cost: 23 cells in use take five
// pulses, the last looking at three. The next pulse then starts again at the front.
void GlyphTextureCache::update()
{
    for (uint p = 0; p < PoolCount; ++p)
    {
        const Pool pool = static_cast<Pool>(p);
        StatusList& inUse = d_inUse[pool];
        if (d_sweep[pool] == inUse.end())
            d_sweep[pool] = inUse.begin();
        for (uint step = 0; step < SWEEP_STEPS && d_sweep[pool] != inUse.end(); ++step)
        {
            const auto element = d_sweep[pool];
            if (element->image->getUseCount() != 0)
            {
                ++d_sweep[pool];
                continue;
            }
            releaseGlyphOf(*element);
            // The record moves along with the cell, so reclaimCell can put the same glyph back in
            // use until takeFreedCell gives the cell away.
            d_free[pool].push_back(*element);
            d_freeIndex[pool][element->image] = std::prev(d_free[pool].end());
            d_sweep[pool] = inUse.erase(element);
        }
    }
}
} // namespace CEGUI
