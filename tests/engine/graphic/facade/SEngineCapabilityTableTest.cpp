/*
 * Checks how the capability table takes its settings from a quality file: which levels a key
 * overrides, which section wins, and how the maximum render level is derived. Most tests build a
 * TLoaded, which parses a text and applies it for CHIP, and then compare one setting over the five
 * levels. The last test goes through LoadGpuCardInfo and a real file instead.
 */
#include "engine/graphic/device/SEngineCapabilityTable.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SIniFile.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Already in section-name form, without blanks and in lower case, as SectionNameOf makes it from
// "llvmpipe (LLVM 15.0.6, 256 bits)_IOS".
constexpr const char* CHIP = "llvmpipe(llvm15.0.6,256bits)_ios";

// A table after the quality file `text`, read for CHIP.
struct TLoaded
{
    explicit TLoaded(const std::string& text, const SGpuCardContext& context = SGpuCardContext())
    {
        // The INI reader ends lines at CR.
        std::string lines;
        for (char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(1, file.Parse(lines.c_str()));
        table.ApplyGpuCardInfo(file, CHIP, context, &download);
    }

    // Element `element` of every level, as integers.
    std::vector<int32_t> Levels(uint32_t element) const
    {
        // The row is read as consecutive 32-bit values, so `element` is a position and not a byte
        // offset. Adding or moving a field in the row shifts the indices used in the cases below.
        // A float would come out as its bit pattern, which is why float settings are checked by
        // field name.
        std::vector<int32_t> values;
        for (uint32_t level = 0; level < 5; ++level)
        {
            int32_t value = 0;
            std::memcpy(&value, reinterpret_cast<const int32_t*>(&table.Row(level)) + element,
                        sizeof(value));
            values.push_back(value);
        }
        return values;
    }

    SIniFile file;
    SEngineCapabilityTable table;
    // Starts at a value other than 0 and 1, so a test can tell a flag that was left alone from one
    // that was written.
    int32_t download = 7;
};

std::string Chip(const std::string& keys)
{
    return std::string("[") + CHIP + "]\n" + keys + "\n";
}

TEST(SEngineCapabilityTableTest, SectionNameDropsBlanksAndLowersLetters)
{
    char section[256];
    SEngineCapabilityTable::SectionNameOf("llvmpipe (LLVM 15.0.6, 256 bits)_IOS", section,
                                          sizeof(section));
    EXPECT_STREQ(CHIP, section);
    // Four bytes hold three letters and the terminator. Blanks take no room, so the result is
    // "abc" and not "a b".
    char small[4];
    SEngineCapabilityTable::SectionNameOf("A B C D E", small, sizeof(small));
    EXPECT_STREQ("abc", small);
}

TEST(SEngineCapabilityTableTest, ChipKeysOverrideTheLevelsTheirRuleNames)
{
    struct Case
    {
        const char* keys;
        uint32_t element;
        std::vector<int32_t> levels;
    };
    // The reach of a key can depend on its value: StartMipIdx=3 is expected at all five levels,
    // but with 0 the last two still show 1 and 2. FPSLimitTime reaches only levels 0 and 1, and
    // the text "abc" counts as 0 there instead of being ignored.
    const Case cases[] = {
        {"FPSLimitTime=30", 25, {30, 30, 40, 40, 40}},
        {"StartMipIdx=3", 7, {3, 3, 3, 3, 3}},
        {"StartMipIdx=0", 7, {0, 0, 0, 1, 2}},
        {"EffectCullDistance=100", 11, {100, 100, 100, 100, 50}},
        {"ParticleDensity=30", 10, {30, 30, 30, 20, 10}},
        {"ResetVBO=1", 18, {0, 1, 1, 1, 1}},
        {"UseDynamicLighting=0", 0, {0, 0, 0, 1, 0}},
        {"ProjectNum=7", 29, {7, 7, 7, 7, 7}},
        {"StartAnimLODIndex=0", 5, {0, 0, 0, 1, 1}},
        {"FPSLimitTime=abc", 25, {0, 0, 40, 40, 40}},
        // Read at all only on a low-density screen.
        {"DownSampleEnable=1", 23, {0, 0, 0, 0, 0}},
        // A loaded file marks the three richest rows.
        {"", 1, {1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // A new table for each case, so no override carries over to the next.
        TLoaded loaded(Chip(c.keys));
        EXPECT_EQ(c.levels, loaded.Levels(c.element));
    }
}

TEST(SEngineCapabilityTableTest, FloatAndLowDensityKeys)
{
    SGpuCardContext lowDensity;
    // The counterpart of the DownSampleEnable case above: the same key gives 0 everywhere without
    // this flag and 1 everywhere with it.
    lowDensity.lowDensityScreen = 1;
    TLoaded loaded(Chip("AnimLODPower=4.0\nDownSampleEnable=1\n"), lowDensity);
    // The key reaches levels 0 to 3; level 4 is expected to show 5.0.
    const float powers[] = {4.0f, 4.0f, 4.0f, 4.0f, 5.0f};
    for (uint32_t level = 0; level < 5; ++level)
        EXPECT_FLOAT_EQ(powers[level], loaded.table.Row(level).AnimLODPower) << level;
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1}), loaded.Levels(23));
}

TEST(SEngineCapabilityTableTest, DepthBiasOfTheChipBeatsTheGlobalOneAndResDownLoadIsTaken)
{
    // The sections are merged key by key: the chip replaces the constant bias, while the slope and
    // ResDownLoad still come from GlobalCfg.
    TLoaded both("[GlobalCfg]\nDepthBiasConstF=-3.0\nDepthBiasSlopeF=0.5\nResDownLoad=1\n" +
                 Chip("DepthBiasConstF=-2.0\n"));
    EXPECT_FLOAT_EQ(-2.0f, both.table.GetDepthBiasConstF());
    EXPECT_FLOAT_EQ(0.5f, both.table.GetDepthBiasSlopeF());
    EXPECT_EQ(1, both.download);

    TLoaded none(Chip(""));
    // With neither section naming a bias, the table's own defaults show.
    EXPECT_FLOAT_EQ(-1.0f, none.table.GetDepthBiasConstF());
    EXPECT_FLOAT_EQ(0.2f, none.table.GetDepthBiasSlopeF());
    EXPECT_EQ(7, none.download) << "no ResDownLoad: the flag stays";
}

TEST(SEngineCapabilityTableTest, MaxRenderLevelFollowsTheThreadAndScreenRules)
{
    struct Case
    {
        const char* keys;
        int32_t threaded;
        // The product of width and height is compared with RenderLevelS. 1024 x 768 is 786432, so
        // a limit of 786431 is exceeded and Normal goes from 2 to 3, while a limit of 786432 is
        // not and it stays 2. A limit of 0 switches the rule off.
        uint32_t width;
        uint32_t height;
        uint32_t level;
    };
    // Threading lowers the number by one for Normal (2 to 1) and Low (3 to 2), but Lowest stays 4.
    // ThreadNotCaseRenderLevel=0 turns that step off. An unknown name such as Best gives 1, the
    // value a table has before any file is read.
    const Case cases[] = {
        {"MaxRenderLevel=Normal", 0, 640, 480, 2},
        {"MaxRenderLevel=Normal", 1, 640, 480, 1},
        {"MaxRenderLevel=Low", 1, 640, 480, 2},
        {"MaxRenderLevel=Lowest", 1, 640, 480, 4},
        {"MaxRenderLevel=Normal\nThreadNotCaseRenderLevel=0", 1, 640, 480, 2},
        {"MaxRenderLevel=Normal\nRenderLevelS=786431", 0, 1024, 768, 3},
        {"MaxRenderLevel=Normal\nRenderLevelS=786432", 0, 1024, 768, 2},
        {"MaxRenderLevel=High\nRenderLevelS=786431", 1, 1024, 768, 2},
        {"MaxRenderLevel=Lowest\nRenderLevelS=1", 0, 1024, 768, 4},
        {"MaxRenderLevel=Low\nRenderLevelS=1", 0, 1024, 768, 3},
        {"MaxRenderLevel=Normal\nRenderLevelS=0", 0, 1024, 768, 2},
        {"MaxRenderLevel=Best", 0, 640, 480, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keys) + " threaded " + std::to_string(c.threaded));
        SGpuCardContext context;
        context.threaded = c.threaded;
        context.width = c.width;
        context.height = c.height;
        TLoaded loaded(Chip(c.keys), context);
        EXPECT_EQ(c.level, loaded.table.GetMaxRenderLevel());
    }
}

TEST(SEngineCapabilityTableTest, TheFileIsReadFromTheResourceFolder)
{
    // The file is looked up relative to the working directory, so the test moves into a temporary
    // folder first. `cwd` is declared after `dir` and is therefore destroyed before it.
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    SEngineCapabilityTable table;
    SGpuCardContext context;
    EXPECT_EQ(0, table.LoadGpuCardInfo("llvmpipe (LLVM 15.0.6, 256 bits)_IOS", context, nullptr))
        << "no file";
    std::filesystem::create_directories("resbase/graphic");
    // The line ends are written as CR LF here because this text does not pass through TLoaded,
    // which converts them.
    TWriteFileBytes("resbase/graphic/gpucardinfo.cfg",
                    std::string("[") + CHIP + "]\r\nMaxRenderLevel=Lowest\r\nFPSLimitTime=30\r\n");
    // The file now exists, but an empty chip name still fails and leaves the maximum level at 1.
    EXPECT_EQ(0, table.LoadGpuCardInfo("", context, nullptr));
    EXPECT_EQ(1u, table.GetMaxRenderLevel());
    // The name is given in its raw form; finding the section shows that the load normalises it
    // first.
    EXPECT_EQ(1, table.LoadGpuCardInfo("llvmpipe (LLVM 15.0.6, 256 bits)_IOS", context, nullptr));
    EXPECT_EQ(4u, table.GetMaxRenderLevel());
    EXPECT_EQ(30, table.Row(0).FPSLimitTime);
    EXPECT_EQ(1u, table.GetCurrentLevel()) << "the file does not choose the level";
}
} // namespace
