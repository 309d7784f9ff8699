/*
 * Reads little-endian numbers, zero-terminated text and packed script values from a byte range it
 * does not own, moving one shared position forward. The number reads ask Has for room first and
 * then let ReadLE assemble the bytes and advance, so a refused read gives 0 and leaves the
 * position alone. Reinit must supply data before anything can be read. It also registers the range
 * with SScriptBlocks, whose callback LetGo empties the parser, after which reads are refused as if
 * no data had been set.
 */
#include "engine/script/SBinaryParser.h"

#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SScriptBlocks.h"
#include "engine/script/SScriptValPacker.h"

SBinaryParser::SBinaryParser() : m_data(nullptr), m_size(0), m_position(0), m_inExtent(0)
{
}

SBinaryParser::~SBinaryParser()
{
    // The registration holds this object's address, so it must end before the object does.
    if (m_inExtent)
    {
        SScriptBlocks::Release(this);
    }
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
}

void SBinaryParser::LetGo(void* parser)
{
    SBinaryParser* self = static_cast<SBinaryParser*>(parser);
    self->m_data = nullptr;
    self->m_size = 0;
    self->m_position = 0;
    // With the flag cleared, neither the destructor nor a later Reinit to null releases the
    // registration again.
    self->m_inExtent = 0;
}

void SBinaryParser::Reinit(void* data, int32_t size)
{
    m_data = static_cast<uint8_t*>(data);
    m_size = size < 0 ? 0 : size;
    m_position = 0;
    // Bytes that scripts may name are let go of when they go.
    if (m_data != nullptr)
    {
        m_inExtent = SScriptBlocks::Attach(this, &SBinaryParser::LetGo, m_data,
                                           static_cast<uint64_t>(m_size));
    }
    else if (m_inExtent)
    {
        SScriptBlocks::Release(this);
        m_inExtent = 0;
    }
}

int32_t SBinaryParser::Has(int32_t count) const
{
    return m_data != nullptr && m_size != 0 && m_position >= 0 && m_size - m_position >= count ? 1
                                                                                               : 0;
}

// Does no bounds check: the caller must have had Has(count) succeed. The lowest byte comes first,
// so bytes 34 12 (hex) give 0x34 | 0x12 << 8 = 0x1234.
uint32_t SBinaryParser::ReadLE(int32_t count)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        value |= static_cast<uint32_t>(m_data[m_position + i]) << (8 * i);
    }
    m_position += count;
    return value;
}

int32_t SBinaryParser::ReadInt()
{
    return Has(4) ? static_cast<int32_t>(ReadLE(4)) : 0;
}

uint32_t SBinaryParser::ReadUInt()
{
    return Has(4) ? ReadLE(4) : 0;
}

int16_t SBinaryParser::ReadShort()
{
    // Narrowing to 16 bits before the signed cast carries the sign: bytes FE FF give 0xFFFE, then
    // -2.
    return Has(2) ? static_cast<int16_t>(static_cast<uint16_t>(ReadLE(2))) : 0;
}

uint16_t SBinaryParser::ReadUShort()
{
    return Has(2) ? static_cast<uint16_t>(ReadLE(2)) : 0;
}

int8_t SBinaryParser::ReadChar()
{
    return Has(1) ? static_cast<int8_t>(static_cast<uint8_t>(ReadLE(1))) : 0;
}

uint8_t SBinaryParser::ReadByte()
{
    return Has(1) ? static_cast<uint8_t>(ReadLE(1)) : 0;
}

// The result points into the data, not to a copy, so it lasts only as long as those bytes. Stored
// empty text and a missing terminator both give ""; only the position tells them apart, as it
// moves by 1 for the former.
const char* SBinaryParser::ReadString()
{
    if (!Has(1))
    {
        return "";
    }
    for (int32_t i = m_position; i < m_size; ++i)
    {
        if (m_data[i] == 0)
        {
            const char* text = reinterpret_cast<const char*>(m_data + m_position);
            m_position = i + 1;
            return text;
        }
    }
    return "";
}

int32_t SBinaryParser::MoveToPos(int32_t pos)
{
    if (m_data == nullptr || m_size == 0 || pos < 0 || pos > m_size)
    {
        return 0;
    }
    m_position = pos;
    return 1;
}

int32_t SBinaryParser::MoveFront(int32_t n)
{
    if (m_data == nullptr || m_size == 0)
    {
        return 0;
    }
    // The 64-bit sum cannot overflow for a large n. At position 10 of 16, n = 6 reaches the end,
    // while n = 7 gives 17 and is refused.
    int64_t target = static_cast<int64_t>(m_position) + n;
    if (target < 0 || target > m_size)
    {
        return 0;
    }
    m_position = static_cast<int32_t>(target);
    return 1;
}

void* SBinaryParser::GetCurPtr() const
{
    return GetCurBytePtr();
}

SPBYTE SBinaryParser::GetCurBytePtr() const
{
    return m_data != nullptr ? m_data + m_position : nullptr;
}

int SBinaryParser::ReadScriptVal(lua_State* L)
{
    tolua_Error error;
    if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA ||
        !tolua_isusertype(L, 1, "SBinaryParser", 0, &error))
    {
        return 0;
    }
    SBinaryParser* parser = static_cast<SBinaryParser*>(tolua_tousertype(L, 1, nullptr));
    if (parser == nullptr || !parser->Has(4))
    {
        return 0;
    }
    uint32_t length = parser->ReadLE(4);
    // Passing this unsigned comparison also proves that length fits the int32_t casts below. On
    // this failure or a failed decode, the position stays just past the 4 length bytes.
    if (length > static_cast<uint32_t>(parser->GetLeftToParse()))
    {
        return 0;
    }
    int top = lua_gettop(L);
    if (!SScriptValPacker::PushPacked(L,
                                      reinterpret_cast<char*>(parser->m_data + parser->m_position),
                                      static_cast<int32_t>(length))) // ... values
    {
        // Drops whatever a failed decode left on the stack.
        lua_settop(L, top); // ...
        return 0;
    }
    parser->m_position += static_cast<int32_t>(length);
    return lua_gettop(L) - top;
}
