/*
 * All functions share one list, which OpenAll leaves filled, so a later script start can open the
 * same packages on a new Lua state.
 */
#include "ui/gameui/manager/SUIScriptPackages.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<SUIScriptPackageOpener>& Openers()
{
    // Built on first use, so an Add during another file's static initialisation finds a ready
    // list.
    static std::vector<SUIScriptPackageOpener> openers;
    return openers;
}
} // namespace

void SUIScriptPackages::Add(SUIScriptPackageOpener opener)
{
    std::vector<SUIScriptPackageOpener>& openers = Openers();
    if (opener == nullptr || std::find(openers.begin(), openers.end(), opener) != openers.end())
        return;
    openers.push_back(opener);
}

void SUIScriptPackages::OpenAll(lua_State* state)
{
    if (state == nullptr)
        return;
    for (SUIScriptPackageOpener opener : Openers())
        opener(state);
}

size_t SUIScriptPackages::Count()
{
    return Openers().size();
}

void SUIScriptPackages::Clear()
{
    Openers().clear();
}
