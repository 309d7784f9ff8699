/*
 * Keeps the logic modules in registration order and routes each message to at most one of them by
 * its first byte. Register fills both the list and the id table; InitAll, UnInitAll and OnExit
 * walk the list, while Dispatch uses only the table. The stored pointers are called later, so a
 * module must stay valid while it is listed.
 */
#include "client/logic/core/SLogicModuleList.h"

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "engine/script/SScriptCallHelper.h"

SLogicModuleList::SLogicModuleList() : m_msgTable{}
{
}

void SLogicModuleList::Register(IClientLogicModule* module, int32_t first, int32_t last)
{
    if (module == nullptr)
    {
        return;
    }
    // Listed before the range check, so a module with an invalid range, such as first -1, still
    // takes part in start and exit but gains no message ids.
    m_modules.push_back(module);
    if (first < 0 || first > last || last >= MSG_ID_NUM)
    {
        return;
    }
    for (int32_t id = first; id <= last; ++id)
    {
        // Where ranges overlap, the later registration wins.
        m_msgTable[id] = module;
    }
}

void SLogicModuleList::Dispatch(const uint8_t* message, uint32_t length)
{
    if (message == nullptr || length == 0)
    {
        return;
    }
    if (IClientLogicModule* module = m_msgTable[message[0]])
    {
        module->OnMsg(message, length);
    }
}

int32_t SLogicModuleList::InitAll()
{
    int32_t result = 1;
    for (IClientLogicModule* module : m_modules)
    {
        // A failing module does not stop the others: the start stage reports
        // the failure once, after every module had its chance.
        const int32_t initResult = module->Init();
        if (!initResult)
        {
            result = 0;
        }
        OnModuleInit(module, initResult);
        // Loading the modules' scripts takes long; the host keeps its screen alive meanwhile.
        if (SHostWaitCallback callback = SGetHostWaitCallback())
        {
            callback(SGetHostWaitData());
        }
    }
    return result;
}

void SLogicModuleList::UnInitAll()
{
    // Modules whose Init failed are included.
    for (IClientLogicModule* module : m_modules)
    {
        module->UnInit();
        OnModuleUnInit(module);
    }
}

void SLogicModuleList::OnExit()
{
    for (IClientLogicModule* module : m_modules)
    {
        module->OnExit();
    }
    // Opened after the modules' exits, so it times only the script call.
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    SScriptCallHelper call(SGetClientScriptEnv(), "G_LogicEnv:Exit", 0);
    call.Call();
}

IClientLogicModule* SLogicModuleList::GetModule(uint32_t index) const
{
    return index < m_modules.size() ? m_modules[index] : nullptr;
}
