#include "client/scriptapi/SMemoryBinding.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "engine/base/core/SMemory.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SBinaryParser.h"
#include "engine/script/SScriptBlocks.h"
#include "engine/script/SScriptMemory.h"

// Every error is raised before anything is changed, and nothing here has a
// destructor that Lua's error would skip.

namespace
{
// The count that the packer and the parser take from a 32-bit size: a value
// above the signed range counts as 0.
int32_t EngineSize(uint32_t size)
{
    int32_t value = static_cast<int32_t>(size);
    return value < 0 ? 0 : value;
}

// A block for a script: counted against the state's limit, then recorded.
void* NewBlock(lua_State* L, size_t size)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    if (memory != nullptr && !memory->Reserve(size))
    {
        return nullptr;
    }
    void* block = SCMalloc(size);
    if (block == nullptr)
    {
        if (memory != nullptr)
        {
            memory->Unreserve(size);
        }
        return nullptr;
    }
    SScriptBlocks::AddScriptBlock(block, size, memory);
    return block;
}

// Frees a live script block of the state (its users let go of it first).
void FreeBlock(lua_State* L, void* block)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    size_t size = 0;
    if (!SScriptBlocks::TakeScriptBlock(block, memory, &size))
    {
        return;
    }
    SCFree(block);
    if (memory != nullptr)
    {
        memory->Unreserve(size);
    }
}

// Raises the error of `function` for an address that is no live block of a
// script of the state; returns its size otherwise.
size_t CheckBlock(lua_State* L, const char* function, void* block)
{
    size_t size = 0;
    if (!SScriptBlocks::FindScriptBlock(block, SScriptMemory::Of(L), &size))
    {
        luaL_error(L, "%s: %p is no live block that SCMalloc made", function, block);
    }
    return size;
}

void CheckRange(lua_State* L, const char* function, const void* address, int32_t length)
{
    SScriptCheckMemory(L, function, address, static_cast<uint64_t>(length));
}
} // namespace

void SScriptCheckMemory(lua_State* L, const char* function, const void* address, uint64_t length)
{
    if (!SScriptBlocks::Contains(address, length))
    {
        char count[32];
        snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(length));
        luaL_error(L, "%s: %s bytes at %p are not inside memory a script may use", function, count,
                   address);
    }
}

void* SScriptCMalloc(lua_State* L, size_t size)
{
    return NewBlock(L, size);
}

void* SScriptCRealloc(lua_State* L, void* block, size_t size)
{
    if (block != nullptr)
    {
        CheckBlock(L, "SCRealloc", block);
        FreeBlock(L, block);
    }
    return size == 0 ? nullptr : NewBlock(L, size);
}

void* SScriptCReallocKeep(lua_State* L, void* block, size_t size, size_t keep)
{
    size_t oldSize = block != nullptr ? CheckBlock(L, "SCReallocKeep", block) : 0;
    if (size == 0)
    {
        FreeBlock(L, block);
        return nullptr;
    }
    void* fresh = NewBlock(L, size);
    if (fresh == nullptr)
    {
        return nullptr;
    }
    // Never past either block, whatever the script asks to keep.
    size_t copied = keep < size ? keep : size;
    copied = copied < oldSize ? copied : oldSize;
    if (copied != 0)
    {
        std::memcpy(fresh, block, copied);
    }
    FreeBlock(L, block);
    return fresh;
}

void SScriptCFree(lua_State* L, void* block)
{
    if (block == nullptr)
    {
        return;
    }
    CheckBlock(L, "SCFree", block);
    FreeBlock(L, block);
}

void SBinaryPackerScriptReinit(SBinaryPacker* self, lua_State* L, void* buffer, uint32_t size)
{
    if (buffer != nullptr)
    {
        CheckRange(L, "Reinit", buffer, EngineSize(size));
        // The packer frees its own buffer first: a part of it is no memory to
        // write into any more.
        const uintptr_t own = reinterpret_cast<uintptr_t>(self->GetPtr());
        const uintptr_t at = reinterpret_cast<uintptr_t>(buffer);
        if (!self->IsRefMem() && own != 0 && at >= own &&
            at - own < static_cast<uintptr_t>(self->GetLeftSize() + self->GetCurPos()))
        {
            luaL_error(L, "Reinit: %p is inside the packer's own buffer, which Reinit frees",
                       buffer);
        }
    }
    self->Reinit(buffer, static_cast<int32_t>(size));
}

void SBinaryPackerScriptReallocinit(SBinaryPacker* self, lua_State* L, uint32_t size, uint32_t unit)
{
    self->ScriptReallocinit(L, size, unit);
}

void SBinaryPackerScriptChkReinit(SBinaryPacker* self, lua_State* L, uint32_t size, uint32_t unit)
{
    self->ScriptChkReinit(L, size, unit);
}

int32_t SBinaryPackerScriptWritePBuff(SBinaryPacker* self, lua_State* L, void* data, int32_t length)
{
    if (data != nullptr && length >= 0)
    {
        CheckRange(L, "WritePBuff", data, length);
    }
    return self->WritePBuff(data, length);
}

void SBinaryParserScriptReinit(SBinaryParser* self, lua_State* L, void* data, uint32_t size)
{
    if (data != nullptr)
    {
        CheckRange(L, "Reinit", data, EngineSize(size));
    }
    self->Reinit(data, static_cast<int32_t>(size));
}
