#pragma once

#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class Font;
class Tooltip;
class Window;
} // namespace CEGUI

// Functions of the class table CEGUI.Window whose script form differs from
// the toolkit member behind it (tolua_outside functions of window/*.pkg).

/// The pixel size as a Vector2 (x the width, y the height), not a Size.
CEGUI::Vector2 ceguiLua_getAbsoluteSize(const CEGUI::Window* self);

/// The window's own font, else the System's default font (null: none).
CEGUI::Font* ceguiLua_getFont(const CEGUI::Window* self);

/// Makes `tooltip` the window's custom tooltip; null changes nothing.
void ceguiLua_setTooltip(CEGUI::Window* self, CEGUI::Tooltip* tooltip);
/// The window's tooltip (custom, else the System default) when it is a tooltip window; null
/// for none and for another kind of window, which is never handed out as a tooltip.
CEGUI::Tooltip* ceguiLua_getTooltip(const CEGUI::Window* self);
