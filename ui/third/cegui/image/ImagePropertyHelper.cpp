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
// The imageset and image names (at most 127 bytes each, whitespace-delimited); false when
// fewer than two parse.
bool scanImageNames(const String& str, char (&imageset)[128], char (&image)[128])
{
    imageset[0] = image[0] = '\0';
    return !str.empty() && std::sscanf(str.c_str(), " set:%127s image:%127s", imageset, image) == 2;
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
    if (!manager || !manager->isDefined(imagesetName))
        return nullptr;
    return manager->get(imagesetName).getImage(imageName);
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
