/*
 * Compares the upper-case hex text from SMD5String with known digests, and checks that a buffer
 * too small for that text is left untouched.
 */
#include "engine/base/codec/SMD5.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
std::string Md5(const std::string& bytes)
{
    // 32 hex digits and the terminating zero; with less, nothing is written and the return below
    // would read uninitialized bytes.
    char out[33];
    SMD5String(bytes.data(), uint32_t(bytes.size()), out, sizeof(out));
    return std::string(out);
}

TEST(SMD5Test, Rfc1321Suite)
{
    // MD5 pads with one byte and an 8-byte length: 55 + 9 fills a 64-byte block exactly, while 56
    // spills into a second.
    const std::pair<std::string, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // Padding boundaries: 55, 56 and 64 bytes.
        {std::string(55, 'x'), "04364420E25C512FD958A70738AA8F72"},
        {std::string(56, 'x'), "668A72D5BA17F08E62DABCAFAD6DB14B"},
        {std::string(64, 'x'), "C1BB4F81D892B2D57947682AEB252456"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Md5(c.first), c.second);
    }
}

TEST(SMD5Test, NeedsThirtyThreeBytes)
{
    // One byte beyond the 33 needed, so an overrun would overwrite the last '#'.
    char out[34];
    std::memset(out, '#', sizeof(out));
    SMD5String("abc", 3, out, 32);
    for (char c : out)
        ASSERT_EQ(c, '#');
    SMD5String("abc", 3, out, 33);
    EXPECT_EQ(std::string(out), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(out[33], '#');
}
} // namespace
