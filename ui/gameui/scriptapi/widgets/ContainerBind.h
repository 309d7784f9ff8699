#pragma once

struct lua_State;

namespace CEGUI
{
class SLoopScrollWindow;

// What the container and scroller bindings call where the script form differs from the
// widget's own. `self` is checked by the bindings and never null here. UI thread only.

/// The width of one entry in pixels: the entry's fraction of the window's width times it.
float SLoopScrollWindowScriptGetSingleWidth(const SLoopScrollWindow* self);
/// The path window's `GetPoint(index)`: a new vector the script owns, nil for an index not
/// below the point count.
int SPathWindowScriptGetPoint(lua_State* tolua_S);
} // namespace CEGUI
