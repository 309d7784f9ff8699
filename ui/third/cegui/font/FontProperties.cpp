/*
 * Turns font settings into text and back, so that they can be read and written by property name.
 * The property classes keep no font state of their own: a call gets its font as the receiver,
 * casts it to the type the setting belongs to, and goes through that font's getters and setters.
 * The casts are unchecked, so a property has to be used with a receiver of the matching font type.
 */
#include "ui/third/cegui/font/FontProperties.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/image/Imageset.h"

#include <cstdio>

namespace CEGUI
{
namespace
{
// The static cast makes no runtime check: the receiver must really be a Font, and the callers
// dereference the result at once, so it must not be null.
const Font* font(const PropertyReceiver* receiver)
{
    return static_cast<const Font*>(receiver);
}

Font* font(PropertyReceiver* receiver)
{
    return static_cast<Font*>(receiver);
}

// The longest image name a mapping text may carry.
constexpr int MAPPING_IMAGE_NAME_LENGTH = 32;
} // namespace

namespace FontProperties
{
Name::Name() : Property("Name", "Property to get the name of the font.  Read only.", "string", "")
{
}

String Name::get(const PropertyReceiver* receiver) const
{
    return font(receiver)->getName();
}

// An attempt to rename is ignored without an error, so the font keeps its name.
void Name::set(PropertyReceiver*, const String&)
{
}

NativeRes::NativeRes()
    : Property("NativeRes",
               "Property to get/set the native resolution of the font.  Value is \"w:# h:#\".",
               "string", "")
{
}

String NativeRes::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::sizeToString(font(receiver)->getNativeResolution());
}

void NativeRes::set(PropertyReceiver* receiver, const String& value)
{
    font(receiver)->setNativeResolution(PropertyHelper::stringToSize(value));
}

AutoScaled::AutoScaled()
    : Property("AutoScaled",
               "Property to get/set whether the font scales with the display.  Value is either "
               "\"True\" or \"False\".",
               "bool", "")
{
}

String AutoScaled::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(font(receiver)->isAutoScaled());
}

void AutoScaled::set(PropertyReceiver* receiver, const String& value)
{
    font(receiver)->setAutoScaled(PropertyHelper::stringToBool(value));
}

PointSize::PointSize()
    : Property("PointSize", "Property to get the point size of the font (always 0).", "float",
               "0.0")
{
}

// The receiver is not touched, so the answer is the same for every font.
String PointSize::get(const PropertyReceiver*) const
{
    return PropertyHelper::floatToString(0.0f);
}

void PointSize::set(PropertyReceiver*, const String& value)
{
    // Glyphs are sized per draw; a size from a file is read and has no use.
    (void)PropertyHelper::stringToFloat(value);
}

Antialiased::Antialiased()
    : Property("Antialiased",
               "Property to get/set whether the font is anti-aliased.  Value is either \"True\" "
               "or \"False\".",
               "bool", "")
{
}

String Antialiased::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(
        static_cast<const FreeTypeFont*>(receiver)->isAntiAliased());
}

// The cast goes straight to FreeTypeFont, so a receiver of another font type is not allowed here.
void Antialiased::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<FreeTypeFont*>(receiver)->setAntiAliased(PropertyHelper::stringToBool(value));
}

Imageset::Imageset()
    : Property("Imageset",
               "Property to get/set the imageset of a pixmap font.  Value is the name "
               "of a loaded imageset.",
               "string", "")
{
}

String Imageset::get(const PropertyReceiver* receiver) const
{
    // The qualifier is needed: inside this namespace plain Imageset means the property class, not
    // the image collection.
    const CEGUI::Imageset* imageset = static_cast<const PixmapFont*>(receiver)->getImageset();
    // A font without an imageset reads as empty text.
    return imageset ? imageset->getName() : String();
}

void Imageset::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<PixmapFont*>(receiver)->setImageset(value);
}

Mapping::Mapping()
    : Property("Mapping",
               "Property to define a glyph of a pixmap font.  Value is \"codepoint, advance, "
               "imagename\".  Write only.",
               "string", "")
{
}

// Empty whatever mappings the font has, so they cannot be copied by reading this property and
// setting it elsewhere.
String Mapping::get(const PropertyReceiver*) const
{
    return String();
}

void Mapping::set(PropertyReceiver* receiver, const String& value)
{
    unsigned int codepoint = 0;
    float advance = 0.0f;
    // One char more than the longest name, for the terminator sscanf writes.
    char imageName[MAPPING_IMAGE_NAME_LENGTH + 1] = {};
    // "65, 8.5, letterA" fills all three fields: code point 65, advance 8.5, image letterA. "65,
    // 8.5" fills two and throws. The name ends at the first whitespace or after 32 bytes, and what
    // follows is ignored. The 32 in the format must stay equal to MAPPING_IMAGE_NAME_LENGTH, or
    // the scan could write past the buffer.
    if (std::sscanf(value.c_str(), " %u , %g , %32s", &codepoint, &advance, imageName) != 3)
        throw InvalidRequestException("Bad glyph Mapping specified: " + value);
    // The advance comes second in the text but last in this call. The name's bytes are read as
    // UTF-8, so a name with multi-byte characters reaches the limit in fewer than 32 characters.
    static_cast<PixmapFont*>(receiver)->defineMapping(
        codepoint, String(reinterpret_cast<const utf8*>(imageName)), advance);
}
} // namespace FontProperties
} // namespace CEGUI
