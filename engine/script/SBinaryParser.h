#pragma once

#include <cstdint>

#include "engine/script/SBinaryPacker.h"

struct lua_State;

/// A raw little-endian byte reader over bytes owned elsewhere, which must
/// outlive its use. Every read returns the value, or 0 without moving when
/// there is no data, the size is 0 or too few bytes remain. Bytes inside an
/// extent scripts may name (SScriptBlocks) are let go of when the extent goes.
/// Not thread-safe: the script thread uses it.
class SBinaryParser
{
public:
    SBinaryParser();
    ~SBinaryParser();

    // A parser is known by its address while it reads bytes scripts may name.
    SBinaryParser(const SBinaryParser&) = delete;
    SBinaryParser& operator=(const SBinaryParser&) = delete;

    /// Reads `size` bytes at `data` (not owned) from position 0; a negative
    /// size counts as 0.
    void Reinit(void* data, int32_t size);
    /// Position 0.
    void Clear() { m_position = 0; }

    /// 4 bytes, signed.
    int32_t ReadInt();
    /// 4 bytes, unsigned.
    uint32_t ReadUInt();
    /// 2 bytes, sign-extended.
    int16_t ReadShort();
    /// 2 bytes, zero-extended.
    uint16_t ReadUShort();
    /// 1 byte, sign-extended.
    int8_t ReadChar();
    /// 1 byte, zero-extended.
    uint8_t ReadByte();
    /// The zero-terminated text at the position (inside the data), moving past
    /// its zero byte; "" with the position kept when no zero byte remains.
    const char* ReadString();

    /// Sets the position when there is data and 0 <= pos <= size; 1 or 0.
    int32_t MoveToPos(int32_t pos);
    /// Adds `n` to the position when the result lies in 0..size; 1 or 0.
    int32_t MoveFront(int32_t n);

    /// 1 when there is data and the size is not 0.
    int32_t IsValid() const { return m_data != nullptr && m_size != 0 ? 1 : 0; }
    /// The size.
    int32_t GetDataSize() const { return m_size; }
    /// The position.
    int32_t GetParsedSize() const { return m_position; }
    /// The position.
    int32_t GetCurPos() const { return m_position; }
    /// Size minus position.
    int32_t GetLeftToParse() const { return m_size - m_position; }
    /// The data start; null without data.
    void* GetPtr() const { return m_data; }
    /// The read point; null without data.
    void* GetCurPtr() const;
    /// The data start as a byte address.
    SPBYTE GetBytePtr() const { return m_data; }
    /// The read point as a byte address; null without data.
    SPBYTE GetCurBytePtr() const;

    /// Lua C function SBinaryParser.ReadScriptVal(parser): reads one record
    /// written by WriteScriptVal and returns its values; nothing when argument
    /// 1 is not a parser, the record is incomplete or does not decode. The
    /// decoding writes zero terminators into the data.
    static int ReadScriptVal(lua_State* L);

private:
    // Lets go of the data whose extent went (SScriptBlocks::Detach).
    static void LetGo(void* parser);

    // 1 when there is data and `count` bytes remain.
    int32_t Has(int32_t count) const;
    // Reads `count` little-endian bytes and moves past them.
    uint32_t ReadLE(int32_t count);

    uint8_t* m_data;
    int32_t m_size;
    int32_t m_position;
    uint32_t m_inExtent; // 1 while the data lies in an extent of SScriptBlocks
};
