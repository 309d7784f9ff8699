/*
 * Keeps the imagesets under their names and decides which of them may go. Each of the creating
 * methods builds a complete imageset first and then hands it to doExistingObjectAction together
 * with the caller's action, which covers the case of a name already present. Destruction is
 * filtered through mayDestroy, which refuses while images are in use, until the manager itself
 * ends and lifts that refusal. Display size changes are passed on to the imagesets held.
 */
#include "ui/third/cegui/image/ImagesetManager.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/script/ScriptModule.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/system/System.h"

#include <memory>
#include <vector>

namespace CEGUI
{
ImagesetManager::ImagesetManager()
    : Singleton<ImagesetManager>(this), NamedXMLResourceManager("Imageset")
{
}

ImagesetManager::~ImagesetManager()
{
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::ImagesetManager");
    // Set before destroyAll, so that mayDestroy lets imagesets in use go too. Both belong in this
    // body: once it is left, virtual calls no longer reach this class's mayDestroy.
    d_ending = true;
    destroyAll();
}

bool ImagesetManager::mayDestroy(const Imageset& imageset) const
{
    // Holders of glyph uses keep the images' addresses and give the uses back later.
    if (d_ending || !imageset.hasImagesInUse())
        return true;
    logThroughRoute("ImagesetManager::destroy - the Imageset '" + imageset.getName() +
                    "' has images in use and is kept.");
    return false;
}

Imageset& ImagesetManager::create(const String& name, Texture& texture,
                                  XMLResourceExistsAction action)
{
    // The imageset is built before the action is applied, so it takes over the texture even when
    // the name already exists.
    return doExistingObjectAction(name, std::make_unique<Imageset>(name, texture), action);
}

Imageset& ImagesetManager::createFromImageFile(const String& name, const String& filename,
                                               const String& resourceGroup,
                                               XMLResourceExistsAction action, bool keepFlag)
{
    return doExistingObjectAction(
        name, std::make_unique<Imageset>(name, filename, resourceGroup, keepFlag), action);
}

Imageset& ImagesetManager::createFromUrl(const String& name, const String& url,
                                         XMLResourceExistsAction action)
{
    System* system = System::getSingletonPtr();
    if (!system || !system->getRenderer())
        throw InvalidRequestException("ImagesetManager::createFromUrl: an imageset needs the UI "
                                      "system and its renderer.");
    Texture& texture = system->getRenderer()->createTextureFromUrl(url);
    auto imageset = std::make_unique<Imageset>(name, texture);
    // Replaces the 640 x 480 an imageset over a texture starts with; auto-scaling stays off here.
    imageset->setNativeResolution(texture.getSize());
    imageset->defineFullImage();
    return doExistingObjectAction(name, std::move(imageset), action);
}

void ImagesetManager::notifyDisplaySizeChanged(const Size& size)
{
    for (ObjectIterator it = getIterator(); !it.isAtEnd(); ++it)
        it.getCurrentValue()->notifyDisplaySizeChanged(size);
}
} // namespace CEGUI
