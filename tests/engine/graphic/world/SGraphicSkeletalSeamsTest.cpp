/*
 * Sends commands to skeletal nodes and then reads the public state of the instances behind them to
 * see what each command left there. The largest test is a table: a row pairs a function that sends
 * a command with one that checks the result, and a loop runs each row on two freshly made nodes,
 * one bound to the character and one without a mesh. The fixture builds one character per test and
 * all bound nodes share it, so state kept on the mesh outlives a row while state kept on an
 * instance does not. Two smaller tests cover queries answered directly by the mesh and the
 * instance, and turns requested while an instance hangs on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"
#include "tests/engine/graphic/world/TSkeletalSeamFixtures.h"

// The facade's skeletal commands on the scene module's real instances: the facade makes the
// node as it makes every skeletal node, binds the registry's real mesh, and each command, run by
// its executor (unthreaded: at once), changes the instance as the command says.
namespace
{
// A callback word the trigger records carry (never called here).
int32_t SeamCallback(uint32_t, uint64_t, const void*, uint32_t)
{
    return 0;
}

// The function's address is used purely as a recognisable value: rows copy its eight bytes into a
// record, and the checks compare the word the instance stored with it. It is 64 bits wide because
// the records reserve eight bytes for a callback.
const uint64_t SEAM_CALLBACK = reinterpret_cast<uintptr_t>(&SeamCallback);

// Holds the facade and one character for a test. Helpers that take an id go through the facade,
// while AttackTrigger and Notify reach into the mesh configuration, which the bound nodes have in
// common.
class SGraphicSkeletalSeamsTest : public TGraphicTest
{
public:
    void SetUp() override
    {
        TGraphicTest::SetUp();
        // The facade has to be initialised before the next line, which files the character in the
        // registry that the facade owns.
        InitQuietly(0);
        m_mesh = TSeamCharacter(m_graphic->GetResourceRegistry());
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
        // which is why TearDown tests the pointer.
        ASSERT_NE(nullptr, m_mesh);
    }
    void TearDown() override
    {
        // The test's own mesh reference is given back before the base fixture tears down what it
        // set up.
        if (m_mesh != nullptr)
            m_mesh->Release();
        TGraphicTest::TearDown();
    }

    // A skeletal node made by the facade, with the character bound through the facade when
    // `bind` is set.
    int32_t MakeNode(int32_t bind)
    {
        const int32_t id = m_graphic->CreateAnimation(0);
        // An unbound node is a case of its own: with no mesh it cannot carry out an attachment
        // yet, so the request stays where a row can inspect it.
        if (bind != 0)
            m_graphic->SetAnimationRes(id, "hero");
        return id;
    }
    SSkeletalInstance* Instance(int32_t id)
    {
        // The cast yields null both when the id finds no node and when the node is of another
        // type, so callers assert on the result before using it.
        return dynamic_cast<SSkeletalInstance*>(m_graphic->FindNode(id));
    }
    // The action played through the facade (whole body, at rate 1).
    void Play(int32_t id, const char* name, int32_t loop, int32_t sequence = 0)
    {
        // Value initialisation clears the fields not set below, so a play depends on nothing left
        // over on the stack. The name is copied without a length, so it must fit the field with
        // its terminator.
        SSceneNodeActionDesc desc{};
        desc.nodeId = id;
        std::strcpy(desc.actionName, name);
        desc.p2 = loop;
        desc.p3 = 2;
        desc.f2 = 1.0f;
        desc.f1 = 0.5f;
        // Selects how the name is understood. With 0 it is an action that the configuration maps
        // to a sequence, so "swordattack" plays "attack_seq"; with 1 it names the sequence itself,
        // as in the "idle_seq" row.
        desc.sequence = sequence;
        m_graphic->PlaySceneNodeAction(desc);
    }
    SMeshAnimTrigger* AttackTrigger(size_t index)
    {
        // The key is the checksum of the sequence name, not of the action name. The rows rely on
        // the fixture's order of triggers: index 0 carries notifications, index 1 is the one woken
        // and put to sleep as "shake".
        return m_mesh->config->triggerDescs[TSeamCrc("attack_seq")].triggers[index];
    }
    SClientNotifyObject* Notify()
    {
        // The static cast is unchecked, so the first attack trigger must really be a notify
        // trigger with at least one notification; changing the fixture's trigger order would break
        // this.
        return static_cast<SClientNotifyTrigger*>(AttackTrigger(0))->notifications[0];
    }

    // One reference owned by the fixture, apart from whatever the nodes hold, so the mesh can
    // still be read after a row's nodes are destroyed.
    SSkeletalMesh* m_mesh = nullptr;
};

// What a row works on: the bound node, a second skeletal node without a mesh, and what a direct
// query answered.
struct TSeamNodes
{
    int32_t id = 0;
    // Has no mesh at first, which lets the SetAnimationRes row observe a binding and the attach
    // rows observe requests that wait.
    int32_t other = 0;
    SSkeletalInstance* instance = nullptr;
    SSkeletalInstance* second = nullptr;
    // Starts at -1 so that a query that never ran cannot pass for an answer of 0 or 1.
    int32_t answer = -1;
};

// Sending and checking are separate functions, with TSeamNodes carrying what passes between them.
// Because commands run at once, the check may follow directly without ticking a frame.
struct TSeamRow
{
    const char* command;
    // Sets the node up (through the facade where it can), then sends the command.
    std::function<void(SGraphicSkeletalSeamsTest&, SGraphic*, TSeamNodes&)> send;
    std::function<void(SGraphicSkeletalSeamsTest&, TSeamNodes&)> check;
};

// Taking the array by reference lets the compiler deduce its size, so the bound below is the
// record's real length. A plain pointer would lose it.
template <size_t N>
void SeamRecord(uint8_t (&record)[N], size_t offset, const void* bytes, size_t count)
{
    // A write may end exactly at the end of the record: offset 144 with 4 bytes fills a record of
    // 148. On a failed assertion only this helper returns; the row goes on with the record as it
    // was.
    ASSERT_LE(offset + count, N);
    std::memcpy(record + offset, bytes, count);
}

TEST_F(SGraphicSkeletalSeamsTest, EverySkeletalCommandReachesTheRealInstance)
{
    using T = SGraphicSkeletalSeamsTest;
    // Each row must set up its own preconditions, such as playing the action it wants to change,
    // because its nodes are new. Changes to the facade or the mesh do persist, so a row must not
    // assume that those are untouched.
    const std::vector<TSeamRow> rows = {
        {"SetAnimationRes",
         [](T&, SGraphic* g, TSeamNodes& n) { g->SetAnimationRes(n.other, "hero"); },
         [](T& t, TSeamNodes& n) { EXPECT_EQ(t.m_mesh, n.second->mesh); }},
        {"SetSceneNodeFigureSimpleRes",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             // This switch belongs to the facade rather than to the node, and no row turns it off
             // again, so it stays on for the rows that follow.
             g->SetFigureResEnabled(1);
             g->SetSceneNodeFigureSimpleRes(n.id, "portrait");
         },
         [](T&, TSeamNodes& n)
         {
             ASSERT_NE(nullptr, n.instance->simpleFigure);
             EXPECT_STREQ("portrait", n.instance->simpleFigure->GetName());
         }},
        {"HasSceneNodeSequence",
         [](T&, SGraphic* g, TSeamNodes& n)
         { n.answer = g->HasSceneNodeSequence(n.instance, "idle", 0); },
         [](T&, TSeamNodes& n) { EXPECT_EQ(1, n.answer); }},
        {"PlaySceneNodeAction",
         [](T& t, SGraphic*, TSeamNodes& n) { t.Play(n.id, "swordattack", 0); },
         [](T&, TSeamNodes& n)
         {
             // A whole-body play lands in channel 0, which is why the rows about actions look
             // there.
             const SMeshAnimChannel& channel = n.instance->channels[0];
             EXPECT_EQ(1, channel.active);
             EXPECT_EQ("swordattack", channel.actionName);
             ASSERT_NE(nullptr, channel.sequence);
             EXPECT_STREQ("attack_seq", channel.sequence->GetName());
             // The facade's bit is set only while the play runs.
             EXPECT_EQ(0u, n.instance->flags & ISkeletalInstance::FLAG_FACADE_ACTION);
         }},
        {"PlaySceneNodeAction by sequence",
         [](T& t, SGraphic*, TSeamNodes& n) { t.Play(n.id, "idle_seq", 1, 1); },
         [](T&, TSeamNodes& n)
         {
             ASSERT_NE(nullptr, n.instance->channels[0].sequence);
             EXPECT_STREQ("idle_seq", n.instance->channels[0].sequence->GetName());
             EXPECT_EQ(1, n.instance->channels[0].loop);
         }},
        {"SetSceneNodeActionRotation",
         [](T&, SGraphic* g, TSeamNodes& n) {
             // A quarter turn is 16384 in these units, so 8192 is an eighth of a turn, 45 degrees.
             // The check looks only at the flag, not at the angle.
             g->SetSceneNodeActionRotation(n.id, SRotParameter{0, 8192, 0}, 0, 2);
         },
         [](T&, TSeamNodes& n)
         { EXPECT_NE(0u, n.instance->flags & SSkeletalInstance::FLAG_UP_ROTATION); }},
        {"ChangeSceneNodeActionRotation",
         [](T&, SGraphic* g, TSeamNodes& n) {
             g->ChangeSceneNodeActionRotation(n.id, SRotParameter{0, 8192, 0}, 500, 0, 2);
         },
         [](T&, TSeamNodes& n)
         {
             ASSERT_EQ(1u, n.instance->upperBodyTurn.GetYawChanges().size());
             // Durations enter the facade in milliseconds and are held in seconds, so 500 becomes
             // 0.5. The RotateSceneNode row relies on the same conversion.
             EXPECT_DOUBLE_EQ(0.5, n.instance->upperBodyTurn.GetYawChanges()[0].duration);
         }},
        {"SetSceneNodeActionRate",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             g->SetSceneNodeActionRate(n.id, "swordattack", 0, 2.0f);
         },
         [](T&, TSeamNodes& n) { EXPECT_EQ(2.0f, n.instance->channels[0].rate); }},
        {"StopSceneNodeAction",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             g->StopSceneNodeAction(n.id, "swordattack", 0);
         },
         [](T&, TSeamNodes& n) { EXPECT_EQ(0, n.instance->channels[0].active); }},
        {"EnableSceneNodeActionLoop",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             // Played without looping on purpose, so the loop value of 1 found by the check has to
             // come from the command.
             t.Play(n.id, "idle", 0);
             g->EnableSceneNodeActionLoop(n.id, "idle", 1);
         },
         [](T&, TSeamNodes& n) { EXPECT_EQ(1, n.instance->channels[0].loop); }},
        {"EndNodeActionLooping",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "combo", 1);
             SNodeActionLoop loop{};
             std::strcpy(loop.ActionName, "combo");
             loop.uLoopTriggerIdx = 1;
             g->EndNodeActionLooping(n.id, loop);
         },
         [](T&, TSeamNodes& n)
         {
             // The count is asserted before the lookup because indexing a map inserts a missing
             // key with a zero value. Without this line, the next one would find its expected 0
             // even if no override had been stored.
             ASSERT_EQ(1u, n.instance->customLoopOverrides.count(1));
             EXPECT_EQ(0, n.instance->customLoopOverrides[1]);
         }},
        {"SeekActionByFrame",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "idle", 1);
             // Frame 10 of 1/20 s: half a second into the 30-frame idle.
             uint8_t desc[76] = {};
             std::strcpy(reinterpret_cast<char*>(desc), "idle");
             const uint32_t frame = 10;
             // The action name occupies the first 64 bytes and the frame number follows at offset
             // 64. Frame 10 at 1/20 s each gives 10 / 20 = 0.5 s.
             SeamRecord(desc, 64, &frame, 4);
             g->SeekActionByFrame(n.id, desc);
         },
         [](T&, TSeamNodes& n) { EXPECT_FLOAT_EQ(0.5f, n.instance->channels[0].time); }},
        {"SeekControlAction",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "combo", 1);
             g->SeekControlAction(n.id, "combo", 1, 0, 0);
         },
         [](T&, TSeamNodes& n) { EXPECT_EQ(1u, n.instance->channels[0].customIndex); }},
        {"PlayFacialAction",
         [](T&, SGraphic* g, TSeamNodes& n) { g->PlayFacialAction(n.id, "smile", 1, 0, 1.0f); },
         [](T&, TSeamNodes& n)
         {
             ASSERT_EQ(1u, n.instance->faceTracks.GetTracks().size());
             EXPECT_EQ("smile", n.instance->faceTracks.GetTracks()[0].name);
         }},
        {"StopFacialAction",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             g->PlayFacialAction(n.id, "smile", 1, 0, 1.0f);
             g->StopFacialAction(n.id, "");
         },
         [](T&, TSeamNodes& n) { EXPECT_TRUE(n.instance->faceTracks.GetTracks().empty()); }},
        {"SetDefaultFaceAction",
         [](T&, SGraphic* g, TSeamNodes& n) { g->SetDefaultFaceAction(n.id, "smile"); },
         [](T&, TSeamNodes& n) { EXPECT_EQ("smile", n.instance->faceTracks.GetDefaultAction()); }},
        {"WakeUpSceneNodeTrigger",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             // The instance is taken off the trigger first, so ownership found afterwards can only
             // come from the wake-up. The sleep row does the reverse and adds the owner
             // beforehand.
             t.AttackTrigger(1)->RemoveOwner(n.instance);
             g->WakeUpSceneNodeTrigger(n.id, 0, "shake", "");
         },
         [](T& t, TSeamNodes& n) { EXPECT_EQ(1, t.AttackTrigger(1)->IsForOwner(n.instance)); }},
        {"SleepSceneNodeTrigger",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             t.AttackTrigger(1)->AddOwner(n.instance);
             g->SleepSceneNodeTrigger(n.id, 0, "shake", "");
         },
         [](T& t, TSeamNodes& n) { EXPECT_EQ(0, t.AttackTrigger(1)->IsForOwner(n.instance)); }},
        {"SetTriggerProperty 1",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             // Callback, second callback, user words; the action; bound to notify 0.
             uint8_t record[320] = {};
             SeamRecord(record, 0, &SEAM_CALLBACK, 8);
             // The length of 12 is the 11 letters of the name plus its terminator. Offset 32 lies
             // behind four words of 8 bytes.
             SeamRecord(record, 32, "swordattack", 12);
             const uint32_t bound = 1;
             SeamRecord(record, 124, &bound, 4);
             g->SetTriggerProperty(n.id, 1, record);
         },
         [](T&, TSeamNodes& n)
         {
             ASSERT_EQ(1u, n.instance->channels[0].notifyCallbacks.size());
             EXPECT_EQ(SEAM_CALLBACK, n.instance->channels[0].notifyCallbacks[0].callback.function);
         }},
        {"SetTriggerProperty 3",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             uint8_t record[88] = {};
             SeamRecord(record, 0, &SEAM_CALLBACK, 8);
             // The layout depends on the property number. Here the name follows three 8-byte
             // words, at 24; property 5 has it after two, at 16; property 7 puts the name first
             // and the callback at 64. A record built for one number does not suit another.
             SeamRecord(record, 24, "swordattack", 12);
             g->SetTriggerProperty(n.id, 3, record);
         },
         [](T&, TSeamNodes& n)
         { EXPECT_EQ(SEAM_CALLBACK, n.instance->channels[0].endCallback.function); }},
        {"SetTriggerProperty 5",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             uint8_t record[88] = {};
             SeamRecord(record, 0, &SEAM_CALLBACK, 8);
             SeamRecord(record, 16, "swordattack", 12);
             g->SetTriggerProperty(n.id, 5, record);
         },
         [](T&, TSeamNodes& n)
         { EXPECT_EQ(SEAM_CALLBACK, n.instance->channels[0].channelCallback.function); }},
        {"SetTriggerProperty 6",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             // Property 1 (the effect name) of every notification of the action.
             uint8_t record[148] = {1, 0};
             // The name begins right after the two bytes of the property number, and the new value
             // follows 64 bytes later, at 66. These offsets are not aligned for wider types, which
             // copying bytes handles without trouble.
             SeamRecord(record, 2, "swordattack", 12);
             SeamRecord(record, 66, "spark", 6);
             const uint32_t all = 0xFFFFFFFFu;
             SeamRecord(record, 144, &all, 4);
             // The new effect name is looked up on the mesh's notification, not on the instance,
             // so it stays in place for later rows.
             g->SetTriggerProperty(n.id, 6, record);
         },
         [](T& t, TSeamNodes&) { EXPECT_EQ("spark", t.Notify()->effectName); }},
        {"SetTriggerProperty 7",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "swordattack", 0);
             uint8_t record[88] = {};
             SeamRecord(record, 0, "swordattack", 12);
             SeamRecord(record, 64, &SEAM_CALLBACK, 8);
             g->SetTriggerProperty(n.id, 7, record);
         },
         [](T&, TSeamNodes& n)
         { EXPECT_EQ(SEAM_CALLBACK, n.instance->channels[0].channelEndCallback.function); }},
        {"SceneNodeAttach",
         [](T&, SGraphic* g, TSeamNodes& n) { g->SceneNodeAttach(n.id, "weapon", "sword"); },
         [](T&, TSeamNodes& n)
         {
             // The attachment is checked while it still waits among the delayed requests. The
             // detach row then shows that a waiting request can be withdrawn by its group name
             // alone.
             ASSERT_EQ(1u, n.instance->delayedRequests.GetAttachments().size());
             EXPECT_EQ("weapon", n.instance->delayedRequests.GetAttachments()[0].groupName);
             EXPECT_EQ("sword", n.instance->delayedRequests.GetAttachments()[0].attachName);
         }},
        {"SceneNodeDetach",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             g->SceneNodeAttach(n.id, "weapon", "sword");
             g->SceneNodeDetach(n.id, "weapon");
         },
         [](T&, TSeamNodes& n)
         { EXPECT_TRUE(n.instance->delayedRequests.GetAttachments().empty()); }},
        {"AttachSceneNodeTo mode 0",
         // The second node rides the first once both are loaded: kept until then.
         [](T&, SGraphic* g, TSeamNodes& n)
         { g->AttachSceneNodeTo(n.id, n.other, "saddle", 0, ""); },
         [](T&, TSeamNodes& n)
         {
             // In both modes the request waits at the node that has no mesh. Mode 0 files it there
             // as a carrier to ride on, mode 1 as a node to take up, with the two ids passed in
             // the opposite order.
             ASSERT_EQ(1u, n.second->delayedRequests.GetCarriers().size());
             EXPECT_EQ(n.instance, n.second->delayedRequests.GetCarriers()[0].node);
             EXPECT_EQ("saddle", n.second->delayedRequests.GetCarriers()[0].pointName);
         }},
        {"AttachSceneNodeTo mode 1",
         // The first node takes the second at its point once it is loaded: kept until then.
         [](T&, SGraphic* g, TSeamNodes& n) { g->AttachSceneNodeTo(n.other, n.id, "hand", 1, ""); },
         [](T&, TSeamNodes& n)
         {
             ASSERT_EQ(1u, n.second->delayedRequests.GetNodes().size());
             EXPECT_EQ(n.instance, n.second->delayedRequests.GetNodes()[0].node);
             EXPECT_EQ("hand", n.second->delayedRequests.GetNodes()[0].pointName);
         }},
        {"DetachSceneNodeFrom",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             // The ids keep the order of the attach call, the taking node first, so that the
             // detach finds the same waiting entry.
             g->AttachSceneNodeTo(n.other, n.id, "hand", 1, "");
             g->DetachSceneNodeFrom(n.other, n.id, 0);
         },
         [](T&, TSeamNodes& n) { EXPECT_TRUE(n.second->delayedRequests.GetNodes().empty()); }},
        // The node operations that a skeletal instance answers itself.
        {"SetSceneNodeRotation",
         // The node's own rotation serves: the facade turns the node.
         [](T&, SGraphic* g, TSeamNodes& n) {
             g->SetSceneNodeRotation(n.id, SRotParameter{0, 16384, 0});
         },
         [](T&, TSeamNodes& n) { EXPECT_GT(std::fabs(n.instance->GetOrientation().y), 0.1f); }},
        {"RotateSceneNode",
         [](T&, SGraphic* g, TSeamNodes& n) {
             g->RotateSceneNode(n.id, SRotParameter{0, 16384, 0}, 500);
         },
         [](T&, TSeamNodes& n)
         {
             SClientRotBlend* blend = n.instance->GetClientRotBlend(0);
             ASSERT_NE(nullptr, blend);
             EXPECT_FLOAT_EQ(0.5f, blend->duration);
         }},
        {"SetSceneNodeScale",
         [](T&, SGraphic* g, TSeamNodes& n) { g->SetSceneNodeScale(n.id, 2.0f); },
         [](T&, TSeamNodes& n) { EXPECT_EQ(2.0f, n.instance->GetInstanceScale()); }},
        {"ChangeSceneNodeScale",
         [](T&, SGraphic* g, TSeamNodes& n) { g->ChangeSceneNodeScale(n.id, 3.0f, 500); },
         [](T&, TSeamNodes& n) { EXPECT_EQ(1, n.instance->scale.IsChanging()); }},
        {"SetSceneNodeProperty 2",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             // The value travels as a bare pointer, so the buffer has to match the property
             // number: three words here, a single one for property 4, and two for properties 5 and
             // 7.
             const int32_t value[3] = {2, 0, 0};
             g->SetSceneNodeProperty(n.id, 2, value);
         },
         [](T&, TSeamNodes& n) { EXPECT_EQ(2u, n.instance->shadowOverride); }},
        {"SetSceneNodeProperty 4",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             const int32_t value = 1;
             g->SetSceneNodeProperty(n.id, 4, &value);
         },
         [](T&, TSeamNodes& n)
         { EXPECT_NE(0u, n.instance->flags & SSkeletalInstance::FLAG_ATTACHED_PROPERTY); }},
        {"SetSceneNodeProperty 5",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             const int32_t value[2] = {1, 7};
             g->SetSceneNodeProperty(n.id, 5, value);
         },
         [](T&, TSeamNodes& n)
         {
             // The first word, 1, starts the blend and the second, 7, is stored as its value. The
             // state is read before any frame has advanced it, hence still blending in.
             EXPECT_EQ(SSkeletalPropertyBlend::BLENDING_IN, n.instance->propertyBlend.state);
             EXPECT_EQ(7, n.instance->propertyBlend.value);
         }},
        {"SetSceneNodeProperty 7",
         [](T&, SGraphic* g, TSeamNodes& n)
         {
             const int32_t value[2] = {1, 9};
             g->SetSceneNodeProperty(n.id, 7, value);
         },
         [](T&, TSeamNodes& n)
         {
             EXPECT_NE(0u, n.instance->flags & ISkeletalInstance::FLAG_PROPERTY7);
             EXPECT_EQ(9, n.instance->property7Value);
         }},
        {"EnableSceneNodeVisibleAlpha",
         [](T&, SGraphic* g, TSeamNodes& n) { g->EnableSceneNodeVisibleAlpha(n.id, 1, 0.25f); },
         [](T&, TSeamNodes& n)
         {
             EXPECT_NE(0u, n.instance->flags & SSkeletalInstance::FLAG_VISIBLE_ALPHA);
             EXPECT_EQ(0.25f, n.instance->fixedAlpha);
         }},
        {"SetSceneNodeFixedHeadInfoHeight",
         [](T&, SGraphic* g, TSeamNodes& n) { g->SetSceneNodeFixedHeadInfoHeight(1, n.id, 40); },
         [](T&, TSeamNodes& n)
         {
             EXPECT_NE(0u, n.instance->flags & SSkeletalInstance::FLAG_FIXED_HEAD_INFO);
             EXPECT_EQ(40.0f, n.instance->GetHeadHeight());
         }},
        {"SeekSceneNode",
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "idle", 1);
             g->SeekSceneNode(n.id, 500);
         },
         [](T&, TSeamNodes& n) { EXPECT_NEAR(0.5f, n.instance->channels[0].time, 1e-4f); }},
        {"MoveSceneNode",
         // The run pins its root: the node moves at the run's speed, 400 x 0.95.
         [](T& t, SGraphic* g, TSeamNodes& n)
         {
             t.Play(n.id, "run", 1);
             g->MoveSceneNode(n.id, SPosParameter{0, 760, 0}, 100);
         },
         [](T&, TSeamNodes& n)
         {
             SClientLogicMoveBlend* blend = n.instance->GetClientLogicMoveBlend();
             ASSERT_NE(nullptr, blend);
             // The length is compared rather than the components, so the check does not depend on
             // how logic axes map to world axes: 400 x 0.95 = 380.
             EXPECT_FLOAT_EQ(380.0f, blend->velocity.Length());
             // The blend records the name of the sequence, not that of the action "run" which was
             // played.
             EXPECT_STREQ("run_seq", blend->actionName);
         }},
    };
    for (const TSeamRow& row : rows)
    {
        // Adds the row's command to any failure message raised in this pass, since the checks
        // themselves do not say which row they belong to.
        SCOPED_TRACE(row.command);
        TSeamNodes nodes;
        nodes.id = MakeNode(1);
        nodes.other = MakeNode(0);
        nodes.instance = Instance(nodes.id);
        nodes.second = Instance(nodes.other);
        ASSERT_NE(nullptr, nodes.instance);
        ASSERT_NE(nullptr, nodes.second);
        // Confirms that binding by name found the fixture's own character. Rows that edit or read
        // the mesh through m_mesh would otherwise look at a different object from the one the node
        // uses.
        ASSERT_EQ(m_mesh, nodes.instance->mesh);
        row.send(*this, m_graphic, nodes);
        // A fatal assertion inside a row's function leaves only that function, so the nodes below
        // are still destroyed and the next row still runs. The assertions written directly in this
        // loop end the whole test.
        row.check(*this, nodes);
        // Destroyed only after the check, which reads through the instance pointers.
        m_graphic->DestroySceneNode(nodes.id);
        m_graphic->DestroySceneNode(nodes.other);
    }
}

TEST_F(SGraphicSkeletalSeamsTest, TheMeshAnswersTheFacadeAndTheInstanceItsUiAndMoveQueries)
{
    const int32_t id = MakeNode(1);
    SSkeletalInstance* instance = Instance(id);
    ASSERT_NE(nullptr, instance);
    ISkeletalMesh* mesh = dynamic_cast<ISkeletalMesh*>(instance->GetMesh());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1, mesh->IsReady());
    float speed = 0.0f;
    // The query takes a sequence name and returns 1 when it has a speed to give. This is the plain
    // 400 of the sequence; the factor of 0.95 seen in the MoveSceneNode row is not part of it.
    EXPECT_EQ(1, mesh->GetMoveChunkSpeed("run_seq", &speed));
    EXPECT_EQ(400.0f, speed);
    EXPECT_EQ(0, mesh->GetMoveChunkSpeed("idle_seq", &speed));
    // A null name is a permitted question and is answered with 0, like a sequence that does not
    // move its root.
    EXPECT_EQ(0, mesh->GetMoveChunkSpeed(nullptr, &speed));

    // Only a sequence that pins its root moves the node; the rate is channel 0's.
    EXPECT_EQ(nullptr, instance->GetMovingAction());
    Play(id, "idle", 1);
    // Asked again while idle plays, to show that a playing action is not enough to make the node
    // move.
    EXPECT_EQ(nullptr, instance->GetMovingAction());
    Play(id, "run", 1);
    EXPECT_STREQ("run_seq", instance->GetMovingAction());
    m_graphic->SetSceneNodeActionRate(id, "run", 0, 1.5f);
    EXPECT_EQ(1.5f, instance->GetActionRate());

    // The head stands at the mesh's height times the scale unless a fixed height is set.
    m_mesh->height = 180.0f;
    m_graphic->SetSceneNodeScale(id, 0.5f);
    // 180 x 0.5 = 90. The scale is applied to the mesh's height, whereas the fixed height of 40
    // below is returned unscaled.
    EXPECT_EQ(90.0f, instance->GetHeadHeight());
    // The on/off switch comes first and the node id second, unlike in the other commands here.
    // Both are integers, so exchanging them would still compile.
    m_graphic->SetSceneNodeFixedHeadInfoHeight(1, id, 40);
    EXPECT_EQ(40.0f, instance->GetHeadHeight());
    m_graphic->SetSceneNodeFixedHeadInfoHeight(0, id, 40);
    // Switching the override off makes the height follow mesh and scale again, although 40 was
    // passed along with the switch.
    EXPECT_EQ(90.0f, instance->GetHeadHeight());

    // The UI's model flag is bit 22; its flip mirrors the instance.
    instance->SetUiModelFlag(1);
    EXPECT_NE(0u, instance->flags & SSkeletalInstance::FLAG_UI_MODEL);
    instance->SetUiModelFlag(0);
    EXPECT_EQ(0u, instance->flags & SSkeletalInstance::FLAG_UI_MODEL);
    instance->SetMirrorFlag(1);
    EXPECT_EQ(1, instance->IsMirrored());
    instance->SetMirrorFlag(0);
    EXPECT_EQ(0, instance->IsMirrored());

    // The alpha goes back to 1 with the override off.
    m_graphic->EnableSceneNodeVisibleAlpha(id, 1, 0.25f);
    // The alpha given together with the off switch is not kept: 0.25 is passed, yet 1 is what the
    // instance holds afterwards.
    m_graphic->EnableSceneNodeVisibleAlpha(id, 0, 0.25f);
    EXPECT_EQ(0u, instance->flags & SSkeletalInstance::FLAG_VISIBLE_ALPHA);
    EXPECT_EQ(1.0f, instance->fixedAlpha);
    m_graphic->DestroySceneNode(id);
}

TEST_F(SGraphicSkeletalSeamsTest, ALinkedInstanceIgnoresTheNodeTurns)
{
    const int32_t carrierId = MakeNode(1);
    const int32_t riderId = MakeNode(0);
    SSkeletalInstance* carrier = Instance(carrierId);
    SSkeletalInstance* rider = Instance(riderId);
    ASSERT_NE(nullptr, rider);
    // A free instance leaves the turn to the node; one hanging on a carrier takes it as done.
    EXPECT_EQ(0, rider->SetRotation(SVector3{1.0f, 0.0f, 0.0f}));
    // The result tells the caller who does the turn: 0 leaves it to the node's general code, 1
    // means the instance has dealt with it. These are direct calls on the instance, so nothing
    // acts on the 0 here.
    EXPECT_EQ(0, rider->Rotate(SVector3{1.0f, 0.0f, 0.0f}, 0.5f));
    rider->SetOwner(carrier);
    const SQuaternion before = rider->GetOrientation();
    EXPECT_EQ(1, rider->SetRotation(SVector3{1.0f, 0.0f, 0.0f}));
    // Returning 1 while changing nothing is how a linked instance swallows a turn. The orientation
    // and the absent blend checked below show that neither the immediate nor the timed form had an
    // effect.
    EXPECT_EQ(1, rider->Rotate(SVector3{1.0f, 0.0f, 0.0f}, 0.5f));
    EXPECT_EQ(before.y, rider->GetOrientation().y);
    EXPECT_EQ(nullptr, rider->GetClientRotBlend(0));
    // The link is undone before the two nodes are destroyed, so neither goes away while still tied
    // to the other.
    rider->SetOwner(nullptr);
    m_graphic->DestroySceneNode(riderId);
    m_graphic->DestroySceneNode(carrierId);
}
} // namespace
