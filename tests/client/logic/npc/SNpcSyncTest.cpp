#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TNoRepresentCameraServices.h"

namespace
{
using Lines = std::vector<std::string>;
constexpr int32_t kSyncBase = SCompoundVar::compound_base_idx;
constexpr int32_t kSyncCurrent = SCompoundVar::compound_current_idx;

// The scene camera with its parameter journalled.
class TSyncCamera : public TNoRepresentCameraServices
{
public:
    explicit TSyncCamera(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representCameraServices = this;
    }
    ~TSyncCamera() override { SLogicEnv::Get().representCameraServices = nullptr; }
    TSyncCamera(const TSyncCamera&) = delete;
    TSyncCamera& operator=(const TSyncCamera&) = delete;
    void SetCameraParam(int32_t value) override { m_journal->Call("Camera.SetCameraParam", value); }

private:
    TBenchJournal* m_journal;
};

// A 6-byte packed position: x bits 0-16, y bits 17-33, w bits 34-47.
std::string Packed6(uint64_t x, uint64_t y, uint64_t w)
{
    const uint64_t bits = x | (y << 17) | (w << 34);
    std::string bytes(6, '\0');
    for (int i = 0; i < 6; ++i)
        bytes[size_t(i)] = char((bits >> (8 * i)) & 0xFF);
    return bytes;
}

// The serial id part of messages 23 to 31 (the sync operations do not read it).
const std::string kSyncSerial = U32(77);

// Message 24 up to byte 71: run speed, facing, a stand command and the spawn bits, the figure
// byte and a name.
std::string FullSync(uint32_t spawnBits, uint32_t direction = 0x4000, uint8_t runSpeed = 90)
{
    std::string bytes = "\x18" + kSyncSerial + Packed6(1000, 2000, 2) + U16(0);
    bytes += char(runSpeed);
    bytes += char(3); // level
    bytes += U16(direction);
    bytes += char(1); // stand
    bytes += U32(0) + U32(0) + U32(0) + U32(0);
    bytes += U16(spawnBits);
    bytes += char(0); // figure part 0
    bytes += std::string("other") + std::string(30, '\0');
    return bytes;
}

// Message 25: the packed position with the spawn row index as w, z and the creation bits.
std::string TinySync(uint32_t spawn)
{
    return "\x19" + kSyncSerial + Packed6(1000, 2000, spawn) + U16(0) + std::string(1, '\0');
}

// Message 23 up to byte 45: life 500 and the eight compound bases 11, 12, 13, 16, 17, 22, 14,
// 15 (attributes 0, 1, 2, 5, 6, 11, 3, 4), with a value no attribute takes at 34-37.
std::string LoginSync()
{
    return "\x17" + kSyncSerial + U16(9) + std::string(1, '\x05') + U16(500) + U32(11) + U32(12) +
           U32(13) + U32(16) + U32(17) + U32(22) + U32(0x7F7F7F7F) + U32(14) + U32(15);
}

// Template 1 a normal NPC, 2 a player NPC, 3 a creature; map 1 with two spawn points ("north"
// facing 111; "south" facing 222 and kept visible in cut-scenes), map 2 without a spawn table.
class SNpcSyncTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        WriteNpcTemplates({{{"npcta_name", "wolf"}, {"npcta_type", "1"}},
                           {{"npcta_name", "hero"}, {"npcta_type", "0"}},
                           {{"npcta_name", "cat"}, {"npcta_type", "3"}}});
        WriteTemplates({TMapRow{}, TMapRow{}});
        TSpawnRow north;
        north.dir = 111;
        north.name = "north";
        TSpawnRow south;
        south.dir = 222;
        south.name = "south";
        south.movieStay = 1;
        WriteSpawns(1, {north, south});
        StartSet();
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
    }

    SNpc* Enter(int32_t templateId, SLMap* map = nullptr)
    {
        const int32_t index = Set().CreateNpcInMap(templateId, 1, (map ? map : m_map)->GetIndex(),
                                                   {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    // The packet in a buffer of exactly its size, so that a read past its end is caught.
    static std::vector<uint8_t> Exact(const std::string& bytes)
    {
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    static void States(SNpc* npc, const std::string& bytes)
    {
        const std::vector<uint8_t> packet = Exact(bytes);
        npc->OnMsgSyncStates(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    static void Compound(SNpc* npc, const std::string& bytes)
    {
        const std::vector<uint8_t> packet = Exact(bytes);
        npc->OnMsgCompoundAttrs(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    static void Pair(SNpc* npc, const std::string& bytes)
    {
        const std::vector<uint8_t> packet = Exact(bytes);
        npc->OnMsgPairAttrs(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    static void Full(SNpc* npc, const std::string& bytes)
    {
        const std::vector<uint8_t> packet = Exact(bytes);
        npc->ProcessSync(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    static void Tiny(SNpc* npc, const std::string& bytes)
    {
        const std::vector<uint8_t> packet = Exact(bytes);
        npc->ProcessSyncTiny(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    static void Login(SNpc* npc, const std::string& bytes, int32_t found)
    {
        const std::vector<uint8_t> packet = Exact(bytes);
        npc->OnMsgLoginSync(packet.data(), static_cast<uint32_t>(packet.size()), found);
    }

    // The journal lines of the model's shows and hides: a visibility vote shows or hides the
    // main unit by all votes together ("Unit.ShowHide(unit, shown, 0, 1250)").
    Lines Shows(const SNpc* npc)
    {
        return Journal().Matching("Unit.ShowHide(" +
                                  std::to_string(npc->GetRepresent().GetMainUnit()) + ", ");
    }

    // The visibility votes of `npc`'s model that are 0, in vote order.
    static std::vector<int32_t> HiddenVotes(const SNpc* npc)
    {
        std::vector<int32_t> votes;
        for (int32_t vote = 0; vote < SNpcRepresent::VOTE_COUNT; ++vote)
            if (npc->GetRepresent().GetVote(vote) == 0)
                votes.push_back(vote);
        return votes;
    }

    // The models' units for the test's whole life; the camera for the own player's resets.
    TNpcRepresentUnits m_units{&Journal()};
    TSyncCamera m_camera{&Journal()};
    SLMap* m_map = nullptr;
};

TEST_F(SNpcSyncTest, StatesSkipUnknownIndexesAndUnchangedValues)
{
    SNpc* npc = Enter(1);
    // Index 8 is skipped; state 2 = 50 sets the action rate; the three bytes left over are not
    // a record.
    const std::string batch = Bytes("1D 07 00 00 00 08 01 00 00 00 02 32 00 00 00 03 04 05");
    const uint32_t state3 = npc->GetSyncState(3);
    States(npc, batch);
    EXPECT_EQ(npc->GetSyncState(2), 50u);
    EXPECT_EQ(npc->GetSyncState(3), state3);
    // The model's animations run at half speed.
    EXPECT_EQ(Journal().Take(),
              Lines{"Unit.SetActionDeltaRate(" +
                    std::to_string(npc->GetRepresent().GetActiveUnit()) + ", 50)"});
    // The same values again raise nothing.
    States(npc, batch);
    EXPECT_TRUE(Journal().Take().empty());
    // A record's value is a full i32: the anger bit of state 1 with the other bits kept.
    States(npc, Bytes("1D 07 00 00 00 01") + U32(npc->GetSyncState(1) | 0x200));
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.AngerStateChg"),
              Lines{"OnRepresentEvent.AngerStateChg(" + Self(npc) + ", 1)"});
    Journal().Clear();
    // A packet too short for its serial id changes nothing.
    States(npc, Bytes("1D 07 00 00"));
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcSyncTest, CompoundRecordsReadOneValuePerMaskBit)
{
    SNpc* npc = Enter(1);
    // Mask 0 takes only its two bytes; mask 0xF1 has member 0 alone (bits 4-7 are not looked
    // at); mask 0x0A members 1 and 3 in that order.
    Compound(npc, "\x1E" + kSyncSerial + Bytes("0D 00") + Bytes("0E F1") + U32(333) +
                      Bytes("0F 0A") + U32(40) + U32(41));
    EXPECT_EQ(npc->GetCompoundAttr(14, kSyncBase), 333);
    EXPECT_EQ(npc->GetCompoundAttr(15, 1), 40);
    EXPECT_EQ(npc->GetCompoundAttr(15, kSyncCurrent), 41);
    // An attribute number out of range is ignored, the batch goes on.
    Compound(npc, "\x1E" + kSyncSerial + Bytes("10 08") + U32(7) + Bytes("0D 08") + U32(123));
    EXPECT_EQ(npc->GetCompoundAttr(13), 123);
}

TEST_F(SNpcSyncTest, ABatchEndsBeforeWhatWouldPassThePacketEnd)
{
    SNpc* npc = Enter(1);
    MakeOwn(npc);
    const int32_t before = npc->GetCompoundAttr(13, 2);
    // Members 0 and 1 arrive whole, member 2 has three bytes of its four.
    Compound(npc, "\x1E" + kSyncSerial + Bytes("0D 0F") + U32(101) + U32(102) + Bytes("03 00 00"));
    EXPECT_EQ(npc->GetCompoundAttr(13, 0), 101);
    EXPECT_EQ(npc->GetCompoundAttr(13, 1), 102);
    EXPECT_EQ(npc->GetCompoundAttr(13, 2), before);
    // A whole record, then a lone byte that cannot be a record head.
    Compound(npc, "\x1E" + kSyncSerial + Bytes("0D 08") + U32(250) + Bytes("0E"));
    EXPECT_EQ(npc->GetCompoundAttr(13), 250);
    // Pair batches likewise: group 0 member 0 arrives, group 1 member 0 is cut.
    Pair(npc, "\x1F" + kSyncSerial + Bytes("00 11") + U32(9) + Bytes("01 00"));
    EXPECT_EQ(npc->GetRangeAttr(0)->Get(0), 9);
    EXPECT_EQ(npc->GetRangeAttr(1)->Get(0), 0);
    // The own player's NPC still hears of what was applied, once per batch.
    EXPECT_EQ(Journal().Matching("OnPlayerEvent.SelfAttrChged").size(), 3u);
}

TEST_F(SNpcSyncTest, PairRecordsFillGroupZeroBeforeGroupOne)
{
    SNpc* npc = Enter(1);
    Pair(npc, "\x1F" + kSyncSerial + Bytes("00 11") + U32(10) + U32(20) + Bytes("00 A0") + U32(31) +
                  U32(33));
    EXPECT_EQ(npc->GetRangeAttr(0)->Get(0), 10);
    EXPECT_EQ(npc->GetRangeAttr(1)->Get(0), 20);
    EXPECT_EQ(npc->GetRangeAttr(1)->Get(1), 31);
    EXPECT_EQ(npc->GetRangeAttr(1)->Get(3), 33);
    // Attribute 1 has no pair values: its values are read and dropped.
    Pair(npc, "\x1F" + kSyncSerial + Bytes("01 01") + U32(55) + Bytes("00 02") + U32(56));
    EXPECT_EQ(npc->GetRangeAttr(0)->Get(0), 10);
    EXPECT_EQ(npc->GetRangeAttr(0)->Get(1), 56);
}

TEST_F(SNpcSyncTest, TheOwnPlayerHearsOfItsAttributesAtMostOncePerBatch)
{
    SNpc* other = Enter(1);
    SNpc* own = Enter(2);
    MakeOwn(own);
    const std::string batch =
        "\x1E" + kSyncSerial + Bytes("0D 08") + U32(150) + Bytes("0E 08") + U32(160);
    Compound(other, batch);
    EXPECT_TRUE(Journal().Matching("OnPlayerEvent.SelfAttrChged").empty());
    Compound(own, batch);
    EXPECT_EQ(Journal().Take(), Lines{"OnPlayerEvent.SelfAttrChged()"});
    // Nothing changed: the attributes bit stays clear and nothing is raised.
    Compound(own, batch);
    Pair(own, "\x1F" + kSyncSerial + Bytes("00 00"));
    States(own, "\x1D" + kSyncSerial);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(own->GetDirtyFlags() & SNpc::DIRTY_ATTRS, 0u);
}

TEST_F(SNpcSyncTest, LifeAndManaReachTheOwnPlayerInThatOrder)
{
    SNpc* own = Enter(2);
    MakeOwn(own);
    own->OnMsgLifeMana(40, 7);
    EXPECT_EQ(own->GetLifeValue(), 40);
    EXPECT_EQ(own->GetManaValue(), 7);
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnPlayerEvent.SelfAttrChged()", "OnPlayerEvent.LifeChged()",
                     "OnPlayerEvent.SelfAttrChged()", "OnPlayerEvent.ManaChged()"}));
}

TEST_F(SNpcSyncTest, FullSyncSetsThePlayerAndCallsTheScriptsLast)
{
    SNpc* npc = Enter(2);
    npc->SetSyncState(4, 1);
    ASSERT_EQ(npc->GetSpawnGroupName(), "south");
    Set().VisibleForAllPlayer(0);
    Journal().Clear();
    Full(npc, FullSync(0x3FF | 0x800));
    EXPECT_EQ(npc->GetCompoundAttr(13), 90);
    EXPECT_EQ(npc->GetSyncState(4), 0xFFFFFFFFu);
    EXPECT_EQ(npc->GetSpawnGroupName(), "");
    EXPECT_EQ(npc->GetWantedDirection(), 0x4000);
    EXPECT_EQ(npc->GetDoing(), 1);
    EXPECT_EQ(npc->GetSyncFlags() & 1u, 1u);
    EXPECT_EQ(SGetNpcServices().GetSyncFlags(npc->GetPoolIndex()) & 1, 1);
    EXPECT_EQ(npc->GetBloodShowTime(), 0u);
    // Another player's NPC in a map without flag 14 is hidden (vote 1), and so is a hide
    // candidate while other players are not shown (vote 2).
    const std::string hide =
        "Unit.ShowHide(" + std::to_string(npc->GetRepresent().GetMainUnit()) + ", 0, 0, 1250)";
    EXPECT_EQ(Shows(npc), (Lines{hide, hide}));
    EXPECT_EQ(HiddenVotes(npc), (std::vector<int32_t>{1, 2}));
    // Nothing after byte 71: the scripts get the NPC alone, as the last thing.
    ASSERT_FALSE(Journal().Lines().empty());
    EXPECT_EQ(Journal().Lines().back(), "G_NpcSet:ProcessSync(" + Self(npc) + ")");
}

TEST_F(SNpcSyncTest, FullSyncHandsTheTaggedValuesOnUntilOneFailsToDecode)
{
    SNpc* npc = Enter(1);
    struct Case
    {
        const char* values;
        std::string call;
    };
    const std::vector<Case> cases{
        {"52 05 73 02 00 61 62 00", ", 5, \"ab\""},
        // The text claims nine bytes, the packet has one: the list ends before it.
        {"52 05 73 09 00 61", ", 5"},
        {"7A", ""},
        {"69 FE FF FF FF 6E 62", ", -2, nil, \"\""}};
    for (const Case& c : cases)
    {
        Journal().Clear();
        Full(npc, FullSync(0) + Bytes(c.values));
        EXPECT_EQ(Journal().Matching("G_NpcSet"),
                  Lines{"G_NpcSet:ProcessSync(" + Self(npc) + c.call + ")"})
            << c.values;
    }
}

TEST_F(SNpcSyncTest, FullSyncVotesFollowTheMapTheFlagsAndTheCutScene)
{
    SNpc* npc = Enter(2);
    // Flag 14 keeps players shown; other players are shown; a cut-scene that is not local hides.
    m_map->SetSpecialFlags(SLMap::FLAG_14);
    Set().VisibleForAllPlayer(1);
    Fakes().movie->playing = 1;
    Journal().Clear();
    Full(npc, FullSync(0));
    EXPECT_EQ(Shows(npc),
              Lines{"Unit.ShowHide(" + std::to_string(npc->GetRepresent().GetMainUnit()) +
                    ", 0, 0, 1250)"});
    EXPECT_EQ(HiddenVotes(npc), std::vector<int32_t>{1});
    // A normal NPC is no hide candidate.
    Set().VisibleForAllPlayer(0);
    Fakes().movie->playing = 0;
    SNpc* normal = Enter(1);
    Full(normal, FullSync(0));
    EXPECT_TRUE(Journal().Matching("Unit.ShowHide").empty());
    EXPECT_TRUE(HiddenVotes(normal).empty());
    // While a cut-scene drives the NPC no vote changes.
    m_map->SetSpecialFlags(0);
    npc->SetHideAction(1);
    Journal().Clear();
    Full(npc, FullSync(0));
    EXPECT_TRUE(Journal().Matching("Unit.ShowHide").empty());
    EXPECT_EQ(HiddenVotes(npc), std::vector<int32_t>{1});
    EXPECT_EQ(Journal().Matching("G_NpcSet").size(), 1u);
}

TEST_F(SNpcSyncTest, SyncsOfAShortPacketOrAnNpcInNoMapDoNothing)
{
    SNpc* npc = Enter(2);
    SNpc* loose = Npc(Set().Create(2, 1, 0, 0, 0, 0, 0));
    ASSERT_NE(loose, nullptr);
    Journal().Clear();
    Full(npc, FullSync(0).substr(0, 71));
    Tiny(npc, TinySync(1).substr(0, 13));
    Full(loose, FullSync(0));
    Tiny(loose, TinySync(1));
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(npc->GetSyncFlags(), 0u);
    EXPECT_EQ(loose->GetSyncFlags(), 0u);
    EXPECT_NE(npc->GetCompoundAttr(13), 90);
}

TEST_F(SNpcSyncTest, ShortSyncTakesTheSpawnRowsNameAndFacing)
{
    SNpc* npc = Enter(1);
    Tiny(npc, TinySync(1) + Bytes("52 07"));
    EXPECT_EQ(npc->GetSyncState(4), 1u);
    EXPECT_EQ(npc->GetSpawnGroupName(), "south");
    EXPECT_EQ(npc->GetWantedDirection(), 222);
    EXPECT_EQ(npc->GetSyncFlags() & 1u, 1u);
    EXPECT_TRUE(Journal().Matching("Unit.ShowHide").empty());
    EXPECT_TRUE(HiddenVotes(npc).empty());
    ASSERT_FALSE(Journal().Lines().empty());
    EXPECT_EQ(Journal().Lines().back(), "G_NpcSet:ProcessSyncTiny(" + Self(npc) + ", 7)");
    // 0x3FF: no spawn point, no name, facing 0.
    Tiny(npc, TinySync(0x3FF));
    EXPECT_EQ(npc->GetSyncState(4), 0xFFFFFFFFu);
    EXPECT_EQ(npc->GetSpawnGroupName(), "");
    EXPECT_EQ(npc->GetWantedDirection(), 0);
}

TEST_F(SNpcSyncTest, ShortSyncHidesOtherPlayersByVoteZero)
{
    SNpc* player = Enter(2);
    SNpc* own = Enter(2);
    MakeOwn(own);
    Set().VisibleForAllPlayer(0);
    Fakes().movie->playing = 1;
    Journal().Clear();
    Tiny(player, TinySync(0));
    // Votes 0 (another player), 2 (other players unseen) and 1 (a cut-scene) each hide.
    const std::string hide =
        "Unit.ShowHide(" + std::to_string(player->GetRepresent().GetMainUnit()) + ", 0, 0, 1250)";
    EXPECT_EQ(Shows(player), (Lines{hide, hide, hide}));
    EXPECT_EQ(HiddenVotes(player), (std::vector<int32_t>{0, 1, 2}));
    // The own player's NPC is neither another player nor a hide candidate.
    Fakes().movie->playing = 0;
    Journal().Clear();
    Tiny(own, TinySync(0));
    EXPECT_TRUE(Journal().Matching("Unit.ShowHide").empty());
    EXPECT_TRUE(HiddenVotes(own).empty());
    // A hidden-action NPC keeps its votes and its action.
    player->SetHideAction(1);
    Journal().Clear();
    Tiny(player, TinySync(0));
    EXPECT_TRUE(Journal().Matching("Unit.ShowHide").empty());
}

TEST_F(SNpcSyncTest, LoginSyncAppliesTheLoginData)
{
    SNpc* npc = Enter(1);
    MakeOwn(npc);
    npc->Turn(0x2000);
    Journal().Clear();
    Login(npc, LoginSync() + "hero" + std::string(1, '\0') + "brave" + std::string(1, '\0'), 1);
    EXPECT_EQ(npc->GetKind(), npc_type_player);
    EXPECT_EQ(npc->GetLifeValue(), 500);
    const int32_t attrs[] = {0, 1, 2, 5, 6, 11, 3, 4};
    const int32_t bases[] = {11, 12, 13, 16, 17, 22, 14, 15};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(npc->GetCompoundAttr(attrs[i], kSyncBase), bases[i]) << attrs[i];
    EXPECT_STREQ(npc->GetName(), "hero");
    EXPECT_STREQ(npc->GetAppendName(), "brave");
    // A found NPC keeps its facing; a new one turns to 0.
    EXPECT_EQ(npc->GetWantedDirection(), 0x2000);
    Login(npc, LoginSync() + "hero" + std::string(1, '\0'), 0);
    EXPECT_EQ(npc->GetWantedDirection(), 0);
    EXPECT_STREQ(npc->GetAppendName(), "");
}

TEST_F(SNpcSyncTest, LoginSyncReadsItsNamesOnlyWithinThePacket)
{
    SNpc* npc = Enter(1);
    // A name without its terminator runs to the packet end; the append name is empty.
    Login(npc, LoginSync() + "knight", 1);
    EXPECT_STREQ(npc->GetName(), "knight");
    EXPECT_STREQ(npc->GetAppendName(), "");
    // An append name without its terminator is taken as far as it goes.
    Login(npc, LoginSync() + "page" + std::string(1, '\0') + "squire", 1);
    EXPECT_STREQ(npc->GetName(), "page");
    EXPECT_STREQ(npc->GetAppendName(), "squire");
    // No text at all: both names empty.
    Login(npc, LoginSync(), 1);
    EXPECT_STREQ(npc->GetName(), "");
    // 45 bytes: nothing is applied.
    npc->SetName("kept");
    npc->SetLife(3);
    Login(npc, LoginSync().substr(0, 45), 0);
    EXPECT_STREQ(npc->GetName(), "kept");
    EXPECT_EQ(npc->GetLifeValue(), 3);
}

TEST_F(SNpcSyncTest, SpawnPointsKeptVisibleInCutScenes)
{
    SNpc* npc = Enter(1);
    EXPECT_EQ(npc->IsSpawnAlwaysVisible(), 0);
    npc->SetSyncState(4, 1);
    EXPECT_EQ(npc->IsSpawnAlwaysVisible(), 1);
    npc->SetSyncState(4, 0);
    EXPECT_EQ(npc->IsSpawnAlwaysVisible(), 0);
    npc->SetSyncState(4, 0xFFFFFFFFu);
    EXPECT_EQ(npc->IsSpawnAlwaysVisible(), 0);
    // Map 2 has no spawn table.
    SNpc* other = Enter(1, Maps().LoadMap(2));
    other->SetSyncState(4, 1);
    EXPECT_EQ(other->IsSpawnAlwaysVisible(), 0);
}

TEST_F(SNpcSyncTest, TheDeathBitResetsTheOwnPlayersCamera)
{
    SNpc* own = Enter(2);
    SNpc* other = Enter(2);
    MakeOwn(own);
    other->SetBroadcastFlag(0x400, 1);
    EXPECT_TRUE(Journal().Matching("Camera").empty());
    own->SetBroadcastFlag(0x400, 1);
    own->SetBroadcastFlag(0x400, 0);
    EXPECT_EQ(Journal().Matching("Camera"),
              (Lines{"Camera.SetCameraParam(0)", "Camera.SetCameraParam(0)"}));
    // Dead in a combat: the death settling's matter, not the camera reset.
    Journal().Clear();
    own->SetCombatUnitDead(1, 0);
    own->SetBroadcastFlag(0x400, 1);
    EXPECT_TRUE(Journal().Matching("Camera").empty());
}
} // namespace
