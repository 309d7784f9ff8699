#include "client/logic/config/SCfgToolFuncs.h"

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"
#include "client/logic/core/SClientCoreValues.h"

namespace
{
// The installed table of the name, looked at without taking a reader: a
// reader taken and dropped here would stay counted as switched.
ILogicCfg* InstalledCfg(const char* name)
{
    auto* registry = dynamic_cast<SLogicCfgMgr*>(SGetLogicCfgMgr());
    return registry ? registry->GetInstalledCfg(name) : nullptr;
}

ILogicCfgCreator* RegisteredCreator(const char* name)
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    return registry ? registry->GetCreator(name) : nullptr;
}

// Hands a new creator to the registry: owned there, registered under no name.
template <class T> T* AutoDelCreator(const char* path)
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry)
        return nullptr;
    T* creator = new T(path);
    registry->AddAutoDelCreator(creator, "");
    return creator;
}
} // namespace

STabConfigCreator* SCreateAutoDelTabCfgCreator(const char* path)
{
    return AutoDelCreator<STabConfigCreator>(path);
}

SIniConfigCreator* SCreateAutoDelIniCfgCreator(const char* path)
{
    return AutoDelCreator<SIniConfigCreator>(path);
}

// The kind checks keep a table or creator of one kind from being used as the
// other: scripts name tables by text.
STabConfigHelper* SGetCfgAsTab(const char* name)
{
    return dynamic_cast<STabConfigHelper*>(InstalledCfg(name));
}

SIniConfigHelper* SGetCfgAsIni(const char* name)
{
    return dynamic_cast<SIniConfigHelper*>(InstalledCfg(name));
}

STabConfigCreator* SGetCreatorAsTab(const char* name)
{
    return dynamic_cast<STabConfigCreator*>(RegisteredCreator(name));
}

SIniConfigCreator* SGetCreatorAsIni(const char* name)
{
    return dynamic_cast<SIniConfigCreator*>(RegisteredCreator(name));
}
