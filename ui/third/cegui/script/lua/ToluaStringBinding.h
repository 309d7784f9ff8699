#pragma once

#include "ui/third/cegui/base/String.h"

struct lua_State;

// Functions of the class table CEGUI.String that no String member gives as
// scripts need it (tolua_outside functions of string.pkg), and the index
// wrappers. The index wrappers replace the ones tolua++ would write for
// `operator[]`, which would index without a bound and unshare the text on a
// mere read: the package skips its own through TOLUA_DISABLE_ and registers
// these under the generated names.

#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_String__geti00
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_String__seti00
#define tolua_CEGUI_CEGUI_String__geti00 ceguiLua_String_geti
#define tolua_CEGUI_CEGUI_String__seti00 ceguiLua_String_seti

/// `s[i]`: the code point at index i; the index equal to the length and any index beyond read 0.
/// Argument errors name ".geti", a nil self "operator[]".
int ceguiLua_String_geti(lua_State* L);

/// `s[i] = c`: replaces the code point at i (its low 32 bits) when i is below the length;
/// otherwise nothing changes. A shared text is copied first, inside a growth of the state: past
/// its limit Lua's "not enough memory" is raised and the string is unchanged. Argument errors
/// name ".seti", a nil self "operator&[]".
int ceguiLua_String_seti(lua_State* L);

/// The UTF-8 form of `self` with each of its bytes taken as one code point (encoded twice
/// once pushed as UTF-8).
CEGUI::String ceguiLua_c_str(const CEGUI::String* self);

/// Resizes to `num` code points, filling with 0; a count of 0 changes nothing.
void ceguiLua_resizebyint(CEGUI::String* self, unsigned int num);

/// `String::ansiToUtf8` of `text` (null: the empty text); copied by the caller at once.
const char* ceguiLua_ansiToUtf8(const char* text);

/// `String::utf8ToAnsi` of `str`; copied by the caller at once.
const char* ceguiLua_utf8ToAnsi(const CEGUI::String& str);
