#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/SActionSkilKeyFrames.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// An attack of a real skeletal instance with a client-notification trigger and a key-frame
// trigger, stepped where the facade executes its commands: the notify callbacks bound before and
// after the hit frame, the one left at the sequence's end, the key frame and its end reach the
// logic once each (through the callback ring on a threaded facade, after the frame without one);
// the hit effects land on the target and the key frame's effect comes back as a command.
namespace
{
// What the logic's callbacks received (logic thread only).
struct TFiredCall
{
    uint32_t kind;
    uint64_t userWord;
    uint32_t found;
    uint32_t asked;
};
std::vector<TFiredCall> g_fired;

int32_t FiredCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t)
{
    uint32_t words[2] = {0, 0};
    if (payload != nullptr && kind != SActionSkilKeyFrames::KIND_KEY_FRAMES_END)
        std::memcpy(words, payload, kind == SActionSkilKeyFrames::KIND_KEY_FRAME ? 4 : 8);
    g_fired.push_back({kind, userWord, words[0], words[1]});
    // Yes to the key frame's effect.
    return 1;
}

uint32_t FiredCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// A scene that keeps every node added to it (one reference each).
class TFiredScene : public IOctreeSceneManager
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    ~TFiredScene()
    {
        for (SGraphicObject* node : Added)
            node->Release();
    }
    void Update(float) override {}
    void Render(IRenderInterface*, SViewport*) override {}
    void Clear() override {}
    void Destroy() override {}
    int32_t AddSceneNode(SGraphicObject* node) override
    {
        node->AddRef();
        Added.push_back(node);
        return 1;
    }
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }

    std::vector<SGraphicObject*> Added;
};

// A loaded mesh whose "attack" (30 frames) holds a notification over frames 10..20 whose hit box
// covers the target, and key frames at 5 (effect "spark" at "Bip01") ending at 25.
SSkeletalMesh* MakeFiringMesh()
{
    SSkeletalMesh* mesh = new SSkeletalMesh();
    mesh->SetName("fire_hero");
    mesh->bones.resize(1);
    std::strcpy(mesh->bones[0].name, "Bip01");
    mesh->bones[0].nameCrc = FiredCrc("Bip01");
    SSkeletalMeshCFG* config = new SSkeletalMeshCFG();
    SSequenceGroupDesc group;
    group.name = "base";
    group.infos[FiredCrc("attack")] = SSequenceInfo{"attack_seq", "", 0};
    config->sequenceGroups[FiredCrc("base")] = group;
    config->defaultGroupName = "base";
    SClientNotifyTrigger* notifyTrigger = new SClientNotifyTrigger();
    SClientNotifyObject* notify = new SClientNotifyObject();
    notify->startTime = 10.0f;
    notify->notifyTime = 20.0f;
    notify->beatenEffectName = "hurt_fx";
    notify->hitBoxCenter = SVector3{50, 85, 0};
    notify->hitBoxHalfSize = SVector3{50, 85, 50};
    notifyTrigger->notifications.push_back(notify);
    SActionSkilKeyFrames* keys = new SActionSkilKeyFrames();
    SSkillRepresentFrame* frame = new SSkillRepresentFrame();
    frame->frameTime = 5.0f;
    frame->frameBone = "Bip01";
    frame->frameEffect = "spark";
    keys->keyFrames.push_back(frame);
    keys->endMarker = 25.0f;
    SMeshAnimTriggersDesc& desc = config->triggerDescs[FiredCrc("attack_seq")];
    desc.sequenceName = "attack_seq";
    desc.triggers = {notifyTrigger, keys};
    mesh->config = config;
    SSkelAnimation* set = new SSkelAnimation();
    set->SetName("fire_hero");
    SAnimSequence* sequence = new SAnimSequence();
    sequence->SetName("attack_seq");
    sequence->frameCount = 30;
    sequence->frameRate = 30.0f;
    set->sequences[FiredCrc("attack_seq")] = sequence;
    mesh->animation = set;
    config->FileOverlapAsynComplete(nullptr, 1);
    set->FileOverlapAsynComplete(nullptr, 1);
    mesh->FileOverlapAsynComplete(nullptr, 1);
    return mesh;
}

// The 320-byte notify-callback request for notify `index`, bound to the notify of the index.
void Bind(SSkeletalInstance* instance, uint64_t user, int32_t target, int32_t index)
{
    uint8_t record[320] = {};
    const uint64_t words[4] = {reinterpret_cast<uintptr_t>(&FiredCall), 0, user, 0};
    std::memcpy(record, words, sizeof(words));
    std::strncpy(reinterpret_cast<char*>(record + 32), "attack", 63);
    std::memcpy(record + 96, &target, 4);
    std::memcpy(record + 108, &index, 4);
    const uint32_t flags = 1;
    std::memcpy(record + 124, &flags, 4);
    instance->SetCallBackTrigger(record);
}

class SGraphicTriggerFiringThreadsTest : public TGraphicTest
{
protected:
    void Prepare(uint32_t threaded)
    {
        InitQuietly(threaded);
        g_fired.clear();
        m_mesh = MakeFiringMesh();
        m_instance = new SSkeletalInstance();
        // As the facade makes its skeletal instances: with its parts.
        m_instance->SetSceneHost(m_graphic->GetSceneParts());
        m_instance->SetAnimationRes(m_mesh);
        m_instance->SetNodeId(1);
        m_instance->SetPlacement(&m_scene, nullptr);
        m_target = new SSceneNode();
        m_target->SetNodeId(2);
        m_target->SetWorldBox(SBox{{60, 0, -10}, {80, 170, 10}, SBox::FINITE});
        m_graphic->GetNodeMap()[1] = m_instance;
        m_graphic->GetNodeMap()[2] = m_target;
    }
    void TearDown() override
    {
        m_graphic->GetNodeMap().erase(1);
        m_graphic->GetNodeMap().erase(2);
        if (m_instance != nullptr)
            m_instance->Release();
        if (m_target != nullptr)
            m_target->Release();
        if (m_mesh != nullptr)
            m_mesh->Release();
        TGraphicTest::TearDown();
    }

    // The attack played and stepped through its triggers as the frame update would.
    void PlayAttack()
    {
        m_instance->UpdateAnimation(0, 0.0f);
        m_instance->PlayAction("attack", 0, 0, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
        SMeshAnimChannel& channel = m_instance->channels[0];
        channel.keyFrameCallback = SAnimCallback{reinterpret_cast<uintptr_t>(&FiredCall), 40, 0};
        channel.channelCallback = SAnimCallback{reinterpret_cast<uintptr_t>(&FiredCall), 50, 0};
        SAnimSequence* sequence = channel.sequence;
        // Bound before the hit frame: the notify to come, and one past the sequence's notifies.
        Bind(m_instance, 1, 2, 0);
        Bind(m_instance, 3, 2, 1);
        const float frames[] = {0.0f, 4.0f, 8.0f, 12.0f, 16.0f, 21.0f, 26.0f, 29.0f};
        for (size_t i = 0; i + 1 < sizeof(frames) / sizeof(frames[0]); ++i)
        {
            m_instance->FireChannelTriggers(channel, sequence, frames[i] / 30.0f,
                                            frames[i + 1] / 30.0f);
            // Bound after the hit frame: answered at once.
            if (frames[i + 1] == 21.0f)
                Bind(m_instance, 2, 2, 0);
        }
        channel.time = 29.0f / 30.0f;
        m_instance->ProcessSequenceTriggerEnd(channel);
    }

    void ExpectDelivered()
    {
        std::vector<uint64_t> notified;
        int32_t keyFrames = 0;
        int32_t ends = 0;
        for (const TFiredCall& call : g_fired)
        {
            if (call.kind == SNOTIFY_KIND_TRIGGER)
                notified.push_back(call.userWord);
            keyFrames += call.kind == SActionSkilKeyFrames::KIND_KEY_FRAME ? 1 : 0;
            ends += call.kind == SActionSkilKeyFrames::KIND_KEY_FRAMES_END ? 1 : 0;
        }
        std::sort(notified.begin(), notified.end());
        EXPECT_EQ((std::vector<uint64_t>{1, 2, 3}), notified);
        EXPECT_EQ(1, keyFrames);
        EXPECT_EQ(1, ends);
        int32_t hits = 0;
        int32_t sparks = 0;
        for (SGraphicObject* node : m_scene.Added)
        {
            SEffect* effect = dynamic_cast<SEffect*>(node);
            ASSERT_NE(nullptr, effect);
            hits += effect->TargetId == 2 ? 1 : 0;
            sparks += m_instance->linkedNodes.count(effect) != 0 ? 1 : 0;
        }
        // The hit of the notify, the hit bound after it, and the key frame's effect.
        EXPECT_EQ(2, hits);
        EXPECT_EQ(1, sparks);
        m_instance->DetachAllLinkedNodes();
    }

    TFiredScene m_scene;
    SSkeletalMesh* m_mesh = nullptr;
    SSkeletalInstance* m_instance = nullptr;
    SSceneNode* m_target = nullptr;
};

TEST_F(SGraphicTriggerFiringThreadsTest, ThreadedTheRingCarriesEveryCallbackOnceAndTheEffectBack)
{
    Prepare(1);
    std::atomic<int32_t> stepped{0};
    std::atomic<int32_t> answered{0};
    std::thread render(
        [&]
        {
            PlayAttack();
            stepped.store(1);
            // The logic's yes to the key frame comes back as a command.
            while (answered.load() == 0)
            {
                m_graphic->ExecuteCommands();
                std::this_thread::yield();
            }
            m_graphic->ExecuteCommands();
        });
    while (stepped.load() == 0 || g_fired.size() < 5)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    answered.store(1);
    render.join();
    m_graphic->ProcessCallbacks();
    ExpectDelivered();
}

TEST_F(SGraphicTriggerFiringThreadsTest, UnthreadedTheCallbacksRunAfterTheFrame)
{
    Prepare(0);
    PlayAttack();
    // The key frames call at once; the notify callbacks wait for the frame's end.
    EXPECT_EQ(2u, g_fired.size());
    m_graphic->RunPendingCallbacks();
    ExpectDelivered();
}
} // namespace
