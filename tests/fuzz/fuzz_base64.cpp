#include <cstring>
#include <memory>

#include "engine/base/codec/SBase64.h"
#include "tests/fuzz/TFuzzTarget.h"

// Base64 text from outside (decoded into a buffer of exactly the announced
// bound), and the round trip of arbitrary bytes through the encoder.
namespace fuzz_base64
{
// Decodes into an exact-size heap buffer; returns the byte count.
uint32_t Decode(const void* text, uint32_t length, std::unique_ptr<uint8_t[]>& out)
{
    uint32_t bound = 0;
    SBase64Decode(nullptr, &bound, text, length);
    TFUZZ_CHECK(bound == (length + 3u) / 4u * 3u);
    out.reset(new uint8_t[bound + (bound == 0 ? 1 : 0)]);
    uint32_t produced = bound;
    SBase64Decode(out.get(), &produced, text, length);
    TFUZZ_CHECK(produced <= bound);
    return produced;
}

// Encodes into an exact-size heap buffer (text and NUL); returns the text length.
uint32_t Encode(const uint8_t* bytes, uint32_t length, std::unique_ptr<char[]>& text)
{
    const uint32_t capacity = (length + 2u) / 3u * 4u + 1u;
    text.reset(new char[capacity]);
    uint32_t written = capacity;
    SBase64Encode(text.get(), &written, bytes, length);
    TFUZZ_CHECK(written + 1u == capacity);
    TFUZZ_CHECK(text[written] == '\0');
    // One byte short of the text and its NUL is refused.
    uint32_t tooSmall = capacity - 1u;
    std::unique_ptr<char[]> small(new char[tooSmall + 1u]);
    SBase64Encode(small.get(), &tooSmall, bytes, length);
    TFUZZ_CHECK(tooSmall == 0);
    return written;
}
} // namespace fuzz_base64

TFUZZ_TARGET(base64)
{
    if (size > 1u << 20)
        return;
    const uint32_t length = static_cast<uint32_t>(size);
    std::unique_ptr<uint8_t[]> decoded;
    const uint32_t count = fuzz_base64::Decode(data, length, decoded);

    // What was decoded encodes to a text that decodes to the same bytes.
    std::unique_ptr<char[]> text;
    uint32_t textLength = fuzz_base64::Encode(decoded.get(), count, text);
    std::unique_ptr<uint8_t[]> again;
    TFUZZ_CHECK(fuzz_base64::Decode(text.get(), textLength, again) == count);
    TFUZZ_CHECK(count == 0 || std::memcmp(again.get(), decoded.get(), count) == 0);

    // The input itself as bytes.
    textLength = fuzz_base64::Encode(data, length, text);
    TFUZZ_CHECK(fuzz_base64::Decode(text.get(), textLength, again) == length);
    TFUZZ_CHECK(length == 0 || std::memcmp(again.get(), data, length) == 0);
}
