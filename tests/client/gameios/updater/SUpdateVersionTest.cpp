/*
 * Checks how the updater reads, prints and compares four-part versions. Tables cover parsing a
 * plain version, printing one with a chosen separator, taking the two versions from the end of a
 * patch name, and deciding whether a patch lies on the way from the local version to the target.
 * The last two belong together, since the from and to versions read from a name have the form the
 * range check takes.
 */
#include "client/gameios/updater/SUpdateVersion.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
// Prints the fields as unsigned numbers, unlike SVersionText, which prints them signed. A parsed
// 4294967295 therefore shows as itself and not as -1.
std::string Text(const SVERSION& v)
{
    return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
           std::to_string(v.Revision) + "." + std::to_string(v.Build);
}

TEST(SUpdateVersionTest, VersionTextNeedsFourUnsignedNumbers)
{
    struct Case
    {
        const char* text;
        int32_t result;
        const char* version;
    };
    const Case cases[] = {
        {"1.0.0.3", 1, "1.0.0.3"},
        {"4294967295.0.0.7", 1, "4294967295.0.0.7"},
        {"1.2.3.4.spk", 1, "1.2.3.4"}, // text behind the fourth number is ignored
        {" 1. 2.3.4", 1, "1.2.3.4"},
        {"1.0", 0, "9.9.9.9"},
        {"1.0.0.", 0, "9.9.9.9"},
        {"abc", 0, "9.9.9.9"},
        {"", 0, "9.9.9.9"},
        {"-1.0.0.0", 0, "9.9.9.9"},
        {"4294967296.0.0.0", 0, "9.9.9.9"}, // beyond 32 bits: refused, not wrapped
        {"1,0,0,0", 0, "9.9.9.9"},
    };
    for (const Case& c : cases)
    {
        // The nines show that a refused text leaves the output untouched, even when its first
        // numbers were valid, as in "1.0.0.".
        SVERSION version{9, 9, 9, 9};
        EXPECT_EQ(SParseVersionText(c.text, &version), c.result) << c.text;
        EXPECT_EQ(Text(version), c.version) << c.text;
    }
    SVERSION version{9, 9, 9, 9};
    EXPECT_EQ(SParseVersionText(nullptr, &version), 0);
}

// The texts the update log and the version folder of the update server's URLs are made of: the
// numbers as signed decimals, a number beyond int32_t printed as its signed value.
TEST(SUpdateVersionTest, VersionTextJoinsTheNumbers)
{
    struct Case
    {
        SVERSION version;
        char separator;
        const char* text;
    };
    // Values from 2147483648 up print as the value minus 4294967296: 4294967295 becomes -1, and
    // 2147483648 becomes -2147483648.
    const Case cases[] = {
        {{1, 0, 0, 3}, '.', "1.0.0.3"},
        {{1, 2, 3, 4}, '_', "1_2_3_4"},
        {{0, 0, 0, 0}, '.', "0.0.0.0"},
        {{4294967295u, 2147483648u, 10, 2147483647u}, '_', "-1_-2147483648_10_2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SVersionText(c.version, c.separator), c.text) << c.text;
}

TEST(SUpdateVersionTest, PatchNamesEndInTwoVersions)
{
    struct Case
    {
        const char* name;
        int32_t result;
        const char* from;
        const char* to;
    };
    // The versions are taken from the end of the name, so the prefix may be empty or hold
    // underscores itself, as in "a_b_".
    const Case cases[] = {
        {"res_1.0.0.1_1.0.0.2", 1, "1.0.0.1", "1.0.0.2"},
        {"a_b_10.2.0.0_10.10.0.0", 1, "10.2.0.0", "10.10.0.0"},
        {"res_1.0.0.1_1.0.0.2.spk", 1, "1.0.0.1", "1.0.0.2"},
        {"_1.0.0.1_1.0.0.2", 1, "1.0.0.1", "1.0.0.2"},
        {"res_1.0.0.2", 0, "0.0.0.0", "0.0.0.0"},
        {"x_1.0.0.1_1.0", 0, "0.0.0.0", "0.0.0.0"},
        {"x_1.0_1.0.0.1", 0, "0.0.0.0", "0.0.0.0"},
        {"res.spk", 0, "0.0.0.0", "0.0.0.0"},
        {"", 0, "0.0.0.0", "0.0.0.0"},
    };
    for (const Case& c : cases)
    {
        SVERSION from{7, 7, 7, 7};
        SVERSION to{7, 7, 7, 7};
        EXPECT_EQ(SParsePatchVersions(c.name, &from, &to), c.result) << c.name;
        EXPECT_EQ(Text(from), c.from) << c.name;
        EXPECT_EQ(Text(to), c.to) << c.name;
    }
}

TEST(SUpdateVersionTest, PatchRangeOfUpgradesAndDowngrades)
{
    const SVERSION v0900{0, 9, 0, 0};
    const SVERSION v0{1, 0, 0, 0};
    const SVERSION v1{1, 0, 0, 1};
    const SVERSION v2{1, 0, 0, 2};
    const SVERSION v3{1, 0, 0, 3};
    const SVERSION v4{1, 0, 0, 4};
    struct Case
    {
        SVERSION local;
        SVERSION target;
        SVERSION from;
        SVERSION to;
        int32_t inRange;
    };
    const Case cases[] = {
        // Upgrade 1.0.0.0 -> 1.0.0.3.
        {v0, v3, v1, v3, 1},
        {v0, v3, v0, v1, 1},
        {v0, v3, v0, v3, 1},
        {v0, v3, v0900, v1, 0}, // starts below the local version
        {v0, v3, v2, v4, 0},    // ends above the target
        {v0, v3, v3, v4, 0},    // starts at the target
        {v0, v3, v2, v1, 0},    // goes backwards
        {v0, v3, v1, v1, 0},    // goes nowhere
        // Downgrade 1.0.0.3 -> 1.0.0.0.
        {v3, v0, v3, v1, 1},
        {v3, v0, v1, v0, 1},
        {v3, v0, v3, v0, 1},
        {v3, v0, v4, v2, 0}, // starts above the local version
        {v3, v0, v1, v0900, 0},
        {v3, v0, v1, v3, 0}, // ends at the local version
        // Equal versions: nothing is in range.
        {v1, v1, v1, v1, 0},
        {v1, v1, v0, v1, 0},
        {v1, v1, v1, v2, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SIsPatchInRange(c.local, c.target, c.from, c.to), c.inRange)
            << Text(c.local) << " -> " << Text(c.target) << ": " << Text(c.from) << " -> "
            << Text(c.to);
    }
}
} // namespace
