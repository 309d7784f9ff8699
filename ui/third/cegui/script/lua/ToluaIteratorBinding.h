#pragma once

#include "ui/third/cegui/script/lua/ScriptIterators.h"

struct lua_State;

namespace CEGUI
{
class EventSet;
class FontManager;
class Imageset;
class ImagesetManager;
class WindowManager;
} // namespace CEGUI

// The iterator wrappers tolua++ cannot write as scripts need them: `key` (nil
// at the end), `value` of ImageIterator (a new Lua-owned copy, nil at the end),
// `next` and `previous` (the same userdata back). The package skips its own
// through TOLUA_DISABLE_ and registers these under the generated names.

#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_EventIterator_key00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_EventIterator_next00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_EventIterator_previous00
#define tolua_CEGUI_CEGUI_EventIterator_key00 ceguiLua_iteratorKey<CEGUI::EventIterator>
#define tolua_CEGUI_CEGUI_EventIterator_next00 ceguiLua_iteratorNext<CEGUI::EventIterator>
#define tolua_CEGUI_CEGUI_EventIterator_previous00 ceguiLua_iteratorPrevious<CEGUI::EventIterator>
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_WindowIterator_key00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_WindowIterator_next00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_WindowIterator_previous00
#define tolua_CEGUI_CEGUI_WindowIterator_key00 ceguiLua_iteratorKey<CEGUI::WindowIterator>
#define tolua_CEGUI_CEGUI_WindowIterator_next00 ceguiLua_iteratorNext<CEGUI::WindowIterator>
#define tolua_CEGUI_CEGUI_WindowIterator_previous00 ceguiLua_iteratorPrevious<CEGUI::WindowIterator>
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImagesetIterator_key00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImagesetIterator_next00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImagesetIterator_previous00
#define tolua_CEGUI_CEGUI_ImagesetIterator_key00 ceguiLua_iteratorKey<CEGUI::ImagesetIterator>
#define tolua_CEGUI_CEGUI_ImagesetIterator_next00 ceguiLua_iteratorNext<CEGUI::ImagesetIterator>
#define tolua_CEGUI_CEGUI_ImagesetIterator_previous00                                              \
    ceguiLua_iteratorPrevious<CEGUI::ImagesetIterator>
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImageIterator_key00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImageIterator_value00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImageIterator_next00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_ImageIterator_previous00
#define tolua_CEGUI_CEGUI_ImageIterator_key00 ceguiLua_iteratorKey<CEGUI::ImageIterator>
#define tolua_CEGUI_CEGUI_ImageIterator_value00 ceguiLua_ImageIterator_value
#define tolua_CEGUI_CEGUI_ImageIterator_next00 ceguiLua_iteratorNext<CEGUI::ImageIterator>
#define tolua_CEGUI_CEGUI_ImageIterator_previous00 ceguiLua_iteratorPrevious<CEGUI::ImageIterator>
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_FontIterator_key00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_FontIterator_next00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_FontIterator_previous00
#define tolua_CEGUI_CEGUI_FontIterator_key00 ceguiLua_iteratorKey<CEGUI::FontIterator>
#define tolua_CEGUI_CEGUI_FontIterator_next00 ceguiLua_iteratorNext<CEGUI::FontIterator>
#define tolua_CEGUI_CEGUI_FontIterator_previous00 ceguiLua_iteratorPrevious<CEGUI::FontIterator>

/// `it:key()`: the current key (nil at the end). Argument errors name "key", a nil self
/// "getCurrentKey".
template <typename It> int ceguiLua_iteratorKey(lua_State* L);
/// `it:next()`: advances unless at the end; gives the same userdata. A nil self names
/// "__operator_increment".
template <typename It> int ceguiLua_iteratorNext(lua_State* L);
/// `it:previous()`: steps back unless at the start; gives the same userdata. A nil self names
/// "__operator_decrement".
template <typename It> int ceguiLua_iteratorPrevious(lua_State* L);
/// `it:value()` of ImageIterator: a new Lua-owned copy of the image (nil at the end).
int ceguiLua_ImageIterator_value(lua_State* L);

extern template int ceguiLua_iteratorKey<CEGUI::EventIterator>(lua_State*);
extern template int ceguiLua_iteratorKey<CEGUI::WindowIterator>(lua_State*);
extern template int ceguiLua_iteratorKey<CEGUI::ImagesetIterator>(lua_State*);
extern template int ceguiLua_iteratorKey<CEGUI::ImageIterator>(lua_State*);
extern template int ceguiLua_iteratorKey<CEGUI::FontIterator>(lua_State*);
extern template int ceguiLua_iteratorNext<CEGUI::EventIterator>(lua_State*);
extern template int ceguiLua_iteratorNext<CEGUI::WindowIterator>(lua_State*);
extern template int ceguiLua_iteratorNext<CEGUI::ImagesetIterator>(lua_State*);
extern template int ceguiLua_iteratorNext<CEGUI::ImageIterator>(lua_State*);
extern template int ceguiLua_iteratorNext<CEGUI::FontIterator>(lua_State*);
extern template int ceguiLua_iteratorPrevious<CEGUI::EventIterator>(lua_State*);
extern template int ceguiLua_iteratorPrevious<CEGUI::WindowIterator>(lua_State*);
extern template int ceguiLua_iteratorPrevious<CEGUI::ImagesetIterator>(lua_State*);
extern template int ceguiLua_iteratorPrevious<CEGUI::ImageIterator>(lua_State*);
extern template int ceguiLua_iteratorPrevious<CEGUI::FontIterator>(lua_State*);

/// The events of `self` from its first one (`getEventIterator` of the event sets).
CEGUI::EventIterator ceguiLua_getEventIterator(const CEGUI::EventSet* self);
/// The windows of `manager` from the first one (the window manager's `getIterator`).
CEGUI::WindowIterator ceguiLua_getWindowIterator(const CEGUI::WindowManager* manager);
/// The imagesets of `manager` from the first one (the imageset manager's `getIterator`).
CEGUI::ImagesetIterator ceguiLua_getImagesetIterator(const CEGUI::ImagesetManager* manager);
/// The images of `imageset` from the first one.
CEGUI::ImageIterator ceguiLua_getImageIterator(const CEGUI::Imageset* imageset);
/// The fonts of `manager` from the first one.
CEGUI::FontIterator ceguiLua_getFontIterator(const CEGUI::FontManager* manager);
