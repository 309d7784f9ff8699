/*
 * Lets a script object act as an open file: it stores one descriptor, -1 meaning none, which the
 * functions pass to the engine's static operations. Create and Open both go through Hold, which
 * swaps descriptors, and Close puts -1 back. Read and Write check a non-null buffer before the
 * engine call.
 */
#include "client/scriptapi/SFileBinding.h"

#include "client/scriptapi/SMemoryBinding.h"
#include "engine/base/system/SFile.h"

namespace
{
// Holds `file` in place of the held descriptor, which is closed first: a
// script that reuses an object without Close would otherwise leak it.
int32_t Hold(SFile* self, int32_t file)
{
    // The new file has been opened, or has failed to, before this runs, as the argument is
    // evaluated first. On failure the old file is still closed and -1 is stored.
    if (self->GetDescriptor() != -1)
        SFile::Close(self->GetDescriptor());
    self->SetDescriptor(file);
    return file != -1 ? 1 : 0;
}
} // namespace

int32_t SFileScriptCreate(SFile* self, const char* path, int32_t mode)
{
    return Hold(self, SFile::Create(path, mode));
}

int32_t SFileScriptOpen(SFile* self, const char* path)
{
    return Hold(self, SFile::Open(path, 1));
}

int32_t SFileScriptRead(SFile* self, lua_State* L, void* buffer, uint32_t size, uint32_t& count)
{
    // The engine reads nothing into a null buffer.
    if (buffer != nullptr)
        SScriptCheckMemory(L, "Read", buffer, size);
    return SFile::Read(self->GetDescriptor(), buffer, size, count);
}

int32_t SFileScriptWrite(SFile* self, lua_State* L, void* buffer, uint32_t size, uint32_t& count)
{
    if (buffer != nullptr)
        SScriptCheckMemory(L, "Write", buffer, size);
    return SFile::Write(self->GetDescriptor(), buffer, size, count);
}

void SFileScriptSeek(SFile* self, int32_t whence, uint32_t offset)
{
    SFile::Seek(self->GetDescriptor(), whence, offset);
}

uint32_t SFileScriptGetPosition(SFile* self)
{
    return static_cast<uint32_t>(SFile::GetPosition(self->GetDescriptor()));
}

uint32_t SFileScriptGetFileLength(SFile* self)
{
    return static_cast<uint32_t>(SFile::GetFileLength(self->GetDescriptor()));
}

void SFileScriptClose(SFile* self)
{
    SFile::Close(self->GetDescriptor());
    // Without this, the next Create or Open would close the old number again, which may by then
    // belong to another file.
    self->SetDescriptor(-1);
}

int32_t SFileScriptIsOpen(SFile* self)
{
    return self->GetDescriptor() != -1 ? 1 : 0;
}

int32_t SFileScriptIsEOF(SFile* self)
{
    return SFile::IsEOF(self->GetDescriptor());
}

uint32_t SFileScriptGetFileLengthOfPath(const char* path)
{
    return static_cast<uint32_t>(SFileGetFileLength(path));
}
