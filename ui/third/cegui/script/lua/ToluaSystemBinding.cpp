#include "ui/third/cegui/script/lua/ToluaSystemBinding.h"

#include "ui/third/cegui/system/System.h"

bool ceguiLua_System_isSystemKeyDown(const CEGUI::System* self, int key)
{
    return (self->getSystemKeys() & static_cast<CEGUI::uint>(key)) != 0;
}

void ceguiLua_System_setDefaultTooltip(CEGUI::System* self, CEGUI::Tooltip* tooltip)
{
    // The object behind a CEGUI::Tooltip userdata is the window itself.
    self->setDefaultTooltip(reinterpret_cast<CEGUI::Window*>(tooltip));
}
