#pragma once

#include <cstdint>
#include <string>

// Builds a server message as the game server writes it: fields appended in
// order, integers little-endian, positions packed, remote-call arguments as
// tagged values. The first byte given is the message id.
//
//   std::string message = TBenchPacket(23).I32(serial).Pos6(1000, 2000, 5).U8(1).Bytes();
class TBenchPacket
{
public:
    TBenchPacket() = default;
    // A message whose byte 0 is `id`.
    explicit TBenchPacket(uint8_t id) { U8(id); }

    TBenchPacket& U8(uint32_t value) { return Le(value, 1); }
    TBenchPacket& U16(uint32_t value) { return Le(value, 2); }
    TBenchPacket& U32(uint32_t value) { return Le(value, 4); }
    TBenchPacket& I8(int32_t value) { return Le(static_cast<uint32_t>(value), 1); }
    TBenchPacket& I16(int32_t value) { return Le(static_cast<uint32_t>(value), 2); }
    TBenchPacket& I32(int32_t value) { return Le(static_cast<uint32_t>(value), 4); }
    TBenchPacket& I64(int64_t value);
    // Raw bytes as they are.
    TBenchPacket& Raw(const std::string& bytes);
    // A text field of `width` bytes: the text cut to fit, the rest zeros (no terminator when the
    // text fills it).
    TBenchPacket& Text(const std::string& text, uint32_t width);
    // The 6-byte position: x in bits 0-16, y in bits 17-33, w in bits 34-47 of a little-endian
    // 48-bit number.
    TBenchPacket& Pos6(uint32_t x, uint32_t y, uint32_t w);
    // The 5-byte position: the same with w in bits 34-39.
    TBenchPacket& Pos5(uint32_t x, uint32_t y, uint32_t w);
    // Tagged values, each in the form the packer chooses for it.
    TBenchPacket& Int(int32_t value);
    TBenchPacket& UInt(uint32_t value);
    TBenchPacket& Str(const char* text);
    TBenchPacket& Nil();

    const std::string& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    TBenchPacket& Le(uint64_t value, int32_t bytes);

    std::string m_bytes;
};
