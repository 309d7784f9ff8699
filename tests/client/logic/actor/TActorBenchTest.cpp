/*
 * Exercises the actor test bench itself: the journal, the Lua recorder, the replaceable clock, the
 * request decoder, the packet builder and the fixture maps. Each test drives one part of the bench
 * and compares the text lines, bytes or numbers that come out with literal expectations. Script
 * calls and calls to engine services meet in one journal, and taking its lines empties it, so each
 * check covers just what happened since the previous take. The small fixture adds an object that
 * passes for an NPC and a helper that makes a script call with it.
 */
#include "tests/client/logic/actor/bench/TActorBench.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "engine/base/system/STime.h"
#include "engine/script/SScriptCallHelper.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/support/TBytes.h"

namespace
{
// Stand-ins for engine objects pushed to the scripts: the journal names them by the pool index
// the test's indexer reads from them.
struct TNpcStub
{
    // Read back through a void pointer by the indexer that SetUp installs, and printed after
    // "SNpc#" in the journal.
    int32_t index;
};

class TActorBenchTest : public TActorBench
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the indexer is installed on the bench's journal.
        TActorBench::SetUp();
        // The cast fits the stub alone: in these tests whatever is pushed as "SNpc" must be a
        // TNpcStub, since a real SNpc would be read with the wrong layout.
        Journal().SetIndexer("SNpc", [](void* npc) { return static_cast<TNpcStub*>(npc)->index; });
    }

    // Calls Table.Function (as a method with `self`) with an NPC and two numbers; the call's
    // first two integer results, or -99 where there is none.
    std::vector<int32_t> CallWithNpc(const char* table, const char* function, int32_t self,
                                     TNpcStub* npc, int32_t a, int32_t b)
    {
        // With `self` 0 the journal shows "Table.Function", with 1 it shows "Table:Function" and
        // the table itself goes in as the first argument.
        SScriptCallHelper call(Script().Env(), SScriptPath(table, function), self);
        // An absent function gives an empty vector, which callers can tell from {-99, -99}, the
        // answer of a function that ran but returned nothing.
        if (!call.IsPrepared())
            return {};
        EXPECT_EQ(call.PushArg(SSCRIPTOBJARG(npc, "SNpc"), a, b), 1);
        EXPECT_EQ(call.Call(), 1);
        int32_t first = -99;
        int32_t second = -99;
        // Results the script did not return leave their variables as they were, so the -99 set
        // above survives.
        call.GetResult(first, second);
        return {first, second};
    }
};

TEST_F(TActorBenchTest, ScriptCallbacksAndSeamCallsShareOneJournalInTheirOrder)
{
    // The representation layer's units record into the bench's journal as well.
    TNpcRepresentUnits units(&Journal());
    TNpcStub npc{3};
    CallWithNpc("OnPlayerEvent", "LifeChged", 0, &npc, 100, 50);
    SGetRepresentUnitServices().SetPosition(3, 1000, 2000, 0);
    CallWithNpc("G_NpcSet", "CreateScriptNpc", 1, &npc, 7, -8);
    SGetMovieSceneServices().Play(0);
    // The stub only travels as an opaque pointer here; the journal's indexer turns it back into a
    // TNpcStub to print index 3.
    Net().Modules().GetUserFuncMgr().CallUserFunc(7, reinterpret_cast<SNpc*>(&npc));
    Net().Modules().GetUserFuncMgr().CallUserFunc(8, nullptr);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnPlayerEvent.LifeChged(SNpc#3, 100, 50)",
                                    "Unit.SetPosition(3, 1000, 2000, 0)",
                                    "G_NpcSet:CreateScriptNpc(SNpc#3, 7, -8)",
                                    "MoviePlay 0",
                                    "UserFunc[7](SNpc#3)",
                                    "UserFunc[8](nil)",
                                }));

    // Texts, booleans, tables and objects of classes without an indexer.
    Script().Run("OnMapEvent.Mixed('a b', true, 2.5, -3, G_MapSet, {}, nil)");
    SScriptCallHelper call(Script().Env(), SScriptPath("OnTeamEvent", "OnMembLeave"), 0);
    int player = 0;
    call.PushArg(SSCRIPTOBJARG(&player, "SPlayer"));
    call.Call();
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{
                  "OnMapEvent.Mixed(\"a b\", true, 2.5, -3, G_MapSet, table, nil)",
                  "OnTeamEvent.OnMembLeave(SPlayer#?)",
              }));
    EXPECT_EQ(Script().Printed(), "");
}

TEST_F(TActorBenchTest, HooksAnswerAsTheTestSaysAndRemovedFunctionsAreAbsent)
{
    TNpcStub npc{4};
    // Without values a recorder gives no result.
    EXPECT_EQ(CallWithNpc("G_NpcSet", "LoadLevelAttrCircle", 1, &npc, 1, 2),
              (std::vector<int32_t>{-99, -99}));
    // The text is a list of Lua values, so "1, 77" fills both results of the next call.
    Script().Returns("G_NpcSet.LoadLevelAttrCircle", "1, 77");
    EXPECT_EQ(CallWithNpc("G_NpcSet", "LoadLevelAttrCircle", 1, &npc, 1, 2),
              (std::vector<int32_t>{1, 77}));
    // A hook sees the call's arguments, self first.
    Script().Hook("G_NpcSet.ScriptInit",
                  "function(self, npc, a, b) return self == G_NpcSet and a + b or -1 end");
    EXPECT_EQ(CallWithNpc("G_NpcSet", "ScriptInit", 1, &npc, 5, 6),
              (std::vector<int32_t>{11, -99}));
    // The answered and the hooked calls are listed too: giving a function a result does not stop
    // its recording.
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "G_NpcSet:LoadLevelAttrCircle(SNpc#4, 1, 2)",
                                    "G_NpcSet:LoadLevelAttrCircle(SNpc#4, 1, 2)",
                                    "G_NpcSet:ScriptInit(SNpc#4, 5, 6)",
                                }));

    // A removed function, entry or table is not found, so nothing is called or recorded; a
    // function the test defines itself goes too.
    Script().Run("OnPlayerEvent.Turn = function() Called = 1 end");
    Script().Remove("OnPlayerEvent.Turn");
    Script().Remove("OnPlayerEvent.LifeChged");
    Script().Remove("UserFunc[7]");
    Script().Remove("MainUI");
    EXPECT_TRUE(CallWithNpc("OnPlayerEvent", "LifeChged", 0, &npc, 1, 2).empty());
    EXPECT_TRUE(CallWithNpc("OnPlayerEvent", "Turn", 0, &npc, 1, 2).empty());
    EXPECT_TRUE(CallWithNpc("MainUI", "Hide", 1, &npc, 1, 2).empty());
    Net().Modules().GetUserFuncMgr().CallUserFunc(7, reinterpret_cast<SNpc*>(&npc));
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Script().Text("Called"), "<nil>");
    // Other functions of the table still record.
    CallWithNpc("OnPlayerEvent", "LevelUp", 0, &npc, 2, 1);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnPlayerEvent.LevelUp(SNpc#4, 2, 1)"});

    // More tables can be recorded, also while the scripts guard their globals.
    Script().Env()->SetGlobalModiMode(0);
    Script().Record("NpcAi");
    Script().Run("NpcAi.OnRevive(1)");
    Script().Env()->SetGlobalModiMode(1);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"NpcAi.OnRevive(1)"});
    EXPECT_EQ(Script().Printed(), "");
}

TEST_F(TActorBenchTest, AFakeTakesItselfOutOfTheEnvironmentWhenItGoes)
{
    // Destroys the fake while the rest of the bench still stands. The environment holds a plain
    // pointer, which would dangle if it were not null afterwards.
    Fakes().players.reset();
    EXPECT_EQ(SLogicEnv::Get().playerServices, nullptr);
    EXPECT_TRUE(Journal().Take().empty());
}

// Trigger callback: the context pointer is the test's counter, which must outlive every clock
// advance that can fire it.
void CountCall(void* count)
{
    ++*static_cast<int32_t*>(count);
}

TEST_F(TActorBenchTest, TheTestClockDrivesTheSchedulerWithoutSleeping)
{
    int32_t count = 0;
    ASSERT_EQ(SRegTimeTrigger(STTL_1FPS, &CountCall, &count, 0), 1);
    // One millisecond short of the period, so the next Advance(1) lands exactly on 1000 and fires
    // the trigger for the first time.
    Clock().Advance(999);
    EXPECT_EQ(count, 0);
    Clock().Advance(1);
    EXPECT_EQ(count, 1);
    Clock().Advance(1000);
    EXPECT_EQ(count, 2);
    // One long step makes up for every period it spans: three more calls, from 2 to 5, rather than
    // a single one.
    Clock().Advance(3000);
    EXPECT_EQ(count, 5);
    // The steps add up to 999 + 1 + 1000 + 3000 = 5000 ms, which is also the 5 seconds of unix
    // time below.
    EXPECT_EQ(Clock().Now(), TBenchClock::START_MS + 5000);
    EXPECT_EQ(SGetMilliSecondes(), TBenchClock::START_MS + 5000);
    // The frame's unix time follows.
    EXPECT_EQ(SUnixTimeStamp(), uint32_t(TBenchClock::START_UNIX_TIME + 5));

    // Each test starts from the same seed; equal seeds give equal sequences.
    EXPECT_EQ(SGetCurSeed(), TBenchClock::DEFAULT_SEED);
    Clock().SetSeed(7);
    const int32_t first = SLogicRand(32768);
    Clock().SetSeed(7);
    EXPECT_EQ(SLogicRand(32768), first);
    // Worked out: 7 * 214013 + 2531011 = 4029102, shifted right by 16 gives 61, and the mask
    // leaves it alone. The bound 32768 is one above the mask, so it does not cut the 15-bit value.
    EXPECT_EQ(first, int32_t(((7u * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST_F(TActorBenchTest, SentRequestsAreCapturedAndDecoded)
{
    TBenchRequestNames names{"SetShtct"};
    // Each argument is a tag byte and its value, low byte first: 48 is the tag "H", and 2c 01 is
    // 0x012C = 300. The tags are kept in order in `tags`.
    TBenchRequest request =
        TDecodeRequest(Bytes("00 e3 20 d7 3c 72 05 52 02 48 2c 01 52 00 52 00 52 00"), names);
    EXPECT_TRUE(request.rpc);
    EXPECT_FALSE(request.queued);
    EXPECT_EQ(request.name, "SetShtct");
    EXPECT_EQ(request.args, (std::vector<std::string>{"5", "2", "300", "0", "0", "0"}));
    EXPECT_EQ(request.tags, "rRHRRR");
    EXPECT_EQ(request.Text(), "SetShtct(5, 2, 300, 0, 0, 0)");

    // "Unknown" is left out of this list on purpose, so its request can only be shown by the
    // checksum of its name.
    Net().KnowRequests({"SetShtct", "MapLReady"});
    SC2SRPCCaller<SRPC_NATIVE_SIZE> shortcut("SetShtct");
    shortcut.PushVal(5, 2u, 300u, 0u, 0u, 0u);
    EXPECT_EQ(shortcut.DoCall(0, 30000, 1), 1);
    SC2SRPCCaller<SRPC_NATIVE_SIZE> ready("MapLReady");
    // The first argument is 1 here and 0 in the other calls, and it is what appears as "queued 1:"
    // in the captured line.
    EXPECT_EQ(ready.DoCall(1, 30000, 1), 1);
    SC2SRPCCaller<SRPC_NATIVE_SIZE> other("Unknown");
    other.PushVal(-129, "ab", "c", "");
    EXPECT_EQ(other.DoCall(0, 30000, 1), 1);
    // The first byte is not the 0 that starts the script requests above, so the bytes are listed
    // in hex: 19 appears as 13.
    const char raw[] = {19, 1, 2};
    EXPECT_EQ(SSendMsgToServer(raw, sizeof(raw), 0, 30000, 1), 1);
    EXPECT_EQ(Net().TakeRequests(), (std::vector<std::string>{
                                        "SetShtct(5, 2, 300, 0, 0, 0)",
                                        "queued 1: MapLReady()",
                                        "crc:629B9E5B(-129, \"ab\", \"c\", \"\")",
                                        "raw: 13 01 02",
                                    }));
    EXPECT_TRUE(Net().TakeRequests().empty());

    // Tables and values that end too early.
    const std::string table =
        TBenchPacket(0).U32(0).Raw(Bytes("74 52 01 73 02 00 61 62 00 6E")).Bytes();
    EXPECT_EQ(TDecodeRequest(table, names).Text(), "crc:00000000({1=\"ab\"})");
    // Tag 48 needs two bytes but one is left, so that argument becomes <bad> while the 5 read
    // before it is kept. In the next case the table breaks off after its key, and the whole table
    // is <bad>.
    EXPECT_EQ(TDecodeRequest(Bytes("00 e3 20 d7 3c 72 05 48 2c"), names).Text(),
              "SetShtct(5, <bad>)");
    EXPECT_EQ(TDecodeRequest(Bytes("00 e3 20 d7 3c 74 52 01"), names).Text(), "SetShtct(<bad>)");
}

TEST_F(TActorBenchTest, PacketsAreBuiltAsTheServerWritesThem)
{
    // The six bytes hold x in bits 0 to 16, y from bit 17 and z from bit 34, low byte first: y =
    // 2000 shows as 4000 = 0x0FA0 in the second pair, z = 5 as 20 = 0x14 in the third.
    EXPECT_EQ(Hex(TBenchPacket().Pos6(1000, 2000, 5).Bytes()), Hex(Bytes("e8 03 a0 0f 14 00")));
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    // x and z fill their 17 and 14 bits while y has only its top bit set, so a field spilling into
    // its neighbour would change a value.
    const std::string six = TBenchPacket().Pos6(131071, 65536, 16383).Bytes();
    SLMap::UnpackPos(reinterpret_cast<const uint8_t*>(six.data()), &x, &y, &z);
    EXPECT_EQ(x, 131071);
    EXPECT_EQ(y, 65536);
    EXPECT_EQ(z, 16383);
    // The short form keeps 17 bits each for x and y and leaves 6 for z, 40 bits in all, so 63 is
    // the highest z it can carry.
    const std::string five = TBenchPacket().Pos5(7, 131071, 63).Bytes();
    ASSERT_EQ(five.size(), 5u);
    SLMap::UnpackPosShort(reinterpret_cast<const uint8_t*>(five.data()), &x, &y, &z);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 131071);
    EXPECT_EQ(z, 63);

    // The constructor's number becomes the leading byte, 23 = 0x17. Text pads "ab" with zeros to 4
    // bytes and writes no length, unlike Str below.
    EXPECT_EQ(Hex(TBenchPacket(23).U16(0x1234).I32(-2).I8(-1).I64(1).Text("ab", 4).Bytes()),
              "17 34 12 FE FF FF FF FF 01 00 00 00 00 00 00 00 61 62 00 00");
    // Sizes follow the value: 127 fits one byte, 128 takes two under another tag, and so does
    // -128. A string carries its length and a closing zero.
    EXPECT_EQ(Hex(TBenchPacket().Int(-128).UInt(127).UInt(128).Str("ab").Nil().Bytes()),
              "68 80 FF 52 7F 48 80 00 73 02 00 61 62 00 6E");

    // A script call from the server reaches S2C[index] with its arguments.
    Script().Record("S2C");
    EXPECT_EQ(Net().Deliver(TBenchPacket(2).U32(5).Int(7).Str("x").Bytes()), 1);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"S2C[5](7, \"x\")"});
}

TEST_F(TActorBenchTest, MapsLoadOverFixtureTablesWithTheNavigationFake)
{
    TMapRow row;
    row.width = 2 * SLMap::CELL_SIZE;
    row.height = SLMap::CELL_SIZE;
    WriteTemplates({row});
    TWriteTabTable("./settings/npc/npctemplate.txt", {"npcta_id"}, {{"1"}});
    // A spawn table with a header and no rows is enough for map 1 to have a spawn configuration.
    WriteTable("settings/map/spawn/1.txt", {"map_spawn_id"}, {});
    std::vector<std::string> names;
    // The steps depend on each other: files written, tables registered, loaded, and their readers
    // taken; only then do the lookups below have data. Hence the ASSERTs, which end the test at
    // the first failure.
    ASSERT_EQ(TRegisterWrittenTables(&names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"MapTemplate", "MSpawn_", "NpcTemplate"}));
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ASSERT_EQ(TTakeTableReaders(), 1);
    EXPECT_NE(SGetMapTemplateSet(), nullptr);
    EXPECT_NE(SGetMapSpawnCfg(1), nullptr);

    // Chosen before the map is entered, so that the map's floor queries reach the recorder and get
    // its settings.
    TNavigationRecorder& navigation = Maps().UseNavigation();
    navigation.floorHeight = 77;
    EXPECT_EQ(Maps().ClientMap(), nullptr);
    SLMap* map = Maps().EnterClientMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Maps().ClientMap(), map);
    EXPECT_EQ(Maps().Graphic().NavigationLoads.size(), 1u);
    SLogicVectorBase floor{};
    // The result is 0 when a floor is found and 1 when there is none, as the second query shows
    // after floorFound is cleared.
    EXPECT_EQ(map->GetFloorHeight({100, 200, 500}, &floor, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(floor.z, 77);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(navigation.calls.empty());
    EXPECT_EQ(navigation.calls.back().name, "GetLogicHeight");
    navigation.floorFound = 0;
    EXPECT_EQ(map->GetFloorHeight({100, 200, 500}, &floor, nullptr, 0, nullptr, 0), 1);

    // A template without a row does not load, and its slot is free again.
    EXPECT_EQ(Maps().LoadMap(2), nullptr);
    // Only map 1 remains in use; a slot kept by the failed load would make this 2.
    EXPECT_EQ(Maps().Pool().GetUsedCount(), 1);

    // Maps pushed to the scripts appear with their pool index.
    SScriptCallHelper call(Script().Env(), SScriptPath("G_MapSet", "OnInitDirector"), 1);
    call.PushArg(SSCRIPTOBJARG(map, "SLMap"));
    call.Call();
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"G_MapSet:OnInitDirector(SLMap#" +
                                                         std::to_string(map->GetIndex()) + ")"});
    // The bench installed the logic math.
    EXPECT_EQ(SGetMathUtil(), TBenchMaps::Math());
}
} // namespace
