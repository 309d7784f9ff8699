/*
 * Holds the part that all fonts share: the lazily filled glyph table, the settings and the XML
 * output, while derived classes supply rasterising and metrics. A glyph request that the header's
 * inline lookup cannot answer lands in findOrMakeGlyph, which calls rasterise and reads the result
 * back from the table. Changes to glyphs or scaling end in glyphsChanged, because cached measures
 * hold for one revision only. Settings are stored before updateFont runs, so that it works from
 * the new values.
 */
#include "ui/third/cegui/font/Font.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/FontProperties.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
namespace
{
// The estimate's parts: the fixed size of a font with its table, an empty and a used table
// entry, one glyph set in a used entry, one size's metrics.
constexpr size_t FONT_FIXED_BYTES = 524384;
constexpr size_t EMPTY_ENTRY_BYTES = 8;
constexpr size_t USED_ENTRY_BYTES = 56;
constexpr size_t GLYPH_SET_BYTES = 97;
constexpr size_t GLYPH_PARAMS_BYTES = 79;
constexpr size_t COUNTED_TWICE_BYTES = 40;
constexpr float DEFAULT_NATIVE_HORZ_RES = 640.0f;
constexpr float DEFAULT_NATIVE_VERT_RES = 480.0f;

FontProperties::Name s_fontName;
FontProperties::NativeRes s_fontNativeRes;
FontProperties::AutoScaled s_fontAutoScaled;
} // namespace

// The table gets its full length here with null entries, so later lookups need only a range check
// before indexing.
Font::Font(const String& name, const String& typeName, const String& filename,
           const String& resourceGroup, bool autoScaled, float nativeHorzRes, float nativeVertRes)
    : d_name(name), d_type(typeName), d_filename(filename), d_resourceGroup(resourceGroup),
      d_autoScale(autoScaled), d_nativeHorzRes(nativeHorzRes), d_nativeVertRes(nativeVertRes),
      d_glyphTable(GLYPH_TABLE_SIZE)
{
}

Font::~Font()
{
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::Font", d_name.c_str());
    // The System must not keep drawing with a font that is gone.
    if (System* system = System::getSingletonPtr())
    {
        if (system->getDefaultFont() == this)
            system->setDefaultFont(nullptr);
    }
}

size_t Font::GetUsedBytes() const
{
    size_t bytes = PropertySet::GetUsedBytes() + FONT_FIXED_BYTES;
    // A used entry grows with the number of sizes it holds: two sizes count as 56 + 2 * 97 = 250
    // bytes.
    for (const auto& entry : d_glyphTable)
        bytes += entry ? USED_ENTRY_BYTES + GLYPH_SET_BYTES * entry->size() : EMPTY_ENTRY_BYTES;
    bytes += GLYPH_PARAMS_BYTES * d_glyphParams.size();
    bytes += d_name.GetUsedBytes() + d_type.GetUsedBytes() + d_filename.GetUsedBytes() +
             d_resourceGroup.GetUsedBytes() +
             DefaultResourceGroups::get(DefaultResourceGroups::Font).GetUsedBytes();
    return bytes - COUNTED_TWICE_BYTES;
}

void Font::logBadCodepoint(uint32 codepoint)
{
    logThroughRoute("Failed to get glyph data. The codepoint is: " +
                    PropertyHelper::uintToString(codepoint));
}

GlyphSet* Font::findGlyphSet(uint32 codepoint, uchar fontSize)
{
    if (codepoint >= GLYPH_TABLE_SIZE || !d_glyphTable[codepoint])
        return nullptr;
    auto& sizes = *d_glyphTable[codepoint];
    const auto set = sizes.find(fontSize);
    return set == sizes.end() ? nullptr : &set->second;
}

// Indexes without a range check, unlike findGlyphSet. Map nodes do not move, so the returned
// reference stays valid when sets of other sizes are added.
GlyphSet& Font::glyphSetFor(uint32 codepoint, uchar fontSize)
{
    auto& sizes = d_glyphTable[codepoint];
    if (!sizes)
        sizes = std::make_unique<std::map<uchar, GlyphSet>>();
    return (*sizes)[fontSize];
}

const FontGlyph* Font::findOrMakeGlyph(uint32 codepoint, uchar fontSize, uint glyphType)
{
    // Code points 0 to 31 are refused silently, whereas 65535 and above are logged.
    if (codepoint < FIRST_GLYPH_CODEPOINT)
        return nullptr;
    if (codepoint >= GLYPH_TABLE_SIZE)
    {
        logBadCodepoint(codepoint);
        return nullptr;
    }
    if (glyphType < GT_Count)
    {
        const GlyphSet* set = findGlyphSet(codepoint, fontSize);
        if (set && set->d_glyphs[glyphType].d_image)
            return &set->d_glyphs[glyphType];
    }
    // Making a glyph may also take another glyph's cell.
    const bool made = rasterise(codepoint, fontSize, glyphType);
    // The revision moves even when rasterise fails, since the attempt may already have taken
    // another glyph's cell, and cached entries for that glyph must expire.
    glyphsChanged();
    if (!made)
        return nullptr;
    // Looked up again because rasterise may have just created the set. The image is not tested
    // here, so a made glyph can be returned with a null image.
    const GlyphSet* set = findGlyphSet(codepoint, fontSize);
    if (!set || glyphType >= GT_Count)
        return nullptr;
    return &set->d_glyphs[glyphType];
}

void Font::releaseGlyphImage(uint32 codepoint, uchar fontSize, uint glyphType)
{
    if (codepoint >= GLYPH_TABLE_SIZE)
    {
        logBadCodepoint(codepoint);
        return;
    }
    GlyphSet* set = findGlyphSet(codepoint, fontSize);
    if (!set || glyphType >= GT_Count)
        return;
    FontGlyph& glyph = set->d_glyphs[glyphType];
    // The image is set aside before it is cleared, and the advance is left alone. With d_image
    // null, the next getGlyphData call goes through rasterise again.
    glyph.d_releasedImage = glyph.d_image;
    glyph.d_image = nullptr;
    glyphsChanged();
}

bool Font::isCodepointAvailable(uint32 codepoint) const
{
    // An entry outlives the release of its images, so this stays true after releaseGlyphImage.
    return codepoint < GLYPH_TABLE_SIZE && d_glyphTable[codepoint] != nullptr;
}

void Font::setDefaultResourceGroup(const String& resourceGroup)
{
    DefaultResourceGroups::set(DefaultResourceGroups::Font, resourceGroup);
}

const String& Font::getDefaultResourceGroup()
{
    return DefaultResourceGroups::get(DefaultResourceGroups::Font);
}

void Font::setNativeResolution(const Size& size)
{
    d_nativeHorzRes = size.d_width;
    d_nativeVertRes = size.d_height;
    const System* system = System::getSingletonPtr();
    const Renderer* renderer = system ? system->getRenderer() : nullptr;
    // Without a System or renderer a default Size is passed; the call is still needed, as it
    // resets the scaling and updates an auto-scaled font.
    notifyDisplaySizeChanged(renderer ? renderer->getDisplaySize() : Size());
}

void Font::notifyDisplaySizeChanged(const Size&)
{
    // Glyphs are rendered per size at the System scale; the display does not scale them.
    d_horzScaling = 1.0f;
    d_vertScaling = 1.0f;
    if (d_autoScale)
        updateFont();
    glyphsChanged();
}

void Font::setAutoScaled(bool setting)
{
    if (setting == d_autoScale)
        return;
    d_autoScale = setting;
    updateFont();
    glyphsChanged();
}

void Font::writeXMLToStream(XMLSerializer& xml_stream) const
{
    xml_stream.openTag("Font")
        .attribute("Name", d_name)
        .attribute("Filename", d_filename)
        .attribute("Type", d_type);
    if (!d_resourceGroup.empty())
        xml_stream.attribute("ResourceGroup", d_resourceGroup);
    if (d_nativeHorzRes != DEFAULT_NATIVE_HORZ_RES)
        xml_stream.attribute("NativeHorzRes",
                             PropertyHelper::uintToString(static_cast<uint>(d_nativeHorzRes)));
    if (d_nativeVertRes != DEFAULT_NATIVE_VERT_RES)
        xml_stream.attribute("NativeVertRes",
                             PropertyHelper::uintToString(static_cast<uint>(d_nativeVertRes)));
    if (d_autoScale)
        xml_stream.attribute("AutoScaled", "True");
    // Runs while the Font tag is still open, so the derived class can add attributes first and
    // child elements after them.
    writeXMLToStream_impl(xml_stream);
    xml_stream.closeTag();
}

bool Font::rasterise(uint32, uchar, uint)
{
    return false;
}

// Must stay below the three property objects whose addresses it takes: statics of one source file
// are constructed in order of definition.
PropertyInitializer Font::d_propertyInitializer({&s_fontName, &s_fontNativeRes, &s_fontAutoScaled});
} // namespace CEGUI
