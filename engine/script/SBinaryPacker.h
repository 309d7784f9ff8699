#pragma once

#include <cstdint>

#include "engine/script/SScriptCounted.h"
#include "engine/script/SScriptMemory.h"

struct lua_State;

/// A byte address as scripts hold it: a Lua-owned holder of the address whose
/// collection never frees the bytes.
typedef uint8_t* SPBYTE;

/// A raw little-endian byte writer over a buffer of fixed capacity: no tags,
/// no padding, no growth. Every write returns 1, or 0 without writing when
/// there is no buffer, the capacity is 0 or the bytes do not fit. The buffer
/// is either the packer's own (allocated by ChkReinit or Reallocinit) or one
/// the caller lends with Reinit. Its own buffer is an extent scripts may name
/// (SScriptBlocks), and a lent buffer inside such an extent is let go of when
/// the extent goes. An own buffer made for a script counts against its state's
/// memory limit (SScriptMemory) until it is freed. Not thread-safe: the script
/// thread uses it.
class SBinaryPacker : public SScriptCounted
{
public:
    SBinaryPacker();
    ~SBinaryPacker();

    SBinaryPacker(const SBinaryPacker&) = delete;
    SBinaryPacker& operator=(const SBinaryPacker&) = delete;

    /// Frees an owned buffer (then no buffer, capacity 0); a lent buffer stays.
    void FreeRefMemory();
    /// Frees an owned buffer, then writes into `buffer` (not owned) of `size`
    /// bytes from position 0; a negative size counts as 0.
    void Reinit(void* buffer, int32_t size);
    /// Keeps an owned buffer of at least the needed capacity (see
    /// NeededCapacity) and resets the position; otherwise as Reallocinit.
    void ChkReinit(uint32_t size, uint32_t unit = 1);
    /// Frees an owned buffer and allocates one of the needed capacity; a
    /// capacity above 2147483647 or a failed allocation leaves no buffer, so
    /// every write is refused.
    void Reallocinit(uint32_t size, uint32_t unit = 1);
    /// ChkReinit for a script of `L`'s state: a new buffer counts against the state's memory
    /// limit while the packer owns it, and past the limit the packer is left as after a failed
    /// allocation (no buffer, the needed capacity).
    void ScriptChkReinit(lua_State* L, uint32_t size, uint32_t unit = 1);
    /// Reallocinit for a script of `L`'s state, counted as ScriptChkReinit.
    void ScriptReallocinit(lua_State* L, uint32_t size, uint32_t unit = 1);
    /// Position 0; the bytes stay.
    void Clear();

    /// 4 bytes; 1 or 0.
    int32_t WriteInt(int32_t value);
    /// 4 bytes; 1 or 0.
    int32_t WriteUInt(uint32_t value);
    /// 2 bytes; 1 or 0.
    int32_t WriteShort(int16_t value);
    /// 2 bytes; 1 or 0.
    int32_t WriteUShort(uint16_t value);
    /// 1 byte; 1 or 0.
    int32_t WriteChar(int8_t value);
    /// 1 byte; 1 or 0.
    int32_t WriteByte(uint8_t value);
    /// `length` bytes of `data`; 0 for null data or a negative length.
    int32_t WritePBuff(const void* data, int32_t length);
    /// The bytes `other` has written; 0 for null.
    int32_t WriteBinary(const SBinaryPacker* other);
    /// The text and its zero byte; 0 for null text.
    int32_t WriteString(const char* text);

    /// Sets the position when there is a buffer and 0 <= pos < capacity; 1 or 0.
    int32_t MoveToPos(int32_t pos);
    /// Adds `n` to the position when the result lies in 0..capacity; 1 or 0.
    int32_t MoveFront(int32_t n);

    /// 1 when there is a buffer and the capacity is not 0.
    int32_t IsValid() const;
    /// 1 when the buffer is not the packer's own (none, or lent by Reinit).
    uint32_t IsRefMem() const { return m_isRefMem; }
    /// Capacity minus position.
    int32_t GetLeftSize() const { return m_capacity - m_position; }
    /// The position.
    int32_t GetCurPos() const { return m_position; }
    /// The number of bytes written (the position).
    int32_t GetPackedSize() const { return m_position; }
    /// The buffer start; null without buffer.
    void* GetPtr() const { return m_buffer; }
    /// The write point; null without buffer.
    void* GetCurPtr() const;
    /// The buffer start as a byte address.
    SPBYTE GetBytePtr() const { return m_buffer; }
    /// The write point as a byte address; null without buffer.
    SPBYTE GetCurBytePtr() const;

    /// The capacity ChkReinit and Reallocinit need for `size` and `unit`:
    /// with m = unit x 1024, size + m - 1 with the bits of m - 1 cleared
    /// (size rounded up to a multiple of m for a power-of-two unit); the size
    /// itself for unit 0. Computed in 64 bits.
    static uint64_t NeededCapacity(uint32_t size, uint32_t unit);

    /// Lua C function SBinaryPacker.WriteScriptVal(packer, values...): appends
    /// a record of a 32-bit length and the values in the packed value encoding;
    /// pushes and returns the number 1, or 0 (a failed encoding leaves an empty
    /// record; fewer than 4 free bytes write nothing).
    static int WriteScriptVal(lua_State* L);

private:
    // Reallocinit, counted against the limit of `L`'s state when `L` is not null.
    void Allocate(lua_State* L, uint32_t size, uint32_t unit);
    // Lets go of a lent buffer whose extent went (SScriptBlocks::Detach).
    static void LetGo(void* packer);
    // Stops using a lent buffer's extent.
    void ReleaseLent();

    // Room check shared by every write: 1 when `count` bytes fit.
    int32_t Fits(int32_t count) const;
    // Writes `count` bytes of the little-endian `value`.
    int32_t WriteLE(uint32_t value, int32_t count);

    uint32_t m_isRefMem;
    uint8_t* m_buffer;
    int32_t m_capacity;
    int32_t m_position;
    uint32_t m_lentExtent;            // 1 while the lent buffer lies in an extent of SScriptBlocks
    SScriptMemory::Account m_account; // what the own buffer counts against (none: nothing)
    uint64_t m_charged;               // the bytes counted there
};
