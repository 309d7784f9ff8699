/*
 * Stands between scripts and the system, texture and sound-player objects. The two wrappers taking
 * a lua_State check their arguments on the stack and report failures as Lua errors. The script and
 * texture file loaders first call ceguiLua_CheckScriptFile, which throws when the sandbox refuses
 * the path, so the load after it is not reached. The default tooltip is handed out only after a
 * cast has confirmed its type.
 */
#include "ui/third/cegui/script/lua/ToluaSystemBinding.h"

#include "engine/script/SScriptSandbox.h"
#include "engine/script/SToluaSupport.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/SoundPlayer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Tooltip.h"

#include <tolua++.h>

#include <cstring>

bool ceguiLua_System_isSystemKeyDown(const CEGUI::System* self, int key)
{
    // One shared bit is enough: with a mask of 6, a key of 2 or 3 gives true and a key of 8 gives
    // false. A key of 0 is never down.
    return (self->getSystemKeys() & static_cast<CEGUI::uint>(key)) != 0;
}

void ceguiLua_System_setDefaultTooltip(CEGUI::System* self, CEGUI::Tooltip* tooltip)
{
    self->setDefaultTooltip(tooltip);
}

CEGUI::Tooltip* ceguiLua_System_getDefaultTooltip(const CEGUI::System* self)
{
    // The cast turns both a missing tooltip and a window of another class into null, so a script
    // cannot tell the two apart.
    return dynamic_cast<CEGUI::Tooltip*>(self->getDefaultTooltip());
}

int ceguiLua_SoundPlayer_delete(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CEGUI::SoundPlayer", 0, &error) || !tolua_isnoobj(L, 2, &error))
    {
        tolua_error(L, "#ferror in function 'delete'.", &error);
        return 0;
    }
    auto* self = static_cast<CEGUI::SoundPlayer*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
    {
        tolua_error(L, "invalid 'self' in function 'delete'", nullptr);
        return 0;
    }
    const CEGUI::System* system = CEGUI::System::getSingletonPtr();
    // Without a System there is no system player to protect, and the deletion goes ahead.
    if (system != nullptr && system->getSoundPlayer() == self)
    {
        // Freeing the process-wide player would free an object nobody allocated here.
        system->logMessage("SoundPlayer::delete - the system sound player is not deleted");
        return 0;
    }
    // Must come before the delete: otherwise Lua would still hold the pointer, and could collect
    // it, after the object is gone.
    SToluaForgetUserdata(L, 1);
    delete self;
    return 0;
}

int ceguiLua_Texture_loadFromMemory(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CEGUI::Texture", 0, &error) ||
        !tolua_isuserdata(L, 2, 0, &error) || !tolua_isnumber(L, 3, 0, &error) ||
        !tolua_isnumber(L, 4, 0, &error) || !tolua_isnumber(L, 5, 0, &error) ||
        !tolua_isnoobj(L, 6, &error))
    {
        tolua_error(L, "#ferror in function 'loadFromMemory'.", &error);
        return 0;
    }
    auto* self = static_cast<CEGUI::Texture*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
    {
        tolua_error(L, "invalid 'self' in function 'loadFromMemory'", nullptr);
        return 0;
    }
    const uint32_t width = SToluaToUInt32(lua_tonumber(L, 3));
    const uint32_t height = SToluaToUInt32(lua_tonumber(L, 4));
    const int32_t format = SToluaToInt32(lua_tonumber(L, 5));
    // A 16 x 8 picture needs 16 * 8 * 2 = 256 bytes as PF_RGB and 512 bytes in any other format.
    const uint64_t bytesPerPixel = format == CEGUI::Texture::PF_RGB ? 2 : 4;
    // The pixel count comes from the script: read no further than the buffer's own length.
    const uint64_t needed = uint64_t{width} * uint64_t{height} * bytesPerPixel;
    // tolua_isuserdata also lets a light userdata through, which is a bare pointer without a
    // length, so the full kind is demanded here before the length is compared.
    if (lua_type(L, 2) != LUA_TUSERDATA || uint64_t{lua_objlen(L, 2)} < needed)
    {
        tolua_error(L, "loadFromMemory: the buffer does not hold width x height pixels", nullptr);
        return 0;
    }
    // The format is reduced to the same two cases as the byte count above, so the texture is given
    // the pixel size that was checked: format 7, for instance, was counted with 4 bytes and loads
    // as PF_RGBA.
    self->loadFromMemory(
        lua_touserdata(L, 2), CEGUI::Size(static_cast<float>(width), static_cast<float>(height)),
        format == CEGUI::Texture::PF_RGB ? CEGUI::Texture::PF_RGB : CEGUI::Texture::PF_RGBA);
    return 0;
}

// Judges the path the provider would open, not the bare name: "../a.xml" in a group whose folder
// is "layouts/" is tested as "layouts/../a.xml".
void ceguiLua_CheckScriptFile(const char* function, const CEGUI::String& filename,
                              const CEGUI::String& resourceGroup)
{
    using namespace CEGUI;
    // The provider puts the group's folder before the name: a "../" in the name, or an absolute
    // name in a group without folder, would reach beyond it.
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system != nullptr ? system->getResourceProvider() : nullptr;
    // With no System, or a provider of another class, the cast gives null and the name is judged
    // as it stands, without its group.
    const auto* files = dynamic_cast<const DefaultResourceProvider*>(provider);
    const String path =
        files != nullptr ? files->getFinalFilename(filename, resourceGroup) : filename;
    // The length counts bytes of the UTF-8 text, which can be more than the path's code points.
    if (SScriptSandbox::Allows(path.c_str(), std::strlen(path.c_str())))
        return;
    throw InvalidRequestException(String(function) + ": '" + filename +
                                  "' is outside the application's folders");
}

void ceguiLua_System_executeScriptFile(const CEGUI::System* self, const CEGUI::String& filename)
{
    // The Lua module reads the file from its own default group.
    const auto* module = dynamic_cast<const CEGUI::LuaScriptModule*>(self->getScriptingModule());
    // The group checked must be the one the module reads from, or the sandbox would judge a
    // different path. With no module, or one of another class, the empty group is used.
    ceguiLua_CheckScriptFile("executeScriptFile", filename,
                             module != nullptr ? module->getDefaultResourceGroup()
                                               : CEGUI::String());
    self->executeScriptFile(filename);
}

void ceguiLua_Texture_loadFromFile(CEGUI::Texture* self, const CEGUI::String& filename,
                                   const CEGUI::String& resourceGroup, bool flag)
{
    // Throws before the texture is touched, so a refused name leaves its picture as it was.
    ceguiLua_CheckScriptFile("loadFromFile", filename, resourceGroup);
    self->loadFromFile(filename, resourceGroup, flag);
}
