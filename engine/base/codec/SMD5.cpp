/*
 * Computes an MD5 digest and prints it as upper-case hexadecimal text. The public function takes a
 * context on its own stack through initialising, updating and finishing, in that order. Updating
 * passes whole 64-byte blocks to the transform, which folds them into the four state words, and
 * keeps the rest for later; finishing pads the message by calling the update again. No mutable
 * state outlives a call.
 */
#include "engine/base/codec/SMD5.h"

#include <cstring>

namespace
{
// The running state of RFC 1321: the byte count in two 32-bit words, the four
// state words and the block being filled.
struct Md5Context
{
    // Counts bytes, low word first. The low six bits of the first word also tell how full the
    // block is, so no separate index is kept.
    uint32_t count[2];
    uint32_t state[4];
    uint8_t block[64];
};

constexpr uint32_t SINES[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int SHIFTS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

uint32_t RotateLeft(uint32_t value, int shift)
{
    // The amounts in SHIFTS run from 4 to 23, which keeps both shifts defined; an amount of 0
    // would shift right by 32.
    return (value << shift) | (value >> (32 - shift));
}

void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
    {
        words[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
                   (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (b & d) | (c & ~d);
            // Each round reads all sixteen words once, in its own order: here i = 16, 17, 18 picks
            // words 1, 6, 11.
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The variables rotate by one place each step. The old d must be kept until a has been
        // used in the sum for b.
        uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + SINES[i] + words[g], SHIFTS[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Init(Md5Context* context)
{
    context->count[0] = 0;
    context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
}

void Md5Update(Md5Context* context, const uint8_t* input, size_t length)
{
    size_t used = context->count[0] & 63;
    // Joining the halves lets a carry out of the low word reach the high one.
    uint64_t total = (uint64_t(context->count[1]) << 32 | context->count[0]) + length;
    context->count[0] = uint32_t(total);
    context->count[1] = uint32_t(total >> 32);
    if (used != 0)
    {
        // With 60 bytes held and 10 arriving, take is 4: the block is completed and transformed,
        // and 6 bytes go on to the code below.
        size_t take = 64 - used < length ? 64 - used : length;
        std::memcpy(context->block + used, input, take);
        input += take;
        length -= take;
        if (used + take < 64)
            return;
        Transform(context->state, context->block);
    }
    while (length >= 64)
    {
        Transform(context->state, input);
        input += 64;
        length -= 64;
    }
    if (length != 0)
        std::memcpy(context->block, input, length);
}

void Md5Final(Md5Context* context, uint8_t digest[16])
{
    // The length must be taken before the padding, because Md5Update counts the padding bytes too.
    uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) * 8;
    uint8_t tail[8];
    for (int i = 0; i < 8; ++i)
        tail[i] = uint8_t(bits >> (8 * i));
    static const uint8_t PADDING[64] = {0x80};
    size_t used = context->count[0] & 63;
    // Pads to 56 modulo 64, so that the eight length bytes end a block exactly. With 55 bytes used
    // this gives 1, with 56 it gives 64, so the 0x80 byte always fits and PADDING is never
    // overrun.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    Md5Update(context, PADDING, padLength);
    Md5Update(context, tail, 8);
    for (int i = 0; i < 4; ++i)
    {
        for (int k = 0; k < 4; ++k)
            digest[i * 4 + k] = uint8_t(context->state[i] >> (8 * k));
    }
}
} // namespace

void SMD5String(const void* input, uint32_t inputLength, char* output, uint32_t capacity)
{
    // A null input is accepted with length 0 and yields the digest of the empty message.
    if (!output || capacity < 33 || (inputLength != 0 && !input))
        return;
    Md5Context context;
    Md5Init(&context);
    if (inputLength != 0)
        Md5Update(&context, static_cast<const uint8_t*>(input), inputLength);
    uint8_t digest[16];
    Md5Final(&context, digest);
    static const char DIGITS[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
    {
        output[i * 2] = DIGITS[digest[i] >> 4];
        output[i * 2 + 1] = DIGITS[digest[i] & 0x0F];
    }
    output[32] = '\0';
}
