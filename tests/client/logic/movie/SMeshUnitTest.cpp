/*
 * Tests how a mesh unit turns its operations into calls on the graphic facade, which the fixture
 * replaces with a recorder. Each operation is followed by TakeCalls, which hands over the recorded
 * texts and empties the record, so the order of the statements matters. The unit keeps two action
 * slots, 0 and 1, each with a name, value, rate, loop flag and angles; part 2 stands for both.
 * ExportSetAction fills the slots, and graphic.EndAction plays the engine's report that an action
 * is over, which empties them or hands one slot's action to the other. Node numbers count up from
 * 300, and the expected texts contain them literally.
 */
#include "client/logic/movie/SMeshUnit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "tests/client/logic/movie/TRepresentFixture.h"

namespace
{
using Calls = std::vector<std::string>;

// A mesh unit on node 300, created with the pick flags 4.
class SMeshUnitTest : public TRepresentFixture
{
protected:
    // Leaves each test with a live unit on node 300, empty slots and an empty call record.
    void SetUp() override
    {
        TRepresentFixture::SetUp();
        SRepresentUnit::InstallNodeCallback();
        // The recorder gives out this number for the next created node and then counts on, so a
        // second unit or a second Create gets 301.
        graphic.NextAnimation = 300;
        ASSERT_EQ(unit.Create(4, nullptr), 1);
        // Drops the calls made by Create, which would otherwise appear in the first comparison of
        // every test.
        TakeCalls();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the callback goes before the base fixture is taken
        // down.
        SRepresentUnit::RemoveNodeCallback();
        TRepresentFixture::TearDown();
    }

    // Returns a std::string so that comparisons look at the characters and not at addresses. An
    // empty slot gives "".
    std::string Slot(int32_t i) const { return unit.GetSlot(i).name; }

    SMeshUnit unit;
};

TEST_F(SMeshUnitTest, CreateMakesAnAnimatedNodeAndStartsFromEmptySlots)
{
    SMeshUnit other;
    SRepresentUserData user;
    user.type = 2;
    user.userIndex = 9;
    // The last argument reaches CreateAnimation as 0; the calls further down leave it out and send
    // 1.
    EXPECT_EQ(other.Create(7, &user, 0), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"CreateAnimation(0)", "SetSceneNodePickFlags(301, 7)"}));
    EXPECT_EQ(SRepresentUnitMap::Find(301), &other);
    EXPECT_EQ(other.GetType(), 2);
    EXPECT_EQ(other.GetUserIndex(), 9);
    // -1 marks an angle that was never set, which differs from a real angle of 0.
    EXPECT_EQ(other.GetSlot(0).yaw, -1);
    EXPECT_EQ(other.GetSlot(1).pitch, -1);
    EXPECT_TRUE(other.IsActionDone());

    // Again: the old node goes first.
    EXPECT_EQ(other.Create(0, nullptr), 1);
    // Collision is reset while node 301 still exists, then the node is destroyed, and only then is
    // the new one made. The unit moves on to 302.
    EXPECT_EQ(TakeCalls(),
              (Calls{"ResetSceneNodeCollision(301, null, null)", "DestroySceneNode(301)",
                     "CreateAnimation(1)", "SetSceneNodePickFlags(302, 0)"}));
    // The old number must leave the map, or events for node 301 would still find this unit.
    EXPECT_EQ(SRepresentUnitMap::Find(301), nullptr);

    // A negative number from the facade means that no node was made. Create then returns 0 and the
    // unit counts as having no running action.
    graphic.NextAnimation = -1;
    EXPECT_EQ(other.Create(0, nullptr), 0);
    EXPECT_FALSE(other.IsValid());
    EXPECT_TRUE(other.IsActionDone());
}

TEST_F(SMeshUnitTest, ExportSetActionSendsTheRecordAndTheEndTrigger)
{
    unit.ExportSetAction("A");
    // A name alone plays on the whole body at rate 1, so both slots record it. Each play is
    // followed by the end trigger, which carries the node and the name back when the action ends.
    EXPECT_EQ(TakeCalls(), (Calls{"PlaySceneNodeAction(300, A, 1, 0, 2, 1, 0, 0.5, 0, 0, 0, 0, 0)",
                                  "SetTriggerProperty(300, 3, end, 300, A)"}));
    EXPECT_EQ(Slot(0), "A");
    EXPECT_EQ(Slot(1), "A");
    EXPECT_EQ(unit.GetSlot(0).loop, 1u);
    EXPECT_EQ(unit.GetCurrentAction(), "A");

    // The full form: option 0 plays inverted, the direction turns the action.
    unit.ExportSetAction("B", 1, 2, 0, 6, 0, 3, 0.5f, 900);
    // After the name come the loop flag 0, inverted 1, part 0, rate 0.5, a fixed 0.5 apart, and
    // value 6. Part 0 is sent, yet both slots take B, because the second argument 1 does not ask
    // for a part action as 2 does.
    EXPECT_EQ(TakeCalls(),
              (Calls{"PlaySceneNodeAction(300, B, 0, 1, 0, 0.5, 6, 0.5, 1, 3, 0, 900, 0)",
                     "SetTriggerProperty(300, 3, end, 300, B)"}));
    EXPECT_EQ(Slot(0), "B");
    EXPECT_EQ(Slot(1), "B");
    EXPECT_EQ(unit.GetSlot(1).value, 6u);
    EXPECT_EQ(unit.GetSlot(1).loop, 0u);
    EXPECT_FLOAT_EQ(unit.GetSlot(1).rate, 0.5f);
}

TEST_F(SMeshUnitTest, ExportSetActionRefusesWhatItCannotSend)
{
    unit.ExportSetAction("");
    unit.ExportSetAction(nullptr);
    // 64 characters leave no room for the terminating zero in a 64-byte name. The name is refused
    // whole, not cut, and the slots stay empty.
    unit.ExportSetAction(std::string(64, 'a').c_str());
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(unit.IsActionDone());

    // 63 characters is the longest name accepted; the two calls are the play and its end trigger.
    unit.ExportSetAction(std::string(63, 'a').c_str());
    EXPECT_EQ(TakeCalls().size(), 2u);
}

TEST_F(SMeshUnitTest, APartActionMixesWithTheOtherPartsAndGivesItBackAtItsEnd)
{
    unit.SetBodyRotation(0, 100, 200, 300); // slot 0's own angles
    unit.SetBodyRotation(1, 400, 500, 600); // slot 1's own angles
    unit.ExportSetAction("A");
    // A whole-body action overwrites slot 1's yaw of 400 with slot 0's 100, so that both halves
    // face the same way.
    EXPECT_EQ(unit.GetSlot(1).yaw, 100); // both take slot 0's angles
    // Changes slot 0 alone, which makes the two slots' yaws 7 and 100 and lets the checks below
    // tell them apart.
    unit.SetBodyRotation(0, 7, 8, 9);
    // The second argument 2 asks for a part action, here on part 0. Slot 1 keeps A, and because
    // the slots now differ the unit counts as mixing.
    unit.ExportSetAction("B", 2, 1, 0, 0, 1, 0, 1.0f, 0);
    EXPECT_EQ(Slot(0), "B");
    EXPECT_EQ(Slot(1), "A");
    EXPECT_TRUE(unit.IsCurActionMixing());
    EXPECT_EQ(unit.GetCurrentAction(), "B");
    // Part 2, the whole body, answers with slot 0's action, the same as GetCurrentAction. A part
    // beyond 2 gives null.
    EXPECT_STREQ(unit.GetActionPartName(2), "B");
    EXPECT_STREQ(unit.GetActionPartName(1), "A");
    EXPECT_EQ(unit.GetActionPartName(3), nullptr);

    // When B ends, slot 0 takes A over from slot 1, but only the action moves: slot 0 keeps its
    // yaw of 7 and does not take 100.
    graphic.EndAction(300, "B");
    EXPECT_EQ(Slot(0), "A");
    EXPECT_EQ(Slot(1), "A");
    EXPECT_EQ(unit.GetSlot(0).yaw, 7); // its own angles
    EXPECT_EQ(unit.GetSlot(1).yaw, 100);
    EXPECT_FALSE(unit.IsCurActionMixing());

    // A now fills both slots, so its end empties both. Rate and loop return to 1 and 0, while the
    // angles outlive the action.
    graphic.EndAction(300, "A");
    EXPECT_EQ(Slot(0), "");
    EXPECT_EQ(Slot(1), "");
    EXPECT_TRUE(unit.IsActionDone());
    EXPECT_FLOAT_EQ(unit.GetSlot(0).rate, 1.0f);
    EXPECT_EQ(unit.GetSlot(0).loop, 0u);
    EXPECT_EQ(unit.GetSlot(0).yaw, 7);
}

TEST_F(SMeshUnitTest, APartActionWithoutAnotherPartsActionTakesBothSlots)
{
    // Part 1 is asked for, but the slots are empty, so there is nothing to mix with and B is
    // recorded for the whole body.
    unit.ExportSetAction("B", 2, 1, 1, 0, 1, 0, 1.0f, 0);
    EXPECT_EQ(Slot(0), "B");
    EXPECT_EQ(Slot(1), "B");
    unit.ExportSetAction("C", 2, 1, 2, 0, 1, 0, 1.0f, 0); // the whole body
    EXPECT_EQ(Slot(0), "C");
    EXPECT_EQ(Slot(1), "C");
}

TEST_F(SMeshUnitTest, AnOverlayIsSentWithoutTakingASlot)
{
    unit.ExportSetAction("A");
    TakeCalls();
    // The second argument 3 plays an overlay. The play and its end trigger are sent, but A remains
    // the recorded action in both slots.
    unit.ExportSetAction("O", 3, 1, 0, 0, 1, 0, 1.0f, 0);
    EXPECT_EQ(TakeCalls().size(), 2u);
    EXPECT_EQ(Slot(0), "A");
    EXPECT_EQ(Slot(1), "A");
    EXPECT_EQ(unit.GetCurrentAction(), "A");
}

TEST_F(SMeshUnitTest, StopActionClearsTheSlotAndSendsTheValueItWasPlayedWith)
{
    unit.ExportSetAction("A", 0, 1, 2, 0, 1, 0, 1.0f, 0);
    // Leaves B with value 5 in slot 0 and A with value 0 in slot 1. The differing values show
    // which slot a stop call was built from.
    unit.ExportSetAction("B", 2, 1, 0, 5, 1, 0, 1.0f, 0);
    TakeCalls();
    // Stops A with its own value 0, and the freed slot 1 takes over B from slot 0.
    unit.StopSlotAction(1, 1); // the slots differ
    EXPECT_EQ(TakeCalls(), (Calls{"StopSceneNodeAction(300, A, 0)"}));
    EXPECT_EQ(Slot(0), "B");
    EXPECT_EQ(Slot(1), "B");

    unit.StopSlotAction(0, 1); // both slots hold B
    // Neither call sends anything: the first is limited by its last argument to slots that differ,
    // and slot 5 does not exist.
    unit.StopSlotAction(5, 0);
    EXPECT_TRUE(TakeCalls().empty());

    unit.StopAction("B");
    // The value 5 comes from the slot's record, since the caller gives only a name.
    EXPECT_EQ(TakeCalls(), (Calls{"StopSceneNodeAction(300, B, 5)"}));
    EXPECT_TRUE(unit.IsActionDone());
    unit.StopAction("X"); // in no slot: still stopped, with value 0
    EXPECT_EQ(TakeCalls(), (Calls{"StopSceneNodeAction(300, X, 0)"}));
    unit.StopAction("");
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SMeshUnitTest, SlotQueriesFollowTheRecordedActions)
{
    // True means that no slot records this name with this value, so empty slots answer true. With
    // A recorded at value 4, the pair (A, 4) answers false and (A, 0) answers true again.
    EXPECT_TRUE(unit.IsActionInSlot("A", 0));
    unit.ExportSetAction("A", 0, 1, 2, 4, 1, 0, 1.0f, 0);
    EXPECT_FALSE(unit.IsActionInSlot("A", 4));
    EXPECT_FALSE(unit.IsActionDone("A", 4));
    EXPECT_TRUE(unit.IsActionInSlot("A", 0));
    EXPECT_TRUE(unit.IsActionInSlot("", 4));
    EXPECT_TRUE(unit.IsActionPlayed("A"));
    EXPECT_FALSE(unit.IsActionPlayed("B"));
    EXPECT_FALSE(unit.IsActionPlayed(""));
    EXPECT_EQ(unit.IsActLooping("A"), 0u);
    unit.EnalbeActLoop("A", 1);
    // B is in no slot, so nothing is sent for it; the call list below holds A alone.
    unit.EnalbeActLoop("B", 1);
    EXPECT_EQ(unit.IsActLooping("A"), 1u);
    EXPECT_EQ(graphic.CallsOf("EnableSceneNodeActionLoop"),
              (Calls{"EnableSceneNodeActionLoop(300, A, 1)"}));

    // Without a facade the queries answer as if nothing were playing, although the slots still
    // hold A.
    SLogicEnv::Get().logicGraphic = nullptr;
    EXPECT_TRUE(unit.IsActionInSlot("A", 4));
    EXPECT_FALSE(unit.IsActionPlayed("A"));
}

TEST_F(SMeshUnitTest, BodyRotationsLimitThePitchSentAndRecordTheGivenAngles)
{
    // The call takes yaw, pitch, roll, but the sent triple and the expected slots are pitch, yaw,
    // roll. Pitch is held within 5461 of zero on a 65536 circle, and 65536 - 5461 = 60075 is the
    // lower limit. So 6000 is sent as 5461 and 40000 as 60075, and the side changes between 32767
    // and 32768. The slots keep the unlimited pitch. The mask decides which angles are recorded: 2
    // yaw, 5 pitch and roll, 7 all three; the sent triple is complete in each case.
    const struct
    {
        int32_t part, yaw, pitch, roll, mask;
        const char* sent;
        int32_t slot0[3]; // pitch, yaw, roll recorded
        int32_t slot1[3];
    } cases[] = {
        {2, 0, 6000, 0, 7, "{5461, 0, 0}, 2, 7", {6000, 0, 0}, {6000, 0, 0}},
        {2, 1, 40000, 2, 7, "{60075, 1, 2}, 2, 7", {40000, 1, 2}, {40000, 1, 2}},
        {2, 1, 5461, 2, 7, "{5461, 1, 2}, 2, 7", {5461, 1, 2}, {5461, 1, 2}},
        {2, 1, 60075, 2, 7, "{60075, 1, 2}, 2, 7", {60075, 1, 2}, {60075, 1, 2}},
        {2, 1, 32767, 2, 7, "{5461, 1, 2}, 2, 7", {32767, 1, 2}, {32767, 1, 2}},
        {2, 1, 32768, 2, 7, "{60075, 1, 2}, 2, 7", {32768, 1, 2}, {32768, 1, 2}},
        {1, 5, 6, 7, 7, "{6, 5, 7}, 1, 7", {-1, -1, -1}, {6, 5, 7}},
        {0, 5, 6, 7, 7, "{6, 5, 7}, 0, 7", {6, 5, 7}, {-1, -1, -1}},
        {2, 5, 6, 7, 2, "{6, 5, 7}, 2, 2", {-1, 5, -1}, {-1, 5, -1}},
        {2, 5, 6, 7, 5, "{6, 5, 7}, 2, 5", {6, -1, 7}, {6, -1, 7}},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(unit.Create(0, nullptr), 1); // slots back to unset angles
        TakeCalls();
        unit.SetBodyRotation(c.part, c.yaw, c.pitch, c.roll, c.mask);
        // Create gives a new node in each round, so the number is read from the unit instead of
        // being written into the table.
        const std::string node = std::to_string(unit.GetRepresentID());
        EXPECT_EQ(TakeCalls(), Calls{"SetSceneNodeActionRotation(" + node + ", " + c.sent + ")"})
            << c.sent;
        const SMeshUnit::SActionSlot& s0 = unit.GetSlot(0);
        const SMeshUnit::SActionSlot& s1 = unit.GetSlot(1);
        EXPECT_EQ((std::vector<int32_t>{s0.pitch, s0.yaw, s0.roll}),
                  (std::vector<int32_t>{c.slot0[0], c.slot0[1], c.slot0[2]}))
            << c.sent;
        EXPECT_EQ((std::vector<int32_t>{s1.pitch, s1.yaw, s1.roll}),
                  (std::vector<int32_t>{c.slot1[0], c.slot1[1], c.slot1[2]}))
            << c.sent;
    }
}

TEST_F(SMeshUnitTest, ChangingTheBodyRotationSendsOnlyAChange)
{
    unit.ChgBodyRotation(2, 10, 6000, 30);
    // Dropped because it equals the recorded angles. The comparison uses the given pitch 6000;
    // against the sent 5461 the same call would look like a change each time.
    unit.ChgBodyRotation(2, 10, 6000, 30);
    // Only the roll differs, which is enough to send again, this time with its own time of 50 and
    // mask 4 in place of the defaults 200 and 7.
    unit.ChgBodyRotation(2, 10, 6000, 31, 50, 4);
    EXPECT_EQ(TakeCalls(), (Calls{"ChangeSceneNodeActionRotation(300, {5461, 10, 30}, 200, 2, 7)",
                                  "ChangeSceneNodeActionRotation(300, {5461, 10, 31}, 50, 2, 4)"}));

    // Sets the angles and then forces the node, for part 1 alone. Slot 0 keeps its yaw of 10.
    unit.ForceBodyRotation(1, 1, 2, 3);
    EXPECT_EQ(TakeCalls(), (Calls{"SetSceneNodeActionRotation(300, {2, 1, 3}, 1, 7)",
                                  "ForceNodeRotation(300, 1, {2, 1, 3}, 200)"}));
    EXPECT_EQ(unit.GetSlotYaw(0), 10);
    EXPECT_EQ(unit.GetSlotYaw(1), 1);
    // For the whole body the yaw comes from slot 1 here, 1 and not 10. A part beyond 2 answers -1.
    EXPECT_EQ(unit.GetSlotYaw(2), 1);
    EXPECT_EQ(unit.GetSlotYaw(3), -1);
    // Slot 0 does have yaw 10, but slot 1 has 1, so the body as a whole does not face 10. After
    // SetRotation below both hold 4 and the answer for 4 is true.
    EXPECT_FALSE(unit.IsActionRestoreDir(10));

    // The unit's own rotations are the whole body's.
    unit.SetRotation(4, 5, 6);
    unit.ChgRotation(4, 5, 6);
    unit.ChgRotation(4, 5, 7);
    // The repeated (4, 5, 6) is dropped. ChgRotation sends 136 as its default time, unlike the 200
    // of ChgBodyRotation.
    EXPECT_EQ(TakeCalls(), (Calls{"SetSceneNodeActionRotation(300, {5, 4, 6}, 2, 7)",
                                  "ChangeSceneNodeActionRotation(300, {5, 4, 7}, 136, 2, 7)"}));
    EXPECT_TRUE(unit.IsActionRestoreDir(4));
    EXPECT_FALSE(unit.IsActionRestoreDir(5));
}

TEST_F(SMeshUnitTest, DettachFromRestoresTheBodyRotationOnlyWhenItChanged)
{
    unit.AttachTo("seat", 40, 1, nullptr);
    // Turns slot 0 only, while the unit is attached, so that the slots differ when it is detached.
    unit.SetBodyRotation(0, 1, 2, 3);
    TakeCalls();
    unit.DettachFrom();
    // Slot 1 still had its own angles: the whole body takes slot 0's.
    EXPECT_EQ(TakeCalls(), (Calls{"DetachSceneNodeFrom(40, 300, 0)",
                                  "ChangeSceneNodeActionRotation(300, {2, 1, 3}, 200, 2, 7)"}));
    // The unit is no longer attached, so a second call sends neither a detach nor a rotation.
    unit.DettachFrom();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SMeshUnitTest, TheDeltaRateScalesEveryRateSent)
{
    // Too close to the current factor of 1 to count as a change, so nothing is sent.
    unit.SetActionDeltaRate(1.002f);
    EXPECT_TRUE(TakeCalls().empty());

    unit.ExportSetAction("A", 0, 1, 2, 3, 1, 0, 1.0f, 0);
    TakeCalls();
    unit.SetActionDeltaRate(2.0f);
    // The factor goes in twice: the slot's rate becomes 1 x 2 = 2, and what is sent is that rate
    // times the factor, 2 x 2 = 4. The trailing 3 is the value A was played with.
    EXPECT_EQ(
        TakeCalls(),
        (Calls{"SetSceneNodeActionRate(300, A, 4, 3)", "SetSceneNodeActionRate(300, A, 4, 3)",
               "SetSceneNodeActionRate(300, A, 4, 3)", "SetSceneNodeKinematicsTimeK(300, 2)"}));
    EXPECT_FLOAT_EQ(unit.GetRateFactor(), 2.0f);
    EXPECT_FLOAT_EQ(unit.GetSlot(1).rate, 2.0f);

    // Compared with the recorded rate, which is 2 since the factor changed, so this is no change.
    unit.SetActionRate("A", 2.0f); // unchanged
    unit.SetActionRate("B", 3.0f); // in no slot
    EXPECT_TRUE(TakeCalls().empty());
    unit.SetActionRate("A", 0.5f);
    // 0.5 is recorded and 0.5 x 2 = 1 is sent.
    EXPECT_EQ(TakeCalls(), (Calls{"SetSceneNodeActionRate(300, A, 1, 3)",
                                  "SetSceneNodeActionRate(300, A, 1, 3)"}));

    unit.ExportSetAction("C", 0, 1, 2, 0, 1, 0, 1.5f, 0);
    // New actions are scaled as well: 1.5 x 2 = 3.
    EXPECT_EQ(graphic.CallsOf("PlaySceneNodeAction"),
              (Calls{"PlaySceneNodeAction(300, C, 0, 0, 2, 3, 0, 0.5, 0, 0, 0, 0, 0)"}));
}

TEST_F(SMeshUnitTest, MoveControlAndLogicCollisionSendOnlyChanges)
{
    // These two match the state a new unit starts in, so they send nothing.
    unit.EnableMoveRPCtrl(1);
    unit.SetLogicCollision(0, -1);
    EXPECT_TRUE(TakeCalls().empty());
    unit.EnableMoveRPCtrl(0);
    unit.EnableMoveRPCtrl(0);
    unit.EnableMoveRPCtrl(1);
    unit.SetLogicCollision(2, 3);
    unit.SetLogicCollision(2, 3);
    unit.SetCollisionFlag(6);
    // The flag is turned round on its way out: switching move control off sends
    // EnableUseInputSpeed 1, and switching it on sends 0. Repeated values are dropped.
    EXPECT_EQ(TakeCalls(),
              (Calls{"EnableUseInputSpeed(300, 1)", "EnableUseInputSpeed(300, 0)",
                     "SetSceneNodeLogicCollsion(300, 2, 3)", "SetSceneNodeCollisionFlag(300, 6)"}));
}

// Appends "type second value" to the list passed as user, so a test can see both how often it ran
// and with what.
uint32_t RecordDone(int32_t type, void* user, void* second, uint32_t value)
{
    auto* calls = static_cast<std::vector<std::string>*>(user);
    calls->push_back(std::to_string(type) + " " + (second ? "second" : "null") + " " +
                     std::to_string(value));
    return 1;
}

TEST_F(SMeshUnitTest, TheActionDoneNotificationRunsForItsActionOnly)
{
    std::vector<std::string> done;
    unit.SetActDoneCallback("A", &RecordDone, &done);
    unit.ExportSetAction("A");
    // The end names another action, so neither the notification nor the slots react.
    graphic.EndAction(300, "B");
    EXPECT_TRUE(done.empty());
    graphic.EndAction(300, "A");
    EXPECT_EQ(done, (std::vector<std::string>{"3 null 1"}));
    EXPECT_TRUE(unit.IsActionDone());

    // An end for a node whose unit is gone reaches nobody.
    ASSERT_EQ(unit.Create(0, nullptr), 1); // node 301; the notification is cleared
    unit.SetActDoneCallback("A", &RecordDone, &done);
    // Destroyed with a notification set. Ends for its last node 301 and for the earlier 300 must
    // both leave the count at 1.
    unit.Destory();
    graphic.EndAction(301, "A");
    graphic.EndAction(300, "A");
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(SMeshUnitTest, AnEndAfterTheUnitWasDestroyedTouchesNothing)
{
    std::vector<std::string> done;
    {
        // The inner scope ends the unit's life while its action is still playing and its
        // notification is still set. The later end for node 310 must not reach the destroyed
        // object.
        SMeshUnit gone;
        graphic.NextAnimation = 310;
        ASSERT_EQ(gone.Create(0, nullptr), 1);
        gone.SetActDoneCallback("A", &RecordDone, &done);
        gone.ExportSetAction("A");
    }
    graphic.EndAction(310, "A");
    EXPECT_TRUE(done.empty());
}

TEST_F(SMeshUnitTest, AttachedEffectsAreCarriedByTheNode)
{
    // The recorder numbers effects from 500, and that number is the handle for the later stop,
    // turn and seek calls.
    EXPECT_EQ(unit.PlayAttachedEF(4, "fx", 0, nullptr), 500u);
    SRepresentEFParam param;
    param.Offset = SPosParameter{1, 2, 3};
    param.OffSetX = TVK_EffectOffSetX_Left;
    param.OffSetY = 2;
    param.Scale = 80;
    EXPECT_EQ(unit.PlayAttachedEF(3, "fx", 1, &param), 501u);
    // Without parameters the offsets go out as 0 and the scale as 100. With them, the offset 1, 2,
    // 3 and the scale 80 take those places.
    EXPECT_EQ(TakeCalls(),
              (Calls{"PlayEffect(fx, 1, 0, 300, 4, 0, 0, 0, 0, 4294967295, 0, 0, 0, 100, 1, 1, 1, "
                     "0)",
                     "PlayEffect(fx, 1, 1, 300, 3, 1, 2, 3, 0, 4294967295, 0, 0, 0, 80, 1, 0, 2, "
                     "0)"}));
    EXPECT_EQ(unit.PlayAttachedEF(4, std::string(64, 'f').c_str(), 0, nullptr),
              SRepresentUnit::NO_NODE);

    // NO_NODE is what a failed play returns, so callers may pass it on; it is filtered out before
    // the facade.
    unit.StopAttachedEF(4, SRepresentUnit::NO_NODE);
    unit.ChgAttachedEFRot(SRepresentUnit::NO_NODE, 1, 2, 3, 100);
    EXPECT_TRUE(TakeCalls().empty());
    unit.StopAttachedEF(4, 500);
    unit.ChgAttachedEFRot(500, 1, 2, 3, 100);
    unit.SeekAttachedEF(500, 70);
    // The angles are reordered: 1, 2, 3 goes out as {2, 3, 1}.
    EXPECT_EQ(TakeCalls(),
              (Calls{"StopAttachedEffect(300, 500, 4)", "RotateSceneNode(500, {2, 3, 1}, 100)",
                     "SeekSceneNode(500, 70)"}));

    unit.Destory();
    TakeCalls();
    // Without a node there is nothing to carry an effect, and even the earlier handle 500 no
    // longer leads to a call.
    EXPECT_EQ(unit.PlayAttachedEF(4, "fx", 0, nullptr), SRepresentUnit::NO_NODE);
    unit.ChgAttachedEFRot(500, 1, 2, 3, 100);
    unit.StopAttachedEF(4, 500);
    unit.SeekAttachedEF(500, 70);
    EXPECT_TRUE(TakeCalls().empty());
}

// A callback whose address is what matters: the trigger test compares it with the one handed to
// the facade.
uint32_t IgnoreNotify(int32_t, uint32_t, const SRepresentTriggerRecord*)
{
    return 1;
}

TEST_F(SMeshUnitTest, TheActionTriggerTakesTheCurrentActionForAnEmptyName)
{
    unit.ExportSetAction("run");
    TakeCalls();
    // The null action name is replaced by the current action "run", while the null and empty texts
    // after it are sent as empty.
    unit.SetActionTrigger(&IgnoreNotify, 11, 22, -1, -1, 0, nullptr, "hit", nullptr, "");
    unit.SetActionTrigger(&IgnoreNotify, 1, 2, 3, 4, 5, "jump", "a", "b", "c");
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetTriggerProperty(300, 1, callback, 11, 22, run, -1, -1, 0, hit, , )",
                     "SetTriggerProperty(300, 1, callback, 1, 2, jump, 3, 4, 5, a, b, c)"}));
    EXPECT_EQ(graphic.NotifyCallback, &IgnoreNotify);
    // One text of 64 characters is enough to refuse the whole trigger, so no half-filled record is
    // sent.
    unit.SetActionTrigger(&IgnoreNotify, 1, 2, 3, 4, 5, "jump", std::string(64, 'h').c_str(),
                          nullptr, nullptr);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SMeshUnitTest, TheNodePointIsZeroUntilTheNodeIsKnown)
{
    // The answer is ready from the start, so the zero point below shows that the facade was not
    // asked at all.
    graphic.Answer[0] = 1, graphic.Answer[1] = 2, graphic.Answer[2] = 3;
    SPosParameter point = unit.QueryNodePoint(1);
    EXPECT_EQ(point.nY, 0);
    EXPECT_TRUE(TakeCalls().empty());
    // Tells the unit the address of its node. 0x90 is 144, the number that then appears in the
    // query.
    NodeEvent(0, 300, Address(0x90));
    point = unit.QueryNodePoint(1);
    EXPECT_EQ(point.nY, 2);
    EXPECT_EQ(TakeCalls(), (Calls{"QuerySceneNodePoint(144, 1)"}));
}

TEST_F(SMeshUnitTest, EachOperationSendsItsFacadeCall)
{
    SNodeMoveTypeDesc move;
    SCopyRecordName(move.ActionName, SNodeMoveTypeDesc::NAME_SIZE, "walk");
    move.Position = SPosParameter{1, 2, 3};
    move.Frame = 4;
    move.MoveType = TVK_SQUEMT_Freemove;
    SNodeActionLoop loop;
    SCopyRecordName(loop.ActionName, SNodeActionLoop::NAME_SIZE, "spin");
    loop.uLoopTriggerIdx = 3;
    // Gives the unit a current action, which the SeekCtrlAction row with an empty name picks up as
    // A.
    unit.ExportSetAction("A");
    TakeCalls();
    // Each row pairs an operation with exactly what it must send; an empty list means that it is
    // refused. Null, empty and 64-character names are refused where a name is required, but an
    // empty beat effect is passed on as null. For attached colours the top byte decides:
    // 0x00FFFFFF switches the colour off and 0x80FFFFFF sets it.
    const struct
    {
        std::function<void()> call;
        Calls sent;
    } cases[] = {
        {[&] { unit.ResetRes(2, "hero"); }, {"SetAnimationRes(300, hero)"}},
        {[&] { unit.ResetRes(2, nullptr); }, {}},
        {[&] { unit.ResetRes(2, std::string(64, 'r').c_str()); }, {}},
        {[&] { unit.ResetExtendH(12); }, {"SetSceneNodeOffsetHeight(300, 12)"}},
        {[&] { unit.SeekCtrlAction("", 100, 2, SPosParameter{}, 0, 5); },
         {"SeekControlAction(300, A, 100, 2, 5)"}},
        {[&] { unit.SeekCtrlAction("B", 1, 0, SPosParameter{}, 0, 0); },
         {"SeekControlAction(300, B, 1, 0, 0)"}},
        {[&] { unit.SetActionMoveType(move); },
         {"SetSceneNodeMoveType(300, walk, {1, 2, 3}, 4, 2)"}},
        {[&] { unit.EndActionLooping(loop); }, {"EndNodeActionLooping(300, spin, 3)"}},
        {[&] { unit.Attach("hat", "head"); }, {"SceneNodeAttach(300, hat, head)"}},
        {[&] { unit.Attach("hat", ""); }, {}},
        {[&] { unit.Attach(std::string(64, 'g').c_str(), "head"); }, {}},
        {[&] { unit.Dettach("hat"); }, {"SceneNodeDetach(300, hat)"}},
        {[&] { unit.Dettach(""); }, {}},
        {[&] { unit.CoverBeatEF("ouch"); }, {"SetBeatenEffectName(300, ouch)"}},
        {[&] { unit.CoverBeatEF(""); }, {"SetBeatenEffectName(300, null)"}},
        {[&] { unit.ResetAlpha(1, 0.5f); }, {"EnableSceneNodeVisibleAlpha(300, 1, 0.5)"}},
        {[&] { unit.EnableCommonTrigger("A", "t"); }, {"WakeUpSceneNodeTrigger(300, 0, t, A)"}},
        {[&] { unit.EnableCommonTrigger("A", "t", 0); }, {"SleepSceneNodeTrigger(300, 0, t, A)"}},
        {[&] { unit.EnableCallbackTrigger(); }, {"WakeUpSceneNodeTrigger(300, 1, null, null)"}},
        {[&] { unit.EnableCallbackTrigger(0); }, {"SleepSceneNodeTrigger(300, 1, null, null)"}},
        {[&] { unit.EnableCameraShake(0.75f); }, {"SetSceneNodeProperty(300, 6, 0, 0, 0, 0.75)"}},
        {[&] { unit.ShowHitEF("hit", 1, 2, 3, 4, 5, 6, 7); },
         {"PlayCallBackEffect(300, 1, 2, 3, 4, 5, 6, hit)"}},
        {[&] { unit.SeekActFrame("A", 2, 10, 20); }, {"SeekActionByFrame(300, A, 10, 2, 20)"}},
        {[&] { unit.SeekActFrame(std::string(64, 'a').c_str(), 2, 10, 20); }, {}},
        {[&] { unit.SetAttachColor("x", 0x00FFFFFFu); }, {"DisableAttachColor(300, x)"}},
        {[&] { unit.SetAttachColor("x", 0x80FFFFFFu); },
         {"SetAttachColorByValue(300, x, " + std::to_string(0x80FFFFFFu) + ")"}},
    };
    // The rows share one unit and run in order, so a row that changed the current action would
    // affect those after it.
    for (const auto& c : cases)
    {
        c.call();
        // front() needs a non-empty list, hence the separate text for rows that send nothing.
        EXPECT_EQ(TakeCalls(), c.sent) << (c.sent.empty() ? "(nothing)" : c.sent.front());
    }
}

TEST_F(SMeshUnitTest, WithoutANodeNothingIsSent)
{
    unit.ExportSetAction("A");
    // Destroying the unit while A plays empties the slots and returns the angles to -1.
    unit.Destory();
    TakeCalls();
    EXPECT_TRUE(unit.IsActionDone());
    EXPECT_EQ(Slot(0), "");
    EXPECT_EQ(unit.GetSlot(0).yaw, -1);
    unit.ExportSetAction("A");
    unit.ShowHitEF("hit", 1, 2, 3, 4, 5, 6, 7);
    unit.SeekActFrame("A", 2, 10, 20);
    unit.SetBodyRotation(2, 1, 2, 3);
    unit.ChgBodyRotation(2, 1, 2, 3);
    unit.EnableMoveRPCtrl(0);
    unit.SetActionDeltaRate(3.0f);
    unit.StopAction("A");
    unit.SetActionTrigger(&IgnoreNotify, 0, 0, 0, 0, 0, "A", nullptr, nullptr, nullptr);
    unit.DettachFrom();
    EXPECT_TRUE(TakeCalls().empty());
    // The refused calls leave no record either: the yaw is still unset after SetBodyRotation, and
    // the factor is still 1 although 3 was asked for. A later node therefore does not inherit
    // values that were never sent.
    EXPECT_EQ(unit.GetSlot(0).yaw, -1);
    EXPECT_FLOAT_EQ(unit.GetRateFactor(), 1.0f);
}
} // namespace
