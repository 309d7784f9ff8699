/*
 * Puts script-friendly functions in front of Imageset and ImagesetManager. Scripts pass objects as
 * pointers that may be null, while the toolkit members take references, so pointers are tested
 * here before they are dereferenced. The size and offset getters share one image lookup with a
 * logged fallback, and the creating functions settle name, texture and action conflicts before or
 * around the manager's own create calls.
 */
#include "ui/third/cegui/script/lua/ToluaImagesetBinding.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/lua/ToluaSystemBinding.h"

using namespace CEGUI;

const Image* ceguiLua_Imageset_getImage(const Imageset* self, const String& name)
{
    if (const Image* image = self->getImage(name))
        return image;
    logThroughRoute(String("Imageset::getImage - The Image named '") + name +
                    "' could not be found in Imageset '" + self->getName() + "'.");
    // This asks the imageset directly rather than calling this function again, so a missing full
    // image gives null without a second log line or endless recursion.
    return self->getImage(Imageset::FullImageName);
}

Size ceguiLua_Imageset_getImageSize(const Imageset* self, const String& name)
{
    // An unknown name therefore answers with the full image's size, and zero is left for an
    // imageset that has neither. Each getter does its own lookup, so asking for width and then
    // height of an unknown name logs twice.
    const Image* image = ceguiLua_Imageset_getImage(self, name);
    return image ? image->getSize() : Size(0.0f, 0.0f);
}

float ceguiLua_Imageset_getImageWidth(const Imageset* self, const String& name)
{
    const Image* image = ceguiLua_Imageset_getImage(self, name);
    return image ? image->getWidth() : 0.0f;
}

float ceguiLua_Imageset_getImageHeight(const Imageset* self, const String& name)
{
    const Image* image = ceguiLua_Imageset_getImage(self, name);
    return image ? image->getHeight() : 0.0f;
}

Vector2 ceguiLua_Imageset_getImageOffset(const Imageset* self, const String& name)
{
    const Image* image = ceguiLua_Imageset_getImage(self, name);
    return image ? image->getOffsets() : Vector2(0.0f, 0.0f);
}

float ceguiLua_Imageset_getImageOffsetX(const Imageset* self, const String& name)
{
    const Image* image = ceguiLua_Imageset_getImage(self, name);
    return image ? image->getOffsetX() : 0.0f;
}

float ceguiLua_Imageset_getImageOffsetY(const Imageset* self, const String& name)
{
    const Image* image = ceguiLua_Imageset_getImage(self, name);
    return image ? image->getOffsetY() : 0.0f;
}

void ceguiLua_Imageset_defineImageOffset(Imageset* self, const String& name, float x, float y,
                                         float width, float height, const Vector2* offset)
{
    // Rect takes edges, not a size: x 10, y 20, width 30, height 40 become left 10, top 20, right
    // 40, bottom 60.
    if (offset)
        self->defineImage(name, Rect(x, y, x + width, y + height), *offset);
}

void ceguiLua_Imageset_defineImage(Imageset* self, const String& name, float x, float y,
                                   float width, float height)
{
    self->defineImage(name, Rect(x, y, x + width, y + height), Point(0.0f, 0.0f));
}

void ceguiLua_Imageset_defineImageRect(Imageset* self, const String& name, const Rect* area,
                                       const Vector2* offset)
{
    // Both pointers are dereferenced, so one missing argument is enough to define nothing.
    if (area && offset)
        self->defineImage(name, *area, *offset);
}

void ceguiLua_Imageset_defineImageSized(Imageset* self, const String& name, const Vector2* position,
                                        const Size* size, const Vector2* offset)
{
    if (position && size && offset)
        self->defineImage(name, *position, *size, *offset);
}

void ceguiLua_Imageset_setNativeResolution(Imageset* self, const Size* size)
{
    if (size)
        self->setNativeResolution(*size);
}

void ceguiLua_Imageset_notifyDisplaySizeChanged(Imageset* self, const Size* size)
{
    if (size)
        self->notifyDisplaySizeChanged(*size);
}

Imageset* ceguiLua_ImagesetManager_createFromTexture(ImagesetManager* self, const String& name,
                                                     Texture* texture)
{
    if (!texture)
        return nullptr;
    // The manager would make the imageset first and destroy it, with the texture, when the
    // name is taken.
    if (self->isDefined(name))
        return &self->get(name);
    // Compares texture addresses over every registered imageset, so the cost grows with their
    // number. It comes after the name test: a taken name returns its imageset even when the
    // texture belongs to another one.
    for (const auto& entry : self->getObjects())
    {
        if (entry.second->getTexture() == texture)
        {
            logThroughRoute("ImagesetManager::create - the texture already belongs to Imageset '" +
                            entry.second->getName() + "'.");
            return nullptr;
        }
    }
    // The name was found free above, so a new imageset is expected here rather than the existing
    // one that XREA_RETURN would give.
    return &self->create(name, *texture, XREA_RETURN);
}

Imageset& ceguiLua_ImagesetManager_create(ImagesetManager* self, const String& filename,
                                          const String& resourceGroup, int action)
{
    // The cast is made only for numbers from XREA_RETURN to XREA_THROW, both included, so the
    // manager is not handed an out-of-range action.
    if (action >= XREA_RETURN && action <= XREA_THROW)
        return self->create(filename, resourceGroup, static_cast<XMLResourceExistsAction>(action));
    // Any other number is refused as an action only when it would be needed: when the name is
    // taken.
    try
    {
        // XREA_THROW makes a taken name show up as an exception; with a free name the imageset is
        // created whatever number the script gave.
        return self->create(filename, resourceGroup, XREA_THROW);
    }
    catch (const AlreadyExistsException&)
    {
        // Only the taken-name error is replaced; other exceptions from the manager pass through
        // unchanged.
        throw InvalidRequestException(
            "NamedXMLResourceManager::create: Invalid XMLResourceExistsAction was specified.");
    }
}

Imageset& ceguiLua_ImagesetManager_createFromImageFile(ImagesetManager* self, const String& name,
                                                       const String& filename, bool keepFlag,
                                                       const String& resourceGroup)
{
    // Runs before the manager is called, so if it throws, no imageset has been made.
    ceguiLua_CheckScriptFile("createFromImageFile", filename, resourceGroup);
    // Scripts give the keep flag before the resource group, the manager takes it last. The
    // existing-name action is fixed, as the script form has no argument for it.
    return self->createFromImageFile(name, filename, resourceGroup, XREA_RETURN, keepFlag);
}

void ceguiLua_ImagesetManager_destroy(ImagesetManager* self, Imageset* imageset)
{
    if (imageset)
        self->destroy(*imageset);
}

void ceguiLua_ImagesetManager_notifyDisplaySizeChanged(ImagesetManager* self, const Size* size)
{
    if (size)
        self->notifyDisplaySizeChanged(*size);
}
