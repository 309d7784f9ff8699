#pragma once

#include <fstream>
#include <iosfwd>

struct lua_State;

namespace CEGUI
{
class String;
class System;
class Texture;
class Tooltip;

/// The stream the layout writers fill: scripts receive one from the host (they cannot make
/// one) and hand it on; the window manager writes nowhere else.
using OutStream = std::ostream;
/// The file form scripts know of the stream (no binding makes one).
using FileStream = std::ofstream;
} // namespace CEGUI

// Functions of the class table CEGUI.System whose script form differs from
// the toolkit member behind it (tolua_outside functions of system.pkg).

/// Whether any bit of `key` is held in the system-keys mask.
bool ceguiLua_System_isSystemKeyDown(const CEGUI::System* self, int key);
/// Makes `tooltip` the default tooltip (null: none).
void ceguiLua_System_setDefaultTooltip(CEGUI::System* self, CEGUI::Tooltip* tooltip);
/// The default tooltip when it is a tooltip window; null for none and for another kind of
/// window, which is never handed out as a tooltip.
CEGUI::Tooltip* ceguiLua_System_getDefaultTooltip(const CEGUI::System* self);

/// Refuses a file a script names that lies outside the application's folders (as the
/// script environment's sandbox judges it), where the System's resource provider would look
/// for `filename` of `resourceGroup` (empty: the provider's default group): throws
/// InvalidRequestException "<function>: '<filename>' is outside the application's folders".
void ceguiLua_CheckScriptFile(const char* function, const CEGUI::String& filename,
                              const CEGUI::String& resourceGroup);
/// `executeScriptFile` of the script module's default group, refused as above outside.
void ceguiLua_System_executeScriptFile(const CEGUI::System* self, const CEGUI::String& filename);
/// `loadFromFile`, refused as above outside.
void ceguiLua_Texture_loadFromFile(CEGUI::Texture* self, const CEGUI::String& filename,
                                   const CEGUI::String& resourceGroup, bool flag);

/// `player:delete()` of CEGUI.SoundPlayer: destroys a player the host made on the heap. The
/// System's own player is a process-wide object: it is kept and one UI log line says so. Lua
/// lets go of a deleted player first, so a Lua-owned one is not collected a second time.
int ceguiLua_SoundPlayer_delete(lua_State* L);

// The package skips its generated `delete` of CEGUI.SoundPlayer and registers the one above.
#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_SoundPlayer_delete00
#define tolua_CEGUI_CEGUI_SoundPlayer_delete00 ceguiLua_SoundPlayer_delete

/// `texture:loadFromMemory(buffer, width, height, format)` of CEGUI.Texture: width x height
/// pixels of 2 bytes (format 0, PF_RGB) or 4 bytes (any other format). The buffer must be a full
/// userdata holding at least that many bytes; anything else raises an error and loads nothing.
int ceguiLua_Texture_loadFromMemory(lua_State* L);

#define TOLUA_DISABLE_tolua_CEGUI_CEGUI_Texture_loadFromMemory00
#define tolua_CEGUI_CEGUI_Texture_loadFromMemory00 ceguiLua_Texture_loadFromMemory
