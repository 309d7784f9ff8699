/*
 * Appends message fields to one byte string. Plain integers and packed positions go through Le,
 * while tagged values are written by the script packer into a scratch buffer and then copied, so
 * they match the packer's own format.
 */
#include "tests/client/logic/actor/bench/TBenchPacket.h"

#include "engine/script/SScriptValPacker.h"

namespace
{
// The longest tagged value: a text of 65535 bytes with its head and end.
constexpr int32_t VALUE_ROOM = 65540;

// Gives the packer a fresh buffer with room for the largest value, then trims it to the length
// written.
template <class Push> std::string Packed(Push push)
{
    std::string room(VALUE_ROOM, '\0');
    SScriptValPacker packer;
    packer.Attach(&room[0], VALUE_ROOM);
    push(packer);
    room.resize(static_cast<size_t>(packer.GetLength()));
    return room;
}
} // namespace

TBenchPacket& TBenchPacket::Le(uint64_t value, int32_t bytes)
{
    // Lowest byte first, higher bytes dropped: 0x1234 in 2 bytes gives 34 12, and I8(-1) gives the
    // single byte FF.
    for (int32_t i = 0; i < bytes; ++i)
        m_bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
}

TBenchPacket& TBenchPacket::I64(int64_t value)
{
    return Le(static_cast<uint64_t>(value), 8);
}

TBenchPacket& TBenchPacket::Raw(const std::string& bytes)
{
    m_bytes += bytes;
    return *this;
}

TBenchPacket& TBenchPacket::Text(const std::string& text, uint32_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    m_bytes += field;
    return *this;
}

TBenchPacket& TBenchPacket::Pos6(uint32_t x, uint32_t y, uint32_t w)
{
    // Each part is masked so that it cannot spill into the next: an x of 131072 becomes 0.
    // Pos6(1000, 2000, 5) packs to 0x140FA003E8, sent as E8 03 A0 0F 14 00.
    const uint64_t packed =
        (uint64_t{x} & 0x1FFFF) | (uint64_t{y} & 0x1FFFF) << 17 | (uint64_t{w} & 0x3FFF) << 34;
    return Le(packed, 6);
}

TBenchPacket& TBenchPacket::Pos5(uint32_t x, uint32_t y, uint32_t w)
{
    // Only 6 bits remain for w, so 64 wraps to 0.
    const uint64_t packed =
        (uint64_t{x} & 0x1FFFF) | (uint64_t{y} & 0x1FFFF) << 17 | (uint64_t{w} & 0x3F) << 34;
    return Le(packed, 5);
}

TBenchPacket& TBenchPacket::Int(int32_t value)
{
    m_bytes += Packed([value](SScriptValPacker& p) { p.PushInt(value); });
    return *this;
}

TBenchPacket& TBenchPacket::UInt(uint32_t value)
{
    m_bytes += Packed([value](SScriptValPacker& p) { p.PushUInt(value); });
    return *this;
}

TBenchPacket& TBenchPacket::Str(const char* text)
{
    m_bytes += Packed([text](SScriptValPacker& p) { p.PushString(text); });
    return *this;
}

TBenchPacket& TBenchPacket::Nil()
{
    m_bytes += Packed([](SScriptValPacker& p) { p.PushNil(); });
    return *this;
}
