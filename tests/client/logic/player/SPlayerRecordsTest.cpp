/*
 * Checks the per-player records on a bench: experience against level tables, the shortcut bar with
 * the requests it sends, and two records that hold little more than a player index. The experience
 * tests first write their tables to disk, load them and install a fake player as the environment's
 * player services. SPlayerExp is then asked questions whose answers combine its own stored
 * experience with the level, profession and series read back from that fake. The shortcut and
 * index tests skip this setup and work without the fake.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/player/SPlayerBattleMan.h"
#include "client/logic/player/SPlayerExp.h"
#include "client/logic/player/SPlayerMovieDialog.h"
#include "client/logic/player/SPlayerShortCut.h"
#include "client/logic/services/IPlayerServices.h"
#include "tests/client/logic/actor/bench/TActorBench.h"
#include "tests/client/logic/support/TNoPlayerServices.h"

namespace
{
// The player the experience record asks about: level, profession and series by pool index.
class TExpPlayer : public TNoPlayerServices
{
public:
    // Only one instance may live at a time, since the destructor clears the environment's pointer
    // whoever set it.
    TExpPlayer() { SLogicEnv::Get().playerServices = this; }
    ~TExpPlayer() override { SLogicEnv::Get().playerServices = nullptr; }

    // An index other than the fake's own gets the answers for no player: level 0, profession -1,
    // series 0. Setting `index` to 7 while the record stays attached to 0 therefore simulates a
    // missing player.
    int32_t GetLevel(int32_t i) override { return i == index ? level : 0; }
    int32_t GetProf(int32_t i) override { return i == index ? prof : -1; }
    int32_t GetSeries(int32_t i) override { return i == index ? series : 0; }

    int32_t index = 0;
    int32_t level = 1;
    int32_t prof = 0;
    int32_t series = 0;
};

class SPlayerRecordsTest : public TActorBench
{
protected:
    void TearDown() override
    {
        // The fake goes first, so the base teardown runs with playerServices already null.
        m_player.reset();
        TActorBench::TearDown();
    }

    // Level tables for every profession: level lv (1 .. count) needs exps[lv - 1] (high part 0
    // unless `high` is given for that level).
    void LoadLvTables(const std::vector<std::string>& lows, const std::string& maxLv,
                      const std::vector<std::string>& highs = {})
    {
        // An empty maxLv still writes the section but leaves the key out, which is the case where
        // the common value is missing.
        if (!maxLv.empty())
            WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar",
                     {{"player_max_lv", maxLv}});
        else
            WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar", {});
        for (int32_t prof = 0; prof < SPlayerLvCfg::PROF_COUNT; ++prof)
        {
            std::vector<std::vector<std::string>> rows;
            for (size_t i = 0; i < lows.size(); ++i)
                rows.push_back({std::to_string(i + 1), lows[i], i < highs.size() ? highs[i] : "0"});
            TWriteTabTable("./settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt",
                           {"lv_lv", "lv_exp_low", "lv_exp_high"}, rows);
        }
        LoadTables();
        // A second call in one test would work too: emplace destroys the old fake, which clears
        // the pointer, before building the new one, which sets it.
        m_player.emplace();
    }

    // Valid only after LoadLvTables, because the optional is empty until then.
    TExpPlayer& Player() { return *m_player; }

    static std::string Hex(const std::string& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        // The bytes are taken as unsigned so that values from 0x80 up give an index of 0 to 15
        // after the shift.
        for (unsigned char c : bytes)
        {
            if (!text.empty())
                text += ' ';
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text;
    }

private:
    std::optional<TExpPlayer> m_player;
};

TEST_F(SPlayerRecordsTest, ExperienceAnswersFromTheLevelTableOfTheProfessionAndSeries)
{
    LoadLvTables({"100", "-1", "300"}, "80", {"0", "1", "0"});
    SPlayerExp exp;
    exp.SetExp(55);
    exp.Attach(0);
    EXPECT_EQ(exp.GetPlayerIndex(), 0);
    EXPECT_EQ(exp.GetExp(), 0); // entering the world resets it

    Player().level = 2;
    // The low part "-1" counts as 32 set bits and the high part as units of 2^32: 1 * 4294967296 +
    // 4294967295 = 8589934591.
    EXPECT_EQ(exp.GetLvMaxExp(), 8589934591LL);
    EXPECT_EQ(exp.GetSelLvMaxExp(1), 100);
    EXPECT_EQ(exp.GetSelLvMaxExp(4), 0);
    EXPECT_EQ(exp.GetSelLvMaxExp(0), 0);
    // Three rows lie below the cap of 80, so the row count decides.
    EXPECT_EQ(exp.GetMaxLv(), 3);
    EXPECT_EQ(exp.IsLvAvailable(), 1u);
    exp.SetExp(8589934590LL);
    EXPECT_EQ(exp.CanLevelUp(), 0u);
    exp.SetExp(8589934591LL);
    EXPECT_EQ(exp.CanLevelUp(), 1u);

    // At the last row there is no next level, however much experience the player has.
    Player().level = 3;
    exp.SetExp(1000000);
    EXPECT_EQ(exp.IsLvAvailable(), 0u);
    EXPECT_EQ(exp.CanLevelUp(), 0u);

    // Without a level table (a profession above 3, a series other than 0, no player) every
    // level question answers 0.
    Player().level = 1;
    // The unary plus turns each lambda into a plain function pointer, giving the list one common
    // element type.
    for (auto setup : {+[](TExpPlayer& p) { p.prof = 4; }, +[](TExpPlayer& p) { p.series = 1; },
                       +[](TExpPlayer& p) { p.index = 7; }})
    {
        TExpPlayer& p = Player();
        // Each round starts from the valid player, so exactly one condition is broken at a time.
        // The experience is still 1000000, so a shortage of it cannot explain the zeros.
        p.index = 0, p.prof = 0, p.series = 0;
        setup(p);
        EXPECT_EQ(exp.GetLvMaxExp(), 0);
        EXPECT_EQ(exp.GetSelLvMaxExp(1), 0);
        EXPECT_EQ(exp.IsLvAvailable(), 0u);
        EXPECT_EQ(exp.CanLevelUp(), 0u);
        EXPECT_EQ(exp.GetMaxLv(), 0);
    }

    // Leaving the world keeps the experience.
    exp.Detach();
    EXPECT_EQ(exp.GetPlayerIndex(), -1);
    EXPECT_EQ(exp.GetExp(), 1000000);
}

TEST_F(SPlayerRecordsTest, MaxLevelIsTheRowCountCappedByTheCommonValue)
{
    std::vector<std::string> lows;
    for (int32_t lv = 1; lv <= 100; ++lv)
        lows.push_back(std::to_string(lv * 10));
    LoadLvTables(lows, "80");
    SPlayerExp exp;
    exp.Attach(0);
    EXPECT_EQ(exp.GetMaxLv(), 80);
    // Level 80 has a next row, but the cap stops it.
    Player().level = 80;
    exp.SetExp(800);
    EXPECT_EQ(exp.IsLvAvailable(), 0u);
    EXPECT_EQ(exp.CanLevelUp(), 0u);
    // Level 79 needs 79 * 10 = 790, which the 800 set above covers.
    Player().level = 79;
    EXPECT_EQ(exp.CanLevelUp(), 1u);
}

TEST_F(SPlayerRecordsTest, MaxLevelWithoutTheCommonValueIsMinusOne)
{
    LoadLvTables({"10", "20"}, "");
    SPlayerExp exp;
    exp.Attach(0);
    // 100 is more than level 1's 10, so only the missing maximum can hold the player back.
    exp.SetExp(100);
    EXPECT_EQ(exp.GetMaxLv(), -1);
    EXPECT_EQ(exp.IsLvAvailable(), 0u);
    EXPECT_EQ(exp.CanLevelUp(), 0u);
}

TEST_F(SPlayerRecordsTest, ALevelThatNeedsNoExperienceNeverLevelsUp)
{
    LoadLvTables({"0", "10"}, "80");
    SPlayerExp exp;
    exp.Attach(0);
    // 5 already exceeds the required 0; a plain "experience >= needed" comparison would wrongly
    // allow the level.
    exp.SetExp(5);
    EXPECT_EQ(exp.IsLvAvailable(), 1u);
    EXPECT_EQ(exp.CanLevelUp(), 0u);
}

TEST_F(SPlayerRecordsTest, ShortcutsStoreEntriesAndSendEachChange)
{
    Net().KnowRequests({"SetShtct", "ClrShtct"});
    SPlayerShortCut bar;
    EXPECT_EQ(bar.GetPlayerIndex(), -1);
    bar.Attach(0);
    EXPECT_EQ(bar.GetShortcutCnt(), 56);

    bar.SetShortCut(5, 2, 300);
    std::vector<TBenchRequest> sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The arguments show up as 05 for the slot, 02 for the type and 2c 01 for 300 (0x012C, low
    // byte first); the three omitted values go out as zeros.
    EXPECT_EQ(Hex(sent[0].bytes), "00 e3 20 d7 3c 72 05 52 02 48 2c 01 52 00 52 00 52 00");
    EXPECT_EQ(bar.GetShortcutType(5), 2u);
    EXPECT_EQ(bar.GetShortcutId(5, 0), 300u);
    EXPECT_EQ(bar.GetShortcutId(5, 3), 0u);

    // Slot 55 is the last of the 56, and the values need the full 32 bits: 70000 would not survive
    // a 16-bit field.
    bar.SetShortCut(55, 4294967295u, 1, 2, 3, 70000);
    EXPECT_EQ(Net().TakeRequests(),
              (std::vector<std::string>{"SetShtct(55, 4294967295, 1, 2, 3, 70000)"}));
    EXPECT_EQ(bar.GetShortcutId(55, 3), 70000u);

    // Indexes outside the bar change and send nothing; values outside 0 .. 3 read 0.
    for (int32_t index : {56, -1})
    {
        bar.SetShortCut(index, 9, 9);
        bar.ClearShortcut(index);
        EXPECT_EQ(bar.GetShortcutType(index), 0u);
        EXPECT_EQ(bar.GetShortcutId(index, 0), 0u);
    }
    EXPECT_TRUE(Net().TakeSent().empty());
    EXPECT_EQ(bar.GetShortcutId(5, 4), 0u);
    EXPECT_EQ(bar.GetShortcutId(5, -1), 0u);
    EXPECT_EQ(bar.GetShortcutId(3, 4), 0u);

    bar.ClearShortcut(5);
    EXPECT_EQ(Net().TakeRequests(), (std::vector<std::string>{"ClrShtct(5)"}));
    EXPECT_EQ(bar.GetShortcutType(5), 0u);
    EXPECT_EQ(bar.GetShortcutId(5, 0), 0u);
    EXPECT_EQ(bar.GetShortcutId(55, 3), 70000u);
}

TEST_F(SPlayerRecordsTest, IndexOnlyRecordsFollowEnteringAndLeavingTheWorld)
{
    SPlayerBattleMan battle;
    SPlayerMovieDialog dialog;
    EXPECT_EQ(battle.GetPlayerIndex(), -1);
    EXPECT_EQ(dialog.GetPlayerIndex(), -1);
    battle.Attach(0);
    dialog.Attach(0);
    EXPECT_EQ(battle.GetPlayerIndex(), 0);
    EXPECT_EQ(dialog.GetPlayerIndex(), 0);
    battle.Detach();
    dialog.Detach();
    EXPECT_EQ(battle.GetPlayerIndex(), -1);
    EXPECT_EQ(dialog.GetPlayerIndex(), 0); // the dialog keeps it
}
} // namespace
