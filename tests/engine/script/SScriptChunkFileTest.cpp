/*
 * Checks the loading of whole script files: the rounding of buffer sizes up to multiples of 4,096,
 * and reading, reusing and freeing one file object in a temporary directory.
 */
#include "engine/script/SScriptChunkFile.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/script/ScriptTestSupport.h"

TEST(ScriptChunkFile, BufferSizesRoundInSixtyFourBits)
{
    struct Case
    {
        uint64_t size;
        int32_t ok;
        uint64_t rounded;
    };
    // The 7 in the refused cases is the preset value, left unwritten. The last size is refused
    // although its rounded value would still fit in 64 bits.
    const Case cases[] = {
        {1, 1, 4096},
        {4096, 1, 4096},
        {4097, 1, 8192},
        // Rounded in 32 bits these would wrap to 0.
        {4294963201ull, 1, 4294967296ull},
        {4294967295ull, 1, 4294967296ull},
        {UINT64_MAX, 0, 7},
        {UINT64_MAX - 4094, 0, 7},
        {(1ull << 63) + 1, 0, 7},
    };
    for (const Case& c : cases)
    {
        uint64_t rounded = 7;
        EXPECT_EQ(SScriptChunkFile::RoundedSize(c.size, &rounded), c.ok) << c.size;
        EXPECT_EQ(rounded, c.rounded) << c.size;
    }
}

TEST(ScriptChunkFile, ReadsWholeFilesOnly)
{
    TempWorkDir dir;
    SScriptChunkFile file;
    EXPECT_EQ(file.Read("missing.lua", ""), 0);
    EXPECT_EQ(file.Read(nullptr, ""), 0);
    dir.Write("empty.lua", "");
    EXPECT_EQ(file.Read("empty.lua", ""), 1);
    EXPECT_EQ(file.GetSize(), 0u);
    // 5,000 is no multiple of 4,096, so reporting the rounded size, 8,192, would fail here.
    std::string text(5000, 'x');
    dir.Write("a/b.lua", text);
    EXPECT_EQ(file.Read("a/b.lua", "scriptpak"), 1);
    ASSERT_EQ(file.GetSize(), text.size());
    EXPECT_EQ(std::string(file.GetData(), file.GetSize()), text);
    file.Free();
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_EQ(file.GetSize(), 0u);
}
