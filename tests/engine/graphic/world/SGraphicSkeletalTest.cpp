#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

// The facade's skeletal operations on a recording skeletal instance: meshes, actions, action
// rotations, triggers and attachments, with their guards and records.
namespace
{
using TStrings = std::vector<std::string>;

// Tests use MakeSkeletal for an instance with an empty log, Skeletal to reach its recorded state,
// and Action for a filled descriptor.
class SGraphicSkeletalTest : public TWorldTest
{
protected:
    // A skeletal instance made by the facade (unthreaded) and its name in the events.
    int32_t MakeSkeletal(std::string* name)
    {
        const int32_t id = m_graphic->CreateAnimation(0);
        *name = std::to_string(id);
        // Creation may leave events of its own; dropping them here lets a test compare the whole
        // log against its own calls.
        TGraphicEvents::Clear();
        return id;
    }
    TStandInSkeletalInstance* Skeletal(int32_t id)
    {
        // The cast gives null for an absent node or one of another type. Callers use the result
        // unchecked, so pass an id that came from MakeSkeletal.
        return dynamic_cast<TStandInSkeletalInstance*>(m_graphic->FindNode(id));
    }
    static SSceneNodeActionDesc Action(int32_t id, const char* name, int32_t sequence)
    {
        // Value initialisation zeroes the fields not set below, the rotation among them, so an
        // untouched descriptor plays with the identity quaternion 0 0 0 1.
        SSceneNodeActionDesc desc{};
        desc.nodeId = id;
        // The copy is unbounded: the name must not be null and must fit actionName with its
        // terminator.
        std::strcpy(desc.actionName, name);
        // The values all differ so that two swapped arguments show up in the event text.
        desc.p1 = 1;
        desc.p2 = 2;
        desc.p3 = 3;
        desc.p4 = 4;
        desc.p5 = 5;
        desc.f1 = 0.5f;
        desc.f2 = 1.5f;
        desc.sequence = sequence;
        return desc;
    }
};

TEST_F(SGraphicSkeletalTest, PlayActionCarriesTheDescriptorAndMarksThePlay)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    TStandInSkeletalInstance* node = Skeletal(id);
    m_graphic->PlaySceneNodeAction(Action(id, "attack", 0));
    // After the name come p1 to p5, the quaternion 0 0 0 1, then f1 and f2. The closing 0.2 is not
    // in the descriptor; the facade supplies it. The flag 131072 (bit 17) is raised before the
    // play and lowered after it, so the three events must stay in this order.
    EXPECT_EQ((TStrings{"skeletal SetFlagBits 131072 1",
                        "skeletal PlayAction " + name + " attack 1 2 3 4 5 0 0 0 1 0.5 1.5 0.2",
                        "skeletal SetFlagBits 131072 0"}),
              TGraphicEvents::Take());
    EXPECT_NE(0u, node->m_flagsDuringPlay & ISkeletalInstance::FLAG_FACADE_ACTION);
    EXPECT_EQ(0u, node->m_flags & ISkeletalInstance::FLAG_FACADE_ACTION);

    // A nonzero sequence takes the PlaySequence route. It uses the same descriptor in another
    // order: p1, name, p2, an empty list, p3, then f2 before f1, p4, 0.2 and p5.
    m_graphic->PlaySceneNodeAction(Action(id, "dance", 1));
    EXPECT_EQ((TStrings{"1 dance 2 [] 3 1.5 0.5 4 0.2 5 1 0 0"}),
              Events("skeletal PlaySequence " + name + " "));

    // A half turn of yaw, unreduced and without the quarter turn: (0, 1, 0, 0) up to the sign.
    SSceneNodeActionDesc turned = Action(id, "turn", 0);
    turned.rotation = {0, 32767, 0};
    m_graphic->PlaySceneNodeAction(turned);
    // Events returns what follows the given prefix, so the remaining text starts at the
    // quaternion.
    const TStrings plays = Events("skeletal PlayAction " + name + " turn 1 2 3 4 5 ");
    ASSERT_EQ(1u, plays.size());
    // Only x, y and z are compared. 32767 is just short of a half turn, so w is a tiny number
    // rather than an exact zero.
    EXPECT_EQ(0u, plays[0].find("0 1 0 ")) << plays[0];

    // Not skeletal, or absent: nothing.
    AddNode(3, "plain");
    m_graphic->PlaySceneNodeAction(Action(3, "attack", 0));
    m_graphic->PlaySceneNodeAction(Action(99, "attack", 0));
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicSkeletalTest, GuardedOperationsPostNothing)
{
    // Threaded, so a guard that lets a bad call through shows up as a posted record with a nonzero
    // size.
    InitQuietly(1);
    const uint8_t zeros[320] = {};
    // All zero, so its name is empty. Threaded, type 7 then posts nothing, unlike the unthreaded
    // call in TriggerPropertiesByType.
    uint8_t trigger7[88] = {};
    // Lambdas without captures convert to plain function pointers, so the two buffers have to come
    // in as parameters.
    const std::vector<void (*)(SGraphic*, const uint8_t*, uint8_t*)> cases = {
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->PlaySceneNodeAction(Action(1, "", 0)); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SetAnimationRes(1, nullptr); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SetSceneNodeFigureSimpleRes(1, "f"); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SetSceneNodeActionRate(1, nullptr, 0, 1); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->EnableSceneNodeActionLoop(1, nullptr, 1); },
        [](SGraphic* g, const uint8_t* z, uint8_t*) { g->SeekActionByFrame(1, z); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SeekActionByFrame(1, nullptr); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SeekControlAction(1, nullptr, 1, 2, 3); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->PlayFacialAction(1, nullptr, 1, 2, 3); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SetDefaultFaceAction(1, nullptr); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->WakeUpSceneNodeTrigger(1, 0, "", "b"); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SleepSceneNodeTrigger(1, 0, nullptr, "b"); },
        [](SGraphic* g, const uint8_t* z, uint8_t*) { g->SetTriggerProperty(1, 1, z); },
        [](SGraphic* g, const uint8_t* z, uint8_t*) { g->SetTriggerProperty(1, 3, z); },
        [](SGraphic* g, const uint8_t* z, uint8_t*) { g->SetTriggerProperty(1, 5, z); },
        [](SGraphic* g, const uint8_t* z, uint8_t*) { g->SetTriggerProperty(1, 6, z); },
        [](SGraphic* g, const uint8_t*, uint8_t* t) { g->SetTriggerProperty(1, 7, t); },
        [](SGraphic* g, const uint8_t* z, uint8_t*) { g->SetTriggerProperty(1, 2, z); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SetTriggerProperty(1, 1, nullptr); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->SceneNodeDetach(1, nullptr); },
        [](SGraphic* g, const uint8_t*, uint8_t*) { g->AttachSceneNodeTo(1, 2, nullptr, 0, "b"); },
    };
    for (size_t index = 0; index < cases.size(); ++index)
    {
        cases[index](m_graphic, zeros, trigger7);
        // The index is printed on failure, as the cases carry no names of their own.
        EXPECT_EQ(0u, RunNextPosted()) << index;
    }
    // Attaching reports its outcome: 0 when either string is null, 1 once the request is posted.
    EXPECT_EQ(0, m_graphic->SceneNodeAttach(1, nullptr, "a"));
    EXPECT_EQ(0, m_graphic->SceneNodeAttach(1, "g", nullptr));
    EXPECT_EQ(0u, RunNextPosted());
    // A valid call at the end shows that the queue does deliver, so the zeros above come from the
    // guards.
    EXPECT_EQ(1, m_graphic->SceneNodeAttach(1, "g", "a"));
    EXPECT_EQ(152u, RunNextPosted());
}

TEST_F(SGraphicSkeletalTest, ActionRotationsFallBackToTheActionSetter)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    TStandInSkeletalInstance* node = Skeletal(id);
    // 16384 * 2π / 65535 gives the 1.57082 in the events, while the 1.5708 before it is an exact
    // quarter turn, which fits a zero yaw with a quarter turn added. The third component, 500,
    // appears in no event.
    const SRotParameter rotation{16384, 0, 500};
    m_graphic->SetSceneNodeActionRotation(id, rotation, 2, 3);
    // The time is in milliseconds and reaches the instance in seconds: 250 becomes 0.25, while 0
    // here and -5 below both become 0.1.
    m_graphic->ChangeSceneNodeActionRotation(id, rotation, 0, 1, 2);
    m_graphic->ChangeSceneNodeActionRotation(id, rotation, 250, 1, 2);
    // From here the channel setter reports 0, so each call tries the channel first and then
    // repeats the same values on the action setter. That gives two events per call instead of one.
    node->m_channelResult = 0;
    m_graphic->SetSceneNodeActionRotation(id, rotation, 2, 3);
    m_graphic->ChangeSceneNodeActionRotation(id, rotation, -5, 1, 2);
    EXPECT_EQ((TStrings{"skeletal SetChannelRotation " + name + " 2 3 1.5708 1.57082",
                        "skeletal ChangeChannelRotation " + name + " 1 2 1.5708 1.57082 0.1",
                        "skeletal ChangeChannelRotation " + name + " 1 2 1.5708 1.57082 0.25",
                        "skeletal SetChannelRotation " + name + " 2 3 1.5708 1.57082",
                        "skeletal SetActionRotation " + name + " 2 3 1.5708 1.57082",
                        "skeletal ChangeChannelRotation " + name + " 1 2 1.5708 1.57082 0.1",
                        "skeletal ChangeActionRotation " + name + " 1 2 1.5708 1.57082 0.1"}),
              TGraphicEvents::Take());
    // With a parent set, neither operation reaches the instance, not even the channel setter.
    node->m_parent = 1;
    m_graphic->SetSceneNodeActionRotation(id, rotation, 2, 3);
    m_graphic->ChangeSceneNodeActionRotation(id, rotation, 0, 1, 2);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicSkeletalTest, ThePassThroughOperations)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    m_graphic->SetSceneNodeActionRate(id, "run", 1, 1.5f);
    // The event ends in a 1 that this call does not pass; the facade adds it.
    m_graphic->StopSceneNodeAction(id, "run", 4);
    m_graphic->EnableSceneNodeActionLoop(id, "idle", 1);
    SNodeActionLoop loop{};
    std::strcpy(loop.ActionName, "idle");
    loop.uLoopTriggerIdx = 3;
    m_graphic->EndNodeActionLooping(id, loop);
    // A seek record is 76 raw bytes: the name starts at byte 0 and the frame is the last byte, so
    // the 9 at index 75 also shows that the record is read to its end.
    uint8_t seek[76] = {};
    std::strcpy(reinterpret_cast<char*>(seek), "jump");
    seek[75] = 9;
    m_graphic->SeekActionByFrame(id, seek);
    m_graphic->SeekControlAction(id, "aim", 1, 2, 3);
    m_graphic->PlayFacialAction(id, "smile", 1, 2, 0.5f);
    m_graphic->StopFacialAction(id, "smile");
    // A null name is allowed here and shows as "none" in the event, whereas SetDefaultFaceAction
    // and PlayFacialAction drop a null name.
    m_graphic->StopFacialAction(id, nullptr);
    m_graphic->SetDefaultFaceAction(id, "calm");
    EXPECT_EQ(1, m_graphic->SceneNodeAttach(id, "weapon", "sword"));
    m_graphic->SceneNodeDetach(id, "sword");
    const std::string s = "skeletal ";
    EXPECT_EQ(
        (TStrings{
            s + "SetActionRate " + name + " run 1 1.5",
            s + "StopChannelAction " + name + " run 4 1",
            s + "EnableActionLoop " + name + " idle 1", s + "EndActionLooping " + name + " idle 3",
            s + "SeekActionByFrame " + name + " jump 9",
            s + "SeekControlAction " + name + " aim 1 2 3",
            s + "PlayFacialAction " + name + " smile 1 2 0.5",
            s + "StopFacialAction " + name + " smile", s + "StopFacialAction " + name + " none",
            s + "SetDefaultFaceAction " + name + " calm",
            s + "AttachObject " + name + " weapon sword", s + "DetachObject " + name + " sword"}),
        TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, TriggersWakeOnlyWithAZeroFlag)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    // Flags 1 and 2 are both refused although the names are good, so the test is for zero and not
    // for one particular value.
    m_graphic->WakeUpSceneNodeTrigger(id, 1, "step", "b");
    m_graphic->SleepSceneNodeTrigger(id, 2, "step", "b");
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    // The last string may be empty and shows as "none"; an empty or null trigger name stops the
    // call, as GuardedOperationsPostNothing checks.
    m_graphic->WakeUpSceneNodeTrigger(id, 0, "step", "");
    m_graphic->SleepSceneNodeTrigger(id, 0, "step", "b");
    EXPECT_EQ((TStrings{"skeletal WakeUpTrigger " + name + " step none",
                        "skeletal SleepTrigger " + name + " step b"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, TriggerPropertiesByType)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    uint8_t record[320] = {};
    // One buffer serves several types. Bytes 319, 147 and 87 are the last ones of the 320, 148 and
    // 88 byte records, so the 7, 6 and 5 in the events show that each type carries its record
    // whole.
    record[319] = 7;
    record[147] = 6;
    record[87] = 5;
    // Each type reads its leading value at its own offset: byte 32 for type 1, byte 24 for types 3
    // and 5, byte 4 for type 6. In GuardedOperationsPostNothing a zero there stops the call.
    record[32] = 1;
    m_graphic->SetTriggerProperty(id, 1, record);
    record[32] = 0;
    record[24] = 2;
    m_graphic->SetTriggerProperty(id, 3, record);
    m_graphic->SetTriggerProperty(id, 5, record);
    record[4] = 3;
    m_graphic->SetTriggerProperty(id, 6, record);
    // Type 4 leaves no event, even with a filled record.
    m_graphic->SetTriggerProperty(id, 4, record);
    uint8_t channelEnd[88] = {};
    std::strcpy(reinterpret_cast<char*>(channelEnd), "die");
    // This is 2 to the power 32, printed as 4.29497e+09. Cut down to 32 bits it would become 0, so
    // the event shows that the full width survives.
    const uint64_t value = 0x100000000ull;
    // Copied bytewise because the target is a plain byte buffer with no uint64_t object in it.
    std::memcpy(channelEnd + 64, &value, sizeof(value));
    channelEnd[72] = 8;
    channelEnd[87] = 9;
    m_graphic->SetTriggerProperty(id, 7, channelEnd);
    // Unthreaded, type 7 goes on without its name.
    channelEnd[0] = '\0';
    m_graphic->SetTriggerProperty(id, 7, channelEnd);
    const std::string s = "skeletal ";
    // Six events for seven calls. The last one has two spaces in a row where the empty name
    // stands.
    EXPECT_EQ((TStrings{s + "SetCallBackTrigger " + name + " 1 7",
                        s + "SetAnimEndTrigger " + name + " 2 5",
                        s + "SetChannelCallBack " + name + " 2 5",
                        s + "SetTriggerPropertyByName " + name + " 3 6",
                        s + "SetChannelEndTrigger " + name + " die 4.29497e+09 8 9",
                        s + "SetChannelEndTrigger " + name + "  4.29497e+09 8 9"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, AttachmentsByMode)
{
    InitQuietly(0);
    std::string first;
    std::string second;
    const int32_t a = MakeSkeletal(&first);
    const int32_t b = MakeSkeletal(&second);
    AddNode(3, "plain");
    // Mode 0 acts on the second node: b is told to take "plain" at "hand", so only b has to be
    // skeletal.
    m_graphic->AttachSceneNodeTo(3, b, "hand", 0, "");
    // Mode 1 acts on the first node, which attaches itself to the second; here a plain node will
    // do as the target.
    m_graphic->AttachSceneNodeTo(a, 3, "back", 1, "hip");
    // Modes other than 0 and 1 do nothing, even with two skeletal nodes.
    m_graphic->AttachSceneNodeTo(a, b, "hand", 2, "");
    // An absent second node stops both modes.
    m_graphic->AttachSceneNodeTo(a, 99, "hand", 0, "");
    m_graphic->AttachSceneNodeTo(a, 99, "hand", 1, "");
    m_graphic->AttachSceneNodeTo(b, 3, "hand", 0, ""); // the second is not skeletal
    m_graphic->AttachSceneNodeTo(3, b, "hand", 1, ""); // the first is not skeletal
    m_graphic->AttachSceneNodeTo(a, b, "hand", 1, "");
    // Three of the eight calls get through. Events name the nodes by their names, which for a
    // skeletal instance is its id as text.
    EXPECT_EQ((TStrings{"skeletal AttachSceneNode " + second + " plain hand",
                        "skeletal AttachTo " + first + " plain back hip",
                        "skeletal AttachTo " + first + " " + second + " hand none"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, DetachingWithTheFlagDestroysTheSecondNodeAnyway)
{
    InitQuietly(0);
    std::string first;
    const int32_t a = MakeSkeletal(&first);
    AddNode(3, "plain");
    AddNode(4, "cargo");
    AddNode(5, "kept");
    // Node 3 is not skeletal, so no detach is recorded, yet the flag still destroys node 4.
    m_graphic->DetachSceneNodeFrom(3, 4, 1);
    EXPECT_EQ((TStrings{"node destroyed cargo"}), TGraphicEvents::Take());
    EXPECT_EQ(nullptr, m_graphic->FindNode(4));
    // Without the flag the second node is detached and stays in the scene.
    m_graphic->DetachSceneNodeFrom(a, 5, 0);
    EXPECT_EQ((TStrings{"skeletal DetachSceneNode " + first + " kept"}), TGraphicEvents::Take());
    EXPECT_NE(nullptr, m_graphic->FindNode(5));
    // With both a skeletal first node and the flag, the detach comes before the destruction, so
    // the instance still sees a live node.
    m_graphic->DetachSceneNodeFrom(a, 5, 1);
    EXPECT_EQ((TStrings{"skeletal DetachSceneNode " + first + " kept", "node destroyed kept"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, TheMeshComesFromTheRegistry)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    TStandInSkeletalInstance* node = Skeletal(id);
    m_graphic->SetAnimationRes(id, "hero");
    // An ASSERT, since the next lines go through the pointer.
    ASSERT_NE(nullptr, node->m_mesh);
    EXPECT_STREQ("hero", node->m_mesh->GetName());
    // The instance holds the only reference besides the registry's.
    EXPECT_EQ(2u, node->m_mesh->GetRefCount());
    // The second resource records only SetAnimationRes; ApplyMesh and LoadMesh appear once, for
    // the first mesh.
    m_graphic->SetAnimationRes(id, "villain");
    EXPECT_EQ(
        (TStrings{"skeletal SetAnimationRes " + name + " hero", "skeletal ApplyMesh " + name,
                  "skeletal LoadMesh " + name, "skeletal SetAnimationRes " + name + " villain"}),
        TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, TheFigureResourceNeedsItsSetting)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    // The setting is off at the start, so a valid name is ignored.
    m_graphic->SetSceneNodeFigureSimpleRes(id, "simple");
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    m_graphic->SetFigureResEnabled(1);
    // With the setting on, an empty name is still dropped, which leaves one event for the two
    // calls.
    m_graphic->SetSceneNodeFigureSimpleRes(id, "");
    m_graphic->SetSceneNodeFigureSimpleRes(id, "simple");
    EXPECT_EQ((TStrings{"skeletal SetFigureSimpleRes " + name + " simple"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicSkeletalTest, HasSequenceAsksByTheNameCrc)
{
    InitQuietly(0);
    std::string name;
    const int32_t id = MakeSkeletal(&name);
    TStandInSkeletalInstance* node = Skeletal(id);
    node->m_sequenceCrc = SToCrc32("walk", 4);
    EXPECT_EQ(1, m_graphic->HasSceneNodeSequence(node, "walk", 1));
    EXPECT_EQ(0, m_graphic->HasSceneNodeSequence(node, "run", 1));
    EXPECT_EQ(
        (TStrings{"skeletal HasSequence " + name + " " + std::to_string(node->m_sequenceCrc) + " 1",
                  "skeletal HasSequence " + name + " " + std::to_string(SToCrc32("run", 3)) +
                      " 1"}),
        TGraphicEvents::Take());
    // From here each call must be refused before an instance is asked, so the log stays empty as
    // well as the answer being 0.
    EXPECT_EQ(0, m_graphic->HasSceneNodeSequence(node, "", 1));
    EXPECT_EQ(0, m_graphic->HasSceneNodeSequence(node, nullptr, 1));
    EXPECT_EQ(0, m_graphic->HasSceneNodeSequence(nullptr, "walk", 1));
    EXPECT_EQ(0, m_graphic->HasSceneNodeSequence(AddNode(3, "plain"), "walk", 1));
    // The address of a plain integer, which is no node at all: the facade has to turn it down
    // without using it as one.
    int32_t stranger = 0;
    EXPECT_EQ(0, m_graphic->HasSceneNodeSequence(&stranger, "walk", 1));
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicSkeletalTest, ThreadedRecordSizes)
{
    InitQuietly(1);
    // Without this the figure case below would post nothing. The setting itself posts no record,
    // or the first case would meet it instead of its own 88 bytes.
    m_graphic->SetFigureResEnabled(1);
    // Pairs a call with the full size of its posted record. Changing a record's layout means
    // changing the number here. Names and trigger fields are filled just enough to pass the
    // guards; the rotation and loop cases pass with empty values, so those have no such guard.
    const std::pair<void (*)(SGraphic*), uint32_t> cases[] = {
        {[](SGraphic* g) { g->SetAnimationRes(1, "m"); }, 88},
        {[](SGraphic* g) { g->SetSceneNodeFigureSimpleRes(1, "f"); }, 280},
        {[](SGraphic* g) { g->PlaySceneNodeAction(Action(1, "a", 0)); }, 128},
        {[](SGraphic* g) { g->SetSceneNodeActionRotation(1, SRotParameter{}, 0, 7); }, 40},
        {[](SGraphic* g) { g->ChangeSceneNodeActionRotation(1, SRotParameter{}, 5, 0, 7); }, 48},
        {[](SGraphic* g) { g->SetSceneNodeActionRate(1, "a", 0, 1.0f); }, 96},
        {[](SGraphic* g) { g->StopSceneNodeAction(1, "a", 0); }, 88},
        {[](SGraphic* g) { g->EnableSceneNodeActionLoop(1, "a", 1); }, 88},
        {[](SGraphic* g) { g->EndNodeActionLooping(1, SNodeActionLoop{}); }, 88},
        {[](SGraphic* g)
         {
             // One letter makes the name non-empty; an all-zero seek record would be refused.
             const uint8_t seek[76] = {'a'};
             g->SeekActionByFrame(1, seek);
         },
         96},
        {[](SGraphic* g) { g->SeekControlAction(1, "a", 1, 2, 3); }, 96},
        {[](SGraphic* g) { g->PlayFacialAction(1, "a", 1, 2, 0.5f); }, 96},
        {[](SGraphic* g) { g->StopFacialAction(1, "a"); }, 88},
        {[](SGraphic* g) { g->SetDefaultFaceAction(1, "a"); }, 88},
        {[](SGraphic* g) { g->WakeUpSceneNodeTrigger(1, 0, "a", "b"); }, 152},
        {[](SGraphic* g) { g->SleepSceneNodeTrigger(1, 0, "a", "b"); }, 152},
        {[](SGraphic* g)
         {
             uint8_t r[320] = {};
             // The record needs this nonzero value to be posted. 344 is the 320 bytes handed in
             // plus 24.
             r[32] = 1;
             g->SetTriggerProperty(1, 1, r);
         },
         344},
        {[](SGraphic* g)
         {
             uint8_t r[88] = {};
             // Types 3 and 5 share this offset and size: 88 bytes grow by 24 to 112, as they do
             // for type 7.
             r[24] = 1;
             g->SetTriggerProperty(1, 3, r);
         },
         112},
        {[](SGraphic* g)
         {
             uint8_t r[88] = {};
             r[24] = 1;
             g->SetTriggerProperty(1, 5, r);
         },
         112},
        {[](SGraphic* g)
         {
             uint8_t r[148] = {};
             // Type 6 adds 20 bytes instead of 24: 148 becomes 168.
             r[4] = 1;
             g->SetTriggerProperty(1, 6, r);
         },
         168},
        {[](SGraphic* g)
         {
             uint8_t r[88] = {'a'};
             g->SetTriggerProperty(1, 7, r);
         },
         112},
        {[](SGraphic* g) { g->SceneNodeAttach(1, "g", "a"); }, 152},
        {[](SGraphic* g) { g->SceneNodeDetach(1, "a"); }, 88},
        {[](SGraphic* g) { g->AttachSceneNodeTo(1, 2, "p", 0, "q"); }, 160},
        {[](SGraphic* g) { g->DetachSceneNodeFrom(1, 2, 1); }, 32},
    };
    for (const auto& c : cases)
    {
        c.first(m_graphic);
        EXPECT_EQ(c.second, RunNextPosted());
        // One call must post exactly one record; the empty queue also keeps a leftover from being
        // counted for the next case.
        EXPECT_EQ(0u, RunNextPosted());
    }
}
} // namespace
