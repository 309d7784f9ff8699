/*
 * Checks how the graphic facade turns movement requests, given in logic coordinates and
 * milliseconds, into blend values on a node, in world units and seconds. Tests that start with
 * InitQuietly(0) see a call take effect at once, so they read the fake node's fields or the
 * recorded event strings straight after it. Tests that start with InitQuietly(1) see the call
 * become a posted record, which RunNextPosted takes and runs. Moves that convert a position
 * through the navigation need OpenLoaded first, and some tests call the facade before and after it
 * to show both outcomes. The event list, the log and the random source are shared state: events
 * are cleared or taken before a check, and the random source is put back at teardown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/graphic/world/TWorldFixture.h"

// The facade's movement operations on recording nodes: straight moves with the obstacle check,
// the described moves, added movements, move types, forced rotations and the collision records.
namespace
{
using TStrings = std::vector<std::string>;

// The scripted random draws of move type 3, in the order asked.
std::vector<int> g_draws;
// Counts the draws made so far. It is both the read position in the script and the number a test
// compares, so a test that uses the script sets it to zero first.
size_t g_drawn = 0;
int ScriptedRandom()
{
    // The script wraps round when it runs out, so an extra draw gives a repeated value and shows
    // only in the counter. The list must not be empty, since the index is taken modulo its size.
    return g_draws[g_drawn++ % g_draws.size()];
}
// A draw r as rand() would give it: r x 2^31.
int Draw(double r)
{
    // r has to stay below 1: Draw(0.5) is 1073741824, while 1.0 would give 2147483648, one more
    // than a 32-bit int holds.
    return static_cast<int>(r * 2147483648.0);
}

// Adds to the world fixture the lookups and descriptor values that the movement tests share.
class SGraphicNodeMovesTest : public TWorldTest
{
protected:
    void TearDown() override
    {
        // The random source is set on the class, not on one graphic, so it would outlast this test
        // and feed the scripted draws to later ones.
        SGraphic::SetRandomSource(nullptr);
        TWorldTest::TearDown();
    }

    // Looks up the current slot on each call, so it follows a map opened in the middle of a test.
    // The result is null while the slot has no navigation, so call OpenLoaded before using it.
    TFakeNavigation* Navigation()
    {
        return dynamic_cast<TFakeNavigation*>(
            m_graphic->GetMapSlot(m_graphic->GetCurrentSlot()).navigation);
    }
    TStandInSkeletalInstance* Skeletal(int32_t id)
    {
        return dynamic_cast<TStandInSkeletalInstance*>(m_graphic->FindNode(id));
    }
    static SNodeMoveDesc0 Desc0(int32_t targetId, int32_t code, int32_t timed)
    {
        SNodeMoveDesc0 desc{};
        desc.targetId = targetId;
        desc.targetPointCode = code;
        desc.target = {100, 200, 300};
        // Time and speed are both filled in whatever this flag says, so a test can tell which one
        // was used: timed gives 1500 ms as 1.5 s, untimed gives 250 as 2.5 and leaves the time at
        // 0.
        desc.timed = timed;
        desc.time = 1500;
        desc.speed = 250;
        desc.value = 9;
        return desc;
    }
    // The four curve points' values in order (x, y, z of control0, then control1 ...).
    static float CurveFloat(const SAutoMoveBlend& blend, size_t index)
    {
        // The index runs from 0 to 11: the quotient by 3 picks the point and the remainder the
        // axis, so index 7 is control2.y. An index of 12 would read past the array.
        const SVector3* points[4] = {&blend.control0, &blend.control1, &blend.control2,
                                     &blend.control3};
        const SVector3& point = *points[index / 3];
        return index % 3 == 0 ? point.x : (index % 3 == 1 ? point.y : point.z);
    }
};

TEST_F(SGraphicNodeMovesTest, AStraightMoveSetsTheBlendFromTheTime)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    node->m_logic[0] = 100.0f;
    // The target equals the logic position, so no blend is made and the node is only told to drop
    // its logic move blend.
    m_graphic->MoveSceneNode(3, SPosParameter{100, 0, 0}, 1000);
    EXPECT_EQ(nullptr, node->m_moveBlend);
    EXPECT_EQ((TStrings{"DisableClientLogicMoveBlend n"}), Events("node "));

    // The distance is measured from the logic position: 600 - 100 = 500 units in 1 s gives a
    // velocity of 500.
    m_graphic->MoveSceneNode(3, SPosParameter{600, 0, 0}, 1000);
    ASSERT_NE(nullptr, node->m_moveBlend);
    EXPECT_FLOAT_EQ(500.0f, node->m_moveBlend->velocity.x);
    EXPECT_EQ(0.0f, node->m_moveBlend->velocity.y);
    EXPECT_FLOAT_EQ(1.0f, node->m_moveBlend->duration);
    EXPECT_STREQ("", node->m_moveBlend->actionName);

    // A time of 0 counts as one millisecond.
    m_graphic->MoveSceneNode(3, SPosParameter{101, 0, 0}, 0);
    // One unit, from 100 to 101, in 0.001 s is 1000 per second.
    EXPECT_FLOAT_EQ(1000.0f, node->m_moveBlend->velocity.x);
    EXPECT_FLOAT_EQ(0.001f, node->m_moveBlend->duration);
    // A negative time is raised to the same one millisecond.
    m_graphic->MoveSceneNode(3, SPosParameter{101, 0, 0}, -20);
    EXPECT_FLOAT_EQ(0.001f, node->m_moveBlend->duration);

    // A node with a parent is left alone. The events of the earlier moves are cleared first, so
    // the empty list speaks for this call only.
    node->m_parent = 1;
    TGraphicEvents::Clear();
    m_graphic->MoveSceneNode(3, SPosParameter{1, 0, 0}, 1000);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicNodeMovesTest, ABlockedMoveKeepsItsSpeedAndEndsSooner)
{
    InitQuietly(0);
    OpenLoaded("a");
    TFakeNode* node = AddNode(3, "n");
    Navigation()->m_blocks = 1;
    // The hit point is in logic units. The speed comes from the full way, 500 units in 1 s, and
    // the shortened way of 250 units at that speed takes 0.5 s.
    Navigation()->m_hit[0] = 250.0f;
    m_graphic->MoveSceneNode(3, SPosParameter{500, 0, 0}, 1000);
    // The obstacle check gets the logic start and the logic target, without conversion to world
    // coordinates.
    EXPECT_EQ((TStrings{"0 0 0 500 0 0"}), Events("navigation CheckMoveF "));
    ASSERT_NE(nullptr, node->m_moveBlend);
    EXPECT_FLOAT_EQ(500.0f, node->m_moveBlend->velocity.x);
    EXPECT_FLOAT_EQ(0.5f, node->m_moveBlend->duration);
    // Stopped where it stands: the move still takes a millisecond, not a division by zero.
    Navigation()->m_hit[0] = 0.0f;
    m_graphic->MoveSceneNode(3, SPosParameter{500, 0, 0}, 1000);
    EXPECT_EQ(0.0f, node->m_moveBlend->velocity.x);
    EXPECT_FLOAT_EQ(0.001f, node->m_moveBlend->duration);
}

TEST_F(SGraphicNodeMovesTest, AMovingActionSetsTheSpeedUnlessTheInputSpeedIsAsked)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* node = Skeletal(id);
    SGraphicObject* mesh =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
    node->SetAnimationRes(mesh);
    mesh->Release();
    node->m_movingAction = "run";
    node->m_actionRate = -2.0f; // not positive: rate 1
    node->m_instanceScale = 2.0f;
    node->m_moveType = 1; // a ground move skips the obstacle check
    // The fake is set to block, so a check made by mistake would both shorten the move and leave a
    // navigation event.
    Navigation()->m_blocks = 1;
    // Drops the events of creating the instance and opening the map, so that only the move's own
    // remain.
    TGraphicEvents::Clear();
    m_graphic->MoveSceneNode(id, SPosParameter{0, 760, 0}, 1000);
    EXPECT_TRUE(Events("navigation ").empty());
    ASSERT_NE(nullptr, node->m_moveBlend);
    // 400 x 0.95 x 2 = 760 per second.
    EXPECT_FLOAT_EQ(760.0f, node->m_moveBlend->velocity.y);
    // The duration follows from the action's speed: 760 units at 760 per second take 1 s.
    EXPECT_FLOAT_EQ(1.0f, node->m_moveBlend->duration);
    EXPECT_EQ(1.0f, node->m_moveBlend->rate);
    EXPECT_STREQ("run", node->m_moveBlend->actionName);

    m_graphic->EnableUseInputSpeed(id, 1);
    EXPECT_NE(0, node->m_eventFlags & ISceneNode::EVENT_USE_INPUT_SPEED);
    m_graphic->MoveSceneNode(id, SPosParameter{0, 760, 0}, 2000);
    // With the input speed asked for, the time passed in decides again: 760 units in 2 s is 380
    // per second. No action name is stored with the blend.
    EXPECT_FLOAT_EQ(380.0f, node->m_moveBlend->velocity.y);
    EXPECT_STREQ("", node->m_moveBlend->actionName);
    m_graphic->EnableUseInputSpeed(id, 0);
    EXPECT_EQ(0, node->m_eventFlags & ISceneNode::EVENT_USE_INPUT_SPEED);
}

TEST_F(SGraphicNodeMovesTest, TypeZeroToAPositionNeedsTheNavigation)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    // A stale mode is planted so that the check for 0 shows the failed move clears it instead of
    // leaving the old value.
    node->m_autoMove.mode = 77;
    // A target id of -1 means a move to the position in the descriptor, not to another node.
    const SNodeMoveDesc0 desc = Desc0(-1, 0, 1);
    m_graphic->MoveSceneNodeByDesc(3, 0, &desc);
    EXPECT_EQ((TStrings{"Tolvek Graphic  Move SceneNode Failure , Navmesh is null"}), m_log.Take());
    EXPECT_EQ(0u, node->m_autoMove.active);
    EXPECT_EQ(0u, node->m_autoMove.mode);

    OpenLoaded("a");
    node->m_world = {1.0f, 2.0f, 3.0f};
    m_graphic->MoveSceneNodeByDesc(3, 0, &desc);
    const SAutoMoveBlend& blend = node->m_autoMove;
    EXPECT_EQ(0u, blend.hasTargetNode);
    EXPECT_EQ(-1, blend.targetNodeId);
    // (x + 10, z + 20, 30 - y)
    EXPECT_EQ(110.0f, blend.target.x);
    EXPECT_EQ(320.0f, blend.target.y);
    EXPECT_EQ(-170.0f, blend.target.z);
    EXPECT_FLOAT_EQ(1.5f, blend.time);
    EXPECT_EQ(9u, blend.reserved0);
    // Type 0 starts from the node's world position, taken as it is. Type 1 starts from the
    // converted logic position instead.
    EXPECT_EQ(1.0f, blend.startPoint.x);
    EXPECT_EQ(1u, blend.active);
    EXPECT_EQ(2u, blend.mode);

    // At a speed: the direction from the node, and the speed in world units.
    const SNodeMoveDesc0 bySpeed = Desc0(-1, 0, 0);
    // The node is placed with the x and z of the converted target (110, 320, -170), so the way
    // runs along y only.
    node->m_world = {110.0f, 20.0f, -170.0f};
    m_graphic->MoveSceneNodeByDesc(3, 0, &bySpeed);
    EXPECT_FLOAT_EQ(2.5f, node->m_autoMove.speed);
    EXPECT_EQ(0.0f, node->m_autoMove.time);
    // In an untimed move the target field holds a unit direction, not a place: the way (0, 300, 0)
    // becomes (0, 1, 0).
    EXPECT_FLOAT_EQ(1.0f, node->m_autoMove.target.y);
}

TEST_F(SGraphicNodeMovesTest, TypeZeroToANodeTurnsTheTargetPointCode)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    // Codes 0 and 2 change places, 1 stays, and the out-of-range 5 passes through unchanged.
    const std::pair<int32_t, uint32_t> codes[] = {{2, 0}, {1, 1}, {0, 2}, {5, 5}};
    for (const auto& code : codes)
    {
        const SNodeMoveDesc0 desc = Desc0(8, code.first, 1);
        m_graphic->MoveSceneNodeByDesc(3, 0, &desc);
        EXPECT_EQ(code.second, node->m_autoMove.targetPointCode) << code.first;
        EXPECT_EQ(1u, node->m_autoMove.hasTargetNode);
        EXPECT_EQ(8, node->m_autoMove.targetNodeId);
        EXPECT_EQ(2u, node->m_autoMove.mode);
    }
    // No map is open here, yet nothing is logged: a move to a node does not need the navigation,
    // unlike a move to a position.
    EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(SGraphicNodeMovesTest, TypeOneStartsFromTheLogicPositionWithItsValue)
{
    InitQuietly(0);
    OpenLoaded("a");
    TFakeNode* node = AddNode(3, "n");
    node->m_logic[0] = 1.0f;
    node->m_logic[1] = 2.0f;
    node->m_logic[2] = 3.0f;
    SNodeMoveDesc1 desc{};
    desc.base = Desc0(-1, 0, 1);
    desc.extra = 42;
    m_graphic->MoveSceneNodeByDesc(3, 1, &desc);
    const SAutoMoveBlend& blend = node->m_autoMove;
    // Logic (1, 2, 3) becomes (1 + 10, 3 + 20, 30 - 2) = (11, 23, 28).
    EXPECT_EQ(11.0f, blend.startPoint.x);
    EXPECT_EQ(23.0f, blend.startPoint.y);
    EXPECT_EQ(28.0f, blend.startPoint.z);
    EXPECT_EQ(42.0f, blend.arc);
    EXPECT_EQ(3u, blend.mode);
    EXPECT_EQ(1u, blend.active);
}

TEST_F(SGraphicNodeMovesTest, TypeTwoPlacesTheControlPoints)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    SNodeMoveDesc2 desc{};
    desc.points[0] = {1, 2, 3};
    desc.points[1] = {4, 5, 6};
    desc.points[2] = {7, 8, 9};
    m_graphic->MoveSceneNodeByDesc(3, 2, &desc);
    // The wording differs in case from the type 0 message, and the comparison is exact.
    EXPECT_EQ((TStrings{"Tolvek Graphic  Move SceneNode Failure , Navmesh Is Null"}), m_log.Take());
    EXPECT_EQ(0u, node->m_autoMove.mode);

    OpenLoaded("a");
    node->m_world = {-1.0f, -2.0f, -3.0f};
    m_graphic->MoveSceneNodeByDesc(3, 2, &desc);
    const SAutoMoveBlend& blend = node->m_autoMove;
    // The three points are converted like positions, so {4, 5, 6} becomes (14, 26, 25). The fourth
    // point is the node's world position, unconverted.
    const float expected[] = {11, 23, 28, 14, 26, 25, 17, 29, 22, -1, -2, -3};
    for (size_t index = 0; index < 12; ++index)
        EXPECT_EQ(expected[index], CurveFloat(blend, index)) << index;
    EXPECT_EQ(0u, blend.hasTargetNode);
    // The descriptor is given no time; the blend gets a fixed 0.05 s.
    EXPECT_FLOAT_EQ(0.05f, blend.time);
    EXPECT_EQ(5u, blend.mode);
    EXPECT_EQ(1u, blend.active);
}

TEST_F(SGraphicNodeMovesTest, TypeThreeDrawsEightTimesInOrder)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    node->m_logic[0] = 5000.0f;
    node->m_logic[1] = 7000.0f;
    node->m_logic[2] = 9000.0f;
    // A non-zero speed is planted so that the later check can see it being cleared.
    node->m_autoMove.speed = 3.0f;
    // Offsets of zero (0.5 on the spread axes); r3 = 0.5 and r7 = 0.25 scale the way.
    g_draws = {Draw(0.5), Draw(0.5), Draw(0.5),  Draw(0.5),
               Draw(0.5), Draw(0.5), Draw(0.25), Draw(0.5)};
    g_drawn = 0;
    SGraphic::SetRandomSource(&ScriptedRandom);
    SNodeMoveDesc3 desc{};
    desc.screenX = 32;
    desc.screenY = 24;
    desc.time = 750;
    desc.screenHeight = 48;
    desc.value = 6;
    // A value wider than 32 bits shows that the callback reaches the node uncut.
    desc.callback = 0x1122334455667788ull;
    desc.userData = 0x99;
    m_graphic->MoveSceneNodeByDesc(3, 3, &desc);
    // The count has to be checked because the script wraps: a ninth draw would quietly reuse the
    // first value.
    EXPECT_EQ(8u, g_drawn);
    const SAutoMoveBlend& blend = node->m_autoMove;
    EXPECT_EQ(0.0f, blend.speed); // cleared, not replaced
    EXPECT_EQ(32.0f, blend.target.x);
    EXPECT_EQ(24.0f, blend.target.y);
    EXPECT_FLOAT_EQ(0.75f, blend.time);
    EXPECT_EQ(6u, blend.mode);
    EXPECT_EQ(6u, blend.reserved0);
    EXPECT_EQ(1u, blend.active);
    EXPECT_EQ(0x1122334455667788ull, node->m_notifyCallback);
    EXPECT_EQ(0x99u, node->m_notifyData);
    // With no map open, the logic x arrives without the navigation's offset of 10.
    EXPECT_EQ(5000.0f, blend.startPoint.x);
    // first = -D (3 r3 + 2) = -3.5 D, second = D (r7 + 2) = 2.25 D.
    for (size_t axis = 0; axis < 3; ++axis)
    {
        const float first = CurveFloat(blend, axis);
        const float second = CurveFloat(blend, 9 + axis);
        // Guards the division below, and shows that the points really were spread on this axis.
        ASSERT_NE(0.0f, second) << axis;
        // D is not known to the test, so the ratio of control0 to control3 is compared, which
        // cancels it. Draws count from 1: r3 = 0.5 gives 3 x 0.5 + 2 = 3.5, and r7 = 0.25 gives
        // 2.25.
        EXPECT_NEAR(-3.5f / 2.25f, first / second, 1e-4f) << axis;
    }
}

TEST_F(SGraphicNodeMovesTest, NothingIsPostedForAnUnknownTypeOrNoDescriptor)
{
    InitQuietly(1);
    const SNodeMoveDesc0 desc = Desc0(-1, 0, 1);
    m_graphic->MoveSceneNodeByDesc(3, 4, &desc);
    m_graphic->MoveSceneNodeByDesc(3, -1, &desc);
    m_graphic->MoveSceneNodeByDesc(3, 0, nullptr);
    const int32_t zero[3] = {0, 0, 0};
    m_graphic->AddMovement(3, zero, 100);
    m_graphic->AddMovement(3, nullptr, 100);
    // The calls are refused before anything is queued: a type outside 0 to 3, a null descriptor,
    // and an offset that is zero or null. A return of 0 means the queue was empty.
    EXPECT_EQ(0u, RunNextPosted());
}

TEST_F(SGraphicNodeMovesTest, AddedMovementsAndForcedPositions)
{
    InitQuietly(0);
    AddNode(3, "n");
    const int32_t offset[3] = {1, 2, 3};
    m_graphic->AddMovement(3, offset, 1500);
    SNodeMoveTypeDesc desc{};
    // The rest of the name stays filled with letters after the copy below, so a reader that
    // ignored the terminator would show them in the event.
    std::memset(desc.ActionName, 'a', sizeof(desc.ActionName));
    desc.Position = {4, 5, 6};
    desc.Frame = 7;
    desc.MoveType = 1;
    std::strcpy(desc.ActionName, "walk");
    m_graphic->ForceNodePosition(3, desc);
    // Not skeletal: no move type.
    m_graphic->SetSceneNodeMoveType(3, desc);
    uint8_t collision[84] = {};
    // Only the first and last bytes are marked; seeing both in the event shows that the record
    // arrives at its full 84 bytes.
    collision[0] = 5;
    collision[83] = 6;
    m_graphic->SetSceneNodeCollisionState(3, collision);
    // The added offset is turned but not shifted, since it is a direction: (1, 2, 3) becomes (1,
    // 3, -2), without the 10, 20 and 30 of a position. The forced position is handed on in logic
    // units.
    EXPECT_EQ((TStrings{"AddMovement n 1 3 -2 1.5", "SetMoveDesc n walk 4 5 6 7",
                        "SetCollisionState n 5 6"}),
              Events("node "));
}

TEST_F(SGraphicNodeMovesTest, TheMoveTypeOfASkeletalInstance)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    const std::string name = std::to_string(id);
    TGraphicEvents::Clear();
    SNodeMoveTypeDesc desc{};
    std::memset(desc.ActionName, 'a', sizeof(desc.ActionName)); // not terminated
    desc.Position = {4, 5, 6};
    desc.Frame = 7;
    desc.MoveType = 1;
    // Move type 1 also hands the node the position and action of the descriptor, while type 2
    // below only sets the type.
    m_graphic->SetSceneNodeMoveType(id, desc);
    desc.MoveType = 2;
    m_graphic->SetSceneNodeMoveType(id, desc);
    // The name without a terminator is cut to 63 characters before it reaches the node.
    EXPECT_EQ((TStrings{"skeletal SetMoveType " + name + " 1",
                        "node SetMoveDesc " + name + " " + std::string(63, 'a') + " 4 5 6 7",
                        "skeletal SetMoveType " + name + " 2"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicNodeMovesTest, ForcedRotationByChannel)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* node = Skeletal(id);
    node->m_rotationResult = 1;
    const std::string name = std::to_string(id);
    TGraphicEvents::Clear();
    const SRotParameter rotation{0, 0, 0};
    m_graphic->ForceNodeRotation(id, 1, rotation, 500);
    m_graphic->ForceNodeRotation(id, 0, rotation, 500);
    node->m_channelResult = 0;
    m_graphic->ForceNodeRotation(id, 3, rotation, 500);
    // A logic rotation of zero arrives as 1.5708, a quarter turn. Only the event of channel 1
    // carries the time, 500 ms as 0.5 s.
    EXPECT_EQ((TStrings{"skeletal Rotate " + name + " 1.5708 0 0 0.5",
                        "skeletal SetChannelRotation " + name + " 0 7 1.5708 0",
                        "skeletal SetChannelRotation " + name + " 3 7 1.5708 0",
                        "skeletal SetActionRotation " + name + " 3 7 1.5708 0"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicNodeMovesTest, TheCollisionRecordsArePostedOnlyThreaded)
{
    // Without the threaded mode these three calls leave no event at all; the table in the next
    // test gives the sizes they post when threaded.
    InitQuietly(0);
    const uint8_t record[64] = {};
    m_graphic->ResetSceneNodeCollision(1, 2, 3);
    m_graphic->SetSceneNodeLogicCollsion(1, 2, 3);
    m_graphic->SetSceneNodeCollisionFlag(1, record);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicNodeMovesTest, ThreadedRecordSizes)
{
    InitQuietly(1);
    // Lambdas without captures turn into plain function pointers, so each case may use only the
    // graphic it is passed.
    const std::pair<void (*)(SGraphic*), uint32_t> cases[] = {
        {[](SGraphic* g) { g->MoveSceneNode(1, SPosParameter{}, 5); }, 40},
        {[](SGraphic* g) { g->EnableUseInputSpeed(1, 1); }, 24},
        {[](SGraphic* g)
         {
             // The descriptor is gone before the posted record is run, so the record has to carry
             // the values itself and not point at them.
             const SNodeMoveDesc0 d{};
             g->MoveSceneNodeByDesc(1, 0, &d);
         },
         56},
        {[](SGraphic* g)
         {
             const SNodeMoveDesc1 d{};
             g->MoveSceneNodeByDesc(1, 1, &d);
         },
         64},
        {[](SGraphic* g)
         {
             const SNodeMoveDesc2 d{};
             g->MoveSceneNodeByDesc(1, 2, &d);
         },
         64},
        {[](SGraphic* g)
         {
             const SNodeMoveDesc3 d{};
             g->MoveSceneNodeByDesc(1, 3, &d);
         },
         64},
        {[](SGraphic* g)
         {
             // One component must be non-zero, because a zero offset posts nothing.
             const int32_t offset[3] = {1, 0, 0};
             g->AddMovement(1, offset, 5);
         },
         40},
        {[](SGraphic* g) { g->ForceNodePosition(1, SNodeMoveTypeDesc{}); }, 104},
        {[](SGraphic* g) { g->SetSceneNodeMoveType(1, SNodeMoveTypeDesc{}); }, 104},
        {[](SGraphic* g) { g->ForceNodeRotation(1, 1, SRotParameter{}, 5); }, 40},
        {[](SGraphic* g)
         {
             const uint8_t record[84] = {};
             g->SetSceneNodeCollisionState(1, record);
         },
         104},
        {[](SGraphic* g) { g->ResetSceneNodeCollision(1, 2, 3); }, 40},
        {[](SGraphic* g) { g->SetSceneNodeLogicCollsion(1, 2, 3); }, 32},
        {[](SGraphic* g)
         {
             const uint8_t record[64] = {};
             g->SetSceneNodeCollisionFlag(1, record);
         },
         88},
    };
    for (const auto& c : cases)
    {
        c.first(m_graphic);
        EXPECT_EQ(c.second, RunNextPosted());
        // The second call must find the queue empty, which shows that each operation posts exactly
        // one record and leaves none for the next case.
        EXPECT_EQ(0u, RunNextPosted());
    }
}
} // namespace
