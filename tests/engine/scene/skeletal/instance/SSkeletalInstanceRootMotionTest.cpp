// Root motion of a skeletal instance: the sampled offsets of a sequence, the per-frame offset and
// delta with the two flags that keep the root in place, the root pin that holds the animated
// root on the placed position, and the root bone's position.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/math/SMath.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
void ExpectNear(const SVector3& expected, const SVector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

// An instance whose placed position the test sets the way the movement step does.
class TPlacedInstance final : public SSkeletalInstance
{
public:
    void Place(const SVector3& world) { ApplyLogicWorldPosition(world, 0); }
};

// A character with one bone and one sequence, "walk", of 60 frames at 60 per second (one second
// of play, so sample i stands at time i / 60) whose root offsets are `samples`.
class SSkeletalInstanceRootMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.FrameCounter = 1;
        m_character =
            std::make_unique<TPoseCharacter>(m_host, "rootmotion", std::vector<int32_t>{0});
        m_walk = m_character->AddSequence("walk", {TPoseKey{}});
        m_walk->frameCount = 60;
        m_walk->frameRate = 60.0f;
    }

    void Samples(const std::vector<SVector3>& samples)
    {
        m_character->Config->offsetTranslations[TPoseCharacter::Crc("walk")].offsets = samples;
    }

    // Offsets that move 2 units along x and -1 along z per sample, over the whole second.
    void LinearSamples()
    {
        std::vector<SVector3> samples;
        for (int i = 0; i <= 60; ++i)
            samples.push_back(SVector3{2.0f * static_cast<float>(i), 0.0f, -static_cast<float>(i)});
        Samples(samples);
    }

    static SVector3 Linear(float t) { return SVector3{120.0f * t, 0.0f, -60.0f * t}; }

    TObjectPtr<TPlacedInstance> MakeInstance()
    {
        TObjectPtr<TPlacedInstance> instance(new TPlacedInstance());
        instance->SetAnimationRes(m_character->Mesh);
        instance->IsAnimationReady();
        instance->frameData[0].boneMatrices.assign(1, SMatrix4::IDENTITY);
        return instance;
    }

    // Channel 0 plays `sequence` and moved from `prevTime` to `time`.
    static void Play(SSkeletalInstance& instance, SAnimSequence* sequence, float prevTime,
                     float time)
    {
        TPoseSetChannel(instance, 0, sequence);
        instance.channels[0].prevTime = prevTime;
        instance.channels[0].time = time;
    }

    TSceneHost m_host;
    std::unique_ptr<TPoseCharacter> m_character;
    SAnimSequence* m_walk = nullptr;
};
} // namespace

// The samples are read at 60 per second of play: between two samples linearly, the first one
// for a position at or below 0 (or, from a frame rate of 0, not a number), the last one past the
// end; the instance scale applies beyond 0.01 from 1.
TEST_F(SSkeletalInstanceRootMotionTest, MoveOffsetsInterpolateTheSamplesAt60PerSecond)
{
    std::vector<SVector3> samples;
    for (int i = 0; i < 8; ++i)
        samples.push_back(SVector3{10.0f * static_cast<float>(i), 1.0f, static_cast<float>(i * i)});
    Samples(samples);
    auto instance = MakeInstance();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float frameRate;
        float scale;
        float time;
        SVector3 expected;
    };
    const Case cases[] = {
        {"first sample", 60.0f, 1.0f, 0.0f, {0.0f, 1.0f, 0.0f}},
        // 60 frames x 0.0625 / 60 per second x 60 = sample 3.75.
        {"between samples", 60.0f, 1.0f, 0.0625f, {37.5f, 1.0f, 14.25f}},
        {"negative time", 60.0f, 1.0f, -0.5f, {0.0f, 1.0f, 0.0f}},
        {"past the last sample", 60.0f, 1.0f, 0.5f, {70.0f, 1.0f, 49.0f}},
        // Half the frame rate plays the sequence twice as long: sample 7.5 holds the last.
        {"slower sequence", 30.0f, 1.0f, 0.0625f, {70.0f, 1.0f, 49.0f}},
        {"frame rate 0", 0.0f, 1.0f, 0.5f, {0.0f, 1.0f, 0.0f}},
        {"frame rate 0 at time 0", 0.0f, 1.0f, 0.0f, {0.0f, 1.0f, 0.0f}},
        {"time not a number", 60.0f, 1.0f, nan, {0.0f, 1.0f, 0.0f}},
        {"scale within 0.01", 60.0f, 1.006f, 0.0625f, {37.5f, 1.0f, 14.25f}},
        {"scale 2", 60.0f, 2.0f, 0.0625f, {75.0f, 2.0f, 28.5f}},
    };
    for (const Case& c : cases)
    {
        m_walk->frameRate = c.frameRate;
        instance->SetScale(c.scale);
        SVector3 offset{-1.0f, -1.0f, -1.0f};
        instance->GetMoveOffset(m_walk, &offset, c.time);
        ExpectNear(c.expected, offset, c.what);
    }
}

TEST_F(SSkeletalInstanceRootMotionTest, MoveOffsetIsZeroWithoutSamplesSequenceOrLoadedMesh)
{
    auto instance = MakeInstance();
    SVector3 offset{1.0f, 1.0f, 1.0f};
    instance->GetMoveOffset(m_walk, &offset, 0.5f);
    ExpectNear(SVector3::ZERO, offset, "no samples");
    Samples({});
    offset = SVector3{1.0f, 1.0f, 1.0f};
    instance->GetMoveOffset(m_walk, &offset, 0.5f);
    ExpectNear(SVector3::ZERO, offset, "empty samples");
    Samples({{5.0f, 5.0f, 5.0f}});
    offset = SVector3{1.0f, 1.0f, 1.0f};
    instance->GetMoveOffset(nullptr, &offset, 0.5f);
    ExpectNear(SVector3::ZERO, offset, "no sequence");
    instance->GetMoveOffset(m_walk, &offset, 0.5f);
    ExpectNear(SVector3{5.0f, 5.0f, 5.0f}, offset, "a single sample");

    TPoseCharacter pending(m_host, "rootmotion_pending", {0}, 0);
    TObjectPtr<SSkeletalInstance> unloaded = pending.MakeInstance();
    offset = SVector3{1.0f, 1.0f, 1.0f};
    unloaded->GetMoveOffset(m_walk, &offset, 0.5f);
    ExpectNear(SVector3::ZERO, offset, "mesh not loaded");
}

// A forward step hands the change of the offset on; a wrap hands the rest of the old round plus
// the start of the new one; no step hands nothing. The movement step takes each delta once.
TEST_F(SSkeletalInstanceRootMotionTest, RootMotionDeltaFollowsTheChannelAcrossAWrap)
{
    LinearSamples();
    auto instance = MakeInstance();

    Play(*instance, m_walk, 0.25f, 0.5f);
    instance->UpdateRootMotion();
    ExpectNear(Linear(0.5f), instance->rootMotion.GetOffset(), "forward offset");
    ExpectNear(Linear(0.5f) - Linear(0.25f), instance->rootMotion.GetDelta(), "forward delta");

    Play(*instance, m_walk, 0.9f, 0.1f);
    instance->UpdateRootMotion();
    ExpectNear(Linear(0.1f), instance->rootMotion.GetOffset(), "wrapped offset");
    // (o(1) - o(0.9)) + (o(0.1) - o(0)): two tenths of the way on, not eight back.
    ExpectNear(SVector3{24.0f, 0.0f, -12.0f}, instance->rootMotion.GetDelta(), "wrapped delta");
    ExpectNear(SVector3{24.0f, 0.0f, -12.0f}, instance->GetRootMotion(0.016f), "handed on");
    ExpectNear(SVector3::ZERO, instance->GetRootMotion(0.016f), "handed on once");

    Play(*instance, m_walk, 0.5f, 0.5f);
    instance->UpdateRootMotion();
    ExpectNear(Linear(0.5f), instance->rootMotion.GetOffset(), "still offset");
    ExpectNear(SVector3::ZERO, instance->rootMotion.GetDelta(), "still delta");

    // Channel 0 idle: channel 1 is the first active main channel.
    instance->channels[0].active = 0;
    TPoseSetChannel(*instance, 1, m_walk);
    instance->channels[1].prevTime = 0.0f;
    instance->channels[1].time = 0.25f;
    instance->UpdateRootMotion();
    ExpectNear(Linear(0.25f), instance->rootMotion.GetDelta(), "channel 1");
}

// Nothing moves an attachment, an instance without a pose, or one whose sequence keeps the root
// in place: a root-translation sequence holds the root at its starting position while it is
// locked no harder than 35, a pinned one holds nothing.
TEST_F(SSkeletalInstanceRootMotionTest, RootKeptInPlaceHandsNoDelta)
{
    LinearSamples();
    auto instance = MakeInstance();
    Play(*instance, m_walk, 0.25f, 0.5f);
    instance->channels[0].useRootOffset = 1;
    instance->channels[0].rootOffset = SVector3{3.0f, 0.0f, 4.0f};

    instance->isAttachment = 1;
    instance->UpdateRootMotion();
    ExpectNear(SVector3::ZERO, instance->rootMotion.GetOffset(), "attachment offset");
    ExpectNear(SVector3::ZERO, instance->rootMotion.GetDelta(), "attachment delta");
    instance->isAttachment = 0;
    instance->frameData[0].boneMatrices.clear();
    instance->UpdateRootMotion();
    ExpectNear(SVector3::ZERO, instance->rootMotion.GetDelta(), "no pose");
    instance->frameData[0].boneMatrices.assign(1, SMatrix4::IDENTITY);

    struct Case
    {
        const char* what;
        uint32_t translation;
        uint32_t pin;
        float lock;
        int32_t useRootOffset;
        SVector3 offset;
    };
    const Case cases[] = {
        {"translation locked at 35", 1, 0, 35.0f, 1, {3.0f, 0.0f, 4.0f}},
        {"translation locked above 35", 1, 0, 35.1f, 1, {0.0f, 0.0f, 0.0f}},
        {"translation without a root offset", 1, 0, 0.0f, 0, {0.0f, 0.0f, 0.0f}},
        {"pinned", 0, 1, 0.0f, 1, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        m_walk->rootTranslationFlag = c.translation;
        m_walk->rootPin = c.pin;
        m_walk->rootLockValue = c.lock;
        instance->channels[0].useRootOffset = c.useRootOffset;
        instance->rootMotion.MoveTo(SVector3{9.0f, 9.0f, 9.0f}, SVector3::ZERO);
        instance->UpdateRootMotion();
        ExpectNear(c.offset, instance->rootMotion.GetOffset(), c.what);
        ExpectNear(SVector3::ZERO, instance->rootMotion.GetDelta(), c.what);
    }
}

// With the root pinned the node stands at its placed position minus the offset, flattened, cut
// to the axis of its sequence speed and turned and scaled like the node; its placed position
// stays where the movement step put it.
TEST_F(SSkeletalInstanceRootMotionTest, RootPinHoldsTheAnimatedRootOnThePlacedPosition)
{
    std::vector<SVector3> samples(61, SVector3{6.0f, 7.0f, 8.0f});
    Samples(samples);
    m_walk->rootPin = 1;
    auto instance = MakeInstance();
    const SVector3 placed{100.0f, 10.0f, -50.0f};
    instance->Place(placed);
    Play(*instance, m_walk, 0.0f, 0.5f);

    instance->ApplyRootPin();
    ExpectNear(placed - SVector3{6.0f, 0.0f, 8.0f}, instance->GetPosition(), "plain");
    ExpectNear(placed, instance->GetLogicWorldPosition(), "placed position kept");
    EXPECT_NEAR(placed.x - 6.0f, instance->GetLocalToWorld().m[12], 1e-4f) << "transform rebuilt";

    // A node turned a quarter about y and scaled (2, 3, 0.5).
    const float half = 0.70710678f;
    instance->SetOrientation(SQuaternion{0.0f, half, 0.0f, half});
    instance->SetScaleVector(SVector3{2.0f, 3.0f, 0.5f});
    instance->ApplyRootPin();
    const SVector3 turned = SQuaternion{0.0f, half, 0.0f, half}.Rotate(SVector3{12.0f, 0.0f, 4.0f});
    ExpectNear(placed - turned, instance->GetPosition(), "turned and scaled");

    instance->SetOrientation(SQuaternion::IDENTITY);
    instance->SetScaleVector(SVector3{1.0f, 1.0f, 1.0f});
    SSequenceSpeed& speed = m_character->Config->sequenceSpeeds[TPoseCharacter::Crc("walk")];
    speed.axisFlag = 1;
    instance->ApplyRootPin();
    ExpectNear(placed - SVector3{6.0f, 0.0f, 0.0f}, instance->GetPosition(), "axis flag 1");
    speed.axisFlag = 0;
    instance->ApplyRootPin();
    ExpectNear(placed - SVector3{0.0f, 0.0f, 8.0f}, instance->GetPosition(), "axis flag 0");

    // Not pinned, or without a pose: the node stays.
    m_character->Config->sequenceSpeeds.clear();
    instance->Place(placed);
    m_walk->rootPin = 0;
    instance->ApplyRootPin();
    ExpectNear(placed, instance->GetPosition(), "not pinned");
    m_walk->rootPin = 1;
    instance->frameData[0].boneMatrices.clear();
    instance->ApplyRootPin();
    ExpectNear(placed, instance->GetPosition(), "no pose");
}

// A pinned custom sequence with no plain sequence on the channel takes the pose's root: bone 0
// through the mesh placement, or through the render matrix once the scale is more than 0.005
// from 1 (the sampled offsets stay unscaled up to 0.01).
TEST_F(SSkeletalInstanceRootMotionTest, RootPinWithoutASequenceTakesThePoseRoot)
{
    SSkeletalMesh* mesh = m_character->Mesh;
    mesh->meshMatrix = SMatrix4::IDENTITY;
    mesh->meshMatrix.m[12] = 1.0f; // the placement shifts x by 1
    mesh->position = SVector3{0.0f, 0.0f, 20.0f};
    m_walk->rootPin = 1;
    auto instance = MakeInstance();
    instance->frameData[0].boneMatrices[0].m[12] = 10.0f;
    instance->frameData[0].boneMatrices[0].m[13] = 5.0f;
    instance->frameData[0].boneMatrices[0].m[14] = 4.0f;
    const SVector3 placed{100.0f, 10.0f, -50.0f};
    instance->Place(placed);
    TPoseSetChannel(*instance, 0, nullptr);
    instance->channels[0].customSequence = m_walk;

    instance->ApplyRootPin();
    ExpectNear(placed - SVector3{11.0f, 0.0f, 4.0f}, instance->GetPosition(), "mesh placement");

    // 1.005 as a float lies just inside 0.005 of 1: 1.006 is the first step past it.
    instance->SetScale(1.006f);
    SMatrix4 render;
    instance->GetRenderMatrix(&render);
    SVector3 root;
    const SVector3 bone{10.0f, 5.0f, 4.0f};
    STransformPointsProjected(render, &root, &bone, 1);
    ASSERT_NEAR(24.02f, root.z, 0.01f); // the render matrix, not the mesh placement
    instance->ApplyRootPin();
    ExpectNear(placed - SVector3{root.x, 0.0f, root.z}, instance->GetPosition(), "render matrix");
}

// The root bone's position answers while channel 0 plays a sequence that moves its root; the
// UI takes it as the root offset of the pose unless the playing sequence keeps its root.
TEST_F(SSkeletalInstanceRootMotionTest, RootBonePositionFollowsAMovingRoot)
{
    SSkeletalMesh* mesh = m_character->Mesh;
    mesh->meshMatrix = SMatrix4::IDENTITY;
    mesh->meshMatrix.m[13] = 2.0f;
    mesh->position = SVector3{0.0f, 0.0f, 20.0f};
    auto instance = MakeInstance();
    ISkeletalInstance* asked = instance.get();
    instance->frameData[0].boneMatrices[0].m[12] = 10.0f;
    instance->frameData[0].boneMatrices[0].m[13] = 5.0f;
    instance->frameData[0].boneMatrices[0].m[14] = 4.0f;
    SVector3 offset{9.0f, 9.0f, 9.0f};

    ExpectNear(SVector3::ZERO, instance->GetRootBonePosition(), "nothing playing");
    EXPECT_EQ(0, asked->GetRootOffset(&offset));
    Play(*instance, m_walk, 0.0f, 0.0f);
    ExpectNear(SVector3{10.0f, 0.0f, 4.0f}, instance->GetRootBonePosition(), "moving root");
    ASSERT_EQ(1, asked->GetRootOffset(&offset));
    ExpectNear(SVector3{10.0f, 0.0f, 4.0f}, offset, "the UI's root offset");

    instance->SetScale(1.006f);
    ExpectNear(SVector3{10.06f, 0.0f, 24.024f}, instance->GetRootBonePosition(), "render matrix");
    instance->SetScale(1.0f);

    m_walk->rootTranslationFlag = 1;
    ExpectNear(SVector3::ZERO, instance->GetRootBonePosition(), "root kept in place");
    EXPECT_EQ(0, asked->GetRootOffset(&offset));
    m_walk->rootTranslationFlag = 0;
    instance->frameData[0].boneMatrices.clear();
    ExpectNear(SVector3::ZERO, instance->GetRootBonePosition(), "no pose");
}
