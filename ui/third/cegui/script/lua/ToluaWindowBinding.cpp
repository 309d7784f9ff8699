/*
 * Adapts Window's size, font and tooltip members to the forms scripts call.
 */
#include "ui/third/cegui/script/lua/ToluaWindowBinding.h"

#include "ui/third/cegui/widgets/Tooltip.h"
#include "ui/third/cegui/window/Window.h"

CEGUI::Vector2 ceguiLua_getAbsoluteSize(const CEGUI::Window* self)
{
    return CEGUI::Vector2(self->getAbsoluteWidth(), self->getAbsoluteHeight());
}

CEGUI::Font* ceguiLua_getFont(const CEGUI::Window* self)
{
    return self->getFont(true);
}

void ceguiLua_setTooltip(CEGUI::Window* self, CEGUI::Tooltip* tooltip)
{
    self->setTooltip(tooltip);
}

CEGUI::Tooltip* ceguiLua_getTooltip(const CEGUI::Window* self)
{
    // A window of another class gives null, so a script never calls Tooltip members on it.
    return dynamic_cast<CEGUI::Tooltip*>(self->getTooltip());
}
