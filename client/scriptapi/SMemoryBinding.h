#pragma once

#include <cstddef>
#include <cstdint>

class SBinaryPacker;
class SBinaryParser;
struct lua_State;

// The raw-memory functions of scripts. A script names memory by its address:
// each function checks that the address is memory a script may use
// (engine/script/SScriptBlocks.h) and raises a Lua error otherwise, before it
// touches anything. SCFree and the reallocations take only a live block that
// SCMalloc made for a script of the same state, once; the packer and the
// parser read and write only inside one block. The blocks, and the buffers a
// script's packers own, count against the state's memory limit
// (engine/script/SScriptMemory.h). Lua never frees a block; the blocks a
// state's scripts never freed are freed when the state closes.

/// SCMalloc: a block of `size` bytes (contents undefined), or null when it cannot be had or
/// would pass the state's limit.
void* SScriptCMalloc(lua_State* L, size_t size);
/// SCRealloc: frees `block` (when not null), then a new block of `size` bytes whose contents
/// are not kept; null for size 0.
void* SScriptCRealloc(lua_State* L, void* block, size_t size);
/// SCReallocKeep: a new block of `size` bytes starting with the first `keep` bytes of `block`
/// (never more than either holds), then `block` is freed; null for size 0 (the block is freed
/// too), or when the new block cannot be had (the block stays).
void* SScriptCReallocKeep(lua_State* L, void* block, size_t size, size_t keep);
/// SCFree: frees `block`; nothing for null.
void SScriptCFree(lua_State* L, void* block);
/// SBinaryPacker:Reinit: writes into the `size` bytes at `buffer` (null: no buffer).
void SBinaryPackerScriptReinit(SBinaryPacker* self, lua_State* L, void* buffer, uint32_t size);
/// SBinaryPacker:Reallocinit: a new own buffer, which counts against the state's memory limit
/// while the packer owns it; past the limit the packer is left as after a failed allocation (no
/// buffer, so every write gives 0).
void SBinaryPackerScriptReallocinit(SBinaryPacker* self, lua_State* L, uint32_t size,
                                    uint32_t unit);
/// SBinaryPacker:ChkReinit: keeps a large enough own buffer, else as Reallocinit.
void SBinaryPackerScriptChkReinit(SBinaryPacker* self, lua_State* L, uint32_t size, uint32_t unit);
/// SBinaryPacker:WritePBuff: `length` bytes copied from `data`; 0 for null data or a negative
/// length, as the packer gives.
int32_t SBinaryPackerScriptWritePBuff(SBinaryPacker* self, lua_State* L, void* data,
                                      int32_t length);
/// SBinaryParser:Reinit: reads the `size` bytes at `data` (null: no data).
void SBinaryParserScriptReinit(SBinaryParser* self, lua_State* L, void* data, uint32_t size);
/// Raises the Lua error of `function` unless the `length` bytes at `address` lie inside memory a
/// script may use; returns otherwise.
void SScriptCheckMemory(lua_State* L, const char* function, const void* address, uint64_t length);
