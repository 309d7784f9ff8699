#include "ui/third/cegui/script/lua/ToluaSystemBinding.h"

#include "ui/third/cegui/system/SoundPlayer.h"
#include "ui/third/cegui/system/System.h"

#include <tolua++.h>

bool ceguiLua_System_isSystemKeyDown(const CEGUI::System* self, int key)
{
    return (self->getSystemKeys() & static_cast<CEGUI::uint>(key)) != 0;
}

void ceguiLua_System_setDefaultTooltip(CEGUI::System* self, CEGUI::Tooltip* tooltip)
{
    // The object behind a CEGUI::Tooltip userdata is the window itself.
    self->setDefaultTooltip(reinterpret_cast<CEGUI::Window*>(tooltip));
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
    if (system != nullptr && system->getSoundPlayer() == self)
    {
        // Freeing the process-wide player would free an object nobody allocated here.
        system->logMessage("SoundPlayer::delete - the system sound player is not deleted");
        return 0;
    }
    delete self;
    return 0;
}
