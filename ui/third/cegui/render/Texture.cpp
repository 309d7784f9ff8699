#include "ui/third/cegui/render/Texture.h"

#include "ui/third/cegui/script/ScriptModule.h"

namespace CEGUI
{
Texture::~Texture()
{
    // An imageset's texture goes with it while a script may hold imageset:getTexture().
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::Texture");
}
} // namespace CEGUI
