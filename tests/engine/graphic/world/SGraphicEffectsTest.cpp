#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

// The facade's effect operations on recording nodes: free and bound effects, the per-frame limit,
// stopping and steering, the records of the threaded form and the effects' time dilations.
namespace
{
using TStrings = std::vector<std::string>;

// RecordCreated is a plain function with no object to write to, so the ids are kept here. They
// outlive a single test, which is why SetUp clears them.
std::vector<uint32_t> g_createdIds;

// The data of event 0 starts with the node's 32-bit id. Other events are skipped, so the list
// holds creations alone.
void RecordCreated(int32_t event, const void* data)
{
    if (event == 0)
        g_createdIds.push_back(*static_cast<const uint32_t*>(data));
}

// The descriptor starts zeroed and the copy stops one byte before the end of the name, so a long
// name is cut but still ends in a zero. A targetId of -1 means no target node, and a size of 100
// is the natural scale, since the scale factor is size / 100.
SPlayEffectDesc Desc(const char* name, int32_t mode)
{
    SPlayEffectDesc desc{};
    std::strncpy(desc.name, name, sizeof(desc.name) - 1);
    desc.mode = mode;
    desc.targetId = -1;
    desc.size = 100;
    return desc;
}

class SGraphicEffectsTest : public TWorldTest
{
protected:
    void SetUp() override
    {
        TWorldTest::SetUp();
        g_createdIds.clear();
        // A static of the fake scene that would otherwise carry a value set elsewhere over into
        // these tests.
        TFakeScene::s_refuse = 0;
    }

    void SetLimit(int32_t limit)
    {
        SEngineCapabilityTable& table = m_graphic->GetQualityTable();
        // The limit is read from the row of the current quality level, so that row has to be
        // changed; another level's row would have no effect here.
        table.MutableRow(table.GetCurrentLevel()).Value19 = limit;
    }
    // Null both when no node has the id and when the node is of another type, so a non-null result
    // also proves that an effect was made.
    TStandInEffect* Effect(int32_t id)
    {
        return dynamic_cast<TStandInEffect*>(m_graphic->FindNode(id));
    }
    TStandInSkeletalInstance* Skeletal(int32_t id)
    {
        return dynamic_cast<TStandInSkeletalInstance*>(m_graphic->FindNode(id));
    }
    // A skeletal instance to bind effects to; the events are dropped.
    int32_t MakeOwner()
    {
        const int32_t id = m_graphic->CreateAnimation(0);
        TGraphicEvents::Clear();
        return id;
    }
    // The recorded calls on the node of `id`, with "node " and the name taken off.
    static TStrings CallsOn(int32_t id, const TStrings& events)
    {
        const std::string name = " " + std::to_string(id);
        TStrings calls;
        for (const std::string& event : events)
        {
            // With id 5, "node SetPosition 5 1 2 3 1" is cut at " 5" and becomes "SetPosition 1 2
            // 3 1". The first five characters are the "node " prefix. An id that occurs again
            // among the arguments stays in the text.
            const size_t at = event.find(name);
            if (event.compare(0, 5, "node ") == 0 && at != std::string::npos)
                calls.push_back(event.substr(5, at - 5) + event.substr(at + name.size()));
        }
        return calls;
    }
};

// The empty name is refused on the calling side, before an id is handed out or a record is posted,
// so the check has to hold in the threaded form too.
TEST_F(SGraphicEffectsTest, AnEmptyNameReturnsMinusOneAndPostsNothing)
{
    InitQuietly(1);
    EXPECT_EQ(-1, m_graphic->PlayEffect(Desc("", 0), SCallbackPair{}));
    EXPECT_EQ(0u, RunNextPosted());
}

TEST_F(SGraphicEffectsTest, AFreeEffectThatDoesNotMoveIsPlacedAndPlaysInPlace)
{
    InitQuietly(0);
    OpenLoaded("a");
    SPlayEffectDesc desc = Desc("fire", 0);
    desc.flag = 1;
    desc.size = 250;
    desc.value = 0.5f;
    desc.positionA = {1, 2, 3};
    const int32_t id = m_graphic->PlayEffect(desc, SCallbackPair{7, 8});
    TStandInEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    // The size is passed on twice, as 250 and as the scale 250 / 100 = 2.5. The position stays in
    // logic coordinates, which fits the STATUS_LOGIC_POSITION checked below. With no target the
    // play mode is 1 and the play count takes the targetId of -1. A zero rotation gives a quarter
    // turn about the vertical axis.
    EXPECT_EQ(
        (TStrings{"effect SetEffectRes fire", "effect SetUpdateMark 1", "effect SetPlayMode 1",
                  "effect SetPlayCount -1", "effect SetStoredFloat 0.5", "effect SetSize 250",
                  "effect SetKind 1", "SetPosition 1 2 3 1", "SetScaleFactors 2.5",
                  "FreeClientRotBlend", "SetOrientation 0 0.707107 0 0.707107", "Update 0",
                  "effect ResetLocalTransform 1"}),
        CallsOn(id, TGraphicEvents::Take()));
    EXPECT_EQ(7u, effect->m_notifyCallback);
    EXPECT_EQ(8u, effect->m_notifyData);
    EXPECT_EQ(ISceneNode::STATUS_LOGIC_POSITION | ISceneNode::STATUS_CREATED_BY_FACADE,
              effect->m_status);
    EXPECT_NE(0, effect->m_eventFlags & ISceneNode::EVENT_REPORT_DESTRUCTION);
    EXPECT_EQ(m_graphic->GetMapSlot(m_graphic->GetCurrentSlot()).sceneManager, effect->m_scene);
}

TEST_F(SGraphicEffectsTest, AFreeEffectFlyingToANodeKeepsItsTargetInTheMoveRecord)
{
    InitQuietly(0);
    OpenLoaded("a");
    SPlayEffectDesc desc = Desc("arrow", 0);
    desc.moving = 1;
    desc.targetId = 9;
    desc.node = 77;
    desc.positionB = {1, 2, 3};
    desc.size = 50;
    const int32_t id = m_graphic->PlayEffect(desc, SCallbackPair{});
    TStandInEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    // Indexes 2 and 3 rely on the order shown in the previous test: resource, update mark, play
    // mode, play count. With a target node the mode is 2 and the play count carries the target's
    // id, 9.
    const TStrings calls = CallsOn(id, TGraphicEvents::Take());
    EXPECT_EQ("effect SetPlayMode 2", calls[2]);
    EXPECT_EQ("effect SetPlayCount 9", calls[3]);
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "SetScaleFactors 0.5"));
    EXPECT_EQ(1u, effect->m_autoMove.hasTargetNode);
    EXPECT_EQ(9, effect->m_autoMove.targetNodeId);
    EXPECT_EQ(77, effect->m_autoMove.linkedNodeId);
    // The navigation's world = (x + 10, z + 20, 30 - y).
    EXPECT_EQ(11.0f, effect->m_autoMove.target.x);
    EXPECT_EQ(23.0f, effect->m_autoMove.target.y);
    EXPECT_EQ(28.0f, effect->m_autoMove.target.z);

    // Moving without a target node flies to the point in play mode 1.
    desc.targetId = -1;
    const int32_t second = m_graphic->PlayEffect(desc, SCallbackPair{});
    EXPECT_EQ("effect SetPlayMode 1", CallsOn(second, TGraphicEvents::Take())[2]);
    EXPECT_EQ(0u, Effect(second)->m_autoMove.hasTargetNode);
}

// The comparison is strict: with a limit of 3 a counter of 3 still passes and 4 is refused.
// PlayEffect returns an id even for a refused effect, so a caller learns of the refusal by not
// finding the node. An absent map gives the same warning, there with a counter of 0.
TEST_F(SGraphicEffectsTest, TheLimitRefusesOnlyACounterAboveItAndAnAbsentMap)
{
    InitQuietly(0);
    const int32_t refusedWithoutMap = m_graphic->PlayEffect(Desc("fire", 0), SCallbackPair{});
    EXPECT_EQ(nullptr, m_graphic->FindNode(refusedWithoutMap));
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning Max Effect: 0"}), m_log.Take());

    OpenLoaded("a");
    SetLimit(3);
    m_graphic->SetEffectCount(3);
    EXPECT_NE(nullptr, Effect(m_graphic->PlayEffect(Desc("fire", 0), SCallbackPair{})));
    EXPECT_TRUE(m_log.Take().empty());
    m_graphic->SetEffectCount(4);
    const int32_t refused = m_graphic->PlayEffect(Desc("fire", 0), SCallbackPair{});
    EXPECT_EQ(nullptr, m_graphic->FindNode(refused));
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning Max Effect: 4"}), m_log.Take());
}

TEST_F(SGraphicEffectsTest, BoundEffectsTakeTheirAttachModeFromThePositionType)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t owner = MakeOwner();
    // The owner's scale is read when the effect is bound and arrives as the 1.5 of SetScale.
    Skeletal(owner)->m_instanceScale = 1.5f;
    struct Case
    {
        int32_t type;
        std::string attach;
    };
    // Position types 0 and 1 swap their numbers as attach modes, while 2 and 3 keep theirs. Types
    // 1 and 3 use the offset, turned from logic to world axes as (x, z, -y), so (4, 5, 6) becomes
    // (4, 6, -5). As an offset it does not get the map's origin added, unlike a position.
    const Case cases[] = {{0, "effect SetAttachMode 1 0 0 0 1"},
                          {1, "effect SetAttachMode 0 4 6 -5 1"},
                          {2, "effect SetAttachMode 2 0 0 0 1"},
                          {3, "effect SetAttachMode 3 4 6 -5 1"}};
    for (const Case& c : cases)
    {
        SPlayEffectDesc desc = Desc("aura", 1);
        desc.node = owner;
        desc.positionType = c.type;
        desc.positionA = {4, 5, 6};
        // Both numbers are stored one lower than given: 124 and 128 arrive as 123 and 127.
        desc.first = 124;
        desc.second = 128;
        const int32_t id = m_graphic->PlayEffect(desc, SCallbackPair{});
        ASSERT_NE(nullptr, Effect(id)) << c.type;
        const TStrings calls = CallsOn(id, TGraphicEvents::Take());
        EXPECT_EQ((TStrings{"effect SetEffectRes aura", "effect SetUpdateMark 0",
                            "effect SetStoredIntegers 123 127",
                            "effect SetOwnerId " + std::to_string(owner),
                            "effect SetFollowNodeId " + std::to_string(owner),
                            "AddFollowNode " + std::to_string(owner), "effect SetScale 0 1.5",
                            c.attach, "effect SetPlayMode 1", "effect SetPlayCount -1",
                            "effect SetStoredFloat 0", "effect SetSize 100",
                            "effect ResetLocalTransform 1", "effect SetKind 2", "Update 0"}),
                  calls)
            << c.type;
    }
}

// Storing one less than INT32_MIN has to wrap to 2147483647, printed as 2.14748e+09. Signed
// overflow is undefined in C++, so the subtraction must not be done as plain signed arithmetic.
// The 0 beside it becomes -1.
TEST_F(SGraphicEffectsTest, StoredIntegersWrapAtTheBottomOfTheRange)
{
    InitQuietly(0);
    OpenLoaded("a");
    SPlayEffectDesc desc = Desc("aura", 1);
    desc.node = MakeOwner();
    desc.first = INT32_MIN;
    desc.second = 0;
    const int32_t id = m_graphic->PlayEffect(desc, SCallbackPair{});
    const TStrings calls = CallsOn(id, TGraphicEvents::Take());
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "effect SetStoredIntegers 2.14748e+09 -1"));
}

TEST_F(SGraphicEffectsTest, ASizeOfMinusOneIsTheBoundNodesBoxExtent)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t owner = MakeOwner();
    struct Case
    {
        SBox box;
        float size;
    };
    // The size is the length of the box's diagonal: sqrt(9 + 16 + 144) = 13. The box's state comes
    // before its corners, so an empty box gives 0 although its corners are apart, and an infinite
    // one gives a fixed extent of about 173205 although its corners coincide.
    const Case cases[] = {
        {{{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 12.0f}, SBox::FINITE}, 13.0f},
        {{{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 12.0f}, SBox::EMPTY}, 0.0f},
        {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::INFINITE}, std::sqrt(3.0f) * 100000.0f},
    };
    for (const Case& c : cases)
    {
        Skeletal(owner)->m_box = c.box;
        SPlayEffectDesc desc = Desc("aura", 1);
        desc.node = owner;
        // The field is unsigned, so minus one is written as 0xFFFFFFFF.
        desc.size = 0xFFFFFFFFu;
        const int32_t id = m_graphic->PlayEffect(desc, SCallbackPair{});
        const TStrings calls = CallsOn(id, TGraphicEvents::Take());
        char expected[64];
        std::snprintf(expected, sizeof(expected), "effect SetSize %g", c.size);
        EXPECT_EQ(1u, std::count(calls.begin(), calls.end(), expected)) << c.box.state;
    }
}

// For an attached effect PlayEffect returns the CRC-32 of the name's four characters instead of a
// node id, and the owner's instance plays the effect itself. The key names the effect within its
// owner, so stopping it needs both. It may be negative as an int32_t, while the recorded text
// shows it unsigned, hence the cast.
TEST_F(SGraphicEffectsTest, AnAttachedEffectIsTheInstancesOwnAndStopsByTheNamesKey)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t owner = MakeOwner();
    SPlayEffectDesc desc = Desc("halo", 1);
    desc.node = owner;
    desc.positionType = SPlayEffectDesc::POS_ATTACHED;
    desc.flag = 5;
    const int32_t key = m_graphic->PlayEffect(desc, SCallbackPair{});
    EXPECT_EQ(static_cast<int32_t>(SToCrc32("halo", 4)), key);
    const std::string name = std::to_string(owner);
    EXPECT_EQ((TStrings{"skeletal PlayAttachedEffect " + name + " halo 5"}),
              TGraphicEvents::Take());

    // With 4 as the last argument the number in the middle is a name's key. With 0, as in the
    // fading test further down, it is the id of an effect node.
    m_graphic->StopAttachedEffect(owner, key, 4);
    EXPECT_EQ((TStrings{"skeletal StopAttachedEffect " + name + " " +
                        std::to_string(static_cast<uint32_t>(key))}),
              TGraphicEvents::Take());
    // An absent owner stops nothing.
    m_graphic->StopAttachedEffect(owner + 1000, key, 4);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

// A bound effect needs an existing owner, and mode 2 without a node is no free effect either. In
// both cases the returned id leads to no node, and the empty event record shows that nothing was
// begun and then abandoned.
TEST_F(SGraphicEffectsTest, BoundToAnAbsentNodeOrAFreeEffectOfAnotherModeMakesNothing)
{
    InitQuietly(0);
    OpenLoaded("a");
    SPlayEffectDesc bound = Desc("aura", 1);
    bound.node = 4242;
    EXPECT_EQ(nullptr, m_graphic->FindNode(m_graphic->PlayEffect(bound, SCallbackPair{})));
    EXPECT_EQ(nullptr,
              m_graphic->FindNode(m_graphic->PlayEffect(Desc("aura", 2), SCallbackPair{})));
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicEffectsTest, StopAttachedEffectFadesALongFadeAndRemovesAShortOneAtOnce)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t owner = MakeOwner();
    const int32_t slow = m_graphic->PlayEffect(Desc("slow", 0), SCallbackPair{});
    const int32_t quick = m_graphic->PlayEffect(Desc("quick", 0), SCallbackPair{});
    // The fade time decides how the effect ends: 0.5 s leads to Stop with the node staying in the
    // map, 0 takes the node out of the scene within the call.
    Effect(slow)->m_fadeTime = 0.5f;
    Effect(quick)->m_fadeTime = 0.0f;
    m_graphic->SetNodeEventCallBackFun(&RecordCreated);
    // One frame lets what the two creations left pending run, and the clears after it leave just
    // the events of the stops to be compared.
    m_graphic->Frame();
    g_createdIds.clear();
    TGraphicEvents::Clear();

    m_graphic->StopAttachedEffect(owner, slow, 0);
    EXPECT_EQ((TStrings{"effect Stop"}), CallsOn(slow, TGraphicEvents::Take()));
    EXPECT_NE(nullptr, m_graphic->FindNode(slow));

    m_graphic->StopAttachedEffect(owner, quick, 0);
    EXPECT_EQ(nullptr, m_graphic->FindNode(quick));
    EXPECT_EQ((TStrings{"scene RemoveSceneNode " + std::to_string(quick)}), TGraphicEvents::Take());
}

// The effect is also the view's focus. The controller is told to drop it before the effect is
// stopped, so the camera does not go on following a node that is on its way out. The node itself
// can still be found, as it has yet to fade.
TEST_F(SGraphicEffectsTest, StopPlayEffectFadesTheEffectAndClearsTheFocus)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t id = m_graphic->PlayEffect(Desc("fire", 0), SCallbackPair{});
    m_graphic->SetViewFocus(id);
    TGraphicEvents::Clear();
    m_graphic->StopPlayEffect(id);
    const TStrings events = TGraphicEvents::Take();
    EXPECT_EQ((TStrings{"controller SetFocusNode none", "node effect Stop " + std::to_string(id)}),
              events);
    EXPECT_NE(nullptr, m_graphic->FindNode(id));
}

TEST_F(SGraphicEffectsTest, ProgressBeatenNameAndCallBackEffectReachTheirNode)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t id = m_graphic->PlayEffect(Desc("fire", 0), SCallbackPair{});
    TGraphicEvents::Clear();
    m_graphic->ChangeEffectProgress(id, 3, 0.25f);
    EXPECT_EQ(IEffect::STATE_EXTERNAL_PROGRESS, Effect(id)->m_state);
    m_graphic->SetBeatenEffectName(id, "hit");
    // An empty name is passed on as none, which clears the name set just before.
    m_graphic->SetBeatenEffectName(id, "");
    // The record begins with the node's id, copied bytewise because a byte array need not be
    // aligned for an integer. Bytes 4 and 88 lie just after the id and in the last four bytes, so
    // both ends of the 92 bytes are seen to arrive. An id of -1 reaches no node.
    uint8_t record[92] = {};
    std::memcpy(record, &id, sizeof(id));
    record[4] = 6;
    record[88] = 9;
    m_graphic->PlayCallBackEffect(record);
    const int32_t none = -1;
    std::memcpy(record, &none, sizeof(none));
    m_graphic->PlayCallBackEffect(record);
    EXPECT_EQ(
        (TStrings{"effect SetProgress 3 0.25", "SetBeatenEffectName hit",
                  "SetBeatenEffectName none", "PlayCallBackEffect " + std::to_string(id) + " 6 9"}),
        CallsOn(id, TGraphicEvents::Take()));
}

TEST_F(SGraphicEffectsTest, ThreadedTheRecordsHaveTheirSizesAndTheCreationIsReported)
{
    InitQuietly(1);
    OpenLoaded("a");
    m_graphic->SetNodeEventCallBackFun(&RecordCreated);
    // The id is returned before the node exists; running the record creates it. The creation is
    // then held back until ProcessCallbacks, so the list is still empty in between.
    const int32_t id = m_graphic->PlayEffect(Desc("fire", 0), SCallbackPair{});
    EXPECT_EQ(184u, RunNextPosted());
    ASSERT_NE(nullptr, Effect(id));
    EXPECT_TRUE(g_createdIds.empty());
    m_graphic->ProcessCallbacks();
    EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(id)}), g_createdIds);

    m_graphic->StopPlayEffect(id);
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->StopAttachedEffect(1, id, 0);
    EXPECT_EQ(32u, RunNextPosted());
    uint8_t record[92] = {};
    m_graphic->PlayCallBackEffect(record);
    EXPECT_EQ(112u, RunNextPosted());
    m_graphic->ChangeEffectProgress(id, 1, 0.5f);
    EXPECT_EQ(32u, RunNextPosted());
    m_graphic->SetBeatenEffectName(id, "hit");
    EXPECT_EQ(88u, RunNextPosted());
    // A second name makes the record 64 bytes longer: 152 against 88 for the records with one
    // name.
    m_graphic->SetAttachColorByName(id, "a", "b");
    EXPECT_EQ(152u, RunNextPosted());
    m_graphic->SetAttachColorByValue(id, "a", 0xFF00FF00u);
    EXPECT_EQ(88u, RunNextPosted());
    m_graphic->DisableAttachColor(id, "a");
    EXPECT_EQ(88u, RunNextPosted());
    // Without a name the attach-colour records are not sent.
    m_graphic->SetAttachColorByName(id, "a", "");
    m_graphic->SetAttachColorByValue(id, nullptr, 1);
    m_graphic->DisableAttachColor(id, "");
    // Covers an empty colour name, a null attach name and an empty attach name in one check: none
    // of the three calls above may leave a record behind.
    EXPECT_EQ(0u, RunNextPosted());
}

// In the threaded form these three calls post records; in the unthreaded form they return without
// touching a node.
TEST_F(SGraphicEffectsTest, UnthreadedTheAttachColourOperationsDoNothing)
{
    InitQuietly(0);
    m_graphic->SetAttachColorByName(1, "a", "b");
    m_graphic->SetAttachColorByValue(1, "a", 2);
    m_graphic->DisableAttachColor(1, "a");
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicEffectsTest, TheSixthEffectDilationIsDropped)
{
    InitQuietly(0);
    // The list is emptied first so that the five additions fill it exactly.
    m_graphic->GetTimeDilations().clear();
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(1, m_graphic->AddEffectTimeDilation(1.0f + static_cast<float>(i), 0.5f));
    // The sixth is refused with 0 and does not push out an earlier one: the last entry is still
    // the fifth, with duration 1 + 4 = 5 and factor 0.5, not 9 and 0.25. A new entry starts with
    // no time elapsed.
    EXPECT_EQ(0, m_graphic->AddEffectTimeDilation(9.0f, 0.25f));
    ASSERT_EQ(5u, m_graphic->GetTimeDilations().size());
    const STimeDilation& last = m_graphic->GetTimeDilations().back();
    EXPECT_EQ(0.0f, last.elapsed);
    EXPECT_EQ(5.0f, last.duration);
    EXPECT_EQ(0.5f, last.factor);
}
} // namespace
