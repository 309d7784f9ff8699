/*
 * Builds login and role packets from known values and takes them apart again with format strings,
 * which checks each field's place, width and cut. The login builder chooses between a short form,
 * with a fixed password field, and long forms, which share a head and end with a text of variable
 * length. The lengths of account and password and the login mode decide which one is sent, or that
 * nothing is sent. The smaller requests are checked in one test at the end.
 */
#include "client/logic/login/SLoginPacket.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/login/TStruct.h"
#include "tests/client/logic/support/TBytes.h"

namespace
{
// Little-endian and without padding. The short form adds up to 540 bytes; the long head is the
// same without the 128 bytes of the password, so 412, and its text follows from there.
const char* const SHORT_FORM = "<BB33sI128s4i256sBBB50s32s8H";
const char* const LONG_HEAD = "<BB33sI4i256sBBB50s32s8H";

std::string Str(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Values chosen to show how they are narrowed: login type 0x105 has the low byte 5, the client
// values 0x70000 + i have the low 16 bits i, and the version ends with a negative number.
SLoginPacketInfo Info()
{
    SLoginPacketInfo info;
    info.Account = "player";
    info.Password = "0123456789abcdef0123456789abcdef";
    info.Token = "tok";
    info.SvrAd = "ad";
    info.DeviceId = "DEV-1";
    info.LoginTag = 0x01020304;
    info.LoginType = 0x105;
    info.Version[0] = 1;
    info.Version[1] = 2;
    info.Version[2] = 3;
    info.Version[3] = -4;
    for (int i = 0; i < 8; ++i)
        info.ClientValues[i] = 0x10000u * 7 + uint32_t(i);
    return info;
}

std::string Build(const SLoginPacketInfo& info)
{
    // The buffer starts out filled, so a refusal has to empty it and a success has to replace its
    // contents rather than append to them.
    std::vector<uint8_t> out = {1, 2, 3};
    if (!SBuildLoginPacket(info, out))
    {
        EXPECT_TRUE(out.empty());
        return "<none>";
    }
    return Str(out);
}

TEST(SLoginPacketTest, ShortLoginHasEveryFieldInPlace)
{
    const std::string packet = Build(Info());
    const std::vector<std::string> f = TUnpack(SHORT_FORM, packet);
    ASSERT_EQ(packet.size(), 540u);
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(f[0], "2");
    EXPECT_EQ(f[1], "0");
    EXPECT_EQ(f[2], std::string("player") + std::string(27, '\0'));
    EXPECT_EQ(f[3], std::to_string(0x01020304));
    EXPECT_EQ(TCString(f[4]), "0123456789abcdef0123456789abcdef");
    // The password takes 32 of the 128 bytes, and the rest of its field must be zero.
    EXPECT_EQ(f[4].find_first_not_of('\0', 32), std::string::npos);
    EXPECT_EQ(f[5] + " " + f[6] + " " + f[7] + " " + f[8], "1 2 3 -4");
    EXPECT_EQ(TCString(f[9]), "DEV-1");
    EXPECT_EQ(f[10], "1"); // a login
    EXPECT_EQ(f[11], "2"); // not jailbroken
    EXPECT_EQ(f[12], "5"); // the login type's low byte
    EXPECT_EQ(TCString(f[13]), "tok");
    EXPECT_EQ(TCString(f[14]), "ad");
    // The low 16 bits of the eight values.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(f[15 + i], std::to_string(i)) << i;
}

TEST(SLoginPacketTest, AuthenticationAndPlatformBytes)
{
    SLoginPacketInfo info = Info();
    info.IsLogin = 0;
    info.Jailbroken = 1;
    const std::string packet = Build(info);
    // The three single bytes follow the device field, which ends at 2 + 33 + 4 + 128 + 16 + 256 =
    // 439. The platform byte is 2, or 3 for a jailbroken device.
    EXPECT_EQ(uint8_t(packet[439]), 0);
    EXPECT_EQ(uint8_t(packet[440]), 3);
}

TEST(SLoginPacketTest, FieldsAreCutToTheirLimits)
{
    SLoginPacketInfo info = Info();
    info.DeviceId = std::string(300, 'd');
    info.Token = std::string(60, 't');
    info.SvrAd = std::string(40, 's');
    const std::vector<std::string> f = TUnpack(SHORT_FORM, Build(info));
    ASSERT_FALSE(f.empty());
    // The device text fills its field without a terminator; the others keep one.
    EXPECT_EQ(f[9], std::string(256, 'd'));
    EXPECT_EQ(f[13], std::string(49, 't') + '\0');
    EXPECT_EQ(f[14], std::string(31, 's') + '\0');
}

TEST(SLoginPacketTest, ThePasswordAndAccountLengthsChooseTheForm)
{
    struct Case
    {
        size_t account;
        size_t password;
        int32_t mode;
        size_t extra;
        int subType; // -1: nothing sent
        size_t length;
    };
    // The short form needs an account of at most 32 and a password of at most 127 characters. A
    // long packet is 412 bytes of head, the text and a zero: 128 gives 541, and 7778 gives 8191,
    // the longest that is sent. In mode 1 the extra text takes the password's place, so a password
    // of 9000 does not matter, but an account of 33 is refused.
    const Case cases[] = {
        {32, 127, 0, 0, 0x00, 540}, {32, 128, 0, 0, 0x08, 541},
        {33, 10, 0, 0, 0x08, 423},  {5, 7778, 0, 0, 0x08, 413 + 7778},
        {5, 7779, 0, 0, -1, 0},     {32, 10, 1, 7778, 0x09, 413 + 7778},
        {32, 10, 1, 7779, -1, 0},   {33, 10, 1, 5, -1, 0},
        {5, 9000, 1, 0, 0x09, 413},
    };
    for (const Case& c : cases)
    {
        SLoginPacketInfo info = Info();
        info.Account = std::string(c.account, 'a');
        info.Password = std::string(c.password, 'p');
        info.LoginMode = c.mode;
        info.ExtraText = std::string(c.extra, 'x');
        const std::string packet = Build(info);
        const std::string name = std::to_string(c.account) + "/" + std::to_string(c.password) +
                                 "/" + std::to_string(c.mode) + "/" + std::to_string(c.extra);
        if (c.subType < 0)
        {
            EXPECT_EQ(packet, "<none>") << name;
            continue;
        }
        ASSERT_EQ(packet.size(), c.length) << name;
        EXPECT_EQ(uint8_t(packet[1]), c.subType) << name;
    }
}

TEST(SLoginPacketTest, LongFormsShareTheHeadAndEndWithTheirText)
{
    SLoginPacketInfo info = Info();
    info.Account = std::string(40, 'A');
    info.Password = std::string(200, 'p');
    std::string packet = Build(info);
    // 412 bytes of head, 200 of password and the closing zero.
    ASSERT_EQ(packet.size(), 613u);
    std::vector<std::string> f = TUnpack(LONG_HEAD, packet.substr(0, 412));
    ASSERT_EQ(f.size(), 22u);
    EXPECT_EQ(f[1], "8");
    EXPECT_EQ(f[2], std::string(32, 'A') + '\0');
    EXPECT_EQ(f[3], std::to_string(0x01020304));
    EXPECT_EQ(f[4] + " " + f[7], "1 -4");
    EXPECT_EQ(TCString(f[8]), "DEV-1");
    // Three one-digit fields read together: a login (1), not jailbroken (2), login type 5.
    EXPECT_EQ(f[9] + f[10] + f[11], "125");
    EXPECT_EQ(TCString(f[12]), "tok");
    // The first and the last of the eight client values, 0 and 7.
    EXPECT_EQ(f[14] + f[21], "07");
    EXPECT_EQ(packet.substr(412), std::string(200, 'p') + '\0');

    info = Info();
    info.LoginMode = 1;
    info.ExtraText = "extra";
    packet = Build(info);
    ASSERT_EQ(packet.size(), 418u);
    EXPECT_EQ(uint8_t(packet[1]), 0x09);
    EXPECT_EQ(packet.substr(412), std::string("extra") + '\0');
}

// Each of these packets starts with the byte 2, and the second byte tells the requests apart.
// Texts that are too long are cut to leave room for the closing zero, such as 34 characters in a
// name field of 35.
TEST(SLoginPacketTest, RequestsOfAccountsAndRoles)
{
    EXPECT_EQ(Hex(Str(SBuildAccountRequest(0xFFFFFFFFu))), "02 06 FF FF FF FF");

    std::vector<std::string> f = TUnpack(
        "<BB33s33s95sI", Str(SBuildRegisterPacket("user", std::string(40, 'd').c_str(), 9)));
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0] + f[1], "27");
    EXPECT_EQ(TCString(f[2]), "user");
    EXPECT_EQ(f[3], std::string(32, 'd') + '\0');
    EXPECT_EQ(f[4], std::string(95, '\0'));
    EXPECT_EQ(f[5], "9");

    const std::string name(40, 'n');
    const std::string cut = std::string(34, 'n') + '\0';
    f = TUnpack("<BBB4s35s", Str(SBuildCreateRolePacket(3, name.c_str())));
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0] + f[1] + f[2], "213");
    EXPECT_EQ(f[3], std::string(4, '\0'));
    EXPECT_EQ(f[4], cut);

    f = TUnpack("<BB35s128s", Str(SBuildDelRolePacket("hero", std::string(130, 'p').c_str())));
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0] + f[1], "22");
    EXPECT_EQ(TCString(f[2]), "hero");
    EXPECT_EQ(f[3], std::string(127, 'p') + '\0');

    f = TUnpack("<BB35s", Str(SBuildSelectRolePacket(name.c_str())));
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0] + f[1], "23");
    EXPECT_EQ(f[2], cut);

    // The page travels as one byte, so 0x102 is sent as 02.
    EXPECT_EQ(Hex(Str(SBuildRolePagePacket(0x102))), "02 04 02");

    f = TUnpack("<BB35s35s", Str(SBuildRenamePacket("old", name.c_str())));
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0] + f[1], "25");
    EXPECT_EQ(TCString(f[2]), "old");
    EXPECT_EQ(f[3], cut);
}
} // namespace
