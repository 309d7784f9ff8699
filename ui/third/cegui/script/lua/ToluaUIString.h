#pragma once

#include "ui/third/cegui/base/String.h"

#include <tolua++.h>

// The "UI string" kind of the script bindings (the basic type UIString of
// the generator hooks): a Lua string or number comes in as a CEGUI::String
// of one code point per byte (no UTF-8 decoding, cut at the first zero
// byte), nil as the empty string; a result goes back as its UTF-8 text.
// CEGUI.String objects are a separate kind, bound as the class.

/// The type bindings declare for UI-string arguments and results.
using UIString = CEGUI::String;

/// 1 when the value at `lo` is a string, a number or nil, or is absent and
/// `def` is set; otherwise 0 with `err` filled ("string" expected).
int tolua_isuistring(lua_State* L, int lo, int def, tolua_Error* err);

/// The value at `narg` as a UI string; absent: `def` (null: empty).
CEGUI::String tolua_touistring(lua_State* L, int narg, const char* def);

/// Pushes the UTF-8 text of `value`.
void tolua_pushuistring(lua_State* L, const CEGUI::String& value);

/// The "UI text" kind (the basic type UIText of the generator hooks): an argument a C++ call
/// turns into a CEGUI::String itself, one code point per byte up to the first zero byte, as
/// UIString does, but inside the call (and so inside a growing wrapper's growth).
using UIText = const char*;

/// tolua_isuistring: a string, a number or nil, or absent with `def` set.
int tolua_isuitext(lua_State* L, int lo, int def, tolua_Error* err);

/// The bytes of the value at `narg`, valid while it is on the stack; nil gives "", an absent
/// argument `def` (null: "").
const char* tolua_touitext(lua_State* L, int narg, const char* def);
