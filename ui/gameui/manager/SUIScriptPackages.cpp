#include "ui/gameui/manager/SUIScriptPackages.h"

#include <algorithm>
#include <vector>

namespace SUIScriptPackagesState
{
std::vector<SUIScriptPackageOpener>& Openers()
{
    static std::vector<SUIScriptPackageOpener> openers;
    return openers;
}
} // namespace SUIScriptPackagesState

void SUIScriptPackages::Add(SUIScriptPackageOpener opener)
{
    std::vector<SUIScriptPackageOpener>& openers = SUIScriptPackagesState::Openers();
    if (opener == nullptr || std::find(openers.begin(), openers.end(), opener) != openers.end())
        return;
    openers.push_back(opener);
}

void SUIScriptPackages::OpenAll(lua_State* state)
{
    if (state == nullptr)
        return;
    for (SUIScriptPackageOpener opener : SUIScriptPackagesState::Openers())
        opener(state);
}

size_t SUIScriptPackages::Count()
{
    return SUIScriptPackagesState::Openers().size();
}

void SUIScriptPackages::Clear()
{
    SUIScriptPackagesState::Openers().clear();
}
