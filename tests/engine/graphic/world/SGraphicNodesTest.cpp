#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphic/world/SLogicAngles.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

// The facade's scene-node operations on recording nodes: creation and destruction, transform,
// visibility and properties, time and the direct queries.
namespace
{
using TStrings = std::vector<std::string>;

// What the node-event callback saw: event, id and (event 0) node.
struct NodeEventSeen
{
    int32_t event;
    uint32_t id;
    // Stays null for events other than 0, because only event 0 has a pointer read from its data.
    const void* node;
};
// Global because the callback is a plain function without a context argument; SetUp empties it so
// that one test's events do not count in the next.
std::vector<NodeEventSeen> g_nodeEvents;

// Reads the callback's raw bytes by position: a 32-bit id at byte 0 and, for event 0, the node
// pointer at byte 8. A change to the layout of the event data has to be repeated here, as no
// shared type ties the two together.
void RecordNodeEvent(int32_t event, const void* data)
{
    const uint32_t id = *static_cast<const uint32_t*>(data);
    const void* node = nullptr;
    // The pointer may be read for creation only; for a destruction event the test relies on
    // nothing beyond the id.
    if (event == 0)
        node = *reinterpret_cast<const void* const*>(static_cast<const uint8_t*>(data) + 8);
    g_nodeEvents.push_back({event, id, node});
}

// Adds to the world fixture a clean event list, a scene that accepts nodes again, and helpers that
// fetch or plant nodes of a given kind.
class SGraphicNodesTest : public TWorldTest
{
protected:
    void SetUp() override
    {
        TWorldTest::SetUp();
        g_nodeEvents.clear();
        // The refusal switch is static and so outlives a test; it is reset here and again in
        // TearDown, so a test that sets it and stops at a failed ASSERT cannot affect later ones.
        TFakeScene::s_refuse = 0;
    }
    void TearDown() override
    {
        TFakeScene::s_refuse = 0;
        TWorldTest::TearDown();
    }

    // A skeletal instance made through CreateAnimation (unthreaded).
    TStandInSkeletalInstance* Skeletal(int32_t id)
    {
        // Gives null both for an id the map does not hold and for a node of another kind, so
        // callers that are unsure assert on the result before using it.
        return dynamic_cast<TStandInSkeletalInstance*>(m_graphic->FindNode(id));
    }
    // An effect node in the node map.
    TStandInEffect* AddEffect(uint32_t id)
    {
        TStandInEffect* effect =
            dynamic_cast<TStandInEffect*>(SCRuntime::CreateObjectByName("SEffect"));
        effect->SetNodeId(id);
        // Puts the effect straight into the map, bypassing the facade's creation path, so it has
        // an id but has not been added to a scene.
        m_graphic->GetNodeMap()[id] = effect;
        // Drops what making the effect has logged, so the caller's comparison starts from an empty
        // log.
        TGraphicEvents::Clear();
        return effect;
    }
};

TEST_F(SGraphicNodesTest, CreateAnimationMakesAFacadeNodeInTheLoadedMap)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* node = Skeletal(id);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(static_cast<uint32_t>(id), node->GetObjectId());
    // An exact comparison, not a mask: a further status bit set at creation would fail here.
    EXPECT_EQ(ISceneNode::STATUS_LOGIC_POSITION | ISceneNode::STATUS_CREATED_BY_FACADE,
              node->m_status);
    // The argument 0 asks for no node events, so the flag that reports destruction must stay
    // clear; the tests that pass 1 expect it set.
    EXPECT_EQ(0, node->m_eventFlags & ISceneNode::EVENT_REPORT_DESTRUCTION);
    const std::string name = std::to_string(id);
    EXPECT_EQ((TStrings{"create SSkeletalInstance", "scene AddSceneNode " + name,
                        "node NotifyMoved " + name}),
              TGraphicEvents::Take());
    // A second call must give a different id while the first node is still alive.
    EXPECT_NE(m_graphic->CreateAnimation(0), id);
}

TEST_F(SGraphicNodesTest, WithoutALoadedMapTheNodeWaitsOutsideAnyScene)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    ASSERT_NE(nullptr, Skeletal(id));
    // Creation succeeds without a map: the node can be found by id, but it has no scene and
    // neither the add nor the move notice is logged.
    EXPECT_EQ(nullptr, Skeletal(id)->m_scene);
    EXPECT_EQ((TStrings{"create SSkeletalInstance"}), TGraphicEvents::Take());
}

TEST_F(SGraphicNodesTest, ASceneRefusingTheNodeLogsAndReleasesIt)
{
    InitQuietly(0);
    OpenLoaded("a");
    TFakeScene::s_refuse = 1;
    // An id comes back even though the scene refuses the node, so a caller learns of the failure
    // only by looking the id up or from the log.
    const int32_t id = m_graphic->CreateAnimation(1);
    EXPECT_EQ(nullptr, m_graphic->FindNode(id));
    EXPECT_EQ((TStrings{"Tolvek Graphic Error : _CreateSceneNode, Add Scene Node Failure:  "}),
              m_log.Take());
    // Reporting was requested with the argument 1, yet a refused node must not leave a creation
    // event waiting. Setting the callback and running a frame would deliver such an event if one
    // had been queued.
    m_graphic->SetNodeEventCallBackFun(&RecordNodeEvent);
    m_graphic->Frame();
    EXPECT_TRUE(g_nodeEvents.empty());
}

TEST_F(SGraphicNodesTest, UnthreadedAReportedNodeReachesTheCallbackAtTheFrame)
{
    InitQuietly(0);
    m_graphic->SetNodeEventCallBackFun(&RecordNodeEvent);
    const int32_t id = m_graphic->CreateAnimation(1);
    // Creation does not call back from inside CreateAnimation; the event waits for the next Frame,
    // by which time the caller already holds the id.
    EXPECT_TRUE(g_nodeEvents.empty());
    EXPECT_NE(0, Skeletal(id)->m_eventFlags & ISceneNode::EVENT_REPORT_DESTRUCTION);
    m_graphic->Frame();
    ASSERT_EQ(1u, g_nodeEvents.size());
    EXPECT_EQ(0, g_nodeEvents[0].event);
    EXPECT_EQ(static_cast<uint32_t>(id), g_nodeEvents[0].id);
    EXPECT_EQ(static_cast<const void*>(m_graphic->FindNode(id)), g_nodeEvents[0].node);
    // Destruction is reported at once.
    m_graphic->DestroySceneNode(id);
    ASSERT_EQ(2u, g_nodeEvents.size());
    EXPECT_EQ(1, g_nodeEvents[1].event);
    EXPECT_EQ(static_cast<uint32_t>(id), g_nodeEvents[1].id);
}

TEST_F(SGraphicNodesTest, ThreadedTheReportsTravelOnTheCallbackRing)
{
    InitQuietly(1);
    m_graphic->SetNodeEventCallBackFun(&RecordNodeEvent);
    const int32_t id = m_graphic->CreateAnimation(1);
    const SPosParameter position{10, 20, 30};
    m_graphic->SetSceneNodePos(id, position);
    // Records run in the order they were posted: first the 24-byte creation, then the 32-byte
    // position. The position finds its node only because the creation ran before it.
    EXPECT_EQ(24u, RunNextPosted());
    EXPECT_EQ(32u, RunNextPosted());
    EXPECT_EQ((TStrings{"10 20 30 1"}), Events("node SetPosition " + std::to_string(id) + " "));
    // Running the records creates the node but does not call the logic side; the event stays on
    // the ring until ProcessCallbacks takes it off.
    EXPECT_TRUE(g_nodeEvents.empty());
    m_graphic->ProcessCallbacks();
    ASSERT_EQ(1u, g_nodeEvents.size());
    EXPECT_EQ(0, g_nodeEvents[0].event);
    EXPECT_EQ(static_cast<const void*>(m_graphic->FindNode(id)), g_nodeEvents[0].node);
    m_graphic->DestroySceneNode(id);
    // Destruction takes the same two steps when threaded: the record must run first, and only then
    // does ProcessCallbacks have an event to deliver.
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->ProcessCallbacks();
    ASSERT_EQ(2u, g_nodeEvents.size());
    EXPECT_EQ(1, g_nodeEvents[1].event);
    EXPECT_EQ(static_cast<uint32_t>(id), g_nodeEvents[1].id);
}

TEST_F(SGraphicNodesTest, DestroyingTheFocusNodeClearsBothFocuses)
{
    InitQuietly(0);
    OpenLoaded("a");
    AddNode(7, "hero");
    m_graphic->SetViewFocus(7);
    // Removes the events of setting the focus, so the controller event seen next comes from the
    // destruction.
    TGraphicEvents::Clear();
    m_graphic->DestroySceneNode(7);
    EXPECT_EQ((TStrings{"SetFocusNode none"}), Events("controller "));
    // Focusing an id that is gone does not fail; the controller is again told to follow no node.
    m_graphic->SetViewFocus(7);
    EXPECT_EQ((TStrings{"SetFocusNode none"}), Events("controller "));
    // Destroying the same id a second time does nothing: no event at all is logged.
    m_graphic->DestroySceneNode(7);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicNodesTest, ANodeFadingOutStaysUntilItsFadeEnds)
{
    InitQuietly(0);
    OpenLoaded("a");
    m_graphic->SetNodeEventCallBackFun(&RecordNodeEvent);
    const int32_t id = m_graphic->CreateAnimation(1);
    TStandInSkeletalInstance* node = Skeletal(id);
    // Hides the node with a fade and a time of 0, which selects the default rate of 0.8 per second
    // and starts from full value 1.
    m_graphic->SetSceneNodeVisible(id, 0, 1, 0);
    EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_OUT, node->m_fade.flags);
    EXPECT_FLOAT_EQ(0.8f, node->m_fade.rate);
    EXPECT_EQ(1.0f, node->m_fade.value);
    node->m_fadeEndsAfter = 2;
    TGraphicEvents::Clear();
    // Destroying a node that is fading out reports the destruction at once but keeps the object:
    // it leaves the node map, enters the dying map and is marked to go when the fade ends. Its
    // kinematics are set to zero as well.
    m_graphic->DestroySceneNode(id);
    ASSERT_EQ(1u, g_nodeEvents.size());
    EXPECT_EQ(1, g_nodeEvents[0].event);
    EXPECT_EQ(nullptr, m_graphic->FindNode(id));
    ASSERT_EQ(1u, m_graphic->GetDyingNodeMap().count(static_cast<uint32_t>(id)));
    EXPECT_NE(0, node->m_fade.flags & SNodeFade::DESTROY_WHEN_FADED);
    const std::string name = std::to_string(id);
    EXPECT_EQ((TStrings{"node SetKinematics " + name + " 0 0 0 0 0 0"}), TGraphicEvents::Take());
    // Still drawn and still answering while it fades.
    EXPECT_EQ(0, m_graphic->GetSceneNodePos(node).nX);
    m_graphic->UpdateDyingNodes(0.25f);
    EXPECT_EQ(1u, m_graphic->GetDyingNodeMap().size());
    // The second update ends the fade, and only then is the node taken out of the scene and the
    // dying map.
    m_graphic->UpdateDyingNodes(0.25f);
    EXPECT_TRUE(m_graphic->GetDyingNodeMap().empty());
    EXPECT_EQ(
        (TStrings{"node UpdateVisibleAlpha " + name + " 0.25",
                  "node UpdateVisibleAlpha " + name + " 0.25", "scene RemoveSceneNode " + name}),
        TGraphicEvents::Take());
}

TEST_F(SGraphicNodesTest, DestructionFollowsTheReferenceCount)
{
    InitQuietly(0);
    OpenLoaded("a");
    // The map's reference and the scene's.
    const int32_t shared = m_graphic->CreateAnimation(0);
    TGraphicEvents::Clear();
    // With two references held, destruction logs the scene's removal and no warning.
    m_graphic->DestroySceneNode(shared);
    EXPECT_EQ((TStrings{"scene RemoveSceneNode " + std::to_string(shared)}),
              TGraphicEvents::Take());

    // One reference while in a scene, with a mesh: a warning, and the scene's removal only.
    const int32_t lonely = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* node = Skeletal(lonely);
    SGraphicObject* mesh =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
    mesh->SetName("hero_mesh");
    node->SetAnimationRes(mesh);
    // Gives back the test's own reference to the mesh once the node has been handed it.
    mesh->Release();
    node->Release(); // a reference lost elsewhere: only the scene's is left
    TGraphicEvents::Clear();
    m_graphic->DestroySceneNode(lonely);
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning Mesh hero_mesh Ref Error!"}), m_log.Take());
    EXPECT_EQ((TStrings{"scene RemoveSceneNode " + std::to_string(lonely)}),
              TGraphicEvents::Take());

    // Outside any scene: the map's reference goes.
    AddNode(9, "loose");
    m_graphic->DestroySceneNode(9);
    EXPECT_EQ((TStrings{"node destroyed loose"}), TGraphicEvents::Take());
}

// Runs one node through a table of starting fades and requests. A time in milliseconds becomes a
// rate of 1000 / time: 500 gives 2, 250 gives 4 and 100 gives 10. A time of 0 or less gives the
// default 0.8.
TEST_F(SGraphicNodesTest, VisibilityAndFades)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    struct Case
    {
        uint8_t flagsBefore;
        int32_t visible, fade, time;
        uint8_t flagsAfter;
        float value, rate;
        uint8_t status;
    };
    const uint8_t in = SNodeFade::FADING | SNodeFade::FADING_IN;
    const uint8_t out = SNodeFade::FADING | SNodeFade::FADING_OUT;
    // A fade that starts, or turns round, does not continue from the present value: fading in
    // starts at 0 and fading out at 1, whatever the 0.5 set before. The visible status follows the
    // request immediately, even while the fade is still running.
    const Case cases[] = {
        {0, 0, 1, 0, out, 1.0f, 0.8f, 0},     // fade-out at the default rate
        {0, 1, 1, 500, in, 0.0f, 2.0f, 1},    // fade-in over half a second
        {in, 1, 1, 100, in, 0.5f, 9.0f, 1},   // already fading in: nothing more
        {out, 0, 1, 100, out, 0.5f, 9.0f, 0}, // already fading out: nothing more
        {in, 0, 1, 250, out, 1.0f, 4.0f, 0},  // turns round
        {out, 1, 0, 100, 0, 0.0f, 10.0f, 1},  // without fading: the fade stops
        {in, 1, 0, 100, in, 0.5f, 10.0f, 1},  // shown while fading in: left alone
        {0, 0, 1, -500, out, 1.0f, 0.8f, 0},  // a negative time counts as 0
    };
    for (const Case& c : cases)
    {
        node->m_fade.flags = c.flagsBefore;
        // The values 0.5 and 9 are marks that no new fade would produce, so finding them
        // afterwards proves that the call left the running fade alone.
        node->m_fade.value = 0.5f;
        node->m_fade.rate = 9.0f;
        node->m_status = 0;
        m_graphic->SetSceneNodeVisible(3, c.visible, c.fade, c.time);
        EXPECT_EQ(c.flagsAfter, node->m_fade.flags) << c.time;
        EXPECT_EQ(c.value, node->m_fade.value) << c.time;
        EXPECT_FLOAT_EQ(c.rate, node->m_fade.rate) << c.time;
        EXPECT_EQ(c.status, node->m_status) << c.time;
    }
}

TEST_F(SGraphicNodesTest, PropertyTypesReachTheirTargets)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* node = Skeletal(id);
    TGraphicEvents::Clear();
    const int32_t shadow = 2;
    m_graphic->SetSceneNodeProperty(id, 2, &shadow);
    EXPECT_EQ(2, node->m_shadowMode);
    // Type 3 takes a mode and a time in milliseconds: mode 1 fades in, 2 fades out and 0 stops.
    // Here 1000 ms gives a rate of 1.
    const int32_t fadeIn[2] = {1, 1000};
    m_graphic->SetSceneNodeProperty(id, 3, fadeIn);
    EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_IN, node->m_fade.flags);
    EXPECT_EQ(ISceneNode::STATUS_VISIBLE, node->m_status & ISceneNode::STATUS_VISIBLE);
    EXPECT_FLOAT_EQ(1.0f, node->m_fade.rate);
    const int32_t fadeOut[2] = {2, 0};
    node->m_status = 0;
    m_graphic->SetSceneNodeProperty(id, 3, fadeOut);
    EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_OUT, node->m_fade.flags);
    EXPECT_EQ(0, node->m_status & ISceneNode::STATUS_VISIBLE);
    // Mode 0 clears the fade flags altogether, whichever direction was running.
    const int32_t stop[2] = {0, 0};
    m_graphic->SetSceneNodeProperty(id, 3, stop);
    EXPECT_EQ(0, node->m_fade.flags);
    const int32_t attached = 77;
    m_graphic->SetSceneNodeProperty(id, 4, &attached);
    const int32_t shake = 5;
    m_graphic->SetSceneNodeProperty(id, 6, &shake);
    EXPECT_EQ(5, node->m_cameraShake);
    // The first number only switches the flag: 3 is logged as 1. The second number is what the
    // node stores.
    const int32_t seven[2] = {3, 44};
    m_graphic->SetSceneNodeProperty(id, 7, seven);
    EXPECT_NE(0u, node->m_flags & ISkeletalInstance::FLAG_PROPERTY7);
    EXPECT_EQ(44, node->m_property7);
    const std::string name = std::to_string(id);
    EXPECT_EQ(
        (TStrings{"skeletal SetAttachedProperty " + name + " 77", "skeletal SetFlagBits 524288 1"}),
        TGraphicEvents::Take());
}

TEST_F(SGraphicNodesTest, PropertyTypesOutsideTwoToSevenAreNotPosted)
{
    InitQuietly(1);
    const int32_t value[3] = {1, 1, 1};
    // The type is checked on the calling side, before a record is made, and so is the null data
    // below. That is why one look at an empty queue after the loop is enough.
    for (int32_t type : {0, 1, 8, -1})
        m_graphic->SetSceneNodeProperty(5, type, value);
    m_graphic->SetSceneNodeProperty(5, 4, nullptr);
    EXPECT_EQ(0u, RunNextPosted());
}

// Checks the 0.3 s blend behind property type 5. Switching on from state 0 starts at 0 and from
// state 3 switching off starts at 1, while turning round in state 1 or 2 keeps the current value.
// The change is the distance left, and the rate is that change divided by 0.3.
TEST_F(SGraphicNodesTest, PropertyFiveBlendsInAndOut)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    // A reference into the node, so the loop can set up and read the blend in place while the node
    // lives.
    SSkeletalPropertyBlend& blend = Skeletal(id)->m_propertyBlend;
    struct Case
    {
        uint32_t stateBefore;
        float currentBefore;
        int32_t on;
        uint32_t stateAfter;
        float current, change, rate;
        int32_t active;
    };
    // Turning on at 0.25 while blending out leaves 0.75 to go, and 0.75 / 0.3 = 2.5. Turning off
    // at 0.6 while blending in gives -0.6 / 0.3 = -2. The last four rows ask for the direction
    // already taken, so the marks of 9 and the current value must survive and the blend must not
    // become active.
    const Case cases[] = {
        {0, 0.7f, 1, 1, 0.0f, 1.0f, 3.3333333f, 1}, {3, 0.4f, 0, 2, 1.0f, -1.0f, -3.3333333f, 1},
        {2, 0.25f, 1, 1, 0.25f, 0.75f, 2.5f, 1},    {1, 0.6f, 0, 2, 0.6f, -0.6f, -2.0f, 1},
        {1, 0.5f, 1, 1, 0.5f, 9.0f, 9.0f, 0},       {3, 0.5f, 1, 3, 0.5f, 9.0f, 9.0f, 0},
        {0, 0.5f, 0, 0, 0.5f, 9.0f, 9.0f, 0},       {2, 0.5f, 0, 2, 0.5f, 9.0f, 9.0f, 0},
    };
    int32_t value = 100;
    for (const Case& c : cases)
    {
        blend = SSkeletalPropertyBlend();
        blend.state = c.stateBefore;
        blend.current = c.currentBefore;
        blend.change = 9.0f;
        blend.rate = 9.0f;
        blend.elapsed = 0.5f;
        const int32_t record[2] = {c.on, ++value};
        m_graphic->SetSceneNodeProperty(id, 5, record);
        // The value is stored in each case, even where the blend itself is left untouched;
        // counting it up per case keeps an old value from passing.
        EXPECT_EQ(value, blend.value);
        EXPECT_EQ(c.stateAfter, blend.state) << c.stateBefore << " " << c.on;
        EXPECT_FLOAT_EQ(c.current, blend.current) << c.stateBefore << " " << c.on;
        EXPECT_FLOAT_EQ(c.change, blend.change) << c.stateBefore << " " << c.on;
        EXPECT_NEAR(c.rate, blend.rate, 1e-5f) << c.stateBefore << " " << c.on;
        EXPECT_EQ(c.active, blend.active);
        if (c.active != 0)
        {
            // The length and elapsed time are set only when a blend starts, so they are checked
            // only for the active rows.
            EXPECT_EQ(0.3, blend.length);
            EXPECT_EQ(0.0f, blend.elapsed);
        }
    }
}

TEST_F(SGraphicNodesTest, PerNodeSettings)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* node = Skeletal(id);
    m_graphic->SetSceneNodeFixedHeadInfoHeight(1, id, 40);
    EXPECT_EQ(40.0f, node->m_headInfoHeight);
    EXPECT_NE(0u, node->m_flags & ISkeletalInstance::FLAG_FIXED_HEAD_INFO);
    m_graphic->EnableSceneNodeVisibleAlpha(id, 1, 0.25f);
    EXPECT_EQ(0.25f, node->m_visibleAlpha);
    EXPECT_NE(0u, node->m_flags & ISkeletalInstance::FLAG_VISIBLE_ALPHA);
    // Switching off ignores the alpha passed along and puts the node back to 1.
    m_graphic->EnableSceneNodeVisibleAlpha(id, 0, 0.25f);
    EXPECT_EQ(1.0f, node->m_visibleAlpha);
    EXPECT_EQ(0u, node->m_flags & ISkeletalInstance::FLAG_VISIBLE_ALPHA);
    m_graphic->SetSceneNodeOffsetHeight(id, -12);
    EXPECT_EQ(-12.0f, node->m_offsetHeight);
    m_graphic->SetSceneNodePickFlags(id, 0x301u);
    EXPECT_EQ(0x301u, node->m_pickFlags);
    // Only the lowest bit of the sound argument counts: 3 switches the sound on, and 2, though not
    // zero, switches it off below. The roll-off bit is separate and survives that.
    m_graphic->EnableSceneNodeSound(id, 3);
    m_graphic->EnableSceneNodeSoundRollOff(id, 1);
    EXPECT_EQ(ISceneNode::SOUND_ON | ISceneNode::SOUND_ROLL_OFF, node->m_soundFlags);
    m_graphic->EnableSceneNodeSound(id, 2);
    EXPECT_EQ(ISceneNode::SOUND_ROLL_OFF, node->m_soundFlags);
    // Volumes are held to the range 0 to 1: 1.5 becomes 1 and -0.5 becomes 0.
    const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.5f, 0.0f}};
    for (const auto& volume : volumes)
    {
        m_graphic->SetSceneNodeSoundVolume(id, volume.first);
        EXPECT_EQ(volume.second, node->m_soundVolume) << volume.first;
    }
    m_graphic->SetSceneNodeKinematicsTimeK(id, 0.5f);
    EXPECT_EQ(0.5f, node->m_kinematicsTimeK);
    const int32_t kinematics[6] = {1, 2, 3, -4, -5, -6};
    TGraphicEvents::Clear();
    m_graphic->SetSceneNodeKinematics(id, kinematics);
    EXPECT_EQ((TStrings{"1 2 3 -4 -5 -6"}),
              Events("node SetKinematics " + std::to_string(id) + " "));
    // An id the map does not hold: nothing anywhere.
    m_graphic->SetSceneNodeFixedHeadInfoHeight(1, id + 1000, 40);
    m_graphic->SetSceneNodeKinematics(id + 1000, kinematics);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicNodesTest, ScaleOnEachKindOfNode)
{
    InitQuietly(0);
    const int32_t id = m_graphic->CreateAnimation(0);
    AddEffect(50);
    AddNode(51, "plain");
    TGraphicEvents::Clear();
    const std::string name = std::to_string(id);
    m_graphic->SetSceneNodeScale(id, 2.0f);
    m_graphic->SetSceneNodeScale(50, 3.0f);
    m_graphic->SetSceneNodeScale(51, 4.0f);
    m_graphic->ChangeSceneNodeScale(id, 2.0f, 500);
    m_graphic->ChangeSceneNodeScale(50, 3.0f, 500);
    m_graphic->ChangeSceneNodeScale(51, 4.0f, 500);
    // The kind of node decides the path. A skeletal node gets its own scale call, an effect gets
    // the scale factors and its effect scale, and a plain node gets the factors only. For the
    // gradual change the plain node logs nothing, and 500 ms reaches the others as 0.5 s.
    EXPECT_EQ(
        (TStrings{"skeletal SetScale " + name + " 2", "node SetScaleFactors 50 3",
                  "node effect SetScale 50 0 3", "node SetScaleFactors plain 4",
                  "skeletal ChangeScale " + name + " 2 0.5", "node effect ChangeScale 50 3 0.5"}),
        TGraphicEvents::Take());
}

TEST_F(SGraphicNodesTest, ThreadedTheScaleChangeTakesHalfASecondToo)
{
    InitQuietly(1);
    const int32_t id = m_graphic->CreateAnimation(0);
    m_graphic->ChangeSceneNodeScale(id, 2.0f, 500);
    // The creation record has to run first, or the scale change would find no node.
    EXPECT_EQ(24u, RunNextPosted());
    EXPECT_EQ(32u, RunNextPosted());
    EXPECT_EQ((TStrings{"2 0.5"}), Events("skeletal ChangeScale " + std::to_string(id) + " "));
}

TEST_F(SGraphicNodesTest, SeekStepsAnEffectAndSeeksASkeletalAction)
{
    InitQuietly(0);
    AddEffect(50);
    // An effect is advanced in steps of at most one second: 2500 ms becomes 1, 1 and 0.5. A seek
    // to 0 still makes one update of 0, while a negative time makes none.
    m_graphic->SeekSceneNode(50, 2500);
    EXPECT_EQ((TStrings{"1", "1", "0.5"}), Events("node Update 50 "));
    m_graphic->SeekSceneNode(50, 0);
    EXPECT_EQ((TStrings{"0"}), Events("node Update 50 "));
    m_graphic->SeekSceneNode(50, -5);
    EXPECT_TRUE(Events("node Update 50 ").empty());
    const int32_t id = m_graphic->CreateAnimation(0);
    TGraphicEvents::Clear();
    m_graphic->SeekSceneNode(id, 2500);
    const std::string name = std::to_string(id);
    // A skeletal node jumps straight to 2.5 s and then gets one update of 0, which passes no
    // further time.
    EXPECT_EQ((TStrings{"skeletal SeekAction " + name + " 2.5", "node Update " + name + " 0"}),
              TGraphicEvents::Take());
    EXPECT_EQ(0u, m_graphic->GetEffectCount());
}

TEST_F(SGraphicNodesTest, ALongSeekStepsAtMostSixHundredTimes)
{
    InitQuietly(0);
    AddEffect(50);
    // The largest 32-bit time is about 2147483.6 s. After 600 steps of one second the remaining
    // 2146883.6 s go into a single update, the 601st, so the loop stays bounded while the total
    // time is kept.
    m_graphic->SeekSceneNode(50, 2147483647);
    const TStrings updates = Events("node Update 50 ");
    ASSERT_EQ(601u, updates.size());
    EXPECT_EQ("1", updates[599]);
    EXPECT_EQ("2.14688e+06", updates[600]);
    EXPECT_EQ(
        (TStrings{"Tolvek Graphic Warning: SeekSceneNode 2147483647 ms Steps The Rest At Once"}),
        m_log.Take());
}

TEST_F(SGraphicNodesTest, PauseAndGoOn)
{
    InitQuietly(0);
    AddNode(3, "n");
    m_graphic->PauseSceneNode(3, 1500);
    m_graphic->GoOnSceneNode(3, 2);
    // Pause takes milliseconds and passes on seconds, 1500 becoming 1.5, whereas the number given
    // to GoOn arrives unscaled.
    EXPECT_EQ((TStrings{"node Pause n 1.5", "node GoOn n 2"}), TGraphicEvents::Take());
}

TEST_F(SGraphicNodesTest, QueriesRoundTheLogicPositionAndRefuseUnknownPointers)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    const float logic[][3] = {{10.5f, -1.7f, 0.49f}};
    std::copy(logic[0], logic[0] + 3, node->m_logic);
    // The results fit adding 0.5 and then cutting toward zero: 10.5 gives 11, 0.49 gives 0, and
    // -1.7 becomes -1.2 and so -1, not the nearest whole number -2.
    const SPosParameter position = m_graphic->GetSceneNodePos(node);
    EXPECT_EQ(11, position.nX);
    EXPECT_EQ(-1, position.nY);
    EXPECT_EQ(0, position.nZ);
    SRotParameter rotation{100, 2000, 0};
    node->m_orientation = SLogicAngles::ToOrientation(rotation);
    const SRotParameter back = m_graphic->GetSceneNodeRotation(node);
    // Angles pass through a quaternion and back, so a difference of one unit is allowed.
    EXPECT_NEAR(100, back.nPitch, 1);
    EXPECT_NEAR(2000, back.nYaw, 1);

    // A valid address that is no node: the query has to recognise pointers by looking them up,
    // since reading this one as a node would run past an int.
    int32_t stranger = 0;
    for (const void* pointer :
         {static_cast<const void*>(nullptr), static_cast<const void*>(&stranger)})
    {
        const SPosParameter none = m_graphic->GetSceneNodePos(pointer);
        EXPECT_EQ(-1, none.nX);
        EXPECT_EQ(-1, none.nY);
        EXPECT_EQ(-1, none.nZ);
        const SRotParameter noRotation = m_graphic->GetSceneNodeRotation(pointer);
        EXPECT_EQ(-1, noRotation.nPitch);
        EXPECT_EQ(-1, noRotation.nYaw);
        EXPECT_EQ(-1, noRotation.nRoll);
    }
    // Once destroyed the pointer answers as a null node, without being read.
    node->AddRef();
    m_graphic->DestroySceneNode(3);
    EXPECT_EQ(-1, m_graphic->GetSceneNodePos(node).nX);
    node->Release();
}

TEST_F(SGraphicNodesTest, RotationSetAtOnceOrFallingBack)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* skeletal = Skeletal(id);
    skeletal->m_rotationResult = 1;
    TGraphicEvents::Clear();
    const SRotParameter rotation{0, 16384, 0};
    m_graphic->SetSceneNodeRotation(id, rotation);
    const std::string name = std::to_string(id);
    const TStrings events = TGraphicEvents::Take();
    ASSERT_EQ(1u, events.size());
    // Compares only the start of the text, because the angle has more digits after 3.14; a yaw of
    // 16384 is half a turn.
    EXPECT_EQ(0u, events[0].find("skeletal SetRotation " + name + " 3.14"));

    TFakeNode* node = AddNode(3, "n");
    // A plain node takes the general path: a running rotation blend is freed first, the
    // orientation is set, and the move notice comes last.
    m_graphic->SetSceneNodeRotation(3, rotation);
    const SQuaternion expected = SLogicAngles::ToOrientation(rotation);
    EXPECT_EQ(expected.y, node->m_orientation.y);
    EXPECT_EQ(expected.w, node->m_orientation.w);
    EXPECT_NE(0, node->m_eventFlags & ISceneNode::EVENT_TRANSFORM_CHANGED);
    const TStrings nodeEvents = Events("node ");
    ASSERT_EQ(3u, nodeEvents.size());
    EXPECT_EQ("FreeClientRotBlend n", nodeEvents[0]);
    EXPECT_EQ("NotifyMoved n", nodeEvents[2]);

    // Attached nodes are left alone.
    node->m_parent = 1;
    m_graphic->SetSceneNodeRotation(3, SRotParameter{0, 0, 0});
    m_graphic->SetSceneNodePos(3, SPosParameter{1, 2, 3});
    m_graphic->RotateSceneNode(3, rotation, 100);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicNodesTest, RotateStartsABlendUnlessTheSkeletonTurnsItself)
{
    InitQuietly(0);
    TFakeNode* node = AddNode(3, "n");
    // A recognisable orientation, so the check on the blend's start shows that it was taken from
    // the node at the time of the call.
    node->m_orientation = {0.0f, 1.0f, 0.0f, 0.0f};
    const SRotParameter rotation{0, 16384, 0};
    m_graphic->RotateSceneNode(3, rotation, 0);
    // A time of 0 still creates a blend, with duration 0, instead of setting the orientation on
    // the spot.
    ASSERT_NE(nullptr, node->m_rotBlend);
    EXPECT_EQ(0.0f, node->m_rotBlend->duration);
    EXPECT_EQ(0.0f, node->m_rotBlend->elapsed);
    EXPECT_EQ(0u, node->m_rotBlend->done);
    EXPECT_EQ(1.0f, node->m_rotBlend->start.y);
    EXPECT_EQ(SLogicAngles::ToOrientation(rotation).w, node->m_rotBlend->target.w);
    // Turning again while a blend exists gives it the new time, 1500 ms as 1.5 s.
    m_graphic->RotateSceneNode(3, rotation, 1500);
    EXPECT_FLOAT_EQ(1.5f, node->m_rotBlend->duration);

    const int32_t id = m_graphic->CreateAnimation(0);
    Skeletal(id)->m_rotationResult = 1;
    // When the skeleton reports 1 it has taken over the turn and no blend may appear; when it
    // reports 0 below, the same call falls back to the general blend.
    m_graphic->RotateSceneNode(id, rotation, 250);
    EXPECT_EQ(nullptr, Skeletal(id)->m_rotBlend);
    Skeletal(id)->m_rotationResult = 0;
    m_graphic->RotateSceneNode(id, rotation, 250);
    ASSERT_NE(nullptr, Skeletal(id)->m_rotBlend);
    EXPECT_FLOAT_EQ(0.25f, Skeletal(id)->m_rotBlend->duration);
}

TEST_F(SGraphicNodesTest, ReservedSlotsAndReleaseObject)
{
    InitQuietly(0);
    m_graphic->ReservedSlot93();
    EXPECT_EQ(0, m_graphic->ReservedSlot132());
    uint8_t out[16];
    // A fill other than zero shows whether the call wrote to the buffer: with 1 as first argument
    // it stays, with 0 all 16 bytes are cleared.
    std::fill(out, out + 16, 0xAB);
    m_graphic->ReservedSlot134(1, out);
    EXPECT_EQ(0xAB, out[0]);
    m_graphic->ReservedSlot134(0, out);
    for (uint8_t byte : out)
        EXPECT_EQ(0, byte);
    m_graphic->ReservedSlot146(5);
    m_graphic->ReservedSlot214(1);
    EXPECT_EQ(1u, m_graphic->GetWarningFlags());
    m_graphic->ReleaseObject(nullptr);
    // The new node has only its first reference, so releasing it through the facade destroys it at
    // once.
    TFakeNode* node = new TFakeNode("free");
    m_graphic->ReleaseObject(node);
    EXPECT_EQ((TStrings{"node destroyed free"}), TGraphicEvents::Take());
}

TEST_F(SGraphicNodesTest, ThreadedRecordSizes)
{
    InitQuietly(1);
    const SPosParameter position{1, 2, 3};
    const SRotParameter rotation{1, 2, 3};
    const int32_t values[6] = {1, 2, 3, 4, 5, 6};
    // Pairs a call with the size of the record it posts. The lambdas capture nothing, so they
    // convert to plain function pointers, and data they need comes in through the untyped
    // argument. A change to a record's fields must be matched by its number here.
    const std::pair<void (*)(SGraphic*, const void*), uint32_t> cases[] = {
        {[](SGraphic* g, const void*) { g->CreateAnimation(1); }, 24},
        {[](SGraphic* g, const void*) { g->DestroySceneNode(1); }, 24},
        {[](SGraphic* g, const void* p)
         { g->SetSceneNodePos(1, *static_cast<const SPosParameter*>(p)); },
         32},
        {[](SGraphic* g, const void*) { g->SetSceneNodeRotation(1, SRotParameter{}); }, 32},
        {[](SGraphic* g, const void*) { g->RotateSceneNode(1, SRotParameter{}, 5); }, 40},
        {[](SGraphic* g, const void*) { g->SetSceneNodeScale(1, 1.0f); }, 24},
        {[](SGraphic* g, const void*) { g->ChangeSceneNodeScale(1, 1.0f, 5); }, 32},
        {[](SGraphic* g, const void* p)
         { g->SetSceneNodeKinematics(1, static_cast<const int32_t*>(p)); },
         48},
        {[](SGraphic* g, const void*) { g->SetSceneNodeKinematicsTimeK(1, 1.0f); }, 24},
        {[](SGraphic* g, const void*) { g->SetSceneNodeVisible(1, 1, 1, 1); }, 32},
        {[](SGraphic* g, const void* p) { g->SetSceneNodeProperty(1, 2, p); }, 32},
        {[](SGraphic* g, const void* p) { g->SetSceneNodeProperty(1, 3, p); }, 32},
        {[](SGraphic* g, const void* p) { g->SetSceneNodeProperty(1, 4, p); }, 24},
        {[](SGraphic* g, const void* p) { g->SetSceneNodeProperty(1, 5, p); }, 32},
        {[](SGraphic* g, const void* p) { g->SetSceneNodeProperty(1, 6, p); }, 24},
        {[](SGraphic* g, const void* p) { g->SetSceneNodeProperty(1, 7, p); }, 32},
        {[](SGraphic* g, const void*) { g->SetSceneNodePickFlags(1, 1); }, 24},
        {[](SGraphic* g, const void*) { g->EnableSceneNodeVisibleAlpha(1, 1, 0.5f); }, 32},
        {[](SGraphic* g, const void*) { g->SetSceneNodeFixedHeadInfoHeight(1, 1, 4); }, 32},
        {[](SGraphic* g, const void*) { g->SetSceneNodeOffsetHeight(1, 4); }, 24},
        {[](SGraphic* g, const void*) { g->EnableSceneNodeSound(1, 1); }, 24},
        {[](SGraphic* g, const void*) { g->EnableSceneNodeSoundRollOff(1, 1); }, 24},
        {[](SGraphic* g, const void*) { g->SetSceneNodeSoundVolume(1, 0.5f); }, 24},
        {[](SGraphic* g, const void*) { g->PauseSceneNode(1, 5); }, 24},
        {[](SGraphic* g, const void*) { g->GoOnSceneNode(1, 5); }, 24},
        {[](SGraphic* g, const void*) { g->SeekSceneNode(1, 5); }, 24},
    };
    (void)rotation;
    for (const auto& c : cases)
    {
        // The 48-byte kinematics call reads six integers and so gets the longer array; the others
        // that use the argument get the position, whose three integers also serve as property
        // data.
        const void* argument =
            c.second == 48 ? static_cast<const void*>(values) : static_cast<const void*>(&position);
        c.first(m_graphic, argument);
        EXPECT_EQ(c.second, RunNextPosted());
        // The second look must find nothing, which proves that a call posts exactly one record and
        // leaves none over for the next case.
        EXPECT_EQ(0u, RunNextPosted());
    }
}
} // namespace
