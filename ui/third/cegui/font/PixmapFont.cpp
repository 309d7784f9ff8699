/*
 * Provides a font whose glyphs are ready-made images of an imageset. defineMapping stores each
 * character's image and advance under size 0, normal type, and rasterise copies that entry to
 * whatever size and type is asked for, so nothing is drawn or resized here. Stored advances
 * include the scaling in d_origHorzScaling; updateFont converts them when the scaling changes, and
 * the XML output divides it out again. The imageset is either borrowed by name or created from a
 * file, and only a created one is destroyed by the font.
 */
#include "ui/third/cegui/font/PixmapFont.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/FontProperties.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Asks defineMapping to take the advance from the image. It is compared exactly, so other negative
// values are used as given.
constexpr float DERIVED_ADVANCE = -1.0f;

FontProperties::Imageset s_pixmapImageset;
FontProperties::Mapping s_pixmapMapping;
} // namespace

const char* const PixmapFont::TypeName = "Pixmap";
const char* const PixmapFont::LoadedImagesetGroup = "*";

PixmapFont::PixmapFont(const String& name, const String& imagesetFile, const String& resourceGroup,
                       bool autoScaled, float nativeHorzRes, float nativeVertRes)
    : PropertyChain(name, TypeName, imagesetFile, resourceGroup, autoScaled, nativeHorzRes,
                    nativeVertRes)
{
    reinit();
    // Records the current scaling in d_origHorzScaling, which defineMapping multiplies new
    // advances by.
    updateFont();
}

PixmapFont::~PixmapFont()
{
    releaseImageset();
}

// Without a manager the imageset may already be gone, so the pointer is only cleared and not
// followed. The hold is given up before an owned imageset is destroyed, and the cleared fields
// make a second call do nothing.
void PixmapFont::releaseImageset()
{
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    // Held, the imageset lives as long as its manager.
    if (d_glyphImages && imagesets)
        d_glyphImages->release();
    if (d_imagesetOwner && d_glyphImages && imagesets)
        imagesets->destroy(*d_glyphImages);
    d_glyphImages = nullptr;
    d_imagesetOwner = false;
}

void PixmapFont::reinit()
{
    // The glyphs' images may go with the imageset.
    glyphsChanged();
    releaseImageset();
    ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets)
        return;
    // The toolkit's loaders answer failures with exceptions; a font without its imageset just
    // has no glyphs.
    try
    {
        if (d_resourceGroup == LoadedImagesetGroup)
            d_glyphImages = &imagesets->get(d_filename);
        else
        {
            // Ownership is set only after create has returned, so a failed load leaves nothing to
            // destroy.
            d_glyphImages = &imagesets->create(d_filename, d_resourceGroup);
            d_imagesetOwner = true;
        }
        // The glyphs keep the images' addresses.
        d_glyphImages->hold();
    }
    catch (const Exception& error)
    {
        logThroughRoute(error.getMessage());
        d_glyphImages = nullptr;
        d_imagesetOwner = false;
    }
}

void PixmapFont::setImageset(const String& name)
{
    // With this group reinit takes `name` as an imageset already loaded, which the font then
    // borrows and does not own.
    d_resourceGroup = LoadedImagesetGroup;
    d_filename = name;
    reinit();
}

void PixmapFont::defineMapping(uint32 codepoint, const String& imageName, float horzAdvance)
{
    if (codepoint >= GLYPH_TABLE_SIZE)
    {
        logBadCodepoint(codepoint);
        return;
    }
    const Image* image = d_glyphImages ? d_glyphImages->getImage(imageName) : nullptr;
    if (!image)
    {
        logThroughRoute("PixmapFont::defineMapping - The image '" + imageName +
                        "' is not defined in the font's imageset.");
        return;
    }
    // The derived advance is cut to whole pixels: width 10.5 with x offset 1 gives 11.
    float advance =
        horzAdvance == DERIVED_ADVANCE
            ? static_cast<float>(static_cast<int>(image->getWidth() + image->getOffsetX()))
            : horzAdvance;
    if (d_autoScale)
        advance *= d_origHorzScaling;
    d_maxCodepoint = std::max(d_maxCodepoint, codepoint);
    FontGlyph& glyph = glyphSetFor(codepoint, 0).d_glyphs[GT_Normal];
    glyph.d_image = image;
    glyph.d_releasedImage = nullptr;
    glyph.d_advance = advance;
    coverImage(*image);
    glyphsChanged();
}

// Widens the font's metrics to take in one image. A height of 12 with y offset -10 gives ascender
// 10, descender -2 and line spacing 12. The values can only grow here, so shrinking them needs the
// reset in updateFont.
void PixmapFont::coverImage(const Image& image)
{
    // Images sit on the baseline with their offsets: one resting on it has y offset -height.
    d_ascender = std::max(d_ascender, -image.getOffsetY());
    d_descender = std::min(d_descender, -(image.getHeight() + image.getOffsetY()));
    d_lineSpacing = d_ascender - d_descender;
}

bool PixmapFont::rasterise(uint32 codepoint, uchar fontSize, uint glyphType)
{
    // Size 0 with normal type is the mapping itself, so there is nothing to copy it from.
    if (glyphType >= GT_Count || (fontSize == 0 && glyphType == GT_Normal))
        return false;
    const GlyphSet* mapped = findGlyphSet(codepoint, 0);
    if (!mapped || !mapped->d_glyphs[GT_Normal].d_image)
        return false;
    // Copied by value, since glyphSetFor may add a set to the table that `mapped` points into.
    const FontGlyph glyph = mapped->d_glyphs[GT_Normal];
    glyphSetFor(codepoint, fontSize).d_glyphs[glyphType] = glyph;
    glyphsChanged();
    return true;
}

// Advances are converted from the old scaling to the new: going from 1 to 1.5 turns 10 into 15,
// and going on to 2 multiplies by 2 / 1.5 and gives 20. Copies made by rasterise are converted
// too, as the loop covers every size and type.
void PixmapFont::updateFont()
{
    const float scaling = d_autoScale ? d_horzScaling : 1.0f;
    const float factor = scaling / d_origHorzScaling;
    d_ascender = 0.0f;
    d_descender = 0.0f;
    d_lineSpacing = 0.0f;
    for (auto& sizes : d_glyphTable)
    {
        if (!sizes)
            continue;
        for (auto& set : *sizes)
        {
            for (FontGlyph& glyph : set.second.d_glyphs)
            {
                glyph.d_advance *= factor;
                if (glyph.d_image)
                    coverImage(*glyph.d_image);
            }
        }
    }
    d_origHorzScaling = scaling;
    glyphsChanged();
}

void PixmapFont::writeXMLToStream_impl(XMLSerializer& xml_stream) const
{
    for (uint32 codepoint = 0; codepoint < GLYPH_TABLE_SIZE; ++codepoint)
    {
        const auto& sizes = d_glyphTable[codepoint];
        if (!sizes)
            continue;
        // Only the size 0 mappings are written; entries at other sizes are copies that rasterise
        // can make again.
        const auto mapped = sizes->find(0);
        if (mapped == sizes->end() || !mapped->second.d_glyphs[GT_Normal].d_image)
            continue;
        const FontGlyph& glyph = mapped->second.d_glyphs[GT_Normal];
        xml_stream.openTag("Mapping")
            .attribute("Codepoint", PropertyHelper::uintToString(codepoint))
            .attribute("Image", glyph.d_image->getName())
            .attribute("HorzAdvance",
                       PropertyHelper::floatToString(glyph.d_advance / d_origHorzScaling))
            .closeTag();
    }
}

// Size and type are ignored in this and the next three methods, because the images are the same
// for all of them.
float PixmapFont::getLineSpacing(uchar, uint, float scale) const
{
    return d_lineSpacing * scale;
}

float PixmapFont::getFontHeight(uchar, uint, float scale) const
{
    return (d_ascender - d_descender) * scale;
}

float PixmapFont::getBaseline(uchar, uint, float scale) const
{
    return d_ascender * scale;
}

float PixmapFont::getUnderlinePosition(uchar, uint, float scale) const
{
    return d_underlinePosition * scale;
}

// Takes the addresses of the two property objects above, which are constructed first because
// statics of one file are initialised in the order of their definitions.
PropertyInitializer PixmapFont::d_propertyInitializer({&s_pixmapImageset, &s_pixmapMapping});
} // namespace CEGUI
