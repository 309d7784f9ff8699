/*
 * Converts between bytes and Base64 text in memory that the caller provides. Both directions check
 * the capacity in *outputLength before they write, then replace it with the length produced, or 0
 * on refusal. Encoding packs three bytes into a 24-bit group and cuts it into four 6-bit indexes;
 * decoding gathers four such values and joins them again.
 */
#include "engine/base/codec/SBase64.h"

namespace
{
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of an alphabet character, or -1.
int ValueOf(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

void SBase64Encode(void* output, uint32_t* outputLength, const void* input, uint32_t inputLength)
{
    // Computed in 64 bits because the text of a very large input exceeds 32 bits; the capacity
    // check then refuses it, which keeps the narrowing at the end lossless. Four bytes give (4 +
    // 2) / 3 * 4 = 8.
    uint64_t textLength = (uint64_t(inputLength) + 2) / 3 * 4;
    if (!output || uint64_t(*outputLength) < textLength + 1 || (inputLength != 0 && !input))
    {
        *outputLength = 0;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(input);
    char* out = static_cast<char*>(output);
    uint32_t full = inputLength / 3 * 3;
    uint32_t i = 0;
    for (; i < full; i += 3)
    {
        uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = ALPHABET[(group >> 18) & 0x3F];
        *out++ = ALPHABET[(group >> 12) & 0x3F];
        *out++ = ALPHABET[(group >> 6) & 0x3F];
        *out++ = ALPHABET[group & 0x3F];
    }
    uint32_t rest = inputLength - full;
    if (rest != 0)
    {
        // Absent bytes count as zero bits: the single byte 0x4D gives indexes 19 and 16, so
        // "TQ==".
        uint32_t group = uint32_t(in[i]) << 16;
        if (rest == 2)
            group |= uint32_t(in[i + 1]) << 8;
        *out++ = ALPHABET[(group >> 18) & 0x3F];
        *out++ = ALPHABET[(group >> 12) & 0x3F];
        *out++ = rest == 2 ? ALPHABET[(group >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    *out = '\0';
    *outputLength = uint32_t(textLength);
}

void SBase64Decode(void* output, uint32_t* outputLength, const void* input, uint32_t inputLength)
{
    uint32_t bound = (inputLength / 4 + (inputLength % 4 != 0 ? 1 : 0)) * 3;
    if (!output)
    {
        *outputLength = bound;
        return;
    }
    // The whole bound is required even if skipped characters shorten the result, so the loop can
    // write without checking capacity.
    if (*outputLength < bound || (inputLength != 0 && !input))
    {
        *outputLength = 0;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* out = static_cast<uint8_t*>(output);
    uint32_t written = 0;
    uint32_t values[4] = {};
    int gathered = 0;
    int padding = 0;
    for (uint32_t i = 0; i < inputLength; ++i)
    {
        int value = ValueOf(in[i]);
        if (value >= 0)
        {
            values[gathered++] = uint32_t(value);
            padding = 0;
        }
        else if (in[i] == '=')
        {
            // Padding fills a place with zero bits, so the group still completes.
            values[gathered++] = 0;
            ++padding;
        }
        else
        {
            // White space, line breaks and any other stray character.
            continue;
        }
        if (gathered < 4)
            continue;
        gathered = 0;
        // For "TQ==" this is (19 << 2) | (16 >> 4) = 77, and the padding of 2 ends decoding after
        // that byte.
        out[written++] = uint8_t((values[0] << 2) | (values[1] >> 4));
        if (padding == 2)
            break;
        out[written++] = uint8_t((values[1] << 4) | (values[2] >> 2));
        if (padding == 1)
            break;
        out[written++] = uint8_t((values[2] << 6) | values[3]);
        if (padding >= 3)
            break;
    }
    // A trailing group of fewer than four values is dropped.
    *outputLength = written;
}
