/*
 * Adapts the package file handle and its manager to calls from Lua, where flags come as numbers
 * and results go out through references. Most functions hand their arguments on to the engine with
 * small conversions. The two that take a script's buffer first run it through SScriptCheckMemory,
 * so the size checked there must stay the size later read or written.
 */
#include "client/scriptapi/SPakfileBinding.h"

#include "client/scriptapi/SMemoryBinding.h"
#include "engine/base/pak/SPakfileMgr.h"

int32_t SPakfileScriptCreate(SPakfile* self, const char* path, uint32_t overwrite)
{
    return self->Create(path, overwrite != 0 ? 1 : 0);
}

int32_t SPakfileScriptOpen(SPakfile* self, const char* path)
{
    return self->Open(path, nullptr, SPAKFILE_OPEN_READ);
}

uint32_t SPakfileScriptGetFileSize(SPakfile* self, uint32_t& high)
{
    return self->GetFileSize(&high);
}

uint32_t SPakfileScriptSetFilePointer(SPakfile* self, uint32_t distance, int32_t& high,
                                      SPAKFILE_SET_ORIGIN* origin)
{
    // The origin is read through the pointer, so null has to leave before the call; `high` then
    // stays as the script gave it.
    if (origin == nullptr)
        return 0xFFFFFFFFu;
    return self->SetFilePointer(distance, &high, *origin);
}

uint32_t SPakfileScriptGetFilePointer(SPakfile* self, int32_t& high)
{
    // The engine takes an unsigned high word, so the signed one travels through a local. It starts
    // from the script's value, not from garbage.
    uint32_t word = static_cast<uint32_t>(high);
    uint32_t low = self->GetFilePointer(&word);
    high = static_cast<int32_t>(word);
    return low;
}

int32_t SPakfileScriptReadFile(SPakfile* self, lua_State* L, void* buffer, uint32_t size,
                               uint32_t& read)
{
    // The engine reads nothing into a null buffer.
    if (buffer != nullptr)
        SScriptCheckMemory(L, "ReadFile", buffer, size);
    return self->ReadFile(buffer, size, &read);
}

int32_t SPakfileScriptWriteFile(SPakfile* self, lua_State* L, void* buffer, uint32_t size,
                                uint32_t& written)
{
    // This check comes before the handle test, so a bad buffer raises the Lua error even when the
    // handle is closed and nothing would be written.
    if (buffer != nullptr)
        SScriptCheckMemory(L, "WriteFile", buffer, size);
    // Only an open plain file is written; anything else keeps the script's count.
    if (!self->IsOpen() || self->GetKind() != SPakfile::KIND_PLAIN)
        return 0;
    return self->WriteFile(buffer, size, &written);
}

void SPakfileMgrScriptClearURICache(SPakfileMgr* self, const char* path, uint32_t, int32_t)
{
    self->ClearURICache(path);
}

SPakfileMgrInstanceRef::operator SPakfileMgr*() const
{
    return SPakfileMgr::GetInstance();
}

// The object holds no pointer of its own, which is why assigning can be const and the constexpr
// script variable can still install a manager.
const SPakfileMgrInstanceRef& SPakfileMgrInstanceRef::operator=(SPakfileMgr* manager) const
{
    if (manager != nullptr)
        SPakfileMgr::SetInstance(manager);
    return *this;
}
