#pragma once

#include <cstddef>

struct lua_State;

/// Opens one script package on a Lua state; the result is not read.
using SUIScriptPackageOpener = int (*)(lua_State* state);

/// The script packages the UI manager opens on the UI's Lua state at start-up, in the order
/// they were added: the game UI's bindings first, then the layout script functions. The
/// bindings' modules add their openers before the UI manager starts. UI thread only.
class SUIScriptPackages
{
public:
    /// Appends `opener` (null and an opener already listed are ignored).
    static void Add(SUIScriptPackageOpener opener);
    /// Opens every listed package on `state`, in order; nothing with a null state.
    static void OpenAll(lua_State* state);
    static size_t Count();
    /// Forgets every opener.
    static void Clear();
};
