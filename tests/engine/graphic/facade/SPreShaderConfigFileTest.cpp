#include "engine/graphic/facade/SPreShaderConfigFile.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SGMemArchive.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
struct TFreeList
{
    void operator()(SPreShaderConfigList* list) const { FreePreShaderConfig(list); }
};
using TList = std::unique_ptr<SPreShaderConfigList, TFreeList>;

std::string TInts(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t value : values)
        bytes += TU32(static_cast<uint32_t>(value));
    return bytes;
}

// Stage `s` holds 1000 * s + 100 + p at file position p, so every value shows where it came from.
std::string TStages(uint32_t valuesPerStage)
{
    std::string bytes;
    for (int32_t s = 0; s < 16; ++s)
    {
        for (uint32_t p = 0; p < valuesPerStage; ++p)
            bytes += TInts({1000 * s + 100 + static_cast<int32_t>(p)});
    }
    return bytes;
}

// The stage values by field, as the file order puts them for stage `s`.
void TExpectStage(const SPixelStageProperty& stage, int32_t s, int32_t alphaTexture)
{
    const int32_t b = 1000 * s + 100;
    const std::vector<std::pair<const char*, std::pair<int32_t, int32_t>>> cases = {
        {"AlphaArg0", {stage.AlphaArg0, b + 0}},
        {"AlphaArg1", {stage.AlphaArg1, b + 1}},
        {"AlphaArg2", {stage.AlphaArg2, b + 2}},
        {"AlphaOp", {stage.AlphaOp, b + 3}},
        {"IsCubeMap", {stage.IsCubeMap, b + 4}},
        {"IsLightMap", {stage.IsLightMapStage, b + 5}},
        {"IsBump", {stage.IsBumpStage, b + 6}},
        {"ColorArg0", {stage.ColorArg0, b + 7}},
        {"ColorArg1", {stage.ColorArg1, b + 8}},
        {"ColorArg2", {stage.ColorArg2, b + 9}},
        {"ColorOp", {stage.ColorOp, b + 10}},
        {"ResultArg", {stage.ResultArg, b + 11}},
        {"TexCoordSource", {stage.TexCoordSource, b + 12}},
        {"HasTexture", {stage.HasTexture, b + 13}},
        {"StageValue3", {stage.StageValue3, b + 14}},
        {"HasTexMatrix", {stage.HasTexMatrix, b + 15}},
        {"HasAlphaTexture", {stage.HasAlphaTexture, alphaTexture}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second.first, c.second.second) << "stage " << s << " " << c.first;
}

class SPreShaderConfigFileTest : public ::testing::Test
{
protected:
    void SetUp() override { m_cwd = std::make_unique<TCurrentDir>(m_dir.Path()); }
    void TearDown() override { m_cwd.reset(); }

    TList Load(const std::string& bytes)
    {
        std::filesystem::create_directories("resbase/graphic");
        TWriteFileBytes(PRESHADERCFG_PATH, bytes);
        return TList(LoadPreShaderConfig());
    }

    static std::string Header(int32_t version, int32_t count)
    {
        return TInts({version}) + "TLVK" + TInts({count});
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
};

TEST_F(SPreShaderConfigFileTest, MissingOrWrongFilesGiveAnEmptyList)
{
    TList missing(LoadPreShaderConfig());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Configs, nullptr);
    EXPECT_EQ(missing->Count, 0u);

    const std::string record = TInts({7, 1, 0, 0, 2, 0, 0, 3}) + TStages(16);
    for (const std::string& bytes : {TInts({3}) + "TLVX" + TInts({1}) + record,
                                     Header(3, 0) + record, std::string(), std::string("TLV")})
    {
        TList list = Load(bytes);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Configs, nullptr);
        EXPECT_EQ(list->Count, 0u);
    }
    FreePreShaderConfig(nullptr);
}

TEST_F(SPreShaderConfigFileTest, VersionFiveReadsEveryFieldInFileOrder)
{
    TList list =
        Load(Header(5, 1) + TInts({11, 12, 13, 3, 15, 16, 17, 18, 19, 20, 21, 22}) + TStages(17));
    ASSERT_EQ(list->Count, 1u);
    const SPreShaderConfig& c = list->Configs[0];
    EXPECT_EQ(c.SpecularEnabled, 11);
    EXPECT_EQ(c.PixelFlags, 12);
    EXPECT_EQ(c.PixelClass, 13);
    EXPECT_EQ(c.StageCount, 3);
    EXPECT_EQ(c.AutoCoordMode, 15);
    EXPECT_EQ(c.VertexFlags, 16);
    EXPECT_EQ(c.VertexType, 17);
    EXPECT_EQ(c.AutoCoordTarget, 18);
    EXPECT_EQ(c.AutoCoordProjected, 19);
    EXPECT_EQ(c.AutoCoordDivideW, 20);
    EXPECT_EQ(c.NormalMapTexture, 21);
    EXPECT_EQ(c.SpecularMapTexture, 22);
    for (int32_t s = 0; s < 16; ++s)
        TExpectStage(c.Stages[s], s, 1000 * s + 116);
}

TEST_F(SPreShaderConfigFileTest, OlderVersionsLeaveOutWhatTheyDoNotStore)
{
    // Version 4: no alpha-texture value in the stages.
    TList four =
        Load(Header(4, 1) + TInts({11, 12, 13, 3, 15, 16, 17, 18, 19, 20, 21, 22}) + TStages(16));
    ASSERT_EQ(four->Count, 1u);
    EXPECT_EQ(four->Configs[0].SpecularMapTexture, 22);
    for (int32_t s = 0; s < 16; ++s)
        TExpectStage(four->Configs[0].Stages[s], s, 0);

    // Version 3: no samplers.
    TList three = Load(Header(3, 1) + TInts({11, 12, 13, 3, 15, 16, 17, 18, 19, 20}) + TStages(16));
    ASSERT_EQ(three->Count, 1u);
    EXPECT_EQ(three->Configs[0].AutoCoordDivideW, 20);
    EXPECT_EQ(three->Configs[0].NormalMapTexture, -1);
    EXPECT_EQ(three->Configs[0].SpecularMapTexture, -1);
    TExpectStage(three->Configs[0].Stages[15], 15, 0);

    // Version 2: the generation parameter comes first; no generated set or vertex parameter.
    TList two = Load(Header(2, 1) + TInts({9, 11, 12, 13, 3, 15, 16, 17}) + TStages(16));
    ASSERT_EQ(two->Count, 1u);
    const SPreShaderConfig& c = two->Configs[0];
    EXPECT_EQ(c.AutoCoordProjected, 9);
    EXPECT_EQ(c.SpecularEnabled, 11);
    EXPECT_EQ(c.VertexType, 17);
    EXPECT_EQ(c.AutoCoordTarget, 0);
    EXPECT_EQ(c.AutoCoordDivideW, 0);
    EXPECT_EQ(c.NormalMapTexture, -1);
    TExpectStage(c.Stages[0], 0, 0);
    TExpectStage(c.Stages[15], 15, 0);
}

TEST_F(SPreShaderConfigFileTest, VersionOneTakesARawImageOfTheOldRecord)
{
    // Old stage s: value p is 1000 * s + p; old values 2 to 15 are the new 3 to 16.
    std::string image = TInts({13, 12, 17, 15});
    for (int32_t s = 0; s < 16; ++s)
    {
        for (int32_t p = 0; p < 16; ++p)
            image += TInts({1000 * s + p});
    }
    image += TInts({4, 9, 0});
    ASSERT_EQ(image.size(), 1052u);
    TList list = Load(Header(1, 1) + TInts({-5}) + image);
    ASSERT_EQ(list->Count, 1u);
    const SPreShaderConfig& c = list->Configs[0];
    EXPECT_EQ(c.PixelClass, 13);
    EXPECT_EQ(c.PixelFlags, 12);
    EXPECT_EQ(c.VertexType, 17);
    EXPECT_EQ(c.AutoCoordMode, 15);
    EXPECT_EQ(c.StageCount, 4);
    EXPECT_EQ(c.AutoCoordProjected, 9);
    EXPECT_EQ(c.SpecularEnabled, 0);
    EXPECT_EQ(c.VertexFlags, 0);
    EXPECT_EQ(c.AutoCoordTarget, 0);
    EXPECT_EQ(c.AutoCoordDivideW, 0);
    EXPECT_EQ(c.NormalMapTexture, -1);
    EXPECT_EQ(c.SpecularMapTexture, -1);
    const SPixelStageProperty& last = c.Stages[15];
    EXPECT_EQ(last.HasTexture, 15000);
    EXPECT_EQ(last.IsCubeMap, 15001);
    EXPECT_EQ(last.HasAlphaTexture, 0);
    EXPECT_EQ(last.StageValue3, 15002);
    EXPECT_EQ(last.ColorOp, 15003);
    EXPECT_EQ(last.IsLightMapStage, 15015);

    // Cut short, the rest of the image keeps the defaults.
    TList cut = Load(Header(0, 1) + TInts({0}) + image.substr(0, 16 + 64 + 8));
    ASSERT_EQ(cut->Count, 1u);
    EXPECT_EQ(cut->Configs[0].Stages[1].IsCubeMap, 1001);
    EXPECT_EQ(cut->Configs[0].Stages[1].StageValue3, 0);
    EXPECT_EQ(cut->Configs[0].Stages[1].ColorOp, 1);
    EXPECT_EQ(cut->Configs[0].StageCount, 0);
    EXPECT_EQ(cut->Configs[0].SpecularEnabled, 1);
}

TEST_F(SPreShaderConfigFileTest, RecordsWithAStageCountOutOfRangeAreLeftOut)
{
    std::string bytes = Header(3, 4);
    for (int32_t count : {16, 17, -1, 0})
        bytes += TInts({count + 100, 12, 13, count, 15, 16, 17, 18, 19, 20}) + TStages(16);
    TList list = Load(bytes);
    ASSERT_EQ(list->Count, 2u);
    EXPECT_EQ(list->Configs[0].StageCount, 16);
    EXPECT_EQ(list->Configs[0].SpecularEnabled, 116);
    EXPECT_EQ(list->Configs[1].StageCount, 0);
    EXPECT_EQ(list->Configs[1].SpecularEnabled, 100);
}

TEST_F(SPreShaderConfigFileTest, ACountBeyondTheFileGivesTheRecordsItsBytesStart)
{
    // A huge count over 100 bytes: one record is started, its unread values read as 0 where
    // they go through a temporary and keep their defaults otherwise.
    std::string bytes = Header(5, 0x7FFFFFFF) +
                        TInts({11, 12, 13, 3, 15, 16, 17, 18, 19, 20, 21, 22}) +
                        TInts({200, 201, 202, 203, 204, 205, 206, 207, 208, 209});
    ASSERT_EQ(bytes.size(), 100u);
    TList list = Load(bytes);
    ASSERT_EQ(list->Count, 1u);
    const SPixelStageProperty& first = list->Configs[0].Stages[0];
    EXPECT_EQ(first.AlphaArg0, 200);
    EXPECT_EQ(first.ColorArg2, 209);
    EXPECT_EQ(first.ColorOp, 0);
    EXPECT_EQ(first.ResultArg, 0);
    EXPECT_EQ(first.HasTexture, 0);
    const SPixelStageProperty& later = list->Configs[0].Stages[5];
    EXPECT_EQ(later.AlphaArg0, 0);
    EXPECT_EQ(later.ColorOp, 0);
    EXPECT_EQ(later.IsCubeMap, 0);
    EXPECT_EQ(later.TexCoordSource, 0);

    // Three announced, one and a half present: two records.
    std::string record = TInts({11, 12, 13, 3, 15, 16, 17, 18, 19, 20}) + TStages(16);
    TList two = Load(Header(3, 3) + record + record.substr(0, record.size() / 2));
    ASSERT_EQ(two->Count, 2u);
    EXPECT_EQ(two->Configs[1].SpecularEnabled, 11);
    EXPECT_EQ(two->Configs[1].Stages[15].ColorOp, 0);
    EXPECT_EQ(two->Configs[1].Stages[15].AlphaArg0, 0);

    // A header with no record after it.
    TList none = Load(Header(5, 2));
    EXPECT_EQ(none->Count, 0u);
}

TEST_F(SPreShaderConfigFileTest, TheStageReaderFollowsTheArchiveVersion)
{
    const std::string stage = TStages(17).substr(0, 17 * 4);
    for (uint32_t version : {4u, 5u})
    {
        SGMemArchive in(stage.data(), static_cast<uint32_t>(stage.size()), 0);
        in.SetVersion(version);
        SPixelStageProperty read;
        in >> read;
        TExpectStage(read, 0, version >= 5 ? 116 : 0);
        EXPECT_EQ(in.Tell(), version >= 5 ? 68u : 64u);
    }
}
} // namespace
