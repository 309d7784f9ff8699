/*
 * Maps a message's first byte to the module registered for it and passes that module the whole
 * message.
 */
#include "client/logic/SClientModules.h"

#include "client/logic/IClientLogicModule.h"

SClientModules::SClientModules() : m_msgTable{}
{
}

void SClientModules::Register(IClientLogicModule* module, int32_t first, int32_t last)
{
    if (module == nullptr)
    {
        return;
    }
    m_modules.push_back(module);
    // With an invalid range the module stays in the list for GetModule but receives no messages
    // through this call.
    if (first < 0 || first > last || last >= MSG_ID_NUM)
    {
        return;
    }
    // Where ranges overlap, the later registration wins.
    for (int32_t id = first; id <= last; ++id)
    {
        m_msgTable[id] = module;
    }
}

void SClientModules::Dispatch(const uint8_t* message, uint32_t length)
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

IClientLogicModule* SClientModules::GetModule(uint32_t index) const
{
    return index < m_modules.size() ? m_modules[index] : nullptr;
}
