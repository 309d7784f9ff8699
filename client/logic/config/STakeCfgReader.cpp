/*
 * Looks for a reader in the caller's map first and asks the registry only on a miss, so repeated
 * calls with one map share one reader per name.
 */
#include "client/logic/config/STakeCfgReader.h"

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/core/SClientCoreValues.h"

int32_t STakeCfgReader(std::map<std::string, ILogicCfgReader*>* taken, const char* name,
                       ILogicCfgReader** slot)
{
    ILogicCfgReader* reader = nullptr;
    if (name && taken)
    {
        auto found = taken->find(name);
        if (found != taken->end())
        {
            reader = found->second;
        }
        else if (ILogicCfgMgr* registry = SGetLogicCfgMgr())
        {
            reader = registry->GetReader(name);
            // A miss is not stored, so a later call asks the registry again.
            if (reader)
                taken->emplace(name, reader);
        }
    }
    if (slot)
        *slot = reader;
    return reader ? 1 : 0;
}
