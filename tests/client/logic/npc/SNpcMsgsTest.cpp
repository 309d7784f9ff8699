/*
 * Sends NPCs raw packets by serial and checks what follows in two places: the NPC's own state, and
 * the journal of calls its model units received. Taking or clearing journal lines separates one
 * message's effects from the next, so the order of sends, takes and clears matters. The
 * table-driven tests share one serial, so they destroy their NPC and clear the journal after each
 * case. Boundary cases cover the distances 100 and 300, which decide how a message places the NPC,
 * and values at the ends of their integer ranges.
 */
#include "client/logic/npc/SNpc.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcSet.h"
#include "tests/client/logic/actor/TNpcMsgFixture.h"

namespace
{
using Lines = std::vector<std::string>;

// A message for one NPC and what it leaves behind: the kind the action component runs then (-1: not
// checked, as runs and casts do not start on the bench's figureless NPC) with the four parameters
// the command was handed, the first placement mode of the model, the wanted facing (-1: not
// checked).
struct TNpcMsgCase
{
    const char* name;
    // The complete packet, id and serial included, so the loop sends it as it is.
    std::string packet;
    int32_t kind;
    // In the order param1 to param4, which is what NewCmd returns after its first element.
    std::vector<int32_t> cmd;
    // Compared as a prefix of what is journalled. An empty list is stricter: it means no placement
    // at all.
    std::vector<int32_t> placeModes;
    int32_t facing;
};

class SNpcMsgsTest : public TNpcMsgFixture
{
protected:
    // The placements of the model units journalled since the last take, in order, by the
    // placement mode each shows: 1 at once, 2 and 3 over 136 and 100 ms, 4 at a speed, 5
    // forced with an animation.
    std::vector<int32_t> TakePlaceModes()
    {
        std::vector<int32_t> modes;
        // The three prefixes cover each call that shows a placement. The order of the lines is
        // kept, so the first mode returned belongs to the earliest placement.
        for (const std::string& line :
             Take({"Unit.SetPosition(", "Unit.ChgPosition(", "Unit.ForcePosition("}))
        {
            // rfind with start position 0 can match only at the start of the line, which makes it
            // a starts-with test.
            if (line.rfind("Unit.SetPosition(", 0) == 0)
                modes.push_back(1);
            else if (line.rfind("Unit.ForcePosition(", 0) == 0)
                modes.push_back(5);
            else
            {
                // "Unit.ChgPosition(3, 1000, 2000, 0, 136)": the time ends the line.
                const std::string time = line.substr(line.rfind(", ") + 2);
                // The closing bracket is still part of the text, so "136)" must match as a whole;
                // a last argument such as 1136 does not pass for 136. Any other number counts as
                // mode 4.
                modes.push_back(time == "136)" ? 2 : time == "100)" ? 3 : 4);
            }
        }
        return modes;
    }

    // Puts the kind first and the four parameters after it. Callers that compare only parameters
    // start at begin() + 1.
    static std::vector<int32_t> NewCmd(const SNpc* npc)
    {
        const SNpcAction::SNpcActionCmd& cmd = npc->GetAction().GetNewCmd();
        return {cmd.kind, cmd.param1, cmd.param2, cmd.param3, cmd.param4};
    }

    // Begins a packet with the id in byte 0 and the monster's serial in bytes 1 to 4, so the
    // fields a test appends start at byte 5. Tests that address a body build the packet themselves
    // with that body's serial.
    static TBenchPacket Msg(uint8_t id) { return TBenchPacket(id).U32(MONSTER_SERIAL); }
};

TEST_F(SNpcMsgsTest, EachMessageTurnsPlacesAndCommandsItsNpc)
{
    constexpr int32_t UNCHECKED = -1;
    // Some parameters pack several values. Message 70 goes from (1000, 2000) to (1300, 2400), 300
    // and 400 along the axes, so the distance is 500 and the parameter 500 << 8. Message 42
    // expects 1 | 7 << 8, which is 1793 because the shift binds tighter than the or. Message 53
    // expects 0x100002, the sent 0x1000 << 8 with the sent 2 below it. Message 57 splits 0x21 into
    // its half bytes and expects 0x102. The two casts of message 44 sit on either side of the
    // limit: 299 away is forced (5), 300 is placed at once (1).
    const std::vector<TNpcMsgCase> cases{
        {"35 dodge",
         Msg(35).U16(0x2000).U8(1).U8(2).I32(1010).I32(2000).I32(0).U8(3).Bytes(),
         SNpcAction::KIND_DODGE,
         {1, 2, 3, 0},
         {5},
         0x2000},
        {"36 turn on the spot",
         Msg(36).U16(0x1000).U8(1).U8(50).I32(1010).I32(2000).I32(0).Bytes(),
         SNpcAction::KIND_TURN,
         {0x1000, 1, 50, 0},
         {5},
         -1},
        {"37 run",
         Msg(37).U16(0x3000).Pos5(1500, 2500, 9).Bytes(),
         UNCHECKED,
         {1500, 2500, 0, 0},
         {},
         0x3000},
        {"39 run",
         Msg(39).U16(0x3000).Pos5(1500, 2500, 9).Raw("xyz").Bytes(),
         UNCHECKED,
         {1500, 2500, 1, 0},
         {},
         0x3000},
        {"41 run",
         Msg(41).U16(0x3000).Pos5(1500, 2500, 9).Bytes(),
         UNCHECKED,
         {1500, 2500, 0, 1},
         {},
         0x3000},
        {"38 run",
         Msg(38).U16(0x3100).Pos6(1500, 2500, 7).Bytes(),
         UNCHECKED,
         {1500, 2500, 0, 7 << 8},
         {},
         0x3100},
        {"40 run",
         Msg(40).U16(0x3100).Pos6(1500, 2500, 7).Bytes(),
         UNCHECKED,
         {1500, 2500, 1, 7 << 8},
         {},
         0x3100},
        {"42 run",
         Msg(42).U16(0x3100).Pos6(1500, 2500, 7).Bytes(),
         UNCHECKED,
         {1500, 2500, 0, 1 | 7 << 8},
         {},
         0x3100},
        {"44 cast 299 away",
         Msg(44).I32(1).I32(2).I32(3).I32(0).Pos6(1299, 2000, 5).Bytes(),
         UNCHECKED,
         {5, 1, 2, 3},
         {5},
         -1},
        {"44 cast 300 away",
         Msg(44).I32(1).I32(2).I32(3).I32(0).Pos6(1300, 2000, 5).Bytes(),
         UNCHECKED,
         {5, 1, 2, 3},
         {1},
         -1},
        {"45 cast in a direction",
         Msg(45).U16(0x100).U16(0x20).I32(300 << 8).Pos6(1000, 2000, 6).Bytes(),
         UNCHECKED,
         {6, -2, 0x100, 0x20},
         {1},
         -1},
        {"53 special action",
         Msg(53)
             .U8(84)
             .U8(0)
             .U8(1)
             .U8(1)
             .U8(0)
             .U16(0x1000)
             .U8(2)
             .I32(1010)
             .I32(2000)
             .I32(0)
             .Bytes(),
         SNpcAction::KIND_SPECIAL,
         {84, 0x00640001, 1, 0x100002},
         {5},
         0x1000},
        {"54 attach",
         Msg(54).U32(123).U8(2).U8(1).Bytes(),
         SNpcAction::KIND_ATTACH,
         {123, 2, 1, 0},
         {},
         -1},
        {"57 jump",
         Msg(57).U16(0x1800).I32(1010).I32(2000).I32(0).I16(1).I16(2).I16(-3).U8(0x21).Bytes(),
         SNpcAction::KIND_JUMP,
         {1, 2, -3, 0x102},
         {5},
         0x1800},
        {"70 run to",
         Msg(70).I32(1300).I32(2400).I32(0).Bytes(),
         UNCHECKED,
         {1300, 2400, 0, 500 << 8},
         {},
         -1},
    };
    for (const TNpcMsgCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh NPC for each case, so neither its position nor its last command comes from the
        // case before.
        SNpc* npc = MakeMonster();
        ASSERT_NE(npc, nullptr);
        Send(TBenchPacket().Raw(c.packet));
        const std::vector<int32_t> cmd = NewCmd(npc);
        // Skips element 0, the kind, which is checked apart through GetDoing where the case names
        // one.
        EXPECT_EQ(std::vector<int32_t>(cmd.begin() + 1, cmd.end()), c.cmd);
        if (c.kind >= 0)
        {
            EXPECT_EQ(npc->GetDoing(), c.kind);
        }
        // The message's own placement comes first; a started action may place again.
        const std::vector<int32_t> modes = TakePlaceModes();
        // The min keeps the end iterator inside modes. With too few placements the cut-out vector
        // is shorter than the expected one and the comparison fails. Modes {5, 1} pass for an
        // expected {5}.
        EXPECT_EQ(std::vector<int32_t>(modes.begin(),
                                       modes.begin() + std::min(modes.size(), c.placeModes.size())),
                  c.placeModes);
        // For an empty expected list the prefix check above passes whatever happened, so this line
        // is what catches an unwanted placement.
        EXPECT_EQ(modes.empty(), c.placeModes.empty());
        if (c.facing >= 0)
        {
            EXPECT_EQ(npc->GetWantedDirection(), c.facing);
        }
        // The next case makes its monster with the same serial, so this one has to go first.
        // Clearing the journal drops placements left over from this case.
        Set().Destroy(npc->GetPoolIndex());
        Journal().Clear();
    }
}

TEST_F(SNpcMsgsTest, AnUnknownSerialChangesNothing)
{
    SNpc* npc = MakeMonster();
    // Covers the ids 27 to 73 with a serial one past the monster's. The 30 filler bytes are not
    // zero, so a message that reached the monster by mistake would bring values that differ from
    // its present state.
    for (uint8_t id = 27; id <= 73; ++id)
        Send(TBenchPacket(id).U32(MONSTER_SERIAL + 1).Raw(std::string(30, '\x11')));
    EXPECT_EQ(Journal().Take(), Lines{});
    EXPECT_EQ(npc->GetPosition().x, 1000);
    EXPECT_EQ(npc->GetLevel(), 1u);
    EXPECT_EQ(npc->GetKind(), npc_type_normal);
    EXPECT_EQ(npc->GetAction().GetNewCmd().kind, SNpcAction::KIND_NONE);
}

TEST_F(SNpcMsgsTest, RunsCastsAndPlacementsNeedTheNpcInAMap)
{
    SPlayer* player = MakePlayer();
    // The null map leaves the body in no map, which is the condition under test.
    SNpc* body = MakeBody(player, nullptr);
    ASSERT_NE(body, nullptr);
    const uint32_t serial = body->GetSerial();
    // Read before the sends. The two runs and message 48 carry 0x3000, so a message that got
    // through would change the facing.
    const int32_t facing = body->GetWantedDirection();
    Send(TBenchPacket(37).U32(serial).U16(0x3000).Pos5(1500, 2500, 0));
    Send(TBenchPacket(38).U32(serial).U16(0x3000).Pos6(1500, 2500, 0));
    Send(TBenchPacket(44).U32(serial).I32(1).I32(2).I32(3).I32(0).Pos6(1300, 2000, 5));
    Send(TBenchPacket(48).U32(serial).U16(0x3000).U16(1).I32(1010).I32(2000).I32(0));
    EXPECT_EQ(body->GetWantedDirection(), facing);
    EXPECT_EQ(body->GetAction().GetNewCmd().kind, SNpcAction::KIND_NONE);
    EXPECT_EQ(TakePlaceModes(), std::vector<int32_t>{});
}

TEST_F(SNpcMsgsTest, TheOwnBodyIsNotTurnedByJumpsOrFacingsAndIsPlacedByMoveTo)
{
    SPlayer* player = MakePlayer();
    // This body stands in a map, so being in no map cannot be why the messages below leave its
    // facing alone.
    SNpc* body = MakeBody(player, m_map);
    ASSERT_NE(body, nullptr);
    const uint32_t serial = body->GetSerial();
    const int32_t facing = body->GetWantedDirection();
    Send(
        TBenchPacket(57).U32(serial).U16(0x1800).I32(1010).I32(2000).I32(0).I16(1).I16(2).I16(3).U8(
            0x21));
    Send(TBenchPacket(66).U32(serial).U16(0x2000));
    Send(TBenchPacket(68).U32(serial).U16(0x2000).U16(0x2000));
    EXPECT_EQ(body->GetWantedDirection(), facing);
    // Drops what the first three messages journalled, so the Take below sees the lines of message
    // 70 alone.
    Journal().Clear();
    // A monster gets a run command from this message. The own body is at the target as soon as the
    // message is handled, with no step of time in between.
    Send(TBenchPacket(70).U32(serial).I32(1300).I32(2400).I32(0));
    EXPECT_EQ(body->GetPosition().x, 1300);
    EXPECT_EQ(body->GetPosition().y, 2400);
    const Lines lines =
        Take({"Unit.SetPosition(", "Unit.ChgPosition(", "Unit.ForcePosition(", "Ctr.ResetState"});
    // The body's model is placed there at once.
    EXPECT_EQ(lines, (Lines{UnitCall(body, "SetPosition") + "1300, 2400, 0)", "Ctr.ResetState()"}));
}

TEST_F(SNpcMsgsTest, FacingMessagesSetTheWantedFacingWithoutTurningAtOnce)
{
    SNpc* npc = MakeMonster();
    // The three messages carry different facings. One that did nothing would leave the value of
    // the message before and fail its check.
    Send(Msg(66).U16(0x2000));
    EXPECT_EQ(npc->GetWantedDirection(), 0x2000);
    Send(Msg(67).U16(0x2100));
    EXPECT_EQ(npc->GetWantedDirection(), 0x2100);
    // 68 reads its direction from bytes 7-8.
    Send(Msg(68).U16(0x1111).U16(0x2200));
    EXPECT_EQ(npc->GetWantedDirection(), 0x2200);
}

TEST_F(SNpcMsgsTest, EffectMessagesReachTheRepresentation)
{
    SNpc* npc = MakeMonster();
    const std::string index = std::to_string(npc->GetPoolIndex());
    // Message 60 is sent with the NPC's own serial, with 0 and with an unknown serial. The last
    // two still play their effect, but with 0 as the aim.
    Send(Msg(60).U16(77).U32(MONSTER_SERIAL));
    Send(Msg(60).U16(78).U32(0));
    Send(Msg(60).U16(79).U32(MONSTER_SERIAL + 1));
    Send(Msg(61).U8(1).U16(31));
    // The same effect number with a first byte of 0 stops what the line above started.
    Send(Msg(61).U8(0).U16(31));
    Send(Msg(63).I32(1).I32(2).I32(3));
    // Effect 77 aims at the model of the NPC the message names (itself here), the others at
    // none; 31 goes on and off; the main unit shows at the point.
    const std::string aim = std::to_string(npc->GetRepresent().GetRPID());
    // The lines of message 60 go on with 1 and the aimed model's id, those of message 61 with 0
    // and -1.
    const std::string played = UnitCall(npc, "PlayAttachedEF");
    EXPECT_EQ(
        Take({"Unit.PlayAttachedEF", "Unit.StopAttachedEF", "Unit.ShowHide", "Unit.SetPosition"}),
        (Lines{played + "1, \"e77\", 1, " + aim + ", (0, 0, 0), 0, 30, 0, 1, 1, -1)",
               played + "1, \"e78\", 1, 0, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
               played + "1, \"e79\", 1, 0, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
               played + "1, \"e31\", 0, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
               UnitCall(npc, "StopAttachedEF") + "1, 504)", // the handle of the fourth play
               UnitCall(npc, "ShowHide") + "1, 0, 1250)",
               UnitCall(npc, "SetPosition") + "1, 2, 3)"}));
    EXPECT_EQ(npc->GetRepresent().GetBodyEF(1, 7), 0);
}

TEST_F(SNpcMsgsTest, FigureMessageChangesWholePairsThenAddsTheFourBodyEffects)
{
    SNpc* npc = MakeMonster();
    const std::string index = std::to_string(npc->GetPoolIndex());
    Lines effects;
    for (const char* name : {"e11", "e12", "e13", "e14"})
        effects.push_back(UnitCall(npc, "PlayAttachedEF") + "1, \"" + name +
                          "\", 0, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)");
    // Both kinds of call are taken together, so figure changes and effects are compared in the
    // order they happened.
    const std::vector<std::string> prefixes{"Npc.ChgFigure", "Unit.PlayAttachedEF"};
    // Nothing follows the four effect numbers, so no figure change is expected, just the four
    // plays.
    Send(Msg(64).U16(11).U16(12).U16(13).U16(14));
    EXPECT_EQ(Take(prefixes), effects);
    // Two pairs and a lone byte, which is no pair; the four effects are on already.
    Send(Msg(64).U16(11).U16(12).U16(13).U16(14).U8(0).U8(5).U8(2).U8(6).U8(3));
    EXPECT_EQ(Take(prefixes),
              (Lines{"Npc.ChgFigure(" + index + ", 0, 5)", "Npc.ChgFigure(" + index + ", 2, 6)"}));
    // A set, because the test does not fix which slot holds which effect. The 0 in the expected
    // set stands for the slots without one.
    std::set<int32_t> worn;
    for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
        worn.insert(npc->GetRepresent().GetBodyEF(1, slot));
    EXPECT_EQ(worn, (std::set<int32_t>{0, 11, 12, 13, 14}));
}

TEST_F(SNpcMsgsTest, ActionCorrectionPlacesOnlyForTheCurrentActionOrFromFar)
{
    SNpc* npc = MakeMonster();
    // One more than the current action, so it is sure to differ from it.
    const int32_t other = npc->GetAction().GetCurAct() + 1;
    // From x 1000 this point is 99 away and the NPC stays. The next message names a point 100
    // away, which is enough to place it.
    Send(Msg(72).U8(other).U8(4).I32(1099).I32(2000).I32(0).I16(0).I16(0).I16(0));
    EXPECT_EQ(TakePlaceModes(), std::vector<int32_t>{});
    EXPECT_EQ(npc->GetPosition().x, 1000);
    Send(Msg(72).U8(other).U8(4).I32(1100).I32(2000).I32(0).I16(0).I16(0).I16(0));
    EXPECT_EQ(TakePlaceModes(), std::vector<int32_t>{1});
    EXPECT_EQ(npc->GetPosition().x, 1100);
    // The current action: forced there and its motion re-aimed.
    Send(Msg(72)
             .U8(npc->GetAction().GetCurAct())
             .U8(4)
             .I32(1110)
             .I32(2000)
             .I32(0)
             .I16(7)
             .I16(8)
             .I16(9));
    EXPECT_EQ(TakePlaceModes(), std::vector<int32_t>{5});
    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    // The last argument 0 asks for whole units, so the 7, 8 and 9 of the packet read back
    // unchanged. The slot itself stores them times 1024.
    npc->GetAction().GetMotion().GetSlot0(&velocity, &acceleration, 0);
    EXPECT_EQ(velocity.x, 7);
    EXPECT_EQ(velocity.y, 8);
    EXPECT_EQ(velocity.z, 9);
}

// Positions at the ends of the 32-bit range lie up to 2^32 - 1 apart on an axis: the distance
// rules still place from far and leave the NPC alone (or force it there) from near. (The map
// takes only points of its own, so the far cases come from outside to a point in it.)
TEST_F(SNpcMsgsTest, PositionsAtTheRangeEndsArePlacedByTheirTrueDistance)
{
    // HIGH - LOW is 4294967295, which wraps to -1 in 32 bits and would make the farthest points
    // look like neighbours. Squares are no safer in signed 64 bits: three axes of about 2^31 each
    // sum to about 3 * 2^62, past the largest value of 2^63 - 1.
    constexpr int32_t LOW = INT32_MIN;
    constexpr int32_t HIGH = INT32_MAX;
    // Message 72 for another action: placed (mode 1) only from 100 on.
    const struct
    {
        const char* name;
        SLogicVectorBase from;
        SLogicVectorBase to;
        std::vector<int32_t> modes;
    } syncs[] = {
        {"from the low corner", {LOW, LOW, LOW}, {1000, 2000, 0}, {1}},
        {"from the high corner", {HIGH, HIGH, HIGH}, {1000, 2000, 0}, {1}},
        {"from far below", {1000, 2000, LOW}, {1300, 2000, HIGH}, {1}},
        {"100 below the top", {1000, 2000, HIGH - 100}, {1000, 2000, HIGH}, {1}},
        {"near the top", {1000, 2000, HIGH}, {1099, 2000, HIGH}, {}},
        {"near the low corner", {LOW, LOW, LOW}, {LOW + 99, LOW, LOW}, {}},
    };
    for (const auto& c : syncs)
    {
        SCOPED_TRACE(c.name);
        SNpc* npc = MakeMonster();
        // Sets the start directly, since the start points at the range ends are not points of the
        // map.
        npc->StorePosition(c.from);
        const int32_t other = npc->GetAction().GetCurAct() + 1;
        Send(Msg(72).U8(other).U8(4).I32(c.to.x).I32(c.to.y).I32(c.to.z).I16(0).I16(0).I16(0));
        EXPECT_EQ(TakePlaceModes(), c.modes);
        Set().Destroy(npc->GetPoolIndex());
        Journal().Clear();
    }
    // Message 46: placed at once (mode 1) from 300 on, else forced there (mode 5).
    const struct
    {
        const char* name;
        SLogicVectorBase from;
        SLogicVectorBase to;
        int32_t mode;
    } casts[] = {
        {"from the low corner", {LOW, LOW, LOW}, {1000, 2000, 0}, 1},
        {"from the high corner", {HIGH, HIGH, HIGH}, {1000, 2000, HIGH}, 1},
        {"from far below", {1000, 2000, LOW}, {1200, 2200, HIGH}, 1},
        {"300 below the top", {1000, 2000, HIGH - 300}, {1000, 2000, HIGH}, 1},
        {"near the top", {1000, 2000, HIGH}, {1000, 2299, HIGH}, 5},
        {"299 below the top", {1000, 2000, HIGH - 299}, {1000, 2000, HIGH}, 5},
    };
    for (const auto& c : casts)
    {
        SCOPED_TRACE(c.name);
        SNpc* npc = MakeMonster();
        npc->StorePosition(c.from);
        // The target's height travels in an I32 of its own, while x and y go through Pos6.
        Send(Msg(46).I32(0).I32(0).I32(0).I32(c.to.z).I16(1).I16(2).I16(3).U8(1).Pos6(
            static_cast<uint32_t>(c.to.x), static_cast<uint32_t>(c.to.y), 0));
        const std::vector<int32_t> modes = TakePlaceModes();
        // front() on an empty vector is undefined, so the test stops here if nothing was placed.
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front(), c.mode);
        Set().Destroy(npc->GetPoolIndex());
        Journal().Clear();
    }
}

// A run to a point more than 2^31 away keeps the largest distance the command's parameter
// holds above its flag byte.
TEST_F(SNpcMsgsTest, ARunToTheRangeEndsKeepsTheLargestDistance)
{
    for (const int32_t end : {INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(end);
        SNpc* npc = MakeMonster();
        Send(Msg(70).I32(end).I32(end).I32(0));
        const std::vector<int32_t> cmd = NewCmd(npc);
        // The distance sits above the low byte, as in 500 << 8 for a short run. Here it is about
        // 3.04 billion, far too large for that, so it stops at 8388607. Dividing by 256 and
        // multiplying again clears the low byte and gives 8388607 * 256 = 2147483392.
        EXPECT_EQ(std::vector<int32_t>(cmd.begin() + 1, cmd.end()),
                  (std::vector<int32_t>{end, end, 0, INT32_MAX / 256 * 256}));
        Set().Destroy(npc->GetPoolIndex());
        Journal().Clear();
    }
}

// A motion limited to a negative distance is clipped at once to that many whole units backwards;
// one limited to the most is not clipped by a unit's step.
TEST_F(SNpcMsgsTest, MotionDistanceLimitsAtTheEndsOfTheirRange)
{
    const struct
    {
        int16_t limit;
        int32_t dx;
        int32_t remaining;
    } cases[] = {
        {-32767, -32767, 0},
        {-1, -1, 0},
        {32767, 1, 32766},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        SNpc* npc = MakeMonster();
        // The limit comes first, then the slot number, here 0, then a velocity of one unit a frame
        // along x.
        Send(Msg(69).I16(c.limit).U8(0).I16(1).I16(0).I16(0).I8(0).I8(0).I32(0));
        SNpcMotion& motion = npc->GetAction().GetMotion();
        // 50 ms is one frame. With limit 32767 the step is 1 and leaves 32766. With limit -1 the
        // step of 1 is already past the limit, so the result is -1 with nothing remaining.
        EXPECT_EQ(motion.Integrate(50).x, c.dx);
        EXPECT_EQ(motion.GetSlotRecord(0)->remaining, c.remaining);
        Set().Destroy(npc->GetPoolIndex());
        Journal().Clear();
    }
}

TEST_F(SNpcMsgsTest, MotionLevelTypeAndTeleport)
{
    SNpc* npc = MakeMonster();
    // The x and y accelerations are signed bytes, so the -1 must arrive as -1 and not 255. The z
    // acceleration is a full I32 and can hold 300.
    Send(Msg(69).I16(5).U8(2).I16(1).I16(2).I16(3).I8(-1).I8(2).I32(300));
    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    // Reads slot 2, the slot named by the packet's third byte after the serial, in whole units.
    npc->GetAction().GetMotion().GetSlot(2, &velocity, &acceleration, 0);
    EXPECT_EQ(velocity.x, 1);
    EXPECT_EQ(velocity.y, 2);
    EXPECT_EQ(velocity.z, 3);
    EXPECT_EQ(acceleration.x, -1);
    EXPECT_EQ(acceleration.y, 2);
    EXPECT_EQ(acceleration.z, 300);
    Send(Msg(73).U8(40));
    EXPECT_EQ(npc->GetLevel(), 40u);
    Send(Msg(71).I32(npc_type_sceneobj));
    EXPECT_EQ(npc->GetKind(), npc_type_sceneobj);
    Send(Msg(59).I32(1500).I32(2600).I32(0).U16(0).U8(0));
    EXPECT_EQ(npc->GetPosition().x, 1500);
    EXPECT_EQ(npc->GetPosition().y, 2600);
}

TEST_F(SNpcMsgsTest, EndOfAnAttachNeedsAnUnlimitedAttach)
{
    SNpc* npc = MakeMonster();
    // No attach message came before, so there is nothing to end. The point is 200 away, and the
    // NPC must still not be placed there.
    Send(Msg(56).I32(1200).I32(2000).I32(0));
    EXPECT_EQ(TakePlaceModes(), std::vector<int32_t>{});
    EXPECT_EQ(npc->GetPosition().x, 1000);
    Send(Msg(55));
    EXPECT_EQ(Journal().Take(), Lines{});
}
} // namespace
