#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The ends of actions a real skeletal instance posts on a threaded facade's render thread
// reach the logic thread through the callback ring, in order, when it drains the ring.
namespace
{
// What the logic's callback received (logic thread only).
struct TEndCall
{
    uint32_t kind;
    uint64_t userWord;
    std::string name;
    uint64_t secondWord;
    uint32_t value;
};
std::vector<TEndCall> g_ends;

int32_t EndCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    const char* name = static_cast<const char*>(payload);
    uint64_t second = 0;
    std::memcpy(&second, name + 64, sizeof(second));
    g_ends.push_back({kind, userWord, name, second, value});
    return 0;
}

uint32_t EndCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

void EndMarkLoaded(SGraphicObject* object)
{
    object->FileOverlapAsynComplete(nullptr, 1);
}

// A loaded mesh whose configuration maps "attack" and "idle" onto sequences of 10 and 30 frames
// at 30 fps (the instance's references are its own).
SSkeletalMesh* MakeEndMesh()
{
    SSkeletalMesh* mesh = new SSkeletalMesh();
    mesh->SetName("end_hero");
    SSkeletalMeshCFG* config = new SSkeletalMeshCFG();
    SSequenceGroupDesc group;
    group.name = "base";
    group.infos[EndCrc("attack")] = SSequenceInfo{"attack_seq", "", 0};
    group.infos[EndCrc("idle")] = SSequenceInfo{"idle_seq", "", 0};
    config->sequenceGroups[EndCrc("base")] = group;
    config->defaultGroupName = "base";
    mesh->config = config;
    SSkelAnimation* set = new SSkelAnimation();
    set->SetName("end_hero");
    const std::pair<const char*, uint32_t> sequences[] = {{"attack_seq", 10}, {"idle_seq", 30}};
    for (const auto& entry : sequences)
    {
        SAnimSequence* sequence = new SAnimSequence();
        sequence->SetName(entry.first);
        sequence->frameCount = entry.second;
        sequence->frameRate = 30.0f;
        set->sequences[EndCrc(entry.first)] = sequence;
    }
    mesh->animation = set;
    EndMarkLoaded(config);
    EndMarkLoaded(set);
    EndMarkLoaded(mesh);
    return mesh;
}

// The 88-byte end-trigger request: callback, two user words, action name.
void BindEnd(SSkeletalInstance* instance, const char* action, uint64_t first, uint64_t second)
{
    uint8_t record[88] = {};
    const uint64_t words[3] = {reinterpret_cast<uintptr_t>(&EndCall), first, second};
    std::memcpy(record, words, sizeof(words));
    std::strncpy(reinterpret_cast<char*>(record + 24), action, 63);
    instance->SetAnimEndTrigger(record);
}

using SSkeletalEndThreadsTest = TGraphicTest;

TEST_F(SSkeletalEndThreadsTest, RenderThreadEndsReachTheLogicThreadInOrder)
{
    InitQuietly(1);
    g_ends.clear();
    SSkeletalMesh* mesh = MakeEndMesh();
    SSkeletalInstance* instance = new SSkeletalInstance();
    // As the facade makes its skeletal instances: with its parts.
    instance->SetSceneHost(m_graphic->GetSceneParts());
    instance->SetAnimationRes(mesh);
    mesh->Release();

    std::atomic<int32_t> done{0};
    std::thread render(
        [&]
        {
            instance->UpdateAnimation(0, 0.0f);
            // An action that ends: its end is told early, once.
            instance->PlayAction("attack", 0, 0, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
            BindEnd(instance, "attack", 7, 70);
            for (int step = 0; step < 20; ++step)
                instance->UpdateAnimation(0, 0.05f);
            // An action stopped with its end pending.
            instance->PlayAction("idle", 0, 0, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
            BindEnd(instance, "idle", 9, 90);
            instance->UpdateAnimation(0, 0.1f);
            instance->StopChannelAction("idle", 0, 1);
            // An end asked for an action that is not playing.
            BindEnd(instance, "attack", 11, 110);
            done.store(1);
        });
    while (done.load() == 0)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    render.join();
    m_graphic->ProcessCallbacks();
    instance->Release();

    ASSERT_EQ(3u, g_ends.size());
    const char* names[3] = {"attack", "idle", "attack"};
    const uint64_t words[3] = {7, 9, 11};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(3u, g_ends[i].kind) << i;
        EXPECT_EQ(words[i], g_ends[i].userWord) << i;
        EXPECT_EQ(names[i], g_ends[i].name) << i;
        EXPECT_EQ(words[i] * 10, g_ends[i].secondWord) << i;
        EXPECT_EQ(1u, g_ends[i].value) << i;
    }
}
} // namespace
