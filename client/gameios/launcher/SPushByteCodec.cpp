/*
 * Lets a script that holds bytes as numbers use the engine's Base64 and CRC-32 routines. Each
 * function narrows its numbers to local bytes, limits the lengths to those bytes, calls the engine
 * routine and widens the bytes back into the caller's numbers.
 */
#include "client/gameios/launcher/SPushByteCodec.h"

#include "engine/base/codec/SBase64.h"
#include "engine/base/codec/SCrc32.h"

namespace
{
// A buffer of one byte holds at most one byte of input or output.
uint32_t OneByte(uint32_t length)
{
    // A length of 5 becomes 1, while 0 stays 0, so an empty buffer is still passed on as empty.
    return length > 1u ? 1u : length;
}
} // namespace

void SPushBase64Encode(int32_t& out, uint32_t& outLen, int32_t& data, uint32_t dataLen)
{
    // The cast keeps the low eight bits, so 321 goes in as 65, and a number of -1 comes back as
    // 255 if the byte is left unchanged.
    unsigned char outByte = static_cast<unsigned char>(out);
    unsigned char dataByte = static_cast<unsigned char>(data);
    outLen = OneByte(outLen);
    SBase64Encode(&outByte, &outLen, &dataByte, OneByte(dataLen));
    out = outByte;
    data = dataByte;
}

void SPushBase64Decode(int32_t& out, uint32_t& outLen, int32_t& text, uint32_t textLen)
{
    unsigned char outByte = static_cast<unsigned char>(out);
    unsigned char textByte = static_cast<unsigned char>(text);
    outLen = OneByte(outLen);
    SBase64Decode(&outByte, &outLen, &textByte, OneByte(textLen));
    out = outByte;
    text = textByte;
}

uint32_t SPushToCrc32(int32_t& data, int32_t len)
{
    unsigned char dataByte = static_cast<unsigned char>(data);
    const uint32_t crc = SToCrc32(&dataByte, len > 1 ? 1 : len);
    data = dataByte;
    return crc;
}
