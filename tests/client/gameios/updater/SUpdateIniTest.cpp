/*
 * Loads ini files, plain or scrambled, into an SIniCtrl and reads text and numbers back through
 * the SUpdateRead functions. Loading reports whether the file could be read; whether a key exists
 * or its value fits shows only in the later read. The last test checks how numbered key names are
 * built from the name table.
 */
#include "client/gameios/updater/SUpdateIni.h"

#include <string>

#include <gtest/gtest.h>

#include "client/gameios/updater/SUpdateText.h"
#include "engine/base/io/SIniCtrl.h"
#include "tests/client/gameios/updater/TUpdaterFixture.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
const std::string UPDATE_CFG = TIniText({
    "[UpdateCfg]",
    "UpdateDirName=update",
    "VersionFileName=./version.ini",
    "PakListFileName=paklist.txt",
    "OutInnerListURL=http://127.0.0.1/list/updatelist.spk",
    "OutPakFileURL=http://127.0.0.1/outer/",
    "InPakFileURL=http://127.0.0.1/inner/",
    "Flag=4",
});

// The read result is dropped on purpose: a failed read leaves text alone, so "unset" stands for a
// missing key and stays distinct from an empty value.
std::string Value(SIniCtrl& store, const char* key)
{
    std::string text = "unset";
    SUpdateReadText(store, SUpdateKeyName[SUKN_UPDATE_CFG], key, SUPDATE_TEXT_SIZE, text);
    return text;
}

TEST(SUpdateIniTest, ReadsPlainFilesWhole)
{
    TTempDir dir;
    TWriteFileBytes(dir / "cfg.ini", UPDATE_CFG);
    TWriteFileBytes(dir / "empty.ini", "");
    SIniCtrl store;
    ASSERT_EQ(ReadIni((dir / "cfg.ini").c_str(), store), 1);
    EXPECT_EQ(Value(store, "OutInnerListURL"), "http://127.0.0.1/list/updatelist.spk");
    int32_t flag = 0;
    EXPECT_EQ(SUpdateReadInt(store, "UpdateCfg", "Flag", flag), 1);
    EXPECT_EQ(flag, 4);

    // The store still holds the keys of cfg.ini. Reading an empty file succeeds and replaces them,
    // so nothing carries over from the earlier load.
    EXPECT_EQ(ReadIni((dir / "empty.ini").c_str(), store), 1);
    EXPECT_EQ(Value(store, "OutInnerListURL"), "unset");
    EXPECT_EQ(ReadIni((dir / "missing.ini").c_str(), store), 0);
    EXPECT_EQ(ReadIni(nullptr, store), 0);
}

TEST(SUpdateIniTest, ScrambledConfigurationReadsWithTheKey)
{
    TTempDir dir;
    // Scrambling works in place, so it is done on a copy and UPDATE_CFG stays readable for the
    // other test.
    std::string scrambled = UPDATE_CFG;
    SXorScramble(scrambled.data(), scrambled.size(), SUPDATE_SCRAMBLE_KEY);
    TWriteFileBytes(dir / "cfg.dat", scrambled);

    SIniCtrl store;
    ASSERT_EQ(ReadScrambledIni((dir / "cfg.dat").c_str(), store), 1);
    EXPECT_EQ(Value(store, "UpdateDirName"), "update");
    EXPECT_EQ(Value(store, "InPakFileURL"), "http://127.0.0.1/inner/");
    // Read plain, the same bytes carry none of the keys.
    ASSERT_EQ(ReadIni((dir / "cfg.dat").c_str(), store), 1);
    // Reading scrambled bytes as plain text returned 1, so that result does not prove the content
    // made sense. It also dropped the keys loaded just before.
    EXPECT_EQ(Value(store, "UpdateDirName"), "unset");
    EXPECT_EQ(ReadScrambledIni((dir / "missing.dat").c_str(), store), 0);
}

TEST(SUpdateIniTest, TextValuesThatDoNotFitFailInsteadOfBeingCut)
{
    SIniCtrl store;
    // These lengths sit on either side of the limit: 255 characters fit SUPDATE_TEXT_SIZE and 256
    // do not, though the larger SUPDATE_CMD_SIZE accepts them.
    const std::string fits(255, 'a');
    const std::string tooLong(256, 'b');
    store.Parse(TIniText({"[S]", "Fits=" + fits, "TooLong=" + tooLong, "Empty=", "Wide=4294967301",
                          "Negative=-5"})
                    .c_str());
    std::string text = "unset";
    EXPECT_EQ(SUpdateReadText(store, "S", "Fits", SUPDATE_TEXT_SIZE, text), 1);
    EXPECT_EQ(text, fits);
    text = "unset";
    EXPECT_EQ(SUpdateReadText(store, "S", "TooLong", SUPDATE_TEXT_SIZE, text), 0);
    EXPECT_EQ(text, "unset");
    EXPECT_EQ(SUpdateReadText(store, "S", "TooLong", SUPDATE_CMD_SIZE, text), 1);
    EXPECT_EQ(text, tooLong);
    // An empty value counts as found and overwrites the output, unlike a missing key, which
    // returns 0.
    EXPECT_EQ(SUpdateReadText(store, "S", "Empty", SUPDATE_TEXT_SIZE, text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(SUpdateReadText(store, "S", "Missing", SUPDATE_TEXT_SIZE, text), 0);

    int64_t wide = 0;
    EXPECT_EQ(SUpdateReadInt64(store, "S", "Wide", wide), 1);
    // 4294967301 is 2^32 + 5, so a value cut to 32 bits would arrive as 5.
    EXPECT_EQ(wide, 4294967301ll);
    EXPECT_EQ(SUpdateReadInt64(store, "S", "TooLong", wide), 0);
    int32_t value = 0;
    EXPECT_EQ(SUpdateReadInt(store, "S", "Negative", value), 1);
    EXPECT_EQ(value, -5);
    value = 3;
    EXPECT_EQ(SUpdateReadInt(store, "S", "Missing", value), 0);
    // A failed read keeps the caller's value, so a default can be set beforehand.
    EXPECT_EQ(value, 3);
}

TEST(SUpdateIniTest, NumberedNamesFromTheTable)
{
    // The number goes where the table's format puts it, at the end or, as in SplitFile2_Size, in
    // the middle.
    EXPECT_EQ(SUpdateKeyFormat(SUKN_OUTER_PAK_FILE, 0), "OuterPakFile0");
    EXPECT_EQ(SUpdateKeyFormat(SUKN_INNER_PAK_FILE, 12), "InnerPakFile12");
    EXPECT_EQ(SUpdateKeyFormat(SUKN_SPLIT_FILE_SIZE, 2), "SplitFile2_Size");
    EXPECT_EQ(SUpdateKeyFormat(SUKN_SPLIT_FILE_CRC, 0), "SplitFile0_FileCRC");
}
} // namespace
