/*
 * Exercises client statuses from creation to release: pooled instances with their ids, the lists
 * NPCs hold them in, server messages 85 to 89, timed events, and piles. A test first writes status
 * templates with StartStatuses, then adds statuses through a packet or directly on an NPC's list,
 * and reads the result from the list and from a journal of script and UI calls. Time moves by
 * stepping a list or advancing the fake clock. The id counter and the status pool are shared by
 * all NPCs, so the order in which statuses are created decides the ids that later lines expect.
 */
#include "client/logic/combat/SStatusMgr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/combat/TStatusBench.h"
#include "tools/TFakeGameServer.h"

namespace
{
using Lines = std::vector<std::string>;

// Row n of the list given to StartStatuses becomes template n, counted from 1. Tests expect the
// first drawn id to be -1000 and count pool use from zero, so both must start afresh for each
// test. Journal().Clear() before the step under test drops the events of the setup, which an exact
// comparison of Events() would otherwise see.
class SStatusMgrTest : public TStatusBench
{
protected:
    // A monster in the map; its pool index.
    int32_t Wolf() { return Enter(WOLF, {2000, 2000, 0}); }

    std::string Status(uint32_t id)
    {
        // Ids are unsigned in the code but signed in the journal: 0xFFFFFC18 has to come out as
        // "SStatus#-1000" to match.
        return "SStatus#" + std::to_string(static_cast<int32_t>(id));
    }
};

TEST_F(SStatusMgrTest, InstanceIdsRunFromMinusOneThousandAndSkipZero)
{
    StartStatuses({{}});
    std::vector<SStatus*> made;
    // One more than the 1000 negative ids, so the last creation has to step over zero.
    for (int32_t i = 0; i < 1001; ++i)
    {
        made.push_back(SStatusMgr::CreateStatus(1, 0));
        ASSERT_NE(made.back(), nullptr);
    }
    EXPECT_EQ(static_cast<int32_t>(made[0]->GetID()), -1000);
    EXPECT_EQ(static_cast<int32_t>(made[999]->GetID()), -1);
    // The plain next value after -1 would be 0, which AddStatus returns when no status stays.
    EXPECT_EQ(made[1000]->GetID(), 1u);
    // A given id is kept; the counter moves on all the same.
    SStatus* given = SStatusMgr::CreateStatus(1, 77);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetID(), 77u);
    // The call that was given 77 used up 2, so the next drawn id is 3.
    EXPECT_EQ(SStatusMgr::CreateStatus(1, 0)->GetID(), 3u);
    // Templates without a row fail before drawing an id.
    EXPECT_EQ(SStatusMgr::CreateStatus(0, 0), nullptr);
    // Only one row was written, so template 2 is as absent as template 0. Had either failure drawn
    // an id, the next line would see 5 or 6 instead of 4.
    EXPECT_EQ(SStatusMgr::CreateStatus(2, 0), nullptr);
    EXPECT_EQ(SStatusMgr::CreateStatus(1, 0)->GetID(), 4u);
    // 1001 from the loop plus the ones with ids 77, 3 and 4; the two failed creations must not
    // keep a pool slot.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 1004);
    for (SStatus* status : made)
        SStatusMgr::ReleaseStatus(status);
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 3);
}

TEST_F(SStatusMgrTest, ANewStatusTakesItsTemplateRow)
{
    StartStatuses({{{"status_persist", "5000"},
                    {"status_event_mask", "5"},
                    {"status_time_trigger_param", "300"},
                    {"status_extra_param_2", "12"},
                    {"status_desc", "burns"},
                    {"status_attr_type", "4"}}});
    SStatus* status = SStatusMgr::CreateStatus(1, 0);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetTempID(), 1u);
    EXPECT_EQ(status->GetPersist(), 5000);
    EXPECT_EQ(status->GetTotalPersist(), 5000);
    EXPECT_EQ(status->GetEventMask(), 5u);
    EXPECT_EQ(status->GetTimeParam(), 300);
    EXPECT_EQ(status->GetCurPileCount(), 1);
    // A status made by CreateStatus alone belongs to nobody: holder and launcher stay -1, and the
    // pointer getters further down answer null for that.
    EXPECT_EQ(status->GetHolder(), -1);
    EXPECT_EQ(status->GetLauncherRef().GetPoolIndex(), -1);
    EXPECT_EQ(status->GetParam(2), 12);
    EXPECT_EQ(status->GetParam(3), 0);
    // An index far out of range reads as 0, just like parameter 3, which the row does not name.
    EXPECT_EQ(status->GetParam(0xFFFFFFFFu), 0);
    EXPECT_STREQ(status->GetDesc(), "burns");
    EXPECT_STREQ(status->GetName(), "status1");
    EXPECT_EQ(status->GetType(), 4);
    EXPECT_EQ(status->GetTarget(), nullptr);
    EXPECT_EQ(status->GetLauncher(), nullptr);
    status->SetIntVal(7, -5);
    // Slot 7 is the last one. Writing slot 8 is ignored and reading it gives 0, so the 9 never
    // shows up.
    status->SetIntVal(8, 9);
    status->ModIntVal(7, 2);
    EXPECT_EQ(status->GetIntVal(7), -3);
    // -5 plus 2 is -3, whose bits read as unsigned are 0xFFFFFFFD.
    EXPECT_EQ(status->GetUIntVal(7), 0xFFFFFFFDu);
    EXPECT_EQ(status->GetIntVal(8), 0);
    Clock().Advance(250);
    EXPECT_EQ(status->GetLife(), 250u);
}

TEST_F(SStatusMgrTest, TheDescriptionStatusIsOneObjectDescribingTheLastTemplate)
{
    StartStatuses({{{"status_persist", "100"}}, {{"status_persist", "200"}}});
    EXPECT_EQ(Statuses().GetDescStatus(0), nullptr);
    EXPECT_EQ(Statuses().GetDescStatus(-1), nullptr);
    // Two rows exist, so 3 is the first id past the end.
    EXPECT_EQ(Statuses().GetDescStatus(3), nullptr);
    SStatus* first = Statuses().GetDescStatus(1);
    SStatus* second = Statuses().GetDescStatus(2);
    ASSERT_NE(first, nullptr);
    // Both calls return the same object, so a pointer kept from an earlier call describes
    // whichever template was asked for last: here `first` also reads the 200 of template 2.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->GetID(), 0u);
    EXPECT_EQ(second->GetPersist(), 200);
    // The description draws no id from the pool.
    EXPECT_EQ(static_cast<int32_t>(SStatusMgr::CreateStatus(1, 0)->GetID()), -1000);
}

TEST_F(SStatusMgrTest, IsCateNeedsARowAndACategoryOtherThanZero)
{
    StartStatuses({{{"status_category_1", "6"}}});
    EXPECT_EQ(Statuses().IsCate(1, 6), 1);
    // Category 0 answers no even though the row leaves other category cells unset; zero means no
    // category and must not match.
    EXPECT_EQ(Statuses().IsCate(1, 0), 0);
    EXPECT_EQ(Statuses().IsCate(1, 5), 0);
    EXPECT_EQ(Statuses().IsCate(2, 6), 0);
}

TEST_F(SStatusMgrTest, InitPublishesTheModuleAndLoadsTheEventScriptsAfterThePreload)
{
    WriteGameFile("scripts/status/preload.lua", "StatusLoaded = 'p'\n");
    // Appending to StatusLoaded fails in Lua while it is nil, so this script only works once the
    // preload has set it.
    WriteGameFile("scripts/status/statusevent/1_c.lua", "StatusLoaded = StatusLoaded .. '1'\n");
    WriteGameFile("scripts/status/statusevent/3_c.lua", "StatusLoaded = StatusLoaded .. '3'\n");
    StartStatuses({{}, {}, {}});
    // Template 2 has no script file, and that gap does not stop the loading of script 3.
    EXPECT_EQ(Script().Text("StatusLoaded"), "p13");
    SStrOutput text;
    const uint32_t bytes = Statuses().DumpMemory(&text);
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(text.GetString(), "SStatusMgr:" + std::to_string(bytes) + "\n");
}

TEST_F(SStatusMgrTest, WithoutThePreloadNoEventScriptRuns)
{
    // This script does not depend on the preload's variable, so a nil afterwards shows that it was
    // not run, rather than that it ran and failed.
    WriteGameFile("scripts/status/statusevent/1_c.lua", "StatusLoaded = 1\n");
    StartStatuses({{}});
    EXPECT_EQ(Script().Text("StatusLoaded"), "<nil>");
}

// Message 85 ---------------------------------------------------------------------------------

TEST_F(SStatusMgrTest, Message85AddsOneStatusPerWholeRecordWithAPoolIndexAsLauncher)
{
    StartStatuses({{}, {}});
    const int32_t wolf = Wolf();
    // A second NPC, so that the launcher's index differs from the holder's and a mix-up of the two
    // would show.
    const int32_t other = Wolf();
    // The message names the receiving NPC by serial but the launcher by pool index.
    const uint32_t serial = Npc(wolf)->GetSerial();
    // One record and five trailing bytes.
    ASSERT_EQ(Net().Deliver(TBenchPacket(85)
                                .I32(static_cast<int32_t>(serial))
                                .U32(static_cast<uint32_t>(other))
                                .I16(2)
                                .Raw(std::string(5, '\x7F'))
                                .Bytes()),
              1);
    // Launcher and template id take four and two bytes, so the five bytes left over cannot hold
    // another pair and must be dropped, not read as a status.
    EXPECT_EQ(Ids(wolf), (std::vector<int32_t>{-1000}));
    SStatus* status = StatusList(wolf).FindStatusByTpltID(2);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetHolder(), wolf);
    EXPECT_EQ(status->GetLauncherRef().GetPoolIndex(), other);
    EXPECT_EQ(status->GetLauncher(), Npc(other));
}

TEST_F(SStatusMgrTest, Message85RefusesLaunchersOutsideThePoolAndShortMessages)
{
    StartStatuses({{}});
    const int32_t wolf = Wolf();
    const int32_t serial = static_cast<int32_t>(Npc(wolf)->GetSerial());
    for (uint32_t launcher : {500u, 0xFFFFFFFFu, 499u})
        Net().Deliver(TBenchPacket(85).I32(serial).U32(launcher).I16(1).Bytes());
    // Checked once after all three launchers, since a single accepted one would leave an entry.
    EXPECT_TRUE(Ids(wolf).empty());
    // Only the serial, with no launcher or template after it: nothing to add.
    Net().Deliver(TBenchPacket(85).I32(serial).Bytes());
    EXPECT_TRUE(Ids(wolf).empty());
    // Handed straight to OnMsg, without the bench's packet builder. The first byte, 0x55, is
    // message number 85, and the length of 4 leaves the serial incomplete.
    Statuses().OnMsg(reinterpret_cast<const uint8_t*>("\x55\x01\x00\x00"), 4);
    EXPECT_NE(m_log.GetString().find("SStatusMgr: message 85 of 4 bytes is too short"),
              std::string::npos);
    // An unknown NPC gets nothing either.
    Net().Deliver(
        TBenchPacket(85).I32(serial + 100).U32(static_cast<uint32_t>(wolf)).I16(1).Bytes());
    // The pool count also catches a status that was created and then never put on a list, which
    // the list checks cannot see.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
}

TEST_F(SStatusMgrTest, Message86LetsTheNpcLaunchItsOwnStatus)
{
    StartStatuses({{}});
    const int32_t wolf = Wolf();
    Net().Deliver(
        TBenchPacket(86).I32(static_cast<int32_t>(Npc(wolf)->GetSerial())).U32(0).I16(1).Bytes());
    SStatus* status = StatusList(wolf).FindStatusByTpltID(1);
    ASSERT_NE(status, nullptr);
    // The launcher is the NPC's own index, although the message carries 0 where message 85 carries
    // a launcher.
    EXPECT_EQ(status->GetLauncherRef().GetPoolIndex(), wolf);
}

// Messages 87 to 89 ---------------------------------------------------------------------------

TEST_F(SStatusMgrTest, Message87KeepsTheTemplatesLifetimeForMinusTwo)
{
    StartStatuses({{{"status_persist", "4000"}}});
    const int32_t hero = EnterClientPlayer();
    // Message 87 has no serial; it goes to the NPC of the client's own player.
    Net().Deliver(TBenchPacket(87).U32(0).I16(1).I32(-2).U8(0).Bytes());
    SStatus* status = StatusList(hero).FindStatusByTpltID(1);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPersist(), 4000);
    Net().Deliver(TBenchPacket(87).U32(0).I16(1).I32(700).U8(0).Bytes());
    // The same template neither piles, shares nor replaces: the old status stays alone.
    EXPECT_EQ(Ids(hero).size(), 1u);
    // Had the second message touched the old status, this would read 700.
    EXPECT_EQ(status->GetPersist(), 4000);
}

TEST_F(SStatusMgrTest, Message87WithLifetimeZeroAppliesAndRemovesAtOnce)
{
    // Body effect 9 plays "buff" attached to the model (position 0).
    std::vector<std::vector<std::string>> bodyEFs(8, {"0", "0", "", "0", "0", "0", "", ""});
    // Effects are numbered by row from 1, so the eight filler rows make this one number 9, the id
    // the first template names.
    bodyEFs.push_back({"0", "0", "buff", "0", "0", "0", "", ""});
    TWriteBodyEFTables(bodyEFs);
    TNpcRepresentUnits units(&Journal());
    StartStatuses(
        {{{"status_processbar", "3"}, {"status_body_efid_1", "9"}}, {{"status_persist", "0"}}});
    const int32_t hero = EnterClientPlayer();
    Net().Deliver(TBenchPacket(87).U32(0).I16(1).I32(0).U8(0).Bytes());
    // The NPC's index and its model's unit number are asked for at run time, as the expected lines
    // contain both.
    const std::string npc = "SNpc#" + std::to_string(hero);
    const std::string model = std::to_string(Npc(hero)->GetRepresent().GetMainUnit());
    // Lifetime 0 still runs the whole add before the removal: OnAdd, the UI, the progress bar and
    // the effect, then the UI again, the cancelled bar, the stopped effect, and OnRmv last. Each
    // thing the add started must be undone here.
    EXPECT_EQ(
        Events({"StatusEnv", "OnStatusEvent", "OnDlyAction", "Unit.PlayAttachedEF",
                "Unit.StopAttachedEF"}),
        (Lines{
            "StatusEnv:OnAdd(1, SStatus#-1000, " + npc + ", 0, 0, 0)",
            "OnStatusEvent.SelfAdd(SStatus#-1000)", "OnDlyAction.New(-1, 2, 3)",
            "Unit.PlayAttachedEF(" + model + ", 0, \"buff\", 0, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
            "OnStatusEvent.SelfRmv(SStatus#-1000)", "OnDlyAction.Cancel(2)",
            "Unit.StopAttachedEF(" + model + ", 0, 501)", "StatusEnv:OnRmv(1, SStatus#-1000, 0)"}));
    EXPECT_EQ(Npc(hero)->GetRepresent().GetBodyEF(0, 0), 0);
    // A template of lifetime 0 does the same.
    EXPECT_EQ(StatusList(hero).AddStatus(hero, 2), 0u);
    // Removed, still on the list until the step.
    EXPECT_EQ(Ids(hero).size(), 2u);
    // Finding by template skips removed statuses, although both are still counted by Ids just
    // above.
    EXPECT_EQ(StatusList(hero).FindStatusByTpltID(1), nullptr);
    EXPECT_EQ(StatusList(hero).FindStatusByTpltID(2), nullptr);
    StatusList(hero).TickStatuses();
    EXPECT_TRUE(Ids(hero).empty());
    // The step that drops removed statuses from the list also gives them back to the pool.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
}

TEST_F(SStatusMgrTest, Message87And89NeedTheOwnPlayersNpc)
{
    StartStatuses({{}});
    // An NPC is in the map but it is not the player's, so the messages below have no receiver.
    Wolf();
    Net().Deliver(TBenchPacket(87).U32(0).I16(1).I32(-2).U8(0).Bytes());
    // 0xFFFFFC18 is -1000, the id that message 87 would have drawn had it created a status.
    Net().Deliver(TBenchPacket(89).U32(0xFFFFFC18u).U8(1).I32(3).Bytes());
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SStatusMgrTest, Message88RemovesByInstanceId)
{
    StartStatuses({{}});
    const int32_t wolf = Wolf();
    const uint32_t id = StatusList(wolf).AddStatus(wolf, 1);
    ASSERT_NE(id, 0u);
    Journal().Clear();
    const int32_t serial = static_cast<int32_t>(Npc(wolf)->GetSerial());
    // An id that is not on the list removes nothing and raises no event.
    Net().Deliver(TBenchPacket(88).I32(serial).I32(static_cast<int32_t>(id) + 1).Bytes());
    EXPECT_TRUE(Events().empty());
    Net().Deliver(TBenchPacket(88).I32(serial).I32(static_cast<int32_t>(id)).Bytes());
    // There is no OnStatusEvent.SelfRmv as for the player, because the holder is another NPC. The
    // final 0 marks a full removal; losing one pile passes 1.
    EXPECT_EQ(Events(), (Lines{"StatusEnv:OnRmv(1, SStatus#-1000, 0)"}));
}

TEST_F(SStatusMgrTest, Message89ChangesPilesOrLifetimeWithTheUiToldOnlyForAnIcon)
{
    StartStatuses({{}, {{"status_icon", ""}}});
    const int32_t hero = EnterClientPlayer();
    const uint32_t shown = StatusList(hero).AddStatus(hero, 1);
    const uint32_t hidden = StatusList(hero).AddStatus(hero, 2);
    Journal().Clear();
    // The byte after the id chooses what changes: 1 sets the pile count, 0 the lifetime.
    Net().Deliver(TBenchPacket(89).U32(shown).U8(1).I32(4).Bytes());
    Net().Deliver(TBenchPacket(89).U32(shown).U8(0).I32(900).Bytes());
    // Kind 2 changes nothing: the pile count stays 4 and the lifetime 900, neither becoming 1.
    Net().Deliver(TBenchPacket(89).U32(shown).U8(2).I32(1).Bytes());
    Net().Deliver(TBenchPacket(89).U32(hidden).U8(0).I32(800).Bytes());
    Net().Deliver(TBenchPacket(89).U32(12345).U8(0).I32(1).Bytes());
    // The hidden status takes its new lifetime silently, so only its value, checked at the end,
    // shows that the message worked.
    EXPECT_EQ(Events(), (Lines{"OnStatusEvent.SelfPileChg(" + Status(shown) + ")",
                               "OnStatusEvent.SelfPersistChg(" + Status(shown) + ")"}));
    EXPECT_EQ(StatusList(hero).FindStatusInstanceByID(shown)->GetCurPileCount(), 4);
    EXPECT_EQ(StatusList(hero).FindStatusInstanceByID(shown)->GetPersist(), 900);
    EXPECT_EQ(StatusList(hero).FindStatusInstanceByID(hidden)->GetPersist(), 800);
}

TEST_F(SStatusMgrTest, TheServersPredictionNamesTheStatusesThatMessagesWithoutIdsAdded)
{
    StartStatuses({{}, {}, {{"status_pilecount", "5"}}});
    const int32_t wolf = Wolf();
    const int32_t hero = EnterClientPlayer();
    const uint32_t serial = Npc(wolf)->GetSerial();
    // These two messages draw -1000 and -999, and message 87 then draws -998 for the player. The
    // server never receives these ids and has to count along.
    for (int32_t templateId : {1, 2})
        Net().Deliver(TBenchPacket(86).U32(serial).U32(0).I16(templateId).Bytes());
    Net().Deliver(TBenchPacket(87).U32(0).I16(3).I32(-2).U8(0).Bytes());
    // The prediction counts from 0: 1 names the second status added and 2 the third. The counter
    // runs across NPCs, so the player's status follows the wolf's two.
    Net().Deliver(TFakeGameServer::RmvStatus(serial, TFakeGameServer::PredictStatusId(1)));
    Net().Deliver(TFakeGameServer::ChgStatus(TFakeGameServer::PredictStatusId(2), 1, 4));
    EXPECT_EQ(StatusList(wolf).IsHaveStatusByTemplateID(1), 1);
    EXPECT_EQ(StatusList(wolf).IsHaveStatusByTemplateID(2), 0);
    EXPECT_EQ(StatusList(hero).GetStatusPileCount(3), 4);
}

// Time ----------------------------------------------------------------------------------------

TEST_F(SStatusMgrTest, PeriodicOnTimeFiresPerWholePeriodAndCarriesTheRest)
{
    // Trigger time 0 makes the parameter a period in milliseconds. The third template has another
    // trigger time and the fourth a period of 0, so neither may fire.
    StartStatuses({{{"status_time_triggertime", "0"}, {"status_time_trigger_param", "300"}},
                   {{"status_time_triggertime", "0"}, {"status_time_trigger_param", "2500"}},
                   {{"status_time_triggertime", "2"}, {"status_time_trigger_param", "1"}},
                   {{"status_time_triggertime", "0"}, {"status_time_trigger_param", "0"}}});
    const int32_t wolf = Wolf();
    for (int32_t t = 1; t <= 4; ++t)
        StatusList(wolf).AddStatus(wolf, t);
    Journal().Clear();
    StatusList(wolf).TickStatuses();
    // A step adds 1000 ms: with a period of 300 that is three firings, and the remaining 100
    // carries over to the next step.
    EXPECT_EQ(Events({"StatusEnv:OnTime"}), Lines(3, "StatusEnv:OnTime(1, SStatus#-1000)"));
    EXPECT_EQ(StatusList(wolf).FindStatusByTpltID(1)->GetTimeAccum(), 100u);
    StatusList(wolf).TickStatuses();
    // 2000 ms have gathered by now, still short of 2500. The third step makes 3000, fires once and
    // leaves 500.
    EXPECT_EQ(Events({"StatusEnv:OnTime(2"}).size(), 0u);
    StatusList(wolf).TickStatuses();
    EXPECT_EQ(Events({"StatusEnv:OnTime(2"}), (Lines{"StatusEnv:OnTime(2, SStatus#-999)"}));
    EXPECT_EQ(StatusList(wolf).FindStatusByTpltID(2)->GetTimeAccum(), 500u);
    // A period of 0 never fires, so its time only piles up: three steps of 1000.
    EXPECT_EQ(StatusList(wolf).FindStatusByTpltID(4)->GetTimeAccum(), 3000u);
}

TEST_F(SStatusMgrTest, HourlyOnTimeFiresAtMostOncePer31SecondsWhileTheHourMatches)
{
    Clock().Frame(0);
    SDATETIME local;
    SToDataTime(SUnixTimeStamp(), &local);
    // The first template names the current local hour, the second the one after it, with the
    // remainder turning 24 into 0 late in the evening.
    StartStatuses({{{"status_time_triggertime", "1"},
                    {"status_time_trigger_param", std::to_string(local.Hour)}},
                   {{"status_time_triggertime", "1"},
                    {"status_time_trigger_param", std::to_string((local.Hour + 1) % 24)}}});
    const int32_t wolf = Wolf();
    StatusList(wolf).AddStatus(wolf, 1);
    StatusList(wolf).AddStatus(wolf, 2);
    Journal().Clear();
    // The NPC steps its statuses once a second.
    Clock().Advance(60000);
    // Firings are at least 31 seconds apart, so a third would come no sooner than 62 seconds after
    // the first, beyond the 60 that pass here.
    EXPECT_EQ(Events({"StatusEnv:OnTime"}), Lines(2, "StatusEnv:OnTime(1, SStatus#-1000)"));
}

TEST_F(SStatusMgrTest, ALifetimeRunsOutInWholeStepsAndTheStatusIsDroppedAtTheNext)
{
    StartStatuses({{{"status_persist", "2500"}}});
    const int32_t wolf = Wolf();
    StatusList(wolf).AddStatus(wolf, 1);
    Journal().Clear();
    StatusList(wolf).TickStatuses();
    StatusList(wolf).TickStatuses();
    // Two steps take 2000 from 2500.
    EXPECT_EQ(StatusList(wolf).FindStatusByTpltID(1)->GetPersist(), 500);
    StatusList(wolf).TickStatuses();
    // The third step needs 1000 but finds 500, so the status ends there. It stays on the list,
    // marked as removed, until the fourth step.
    EXPECT_EQ(Events({"StatusEnv:OnRmv"}), (Lines{"StatusEnv:OnRmv(1, SStatus#-1000, 0)"}));
    EXPECT_EQ(Ids(wolf).size(), 1u);
    StatusList(wolf).TickStatuses();
    EXPECT_TRUE(Ids(wolf).empty());
}

// Piles ---------------------------------------------------------------------------------------

TEST_F(SStatusMgrTest, DecPileTakesAPileOrRemovesTheLastOne)
{
    StartStatuses({{{"status_pilecount", "3"}}});
    const int32_t hero = EnterClientPlayer();
    SNpcStatusList& list = StatusList(hero);
    for (int32_t i = 0; i < 3; ++i)
        list.AddStatus(hero, 1);
    SStatus* status = list.FindStatusByTpltID(1);
    ASSERT_NE(status, nullptr);
    // The limit of three piles makes the repeated adds pile up on one status instead of being
    // refused.
    ASSERT_EQ(status->GetCurPileCount(), 3);
    Journal().Clear();
    status->DecPile();
    // Losing a pile is told to the script as a removal followed by a new add, both with a last
    // argument of 1, and the add has nil in place of the NPC. The UI hears nothing, though the
    // holder is the player.
    EXPECT_EQ(Events(), (Lines{"StatusEnv:OnRmv(1, SStatus#-1000, 1)",
                               "StatusEnv:OnAdd(1, SStatus#-1000, nil, 0, 0, 1)"}));
    EXPECT_EQ(status->GetCurPileCount(), 2);
    // Brings the count from 2 to 1, so the next call meets the last pile.
    status->DecPile();
    Journal().Clear();
    status->DecPile();
    EXPECT_EQ(Events(), (Lines{"OnStatusEvent.SelfRmv(SStatus#-1000)",
                               "StatusEnv:OnRmv(1, SStatus#-1000, 0)"}));
    EXPECT_EQ(status->IsRemoved(), 1u);
}

TEST_F(SStatusMgrTest, EventsAreRaisedOnlyForTheirMaskBitAndNeverReenterThemselves)
{
    // OnRmv only; OnAdd is off.
    StartStatuses({{{"status_event_mask", "2"}, {"status_pilecount", "5"}}});
    const int32_t wolf = Wolf();
    SNpcStatusList& list = StatusList(wolf);
    list.AddStatus(wolf, 1);
    SStatus* status = list.FindStatusByTpltID(1);
    // An OnRmv that takes a pile again would raise OnRmv again.
    actions["dec"] = [status]() { status->DecPile(); };
    // These adds come before the hook is set and bring the count to 3, enough for both the outer
    // and the nested DecPile.
    list.AddStatus(wolf, 1);
    list.AddStatus(wolf, 1);
    Script().Hook("StatusEnv.OnRmv", "function() TAction('dec') end");
    Journal().Clear();
    status->DecPile();
    EXPECT_EQ(Events(), (Lines{"StatusEnv:OnRmv(1, SStatus#-1000, 1)"}));
    // The nested call is not blocked as a whole: it takes its pile, 3 to 2 to 1, and only its
    // OnRmv is held back.
    EXPECT_EQ(status->GetCurPileCount(), 1);
    // No event may stay marked as running once the outer call returns.
    EXPECT_EQ(status->GetRunningEvents(), 0u);
}

TEST_F(SStatusMgrTest, CopyFromTakesTheSourcesStateButKeepsItsOwnIdentity)
{
    StartStatuses({{}});
    const int32_t wolf = Wolf();
    const int32_t other = Wolf();
    // The NPC holding the status and the one launching it differ, so the copy must carry both. The
    // final 12 ends up in integer slot 1.
    StatusList(wolf).AddStatus(other, 1, 0, 0, 11, 12);
    SStatus* source = StatusList(wolf).FindStatusByTpltID(1);
    source->SetPileCount(2);
    source->SetPersist(777);
    // Removed before copying, so that the mark is part of what is copied.
    source->Remove();
    SStatus* copy = SStatusMgr::CreateStatus(1, 0);
    copy->CopyFrom(*source);
    // The source drew -1000; the copy keeps the id it drew for itself.
    EXPECT_EQ(static_cast<int32_t>(copy->GetID()), -999);
    EXPECT_EQ(copy->GetHolder(), wolf);
    EXPECT_EQ(copy->GetLauncher(), Npc(other));
    EXPECT_EQ(copy->GetIntVal(1), 12);
    EXPECT_EQ(copy->GetCurPileCount(), 2);
    EXPECT_EQ(copy->GetPersist(), 777);
    EXPECT_EQ(copy->IsRemoved(), 1u);
}
} // namespace
