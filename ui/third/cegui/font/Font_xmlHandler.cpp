/*
 * Turns a font XML file into one font object. The constructor runs the whole parse: the parser
 * calls elementStart for the elements it meets, and the element name and font type pick the
 * builder. A font element puts a new FreeType or pixmap font into d_font, and a later mapping
 * element adds to that font, so a mapping has an effect only after its font element. The result
 * stays in d_font until releaseObject hands it over; a font not taken is destroyed with the
 * handler.
 */
#include "ui/third/cegui/font/Font_xmlHandler.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLParser.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace CEGUI
{
namespace
{
// Each resolution falls back on its own: a font element with only NativeHorzRes 1024 yields 1024 x
// 480.
constexpr int FILE_NATIVE_HORZ_RES = 640;
constexpr int FILE_NATIVE_VERT_RES = 480;
constexpr float DEFAULT_HORZ_ADVANCE = -1.0f;

float nativeHorzRes(const XMLAttributes& attributes)
{
    return static_cast<float>(attributes.getValueAsInteger("NativeHorzRes", FILE_NATIVE_HORZ_RES));
}

float nativeVertRes(const XMLAttributes& attributes)
{
    return static_cast<float>(attributes.getValueAsInteger("NativeVertRes", FILE_NATIVE_VERT_RES));
}

// "ExtFileName" followed by `index` in decimal.
String extraFileAttribute(int index)
{
    // The prefix takes 11 characters, a 32-bit int at most 11 more and the terminator one, so 32
    // bytes cannot truncate the name.
    char name[32] = {};
    std::snprintf(name, sizeof(name), "%s%d", "ExtFileName", index);
    return String(name);
}
} // namespace

Font_xmlHandler::Font_xmlHandler(const String& filename, const String& resourceGroup)
{
    System* system = System::getSingletonPtr();
    if (!system || !system->getXMLParser())
        throw InvalidRequestException("Font_xmlHandler: a font needs the UI system.");
    // Handing out *this here works because virtual calls already reach this class inside its
    // constructor body, and d_font has been set to null by then.
    system->getXMLParser()->parseXMLFile(
        *this, filename, "Font.xsd",
        DefaultResourceGroups::resolve(DefaultResourceGroups::Font, resourceGroup));
}

// Defined here and not in the header, where Font is only forward declared: unique_ptr needs the
// complete type to delete it.
Font_xmlHandler::~Font_xmlHandler() = default;

void Font_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    if (element == "Font")
        elementFontStart(attributes);
    else if (element == "Mapping")
        elementMappingStart(attributes);
    else
        logThroughRoute("Font_xmlHandler::elementStart: Unknown element encountered: <" + element +
                        ">");
}

void Font_xmlHandler::elementFontStart(const XMLAttributes& attributes)
{
    const String type = attributes.getValueAsString("Type");
    if (type == FreeTypeFont::TypeName)
        createFreeTypeFont(attributes);
    else if (type == PixmapFont::TypeName)
        createPixmapFont(attributes);
    else
        logThroughRoute("Font_xmlHandler::elementFontStart: Encountered unknown font type of '" +
                        type + "'");
}

void Font_xmlHandler::createFreeTypeFont(const XMLAttributes& attributes)
{
    // A file cannot name more extra files than it has attributes.
    const int named = attributes.getValueAsInteger("ExtFontFileNum", 0);
    // The sign is tested before the cast, since -1 as size_t would be a huge count that only the
    // attribute limit would stop.
    const size_t count =
        named > 0 ? std::min(static_cast<size_t>(named), attributes.getCount()) : 0;
    std::vector<String> extraFiles;
    for (size_t i = 0; i < count; ++i)
    {
        // An empty name is skipped without ending the loop, so a gap in the numbering does not
        // hide the files after it.
        const String file = attributes.getValueAsString(extraFileAttribute(static_cast<int>(i)));
        if (!file.empty())
            extraFiles.push_back(file);
    }
    const System* system = System::getSingletonPtr();
    // The new font is complete before the assignment deletes a former one, so with two font
    // elements the last one wins and the shared FreeType library is not closed and reopened
    // between two FreeType fonts.
    d_font = std::make_unique<FreeTypeFont>(
        attributes.getValueAsString("Name"), attributes.getValueAsBool("AntiAlias", true),
        attributes.getValueAsString("Filename"), extraFiles,
        attributes.getValueAsString("ResourceGroup"),
        attributes.getValueAsBool("AutoScaled", false), system ? system->getSystemScale() : 1.0f,
        nativeHorzRes(attributes), nativeVertRes(attributes));
}

void Font_xmlHandler::createPixmapFont(const XMLAttributes& attributes)
{
    d_font = std::make_unique<PixmapFont>(attributes.getValueAsString("Name"),
                                          attributes.getValueAsString("Filename"),
                                          attributes.getValueAsString("ResourceGroup"),
                                          attributes.getValueAsBool("AutoScaled", false),
                                          nativeHorzRes(attributes), nativeVertRes(attributes));
}

void Font_xmlHandler::elementMappingStart(const XMLAttributes& attributes)
{
    // Reached when a mapping precedes its font element, or when that element had an unknown type
    // and so created nothing.
    if (!d_font)
    {
        logThroughRoute("Font_xmlHandler::elementMappingStart: Attempt to access null object.");
        return;
    }
    // Mappings belong to pixmap fonts; a FreeType font file may carry them unused.
    PixmapFont* pixmap = dynamic_cast<PixmapFont*>(d_font.get());
    if (!pixmap)
        return;
    const int codepoint = attributes.getValueAsInteger("Codepoint", 0);
    pixmap->defineMapping(static_cast<uint32>(codepoint), attributes.getValueAsString("Image"),
                          attributes.getValueAsFloat("HorzAdvance", DEFAULT_HORZ_ADVANCE));
}
} // namespace CEGUI
