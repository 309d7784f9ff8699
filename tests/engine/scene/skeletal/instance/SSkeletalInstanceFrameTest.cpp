// The skeletal instance's frame update: the regimes chosen each frame (not ready, hidden, drawn in
// a UI view, full), the trigger pass with its wrap split and muting, the attachments' time steps,
// the display state that lives one frame (cover marks, visible fade, highlight), the translucent
// check up the owner chain, and the frame a seek runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/texture/STexture.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"
#include "tests/engine/scene/skeletal/TTriggerFireFixture.h"

namespace
{
constexpr uint64_t BIT_SKINNED = 1ull << 7;
constexpr uint64_t BIT_PREPARED = 1ull << 8;
constexpr uint64_t BIT_COVER_DRAWN = 1ull << 10;
constexpr uint64_t BIT_COVERED = 1ull << 11;
constexpr uint64_t BIT_SHOWN = 1ull << 16;
constexpr uint64_t BIT_UI_VIEW = 1ull << 22;
constexpr uint64_t BIT_TRANSLUCENT = 1ull << 27;
constexpr uint64_t BIT_BLEND_CHECKED = 1ull << 28;

// A linked node that records the time steps its carrier hands it.
class TStepNode final : public SSceneNode
{
public:
    void Update(float seconds) override { Steps.push_back(seconds); }
    std::vector<float> Steps;
};

// A character of two bones whose "walk" (30 frames at 30 per second) can carry recording
// triggers; the instance is shown, self-moving, placed in a scene and has a linked node.
class SSkeletalInstanceFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.FrameCounter = 1;
        m_host.Resources.m_loader = &m_loader;
        m_character = std::make_unique<TPoseCharacter>(m_host, "framer", std::vector<int32_t>{0, 0},
                                                       m_loaded);
        m_walk = m_character->AddSequence("walk", {TPoseKey{}, TPoseKey{}});
        m_node.reset(new TStepNode());
        m_instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        m_instance->SetAnimationRes(m_character->Mesh);
        m_instance->SetPlacement(&m_scene, nullptr);
        m_instance->SetRenderFlags(SSceneNode::RENDER_VISIBLE | SSceneNode::RENDER_DYNAMIC);
        m_instance->linkedNodes[m_node.get()] = SSceneNodeAttachedInfo{};
    }

    // A recording trigger of "walk" at `frame`, for this instance.
    TFireTrigger* AddTrigger(float frame)
    {
        TFireTrigger* trigger = TCreate<TFireTrigger>("TFireTrigger").release();
        trigger->time = frame;
        trigger->AddOwner(m_instance.get());
        AddToWalk(trigger);
        return trigger;
    }
    void AddToWalk(SMeshAnimTrigger* trigger)
    {
        SMeshAnimTriggersDesc& desc =
            m_character->Config->triggerDescs[TPoseCharacter::Crc("walk")];
        desc.sequenceName = "walk";
        desc.triggers.push_back(trigger);
    }
    // Channel 0 loops "walk" at `rate` from `time`.
    void Walk(float time, float rate = 1.0f)
    {
        m_instance->IsAnimationReady();
        SMeshAnimChannel& channel = m_instance->channels[0];
        ASSERT_EQ(1, m_instance->StartChannel(channel, m_instance->channels[1], "walk", m_walk, 2,
                                              1, nullptr, rate, 0));
        channel.rate = rate;
        channel.time = time;
        channel.prevTime = time;
    }
    // One frame of `seconds` as the scene runs it (the scene's step is the node's step).
    void Frame(float seconds)
    {
        m_host.SceneDelta = seconds;
        ++m_host.FrameCounter;
        m_instance->Update(seconds);
    }

    int32_t m_loaded = 1;
    TSceneHost m_host;
    TRecordingLoader m_loader;
    TFireScene m_scene;
    std::unique_ptr<TPoseCharacter> m_character;
    SAnimSequence* m_walk = nullptr;
    TObjectPtr<TStepNode> m_node;
    TObjectPtr<SSkeletalInstance> m_instance;
};

class SSkeletalInstanceFrameLoadTest : public SSkeletalInstanceFrameTest
{
protected:
    void SetUp() override
    {
        m_loaded = 0;
        SSkeletalInstanceFrameTest::SetUp();
    }
};

// The firings of a recording trigger (its other calls left out).
std::vector<std::string> Fired(const TFireTrigger& trigger)
{
    std::vector<std::string> fired;
    for (const std::string& line : trigger.Log)
        if (line.compare(0, 8, "Trigger ") == 0)
            fired.push_back(line);
    return fired;
}

void ExpectPlaceholderBox(SSkeletalInstance& instance)
{
    const SBox& box = instance.GetLocalBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_EQ(-100.0f, box.minimum.x);
    EXPECT_EQ(-100.0f, box.minimum.y);
    EXPECT_EQ(100.0f, box.maximum.z);
}
} // namespace

// While the mesh loads the node stands in the placeholder box and the mesh is asked for once;
// once mesh and configuration have loaded but the bound set has not, nothing more is asked and
// the box stays; a mesh whose load failed is not asked again.
TEST_F(SSkeletalInstanceFrameLoadTest, NotReadyAsksForTheMeshOnceAndKeepsThePlaceholderBox)
{
    m_instance->SetBoxFollowsTransform(1);
    Frame(0.1f);
    ExpectPlaceholderBox(*m_instance);
    EXPECT_EQ(1u, m_instance->IsReplaceNeeded()) << "the box change is marked for its listeners";
    ASSERT_EQ(1u, m_loader.m_requests.size());
    EXPECT_EQ(m_character->Mesh, m_loader.m_requests[0].object);
    EXPECT_EQ(2, m_loader.m_requests[0].priority);
    Frame(0.1f);
    EXPECT_EQ(1u, m_loader.m_requests.size()) << "a pending load is not asked for again";
    EXPECT_TRUE(m_instance->frameData[0].boneMatrices.empty());

    m_character->Config->FileOverlapAsynComplete(nullptr, 1);
    m_character->Mesh->FileOverlapAsynComplete(nullptr, 1);
    m_instance->SetAnimation(m_character->Set);
    m_instance->SetLocalBox(SBox{{-1, -1, -1}, {1, 1, 1}, SBox::FINITE});
    Frame(0.1f);
    Frame(0.1f);
    ExpectPlaceholderBox(*m_instance);
    EXPECT_EQ(1u, m_loader.m_requests.size());
    EXPECT_TRUE(m_node->Steps.empty()) << "no attachments while not ready";

    TPoseCharacter failed(m_host, "failed", {0}, 0);
    failed.Mesh->FileOverlapAsynComplete(nullptr, 0);
    m_instance->SetAnimationRes(failed.Mesh);
    Frame(0.1f);
    ExpectPlaceholderBox(*m_instance);
    EXPECT_EQ(1u, m_loader.m_requests.size());
}

// Mesh and configuration loaded but no bone map yet (the mesh's set still loading): the node
// takes the mesh bounds, and nothing is posed or attached and no load is asked for.
TEST_F(SSkeletalInstanceFrameLoadTest, WithoutABoneMapTheNodeTakesTheMeshBounds)
{
    m_character->Mesh->bounds = SBox{{-20, 0, -20}, {20, 190, 20}, SBox::FINITE};
    m_character->Config->FileOverlapAsynComplete(nullptr, 1);
    m_character->Mesh->FileOverlapAsynComplete(nullptr, 1);
    Frame(0.5f);
    const SBox& box = m_instance->GetLocalBox();
    EXPECT_EQ(190.0f, box.maximum.y);
    EXPECT_EQ(-20.0f, box.minimum.x);
    EXPECT_TRUE(m_instance->frameData[0].boneMatrices.empty());
    EXPECT_TRUE(m_node->Steps.empty());
    EXPECT_TRUE(m_loader.m_requests.empty());
}

// A node the scene does not show moves and updates its attachments with the frame's step, and
// nothing else: no pose, no triggers, no end-of-frame marks.
TEST_F(SSkeletalInstanceFrameTest, HiddenNodeOnlyMovesAndUpdatesItsAttachments)
{
    TFireTrigger* trigger = AddTrigger(3.0f);
    Walk(0.0f, 2.0f);
    m_instance->frameData[0].boneMatrices.clear();
    m_instance->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    m_instance->SetKinematics(SVector3{10.0f, 0.0f, 0.0f}, SVector3::ZERO);
    m_instance->flags |= BIT_COVERED;
    Frame(0.5f);
    EXPECT_NEAR(5.0f, m_instance->GetLogicPositionValue().x, 1e-4f);
    EXPECT_EQ((std::vector<float>{0.5f}), m_node->Steps) << "the frame's step, not rate x step";
    EXPECT_TRUE(m_instance->frameData[0].boneMatrices.empty());
    EXPECT_TRUE(trigger->Log.empty());
    EXPECT_NE(0u, m_instance->flags & BIT_COVERED);
}

// A node drawn in a UI view stays at the origin and is animated even while the scene hides it.
TEST_F(SSkeletalInstanceFrameTest, UiViewNodeStaysAtTheOriginAndIsAnimated)
{
    TFireTrigger* trigger = AddTrigger(3.0f);
    Walk(0.0f);
    m_instance->frameData[0].boneMatrices.clear();
    m_instance->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    m_instance->SetPosition(SVector3{50.0f, 5.0f, -50.0f}, 0);
    m_instance->flags |= BIT_UI_VIEW;
    Frame(0.2f);
    EXPECT_EQ(0.0f, m_instance->GetPosition().x);
    EXPECT_EQ(0.0f, m_instance->GetPosition().z);
    EXPECT_EQ(0.0f, m_instance->GetLocalToWorld().m[12]);
    EXPECT_EQ(2u, m_instance->frameData[0].boneMatrices.size());
    EXPECT_EQ((std::vector<std::string>{"Trigger 0.00 6.00"}), trigger->Log);
}

// A channel that wrapped fires the end of the old round, then the start of the new one; a
// trigger at frame 0 never fires.
TEST_F(SSkeletalInstanceFrameTest, WrappedChannelFiresTheEndOfTheRoundThenItsStart)
{
    TFireTrigger* late = AddTrigger(28.0f);
    TFireTrigger* early = AddTrigger(2.0f);
    TFireTrigger* zero = AddTrigger(0.0f);
    Walk(0.9f);
    Frame(0.2f);
    const SMeshAnimChannel& channel = m_instance->channels[0];
    ASSERT_LT(channel.time, channel.prevTime) << "the channel wrapped";
    ASSERT_GT(channel.time, 2.0f / 30.0f);
    char start[32];
    std::snprintf(start, sizeof(start), "Trigger 0.00 %.2f", channel.time * 30.0f);
    EXPECT_EQ((std::vector<std::string>{"Trigger 27.00 30.00"}), Fired(*late));
    EXPECT_EQ((std::vector<std::string>{start}), Fired(*early));
    EXPECT_TRUE(Fired(*zero).empty());
}

// A muted channel fires nothing and delivers no sequence end, but its end mark goes all the
// same; an unmuted one does both.
TEST_F(SSkeletalInstanceFrameTest, MutedChannelFiresNothingButClearsItsEnd)
{
    TFireTrigger* trigger = AddTrigger(10.0f);
    AddToWalk(TCreate<SClientNotifyTrigger>("SClientNotifyTrigger").release());
    struct Case
    {
        int32_t muted;
        size_t firings;
        size_t pendingAfter;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{0, 1, 0}})
    {
        Walk(0.0f);
        trigger->Log.clear();
        SMeshAnimChannel& channel = m_instance->channels[0];
        channel.prevTime = 0.3f;
        channel.time = 0.4f;
        channel.triggersMuted = c.muted;
        channel.ended = 1;
        channel.notifyCallbacks.assign(1, SNotifyCallbackRecord{});
        // As in a seek: the channels have stepped already.
        m_instance->flags |= SSkeletalInstance::FLAG_SEEKING;
        Frame(0.1f);
        m_instance->flags &= ~SSkeletalInstance::FLAG_SEEKING;
        EXPECT_EQ(c.firings, trigger->Log.size()) << "muted " << c.muted;
        EXPECT_EQ(c.pendingAfter, channel.notifyCallbacks.size()) << "muted " << c.muted;
        EXPECT_EQ(0, channel.ended) << "muted " << c.muted;
    }
}

// The attachments step by the first active channel's rate times the frame's step; a paused
// node's by nothing.
TEST_F(SSkeletalInstanceFrameTest, AttachmentsStepByTheChannelRateAndNotWhilePaused)
{
    Walk(0.0f, 2.0f);
    Frame(0.25f);
    m_instance->Pause(10.0f);
    Frame(0.25f);
    EXPECT_EQ((std::vector<float>{0.5f, 0.0f}), m_node->Steps);
}

// The cover marks live one frame; the per-frame marks go at the end of every full frame.
TEST_F(SSkeletalInstanceFrameTest, CoverColourLivesOneFrame)
{
    Walk(0.0f);
    m_instance->flags |= BIT_COVERED | BIT_SKINNED | BIT_PREPARED;
    m_instance->coverColor = 0xFF112233u;
    Frame(0.1f);
    EXPECT_NE(0u, m_instance->flags & BIT_COVER_DRAWN);
    EXPECT_EQ(0u, m_instance->flags & (BIT_COVERED | BIT_SKINNED | BIT_PREPARED));
    EXPECT_EQ(0xFF112233u, m_instance->drawnCoverColor);
    EXPECT_EQ(0u, m_instance->coverColor);
    Frame(0.1f);
    EXPECT_EQ(0u, m_instance->flags & BIT_COVER_DRAWN);
    EXPECT_EQ(0u, m_instance->drawnCoverColor);
}

// A fade-out that reaches alpha 0 hides the instance in the update that ends it; a fade-in
// that ends leaves it shown.
TEST_F(SSkeletalInstanceFrameTest, FadeOutReachingZeroHidesTheInstanceInTheSameUpdate)
{
    Walk(0.0f);
    m_instance->SetVisibleFade(0, 1, 0.5f);
    Frame(0.25f);
    EXPECT_NE(0u, m_instance->flags & BIT_SHOWN);
    EXPECT_EQ(1u, m_instance->fadeState);
    Frame(0.3f);
    EXPECT_EQ(0u, m_instance->flags & BIT_SHOWN);
    EXPECT_EQ(0u, m_instance->fadeState);

    m_instance->SetVisibleFade(1, 1, 0.5f);
    Frame(0.25f);
    EXPECT_EQ(2u, m_instance->fadeState);
    Frame(0.3f);
    EXPECT_NE(0u, m_instance->flags & BIT_SHOWN);
    EXPECT_EQ(0u, m_instance->fadeState);
}

// A rising highlight is held fully on once its curve ends, a falling one goes off; the weight
// stays within 0 and 1.
TEST_F(SSkeletalInstanceFrameTest, HighlightRisesToOnAndFallsToOff)
{
    Walk(0.0f);
    struct Case
    {
        uint32_t state;
        float from;
        float change;
        float halfway;
        uint32_t endState;
        float endWeight;
    };
    for (const Case& c : {Case{1, 0.0f, 1.0f, 0.5f, 3, 1.0f}, Case{2, 1.0f, -1.0f, 0.5f, 0, 0.0f},
                          Case{1, 0.5f, 1.0f, 1.0f, 3, 1.0f}})
    {
        m_instance->highlight.Fade(c.state, c.from, c.change, 0.5f);
        Frame(0.25f);
        EXPECT_EQ(c.state, m_instance->highlight.GetState()) << "from " << c.from;
        EXPECT_NEAR(c.halfway, m_instance->highlight.GetWeight(), 1e-5f) << "from " << c.from;
        Frame(0.25f);
        EXPECT_EQ(c.endState, m_instance->highlight.GetState()) << "from " << c.from;
        EXPECT_NEAR(c.endWeight, m_instance->highlight.GetWeight(), 1e-5f) << "from " << c.from;
    }
    m_instance->highlight.Set(m_instance->highlight.GetState(), 0.25f);
    Frame(0.25f);
    EXPECT_EQ(0.25f, m_instance->highlight.GetWeight()) << "held states do not step";
}

// A translucent mesh material marks the instance and every instance up its chain (the carrier of
// an attachment, the skeleton owner of a shared skeleton); the check waits for unloaded
// materials and ends once with an opaque mesh.
TEST_F(SSkeletalInstanceFrameTest, TranslucentMaterialMarksTheOwnerChain)
{
    auto texture = [](uint32_t transparent, int32_t loaded)
    {
        STexture* material = TCreate<STexture>("STexture").release();
        material->Transparent = transparent;
        if (loaded != 0)
            material->FileOverlapAsynComplete(nullptr, 1);
        return material;
    };
    SSkeletalMesh* mesh = m_character->Mesh;
    mesh->materials.push_back(SSkelMeshMaterial{texture(0, 1), nullptr, nullptr});
    mesh->materials.push_back(SSkelMeshMaterial{texture(1, 0), nullptr, nullptr});
    m_instance->CheckMaterialBlend();
    EXPECT_EQ(0u, m_instance->flags & (BIT_TRANSLUCENT | BIT_BLEND_CHECKED))
        << "waits for the unloaded material";

    mesh->materials[1].material->FileOverlapAsynComplete(nullptr, 1);
    TObjectPtr<SSkeletalInstance> top = TCreate<SSkeletalInstance>("SSkeletalInstance");
    TObjectPtr<SSkeletalInstance> carrier = TCreate<SSkeletalInstance>("SSkeletalInstance");
    carrier->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    carrier->skeletonOwner = top.get();
    m_instance->isAttachment = 1;
    m_instance->attachOwner = carrier.get();
    Walk(0.0f);
    Frame(0.1f);
    for (SSkeletalInstance* marked : {m_instance.get(), carrier.get(), top.get()})
        EXPECT_EQ(BIT_TRANSLUCENT | BIT_BLEND_CHECKED,
                  marked->flags & (BIT_TRANSLUCENT | BIT_BLEND_CHECKED));
    m_instance->attachOwner = nullptr;
    EXPECT_EQ(SSkeletalInstance::LAYER_TRANSPARENT, m_instance->GetRenderLayer());

    TObjectPtr<SSkeletalInstance> opaque = TCreate<SSkeletalInstance>("SSkeletalInstance");
    TPoseCharacter plain(m_host, "plain", {0});
    plain.Mesh->materials.push_back(SSkelMeshMaterial{texture(0, 1), nullptr, nullptr});
    opaque->SetAnimationRes(plain.Mesh);
    opaque->CheckMaterialBlend();
    EXPECT_EQ(BIT_BLEND_CHECKED, opaque->flags & (BIT_TRANSLUCENT | BIT_BLEND_CHECKED));
    opaque->SetAnimationRes(static_cast<SSkeletalMesh*>(nullptr));
}

// A seek moves the channels once (the node's own step is skipped), then runs the frame with the
// seek's time: pose, triggers of the window passed and attachments.
TEST_F(SSkeletalInstanceFrameTest, SeekRunsTheFrameWithoutASecondChannelStep)
{
    TFireTrigger* trigger = AddTrigger(10.0f);
    Walk(0.0f);
    m_instance->frameData[0].boneMatrices.clear();
    m_host.SceneDelta = 0.1f;
    ++m_host.FrameCounter;
    m_instance->SeekAction(0.5f);
    EXPECT_NEAR(0.5f, m_instance->channels[0].time, 1e-5f);
    EXPECT_EQ((std::vector<std::string>{"Trigger 0.00 15.00"}), trigger->Log);
    EXPECT_EQ(2u, m_instance->frameData[0].boneMatrices.size());
    EXPECT_NEAR(0.5f, m_instance->poseTime, 1e-5f);
    EXPECT_EQ((std::vector<float>{0.5f}), m_node->Steps);
    EXPECT_EQ(0u, m_instance->flags & SSkeletalInstance::FLAG_SEEKING);
}
