#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class Image;
class Imageset;
class ImagesetManager;
class Rect;
class Texture;
} // namespace CEGUI

// Functions of the class tables CEGUI.Imageset and CEGUI.ImagesetManager whose script form
// differs from the toolkit member behind them (tolua_outside functions of data/imageset.pkg).
// Object arguments may be nil (null here): the functions then do nothing.

/// The image `name`; for a name the imageset does not hold one UI log line ("Imageset::getImage
/// - The Image named '<name>' could not be found in Imageset '<imageset>'.") and the imageset's
/// "full_image", null when that is missing too.
const CEGUI::Image* ceguiLua_Imageset_getImage(const CEGUI::Imageset* self,
                                               const CEGUI::String& name);
/// The size and offset getters answer for the image getImage finds, zero without one.
CEGUI::Size ceguiLua_Imageset_getImageSize(const CEGUI::Imageset* self, const CEGUI::String& name);
float ceguiLua_Imageset_getImageWidth(const CEGUI::Imageset* self, const CEGUI::String& name);
float ceguiLua_Imageset_getImageHeight(const CEGUI::Imageset* self, const CEGUI::String& name);
CEGUI::Vector2 ceguiLua_Imageset_getImageOffset(const CEGUI::Imageset* self,
                                                const CEGUI::String& name);
float ceguiLua_Imageset_getImageOffsetX(const CEGUI::Imageset* self, const CEGUI::String& name);
float ceguiLua_Imageset_getImageOffsetY(const CEGUI::Imageset* self, const CEGUI::String& name);

/// The area left x, top y, right x + width, bottom y + height with the offset (none: nothing).
void ceguiLua_Imageset_defineImageOffset(CEGUI::Imageset* self, const CEGUI::String& name, float x,
                                         float y, float width, float height,
                                         const CEGUI::Vector2* offset);
/// The same area with the offset (0, 0).
void ceguiLua_Imageset_defineImage(CEGUI::Imageset* self, const CEGUI::String& name, float x,
                                   float y, float width, float height);
void ceguiLua_Imageset_defineImageRect(CEGUI::Imageset* self, const CEGUI::String& name,
                                       const CEGUI::Rect* area, const CEGUI::Vector2* offset);
void ceguiLua_Imageset_defineImageSized(CEGUI::Imageset* self, const CEGUI::String& name,
                                        const CEGUI::Vector2* position, const CEGUI::Size* size,
                                        const CEGUI::Vector2* offset);
void ceguiLua_Imageset_setNativeResolution(CEGUI::Imageset* self, const CEGUI::Size* size);
void ceguiLua_Imageset_notifyDisplaySizeChanged(CEGUI::Imageset* self, const CEGUI::Size* size);

/// An imageset over `texture` (the registered one when the name is taken, which leaves the
/// texture alone); nil texture: nil. A texture another imageset owns is refused (logged, nil):
/// two owners would destroy it twice, and the first to go would leave the other drawing a
/// freed texture.
CEGUI::Imageset* ceguiLua_ImagesetManager_createFromTexture(CEGUI::ImagesetManager* self,
                                                            const CEGUI::String& name,
                                                            CEGUI::Texture* texture);
/// The imageset file of `resourceGroup` (empty: the imagesets' group), by the existing-name
/// action `action`; throws what the manager throws (the wrapper guards it).
CEGUI::Imageset& ceguiLua_ImagesetManager_create(CEGUI::ImagesetManager* self,
                                                 const CEGUI::String& filename,
                                                 const CEGUI::String& resourceGroup, int action);
CEGUI::Imageset& ceguiLua_ImagesetManager_createFromImageFile(CEGUI::ImagesetManager* self,
                                                              const CEGUI::String& name,
                                                              const CEGUI::String& filename,
                                                              bool keepFlag,
                                                              const CEGUI::String& resourceGroup);
void ceguiLua_ImagesetManager_destroy(CEGUI::ImagesetManager* self, CEGUI::Imageset* imageset);
void ceguiLua_ImagesetManager_notifyDisplaySizeChanged(CEGUI::ImagesetManager* self,
                                                       const CEGUI::Size* size);
