#pragma once

#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"
#include "ui/gameui/scriptapi/layout/LayoutScriptApi.h"

#include <string>

// The UI's Lua state as the UI manager leaves it: the toolkit's package opened by its script
// module (the base fixture), then the game UI's package and the layout element's package, in
// that order. Tests that look at the state before the two packages construct it with
// `open` false and call `OpenPackages` themselves.
class GameUIScriptFixture : public UiScriptFixture
{
protected:
    explicit GameUIScriptFixture(bool open = true)
    {
        if (open)
            OpenPackages();
    }

    /// Opens the game UI's package, then the layout element's.
    void OpenPackages()
    {
        tolua_GameUI_open(L);
        RegisterLayoutScriptApi(L);
    }

    /// The number of entries of the table `path` whose names start with `prefix` and whose
    /// values are numbers.
    std::string CountNumbers(const std::string& path, const std::string& prefix)
    {
        return Eval("(function() local n = 0 for k, v in pairs(" + path +
                    ") do if type(v) == 'number' and k:sub(1, " + std::to_string(prefix.size()) +
                    ") == '" + prefix + "' then n = n + 1 end end return n end)()");
    }
};
