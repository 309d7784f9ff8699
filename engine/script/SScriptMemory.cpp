#include "engine/script/SScriptMemory.h"

#include <atomic>
#include <cstdlib>

#include <lua.hpp>

#include "engine/script/SLuaGuard.h"
#include "engine/script/SScriptBlocks.h"
#include "engine/script/SScriptGrowth.h"

namespace
{
std::atomic<uint64_t> g_defaultLimit{SScriptMemory::DEFAULT_LIMIT};
} // namespace

void SScriptMemory::SetDefaultLimit(uint64_t bytes)
{
    g_defaultLimit.store(bytes);
}

uint64_t SScriptMemory::GetDefaultLimit()
{
    return g_defaultLimit.load();
}

SScriptMemory::SScriptMemory()
    : m_state(nullptr), m_limit(GetDefaultLimit()), m_used(0), m_collectorStopped(0),
      m_engineWork(0), m_account(std::make_shared<SScriptMemory*>(this))
{
    // What a script grows in the engine's parsers counts here as well.
    SScriptGrowth::InstallMeter();
}

SScriptMemory::~SScriptMemory()
{
    // A packer the engine keeps beyond the state gives its bytes back to no one.
    *m_account = nullptr;
    // The blocks the state's scripts never freed go with it: no script can free them any more.
    SScriptBlocks::FreeScriptBlocks(this);
}

void* SScriptMemory::Alloc(void* ud, void* block, size_t oldSize, size_t newSize)
{
    SScriptMemory* memory = static_cast<SScriptMemory*>(ud);
    if (newSize == 0)
    {
        std::free(block);
        memory->m_used -= oldSize;
        return nullptr;
    }
    // Only growth is refused: Lua counts on a shrinking block never failing.
    // Between calls nothing could take the error, so the engine's own pushes
    // always get their bytes; a script's next allocation then fails.
    if (newSize > oldSize && memory->m_limit != 0)
    {
        uint64_t limit =
            memory->m_engineWork > 0 ? memory->m_limit + ENGINE_RESERVE : memory->m_limit;
        if (memory->Exceeds(newSize - oldSize, limit) && SLuaGuard::IsRunning(memory->m_state))
        {
            return nullptr;
        }
    }
    void* resized = std::realloc(block, newSize);
    if (resized == nullptr)
    {
        return nullptr;
    }
    memory->m_used = memory->m_used - oldSize + newSize;
    return resized;
}

SScriptMemory* SScriptMemory::Of(lua_State* L)
{
    if (L == nullptr)
    {
        return nullptr;
    }
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    return alloc == &SScriptMemory::Alloc ? static_cast<SScriptMemory*>(ud) : nullptr;
}

int32_t SScriptMemory::Reserve(uint64_t bytes)
{
    if (Exceeds(bytes, m_limit))
    {
        return 0;
    }
    m_used += bytes;
    return 1;
}

void SScriptMemory::Unreserve(uint64_t bytes)
{
    m_used = bytes < m_used ? m_used - bytes : 0;
}

int32_t SScriptMemory::Charge(lua_State* L, uint64_t bytes, Account* account)
{
    account->reset();
    SScriptMemory* memory = Of(L);
    if (memory == nullptr)
    {
        return 1;
    }
    if (!memory->Reserve(bytes))
    {
        return 0;
    }
    *account = memory->m_account;
    return 1;
}

void SScriptMemory::Refund(const Account& account, uint64_t bytes)
{
    if (account != nullptr && *account != nullptr)
    {
        (*account)->Unreserve(bytes);
    }
}

int32_t SScriptMemory::Exceeds(uint64_t bytes, uint64_t limit) const
{
    return limit != 0 && (bytes > limit || m_used > limit - bytes) ? 1 : 0;
}
