#pragma once

#include <cstdint>

class SFile;
struct lua_State;

// The script methods of SFile that work on the descriptor an object holds.
// The engine's SFile operations take a descriptor; these read it from the
// object and store what Create and Open return.

/// Creates the file with the engine's mode bits and holds its descriptor, closing the one held
/// before; 1 when a file is held afterwards, else 0.
int32_t SFileScriptCreate(SFile* self, const char* path, int32_t mode);
/// Opens the file read only and holds its descriptor, closing the one held before; 1 when a file
/// is held afterwards, else 0.
int32_t SFileScriptOpen(SFile* self, const char* path);
/// SFile::Read on the held descriptor into the `size` bytes at `buffer`, which must lie in
/// memory a script may use (a Lua error otherwise, before anything is read; null passes on).
int32_t SFileScriptRead(SFile* self, lua_State* L, void* buffer, uint32_t size, uint32_t& count);
/// SFile::Write on the held descriptor from the `size` bytes at `buffer`, checked as for Read.
int32_t SFileScriptWrite(SFile* self, lua_State* L, void* buffer, uint32_t size, uint32_t& count);
/// SFile::Seek on the held descriptor; the offset is never negative.
void SFileScriptSeek(SFile* self, int32_t whence, uint32_t offset);
/// The low 32 bits of the position (4294967295 when none can be told).
uint32_t SFileScriptGetPosition(SFile* self);
/// The low 32 bits of the size (4294967295 when none can be told).
uint32_t SFileScriptGetFileLength(SFile* self);
/// Closes the held descriptor; the object then holds none.
void SFileScriptClose(SFile* self);
/// 1 while the object holds a descriptor.
int32_t SFileScriptIsOpen(SFile* self);
/// SFile::IsEOF on the held descriptor (1 when none is held).
int32_t SFileScriptIsEOF(SFile* self);

/// The low 32 bits of the size of the file at `path` (4294967295 when it is missing).
uint32_t SFileScriptGetFileLengthOfPath(const char* path);
