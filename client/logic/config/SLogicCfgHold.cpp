/*
 * Looks a table up by name in the registry and keeps its reader for a scope. Reset must come
 * before Release, or the reader could lose its last reference in between.
 */
#include "client/logic/config/SLogicCfgHold.h"

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/core/SClientCoreValues.h"

SLogicCfgHold::SLogicCfgHold(const char* name)
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry || !name)
        return;
    if (ILogicCfgReader* reader = registry->GetReader(name))
    {
        m_reader.Reset(reader);
        reader->Release(); // the holder keeps the one reference
    }
}

SLogicCfgHold::~SLogicCfgHold() = default;

ILogicCfg* SLogicCfgHold::Get() const
{
    return m_reader ? m_reader->GetCfg() : nullptr;
}
