// The image conversions of PropertyHelper: they look images up in the loaded imagesets, so they
// live with the imagesets rather than with the plain value conversions.
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Animate.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <cstdint>
#include <cstdio>

namespace CEGUI
{
namespace
{
constexpr size_t NAME_CHARS = 127;

bool isScanSpace(utf32 c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One step of the pattern over ASCII code points, as the C scanner takes it: blanks skipped,
// then `literal` matched character by character.
bool matchLiteral(const utf32* text, size_t length, size_t& pos, const char* literal)
{
    while (pos < length && isScanSpace(text[pos]))
        ++pos;
    for (; *literal != '\0'; ++literal, ++pos)
    {
        if (pos >= length || text[pos] != static_cast<utf32>(*literal))
            return false;
    }
    return true;
}

// "%127s": blanks skipped, then up to 127 characters up to the next blank; false when the text
// ends first.
bool readName(const utf32* text, size_t length, size_t& pos, char (&name)[NAME_CHARS + 1])
{
    while (pos < length && isScanSpace(text[pos]))
        ++pos;
    if (pos >= length)
        return false;
    size_t count = 0;
    while (pos < length && !isScanSpace(text[pos]) && count < NAME_CHARS)
        name[count++] = static_cast<char>(text[pos++]);
    name[count] = '\0';
    return true;
}

// The imageset and image names (at most 127 bytes each, whitespace-delimited); false when
// fewer than two parse. Text of ASCII characters only is read here as the C scanner reads its
// bytes (where its blanks are the same in every locale); other text goes to the scanner.
bool scanImageNames(const String& str, char (&imageset)[128], char (&image)[128])
{
    imageset[0] = image[0] = '\0';
    if (str.empty())
        return false;
    const utf32* text = str.ptr();
    size_t length = 0;
    bool ascii = true;
    // The scanner's text ends at the first zero, as the string's UTF-8 does.
    for (; length < str.length() && text[length] != 0; ++length)
        ascii = ascii && text[length] < 0x80;
    if (!ascii)
        return std::sscanf(str.c_str(), " set:%127s image:%127s", imageset, image) == 2;
    size_t pos = 0;
    return matchLiteral(text, length, pos, "set:") && readName(text, length, pos, imageset) &&
           matchLiteral(text, length, pos, "image:") && readName(text, length, pos, image);
}

bool scanHashes(const String& str, PropertyHelper::ImageHashId& hashes)
{
    int set = 0;
    int image = 0;
    if (std::sscanf(str.c_str(), " s:%d i:%d", &set, &image) != 2)
        return false;
    hashes = PropertyHelper::ImageHashId(static_cast<uint32>(set), static_cast<uint32>(image));
    return true;
}
} // namespace

const Image* PropertyHelper::stringToImage(const String& str)
{
    char imagesetName[128];
    char imageName[128];
    if (!scanImageNames(str, imagesetName, imageName))
        return nullptr;
    const ImagesetManager* manager = ImagesetManager::getSingletonPtr();
    if (!manager)
        return nullptr;
    const String imageset(imagesetName);
    if (!manager->isDefined(imageset))
        return nullptr;
    return manager->get(imageset).getImage(imageName);
}

const Image* PropertyHelper::stringToImageByHashId(const String& str)
{
    ImageHashId hashes;
    return scanHashes(str, hashes) ? imageHashIdToImage(hashes) : nullptr;
}

const Image* PropertyHelper::imageHashIdToImage(const ImageHashId& val)
{
    const ImagesetManager* manager = ImagesetManager::getSingletonPtr();
    const Imageset* imageset = manager ? manager->findByHash(val.first) : nullptr;
    return imageset ? imageset->getImageByHash(val.second) : nullptr;
}

String PropertyHelper::imageHashIdToImageName(const ImageHashId& val)
{
    return imageToString(imageHashIdToImage(val));
}

String PropertyHelper::imageHashIdToImageString(const String& str)
{
    return imageToString(stringToImageByHashId(str));
}

String PropertyHelper::imageToString(const Image* val)
{
    if (!val)
        return String();
    return String("set:") + val->getImagesetName() + " image:" + val->getName();
}

const Animate* PropertyHelper::stringToAnimate(const String& str)
{
    // " set:<imageset> animate:<name>", each name at most 127 characters.
    char imageset[128] = {};
    char animate[128] = {};
    if (str.empty() || std::sscanf(str.c_str(), " set:%127s animate:%127s", imageset, animate) != 2)
        return nullptr;
    const ImagesetManager* manager = ImagesetManager::getSingletonPtr();
    if (manager == nullptr || !manager->isDefined(String(imageset)))
        return nullptr;
    return manager->get(String(imageset)).getAnimate(String(animate));
}

String PropertyHelper::animateToString(const Animate* val)
{
    if (!val)
        return String();
    return String("set:") + val->getImagesetName() + " animate:" + val->getName();
}
} // namespace CEGUI
