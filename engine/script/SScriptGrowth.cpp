#include "engine/script/SScriptGrowth.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <lua.hpp>

#include "engine/base/core/SMeteredMemory.h"
#include "engine/script/SScriptMemory.h"

namespace
{
// The record this thread's innermost growth counts against; null outside every growth.
thread_local SScriptMemory* t_growing = nullptr;

// What each block carries in front of its bytes: the account its bytes count on (none for a
// block made outside a growth). The size keeps the bytes after it aligned for any type.
struct SBlockHead
{
    SScriptMemory::Account account;
};
constexpr size_t HEAD_SIZE = alignof(std::max_align_t);
static_assert(sizeof(SBlockHead) <= HEAD_SIZE, "the head fits in front of the bytes");

// The meter of the engine's parsers (SMeteredMemory): their blocks count as Allocate's do,
// each with a ticket that is an account of its own, which counts too.
using SAccount = SScriptMemory::Account;

void* ChargeGrowth(size_t bytes)
{
    SScriptMemory* memory = t_growing;
    if (memory == nullptr)
        return nullptr;
    const size_t counted = bytes + sizeof(SAccount);
    if (counted < bytes || !memory->Reserve(counted))
        throw std::bad_alloc();
    try
    {
        return new SAccount(memory->GetAccount());
    }
    catch (const std::bad_alloc&)
    {
        memory->Unreserve(counted);
        throw;
    }
}

void RefundGrowth(void* ticket, size_t bytes)
{
    auto* account = static_cast<SAccount*>(ticket);
    SScriptMemory::Refund(*account, bytes + sizeof(SAccount));
    delete account;
}

const SMeteredMemory::Meter GROWTH_METER = {ChargeGrowth, RefundGrowth};
} // namespace

void SScriptGrowth::InstallMeter()
{
    SMeteredMemory::SetMeter(&GROWTH_METER);
}

SScriptGrowth::SScriptGrowth(lua_State* L) : m_previous(t_growing)
{
    t_growing = SScriptMemory::Of(L);
}

SScriptGrowth::~SScriptGrowth()
{
    End();
}

void SScriptGrowth::End()
{
    if (m_ended)
        return;
    m_ended = true;
    t_growing = m_previous;
}

bool SScriptGrowth::IsGrowing()
{
    return t_growing != nullptr;
}

void* SScriptGrowth::Allocate(size_t bytes)
{
    if (bytes > SIZE_MAX - HEAD_SIZE)
        throw std::bad_alloc();
    const size_t counted = bytes + HEAD_SIZE;
    SScriptMemory* memory = t_growing;
    SScriptMemory::Account account;
    if (memory != nullptr)
    {
        // Counted before it is taken: past the limit nothing is taken at all.
        if (!memory->Reserve(counted))
            throw std::bad_alloc();
        account = memory->GetAccount();
    }
    void* raw = std::malloc(counted);
    if (raw == nullptr)
    {
        SScriptMemory::Refund(account, counted);
        throw std::bad_alloc();
    }
    new (raw) SBlockHead{std::move(account)};
    return static_cast<char*>(raw) + HEAD_SIZE;
}

void SScriptGrowth::Free(void* block, size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    void* raw = static_cast<char*>(block) - HEAD_SIZE;
    SBlockHead* head = static_cast<SBlockHead*>(raw);
    SScriptMemory::Refund(head->account, bytes + HEAD_SIZE);
    head->~SBlockHead();
    std::free(raw);
}

void SScriptGrowth::RaiseOutOfMemory(lua_State* L)
{
    // The state is at its limit: a text made now could not be had. Lua keeps this one for its
    // own memory errors, so pushing it takes no memory.
    lua_pushliteral(L, "not enough memory"); // message
    lua_error(L);
}
