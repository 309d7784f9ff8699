// Animation play on a skeletal instance: the channels in time (loops, holds, ends, custom
// entries), which channel a play goes to, stops, rates, seeks, the plays kept until load, the
// pose transition, track sampling and the end records the logic receives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// The length passed leaves out the terminator, so the result covers just the visible characters.
// Bone names, action names and sequence names in this fixture are keyed by this value, so a lookup
// matches only when both sides hash the same text.
uint32_t PlayCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// Stands in for the loader: the completion is reported with no data and a result of 1, so an
// object filled in by hand counts as loaded from then on.
void PlayMarkLoaded(SGraphicObject* object)
{
    object->FileOverlapAsynComplete(nullptr, 1);
}

// The logic's callback word: never called here, only carried.
constexpr uint64_t END_CALLBACK = 0x1234;

// A mesh "hero" whose configuration maps "run", "attack", "idle", "combo", "one" and "none" to
// sequences of a set: run_seq 30 frames and idle_seq 30 frames (30 fps), attack_seq 10 frames,
// one_seq 1 frame, none_seq no frames, combo_seq the custom sequence attack_seq (end frame 9)
// then idle_seq (end frame 29).
class SSkeletalPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        ASSERT_NE(nullptr, m_instance);
        m_mesh = MakeMesh("hero", 1, 1);
        m_instance->SetAnimationRes(m_mesh);
    }

    // The mesh and its configuration loaded, the set loaded when `setLoaded`.
    SSkeletalMesh* MakeMesh(const char* name, int32_t setLoaded, int32_t configLoaded)
    {
        // The mesh comes from the host's registry by name, which is why a test wanting a second
        // mesh asks for another name ("slow") instead of reusing "hero".
        SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
        SSkeletalMesh* mesh =
            dynamic_cast<SSkeletalMesh*>(SResourceFindOrCreate(registry, "SSkeletalMesh", name, 1));
        // m_mesh is a plain pointer, so this list is what holds the meshes for the length of a
        // test, including the first one after a test has pointed m_mesh at a second.
        m_meshRefs.emplace_back(mesh);
        mesh->bounds = SBox{{-20, -20, 0}, {20, 20, 190}, SBox::FINITE};
        mesh->bones.resize(2);
        std::strcpy(mesh->bones[0].name, "Bip01");
        mesh->bones[0].nameCrc = PlayCrc("Bip01");
        std::strcpy(mesh->bones[1].name, "Bip01 Head");
        mesh->bones[1].nameCrc = PlayCrc("Bip01 Head");
        // As a loaded mesh has it (a seek poses the body): the head hangs on the root.
        mesh->bones[1].parent = 0;
        // Released from its smart pointer because the plain pointer is stored in the mesh below;
        // the same is done with the animation set and its sequences.
        SSkeletalMeshCFG* config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG").release();
        SSequenceGroupDesc group;
        group.name = "base";
        // An action and its sequence have different names on purpose ("run" plays "run_seq"), so a
        // test can tell a lookup by action from a lookup by sequence.
        for (const char* action : {"run", "attack", "idle", "combo", "one", "none"})
            group.infos[PlayCrc(action)] = SSequenceInfo{std::string(action) + "_seq", "", 0};
        config->sequenceGroups[PlayCrc("base")] = group;
        config->defaultGroupName = "base";
        mesh->config = config;
        SSkelAnimation* set = TCreate<SSkelAnimation>("SSkelAnimation").release();
        set->SetName(name);
        for (const char* bone : {"Bip01", "Bip01 Head"})
        {
            SAnimBone animBone;
            animBone.name = bone;
            animBone.nameCrc = PlayCrc(bone);
            set->bones.push_back(animBone);
        }
        AddSequence(set, "run_seq", 30);
        AddSequence(set, "idle_seq", 30);
        AddSequence(set, "attack_seq", 10);
        AddSequence(set, "one_seq", 1);
        AddSequence(set, "none_seq", 0);
        // Its own frame count stays 0 like that of none_seq; what makes it playable is the custom
        // flag with the entries below, whose end frames are the last frame index, 9 for 10 frames
        // and 29 for 30.
        SAnimSequence* combo = AddSequence(set, "combo_seq", 0);
        combo->useCustomSequences = 1;
        SCustomSequence first;
        first.sequenceName = "attack_seq";
        first.endFrame = 9;
        first.frameCount = 10;
        SCustomSequence second;
        second.sequenceName = "idle_seq";
        second.endFrame = 29;
        second.frameCount = 30;
        combo->customSequences = {first, second};
        mesh->animation = set;
        // The configuration and the set are reported before the mesh. With either argument 0 that
        // part stays unloaded, and the test reports it later to see what was kept waiting.
        if (configLoaded != 0)
            PlayMarkLoaded(config);
        if (setLoaded != 0)
            PlayMarkLoaded(set);
        PlayMarkLoaded(mesh);
        return mesh;
    }

    // At 30 frames a second a count of 30 lasts one second and a count of 10 a third of a second;
    // the time arithmetic in the tests rests on this. The sequence is returned so that the caller
    // can go on filling it in.
    static SAnimSequence* AddSequence(SSkelAnimation* set, const char* name, uint32_t frames)
    {
        SAnimSequence* sequence = TCreate<SAnimSequence>("SAnimSequence").release();
        sequence->SetName(name);
        sequence->frameCount = frames;
        sequence->frameRate = 30.0f;
        sequence->rootTranslationFlag = 0;
        set->sequences[PlayCrc(name)] = sequence;
        return sequence;
    }

    // Looks in the set of the current m_mesh, so after a test replaces the mesh the same name
    // yields the new mesh's sequence.
    SAnimSequence* Sequence(const char* name) { return m_mesh->animation->FindSequence(name); }

    // A play as the facade's executor makes it (hold time 0.2, overlay weight 0.5).
    void Play(const char* action, uint32_t kind, uint32_t loop, uint32_t bodyPart,
              float rate = 1.0f, uint32_t actionFlags = 0,
              const SQuaternion& rotation = SQuaternion::IDENTITY)
    {
        // The 0 after the body part is the request value. As used here, kind 0 replaces what
        // plays, 1 replaces it with a pose transition and 2 adds a layer; body part 0 is the upper
        // body, 1 the lower and 2 the whole.
        m_instance->PlayActionByName(action, kind, loop, bodyPart, 0, actionFlags, rotation, 0.5f,
                                     rate, 0.2f);
    }

    // Binds an end callback with user words 7 and 8 to `action`.
    void SetEnd(const char* action)
    {
        // The record is three 8-byte words, then a 64-byte name field: 24 + 64 = 88. Copying at
        // most 63 characters into zeroed memory leaves the last byte zero, so a long name is still
        // terminated.
        uint8_t record[88] = {};
        const uint64_t words[3] = {END_CALLBACK, 7, 8};
        std::memcpy(record, words, sizeof(words));
        std::strncpy(reinterpret_cast<char*>(record + 24), action, 63);
        m_instance->SetAnimEndTrigger(record);
    }

    // Indexes 0 and 1 are the main channels, base and upper; index 2 carries overlays and fading
    // copies.
    SMeshAnimChannel& Channel(int index) { return m_instance->channels[index]; }

    // Members are destroyed in reverse order: the instance first, then the mesh references, and
    // the host last, so the instance never outlives the mesh list or the host. Keep this order
    // when adding members.
    TSceneHost m_host;
    std::vector<TObjectPtr<SSkeletalMesh>> m_meshRefs;
    SSkeletalMesh* m_mesh = nullptr;
    TObjectPtr<SSkeletalInstance> m_instance;
};

TEST_F(SSkeletalPlayTest, LoopingChannelWrapsInSubStepsAndDropsWhatEightCannotUse)
{
    Play("run", 0, 1, 2);
    ASSERT_EQ(Sequence("run_seq"), Channel(0).sequence);
    // 30 frames at 30 fps: the end is 29/30, one normalised unit a second.
    m_instance->AdvanceChannels(0, 2.5f);
    EXPECT_NEAR(2.5f - 2.0f * 29.0f / 30.0f, Channel(0).time, 1e-4f);

    Play("idle", 0, 1, 2);
    m_instance->AdvanceChannels(0, 10.0f);
    EXPECT_EQ(0.0f, Channel(0).time);
    EXPECT_EQ(1, Channel(0).active);
}

// The times are compared for exact equality, so the upper channel must take over the base's time
// rather than add up its own. It starts when the base is already at 0.3, and the five steps reach
// 0.3 + 1.35 = 1.65, which carries both across the wrap at 0.9667.
TEST_F(SSkeletalPlayTest, UpperChannelOnTheSameSequenceKeepsStepWithTheBase)
{
    Play("run", 2, 1, 2);
    m_instance->AdvanceChannels(0, 0.3f);
    // An upper-body layer over a whole-body action: channel 0 keeps running.
    Play("run", 2, 1, 0);
    ASSERT_EQ(1, Channel(0).active);
    ASSERT_EQ(1, Channel(1).active);
    for (int step = 0; step < 5; ++step)
    {
        m_instance->AdvanceChannels(0, 0.27f);
        EXPECT_EQ(Channel(0).time, Channel(1).time);
    }
}

TEST_F(SSkeletalPlayTest, NonLoopingEndsFrozenOnChannelZeroAndIdleOnChannelTwo)
{
    Play("attack", 0, 0, 2);
    // One second is far past the end at 0.9. Channel 0 keeps its last pose by staying active with
    // speed 0, so the body is not left without an animation.
    m_instance->AdvanceChannels(0, 1.0f);
    EXPECT_EQ(1, Channel(0).active);
    EXPECT_EQ(0.0f, Channel(0).speed);
    EXPECT_FLOAT_EQ(0.9f, Channel(0).time);
    EXPECT_EQ(0, Channel(0).holding);

    // An overlay runs to 1.0 rather than 0.9, and on ending it goes inactive instead of freezing.
    // Its weight is left at the 0.5 it was played with.
    ASSERT_NE(nullptr, m_instance->PlayOverlaySequence("attack_seq", 0, "", 2, 0.5f, 1.0f));
    EXPECT_EQ(1.0f, Channel(2).endTime);
    m_instance->AdvanceChannels(0, 2.0f);
    EXPECT_EQ(0, Channel(2).active);
    EXPECT_EQ(0.5f, Channel(2).weight);
}

TEST_F(SSkeletalPlayTest, UpperChannelEndingBesideAMovingBaseHoldsThenBlendsAndStops)
{
    Play("run", 0, 1, 2);
    Play("attack", 2, 0, 0);
    ASSERT_EQ(1, Channel(1).active);
    // A transition is refused for a channel in the frame it started, so the counter must move on
    // before the stop below can leave one.
    m_host.FrameCounter = 5;
    // The attack reaches its end after about 0.3 s, so 0.4 s puts it into the hold. A further 0.15
    // s is inside the 0.2 s hold time, and the next 0.1 s makes 0.25 s and ends it.
    m_instance->AdvanceChannels(0, 0.4f);
    EXPECT_EQ(1, Channel(1).holding);
    EXPECT_EQ(1, Channel(1).active);
    m_instance->AdvanceChannels(0, 0.15f);
    EXPECT_EQ(1, Channel(1).active);
    // Cleared so that the active transition seen afterwards can only have been started by the end
    // of the hold.
    m_instance->transition.weight.active = 0;
    m_instance->AdvanceChannels(0, 0.1f);
    EXPECT_EQ(0, Channel(1).active);
    EXPECT_EQ(nullptr, Channel(1).sequence);
    EXPECT_EQ(1, m_instance->transition.weight.active);
    EXPECT_EQ(0, m_instance->transition.bodyPart);
    EXPECT_EQ(1, Channel(0).active);
}

TEST_F(SSkeletalPlayTest, StartChannelFreezesRateZeroAndOneFrameAndRefusesNoFrames)
{
    // The arguments after the sequence are body part, loop, an optional pointer not used here, the
    // rate and a last value left at 0.
    SMeshAnimChannel& base = Channel(0);
    SMeshAnimChannel& upper = Channel(1);
    ASSERT_EQ(1, m_instance->StartChannel(base, upper, "run", Sequence("run_seq"), 2, 0, nullptr,
                                          0.0f, 0));
    EXPECT_EQ(0.0f, base.time);
    EXPECT_EQ(0.0f, base.speed);
    EXPECT_EQ(0.0f, base.endTime);
    // The trigger finds "run" on the channel and is bound to it. A channel frozen by rate 0 has
    // not ended, so a full second of advancing must post nothing.
    SetEnd("run");
    m_instance->AdvanceChannels(0, 1.0f);
    EXPECT_EQ(0.0f, base.time);
    EXPECT_TRUE(m_host.AnimEvents.empty());

    // A single frame has no span to play through, so the channel is frozen at time -1 even though
    // the rate is 1.
    ASSERT_EQ(1, m_instance->StartChannel(base, upper, "one", Sequence("one_seq"), 2, 0, nullptr,
                                          1.0f, 0));
    EXPECT_EQ(-1.0f, base.time);
    EXPECT_EQ(0.0f, base.speed);

    // A copy is taken because the refused start must return 0 without having touched the channel:
    // a sequence with no frames may not replace the one already there.
    const SMeshAnimChannel before = base;
    EXPECT_EQ(0, m_instance->StartChannel(base, upper, "none", Sequence("none_seq"), 2, 0, nullptr,
                                          1.0f, 0));
    EXPECT_EQ(before.sequence, base.sequence);
    EXPECT_EQ(before.actionCrc, base.actionCrc);
    EXPECT_EQ(before.actionName, base.actionName);
}

TEST_F(SSkeletalPlayTest, BlendInTimeFollowsLengthLoopAndBodyPart)
{
    // Each row gives the sequence, body part and loop flag with the expected blend flag and time.
    // For example, attack_seq lasts 10 / 30 = 0.333 s, and a fiftieth of that is about 0.0067 s,
    // while run_seq lasts 1 s and gets 0.02 s.
    struct Case
    {
        const char* sequence;
        int32_t bodyPart;
        int32_t loop;
        int32_t blending;
        float blendIn;
    };
    const Case cases[] = {
        {"attack_seq", 0, 0, 1, 10.0f / 30.0f * 0.02f}, // short: a fiftieth of its length
        {"run_seq", 1, 0, 1, 0.02f},                    // 1 s long
        {"attack_seq", 0, 1, 1, 0.2f},                  // looping: always 0.2 s
        {"run_seq", 2, 0, 0, 0.0f},                     // whole body: no weight blend
    };
    for (const Case& c : cases)
    {
        // A fresh pair of channels for each row keeps one row's sequence and weight from
        // influencing the next.
        SMeshAnimChannel channel;
        SMeshAnimChannel other;
        ASSERT_EQ(1, m_instance->StartChannel(channel, other, "a", Sequence(c.sequence), c.bodyPart,
                                              c.loop, nullptr, 1.0f, 0));
        EXPECT_EQ(c.blending, channel.blendingIn) << c.sequence << " " << c.bodyPart;
        EXPECT_FLOAT_EQ(c.blendIn, channel.blendInTime) << c.sequence << " " << c.bodyPart;
        if (c.blending != 0)
        {
            // A channel that blends in has to start at weight 0, or its pose would appear at once
            // instead of growing in.
            EXPECT_EQ(0.0f, channel.weight);
        }
    }
}

TEST_F(SSkeletalPlayTest, StartBlendIsRefusedForAttachmentsSameFrameAndNoBlend)
{
    Play("run", 0, 1, 2);
    m_instance->AdvanceChannels(0, 0.25f);
    // Started in this frame.
    m_instance->StartBlend(Channel(0), 2);
    EXPECT_EQ(0, m_instance->transition.weight.active);
    // From here the frame no longer blocks the blend, so each refusal below has a single cause.
    // The attachment flag and noBlend are put back to 0 before the next check for the same reason.
    m_host.FrameCounter = 1;
    m_instance->isAttachment = 1;
    m_instance->StartBlend(Channel(0), 2);
    EXPECT_EQ(0, m_instance->transition.weight.active);
    m_instance->isAttachment = 0;
    Sequence("run_seq")->noBlend = 1;
    m_instance->StartBlend(Channel(0), 2);
    EXPECT_EQ(0, m_instance->transition.weight.active);
    Sequence("run_seq")->noBlend = 0;
    // The sequence's blendTime of 0.05 does not become the duration as it stands: the transition
    // below lasts 0.16 s.
    Sequence("run_seq")->blendTime = 0.05f;
    m_instance->StartBlend(Channel(0), 1);
    EXPECT_EQ(1, m_instance->transition.weight.active);
    EXPECT_EQ(1, m_instance->transition.bodyPart);
    EXPECT_DOUBLE_EQ(0.16, m_instance->transition.weight.duration);
    EXPECT_EQ(Sequence("run_seq"), m_instance->transition.sequence);
    // The snapshot covers every mesh bone; bones without a track sample to zero.
    ASSERT_EQ(2u, m_instance->transition.pose.size());
    // A zero w tells the empty sample apart from an identity rotation, which would have w = 1.
    EXPECT_EQ(0.0f, m_instance->transition.pose[1].rotation.w);
}

// The channels a play leaves: which sequence each main channel plays and whether channel 2
// holds a fade-out copy.
TEST_F(SSkeletalPlayTest, PlaySequenceChoosesChannelsByKindAndBodyPart)
{
    // A row sets up to two actions playing, makes one more play and states what is left. A null
    // name means the channel is expected to be idle, and transition is the expected active flag of
    // the pose transition.
    struct Case
    {
        const char* name;
        const char* before0; // played whole-body looping first (null: none)
        const char* before1; // then as an upper-body layer (null: none)
        const char* action;
        uint32_t kind;
        uint32_t bodyPart;
        const char* after0;
        const char* after1;
        int32_t transition;
    };
    // In the lower-layer row, "run" plays on channel 0 for the whole body; "idle" for the lower
    // body then takes channel 0 and "run" moves to channel 1. In the last row the lone upper
    // action moves down to channel 0 to make room for the new upper one.
    const Case cases[] = {
        {"whole replaces whole", "run", nullptr, "idle", 0, 2, "idle_seq", nullptr, 0},
        {"blended replace keeps a transition", "run", nullptr, "idle", 1, 2, "idle_seq", nullptr,
         1},
        {"upper layer over whole", "run", nullptr, "attack", 2, 0, "run_seq", "attack_seq", 1},
        {"lower layer moves the action up", "run", nullptr, "idle", 2, 1, "idle_seq", "run_seq", 1},
        {"kind 0 upper stops the base", "run", nullptr, "attack", 0, 0, nullptr, "attack_seq", 0},
        {"kind 1 upper stops the base blended", "run", nullptr, "attack", 1, 0, nullptr,
         "attack_seq", 1},
        {"whole replace stops both", "run", "attack", "idle", 0, 2, "idle_seq", nullptr, 0},
        {"upper layer alone moves to the base", nullptr, "attack", "idle", 2, 0, "attack_seq",
         "idle_seq", 1},
    };
    for (const Case& c : cases)
    {
        // One instance serves the whole table, so what the previous row left playing is stopped
        // first; the transition is cleared after the stop, since a stop can start one.
        m_instance->StopIndexChannel(-1, 0, 1);
        m_instance->transition.weight.active = 0;
        if (c.before0 != nullptr)
            Play(c.before0, 0, 1, 2);
        if (c.before1 != nullptr)
            Play(c.before1, 2, 1, 0);
        // The set-up plays may have started a transition of their own; clearing it makes the flag
        // speak for the play under test alone.
        m_instance->transition.weight.active = 0;
        // A later frame, so that what played may leave a transition.
        ++m_host.FrameCounter;
        Play(c.action, c.kind, 0, c.bodyPart);
        // An inactive channel counts as empty even if it still points at a sequence, so the
        // comparison is about what plays.
        auto nameOf = [](const SMeshAnimChannel& channel) -> std::string {
            return channel.active != 0 && channel.sequence != nullptr ? channel.sequence->GetName()
                                                                      : "";
        };
        EXPECT_EQ(c.after0 != nullptr ? c.after0 : "", nameOf(Channel(0))) << c.name;
        EXPECT_EQ(c.after1 != nullptr ? c.after1 : "", nameOf(Channel(1))) << c.name;
        EXPECT_EQ(c.transition, m_instance->transition.weight.active) << c.name;
    }
}

TEST_F(SSkeletalPlayTest, SameLoopingActionOnlyRefreshesAndFadesAnOutOfStepUpperCopy)
{
    Play("run", 2, 1, 2);
    m_instance->AdvanceChannels(0, 0.3f);
    const float time = Channel(0).time;
    // The upper channel plays the same sequence under another name, out of step.
    m_instance->StartChannel(Channel(1), Channel(2), "other", Sequence("run_seq"), 0, 1, nullptr,
                             1.0f, 0);
    // Moved away from the base's 0.3 so that the play below has a difference to correct and an old
    // pose to fade out.
    Channel(1).time = 0.1f;
    m_instance->PlayActionByName("run", 2, 1, 2, 42, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
    // The repeated play does not restart the loop: the time stays and only the request value
    // changes. The upper channel is set to the base's time, and its former pose at 0.1 is copied
    // to channel 2 with full weight and a negative step.
    EXPECT_EQ(time, Channel(0).time);
    EXPECT_EQ(42, Channel(0).requestValue);
    EXPECT_EQ(time, Channel(1).time);
    // The upper pose it left fades out from channel 2.
    EXPECT_EQ(1, Channel(2).active);
    EXPECT_EQ(-1.0f, Channel(2).weightStep);
    EXPECT_EQ(1.0f, Channel(2).weight);
    EXPECT_FLOAT_EQ(0.1f, Channel(2).time);
}

TEST_F(SSkeletalPlayTest, CustomSequencePlaysItsEntriesInOrderKeepingCallbacks)
{
    Play("combo", 0, 0, 2);
    SMeshAnimChannel& base = Channel(0);
    ASSERT_EQ(Sequence("attack_seq"), base.sequence);
    EXPECT_EQ(Sequence("combo_seq"), base.customSequence);
    EXPECT_EQ(0u, base.customIndex);
    // The end comes from the entry, end frame 9 over the 10 frames of attack_seq.
    EXPECT_FLOAT_EQ(9.0f / 10.0f, base.endTime);
    SetEnd("combo");
    EXPECT_EQ(END_CALLBACK, base.endCallback.function);

    // The first entry is over at 0.3 s, so 0.35 s moves on to the second. The callback was bound
    // to the action, not to an entry, and must survive the change of sequence.
    m_instance->AdvanceChannels(0, 0.35f);
    EXPECT_EQ(Sequence("idle_seq"), base.sequence);
    EXPECT_EQ(1u, base.customIndex);
    EXPECT_FLOAT_EQ(29.0f / 30.0f, base.endTime);
    EXPECT_EQ(END_CALLBACK, base.endCallback.function);
    // Frames count through the whole custom sequence.
    EXPECT_NEAR(9.0f + 30.0f * base.time, base.customFrame, 1e-3f);

    // There are two entries, indexes 0 and 1, so index 2 is past the end and the call must leave
    // the channel on its current entry.
    m_instance->PlayCustomEntry(base, 2);
    EXPECT_EQ(1u, base.customIndex);
    m_instance->AdvanceChannels(0, 1.0f);
    EXPECT_EQ(0.0f, base.speed);
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    // The record names the action that was asked for, "combo", not the sequence of the entry that
    // happened to play last.
    EXPECT_STREQ("combo", reinterpret_cast<const char*>(m_host.AnimEvents[0].record.payload));
}

TEST_F(SSkeletalPlayTest, ThreadedCustomSequencePostsItsEndOnceAtTheLastEntry)
{
    // With threading on, ends may be posted ahead of time, which makes it important that the end
    // of the first entry is not taken for the end of the whole action.
    m_host.Threaded = 1;
    Play("combo", 0, 0, 2);
    SetEnd("combo");
    ++m_host.FrameCounter;
    m_instance->AdvanceChannels(0, 0.35f);
    ASSERT_EQ(1u, Channel(0).customIndex);
    EXPECT_TRUE(m_host.AnimEvents.empty());
    // Twelve steps of 0.1 s go past the second entry's end at about 0.967 s, and the steps after
    // the end must not post the record again.
    for (int step = 0; step < 12; ++step)
        m_instance->AdvanceChannels(0, 0.1f);
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    EXPECT_EQ("ProcessAnimEnd", m_host.AnimEvents[0].name);
}

TEST_F(SSkeletalPlayTest, PlaysBeforeLoadKeepTheLastThreeAndRunAfterLoad)
{
    // The animation set is left unloaded, so plays cannot start and are queued instead.
    m_mesh = MakeMesh("slow", 0, 1);
    m_instance->SetAnimationRes(m_mesh);
    for (const char* action : {"idle", "attack", "idle", "run"})
        Play(action, 0, 1, 2, 250.0f);
    // Four plays go in and three remain: the oldest, the first "idle", is dropped. The rate of 250
    // is not limited in this check but shows up as 100 once the play runs.
    ASSERT_EQ(3u, m_instance->delayedRequests.GetPlays().size());
    EXPECT_EQ("attack", m_instance->delayedRequests.GetPlays()[0].name);
    EXPECT_EQ("run", m_instance->delayedRequests.GetPlays()[2].name);
    // With nothing on a channel yet, the trigger is attached to the queued play and moves to the
    // channel when that play runs.
    SetEnd("run");
    EXPECT_EQ(END_CALLBACK, m_instance->delayedRequests.GetPlays()[2].endTrigger.function);

    PlayMarkLoaded(m_mesh->animation);
    // A zero time step runs the queue without advancing anything. The queued plays replace one
    // another in order, so the last, "run", is what remains on channel 0.
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_TRUE(m_instance->delayedRequests.GetPlays().empty());
    EXPECT_EQ(Sequence("run_seq"), Channel(0).sequence);
    EXPECT_EQ(100.0f, Channel(0).rate);
    EXPECT_EQ(END_CALLBACK, Channel(0).endCallback.function);
    EXPECT_EQ(0u, m_instance->flags & SSkeletalInstance::FLAG_REPLAYING);
}

TEST_F(SSkeletalPlayTest, FacadePlayEmptiesTheQueueAndRatesAreLimited)
{
    m_instance->UpdateAnimation(0, 0.0f);
    // Puts a waiting play in the queue by hand while everything is loaded; a facade play must
    // throw it away, or the older "idle" could later replace the newer "run".
    SDelayPlatAction waiting;
    waiting.name = "idle";
    waiting.valid = 1;
    m_instance->delayedRequests.QueuePlay(waiting, 3);
    m_instance->SetFlagBits(SSkeletalInstance::FLAG_FACADE_PLAY, 1);
    Play("run", 0, 0, 2, -1.0f);
    m_instance->SetFlagBits(SSkeletalInstance::FLAG_FACADE_PLAY, 0);
    EXPECT_TRUE(m_instance->delayedRequests.GetPlays().empty());
    // A negative rate freezes the first frame.
    EXPECT_EQ(0.0f, Channel(0).rate);
    EXPECT_EQ(0.0f, Channel(0).speed);
    // The action is frozen at this point, and raising its rate must set it moving again. 250 is
    // limited to 100, and since the sequence lasts one second the speed in sequence lengths per
    // second is also 100.
    m_instance->SetActionRate("run", 0, 250.0f);
    EXPECT_EQ(100.0f, Channel(0).rate);
    EXPECT_FLOAT_EQ(100.0f, Channel(0).speed);
    EXPECT_EQ(1.0f, Channel(0).endTime);
}

TEST_F(SSkeletalPlayTest, RateAndSeekBeforeLoadAreKeptAndRunAfterLoad)
{
    // Neither the set nor the configuration is loaded, so the play, the rate and the seek all have
    // to wait.
    m_mesh = MakeMesh("slow", 0, 0);
    m_instance->SetAnimationRes(m_mesh);
    Play("run", 0, 1, 2);
    m_instance->SetActionRate("run", 0, 2.0f);
    EXPECT_NE(0u, m_instance->flags & SSkeletalInstance::FLAG_PENDING_RATE);
    EXPECT_EQ("run", m_instance->pendingRateAction);
    m_instance->SeekAction(0.25f);
    EXPECT_NE(0u, m_instance->flags & SSkeletalInstance::FLAG_PENDING_SEEK);
    EXPECT_EQ(0.25f, m_instance->pendingSeekTime);
    // The seek is only noted down, so the instance must not be left in its seeking state.
    EXPECT_EQ(0u, m_instance->flags & SSkeletalInstance::FLAG_SEEKING);

    PlayMarkLoaded(m_mesh->config);
    PlayMarkLoaded(m_mesh->animation);
    // The rate and the seek act on a playing channel, so the queued play has to come first. The
    // seek lands on 0.25 although the rate is 2: the rate does not scale the position asked for.
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_EQ(0u, m_instance->flags & (SSkeletalInstance::FLAG_PENDING_RATE |
                                       SSkeletalInstance::FLAG_PENDING_SEEK));
    EXPECT_EQ(2.0f, Channel(0).rate);
    EXPECT_FLOAT_EQ(0.25f, Channel(0).time);
}

TEST_F(SSkeletalPlayTest, StopWithoutNameStopsEveryChannelWithTransitionsAndDropsCustom)
{
    // The three plays occupy the base with a custom sequence, the upper channel and the overlay
    // channel, so the null name below is tried against every kind of content.
    Play("combo", 0, 0, 2);
    Play("run", 2, 1, 0);
    m_instance->PlayOverlaySequence("idle_seq", 1, "", 2, 0.5f, 1.0f);
    // Without a new frame the stop could leave no transition, because the channels would have
    // started in the same frame.
    ++m_host.FrameCounter;
    m_instance->StopChannelAction(nullptr, 0, 0);
    for (int index = 0; index < 3; ++index)
    {
        EXPECT_EQ(0, Channel(index).active) << index;
        EXPECT_EQ(nullptr, Channel(index).sequence) << index;
        EXPECT_EQ(nullptr, Channel(index).customSequence) << index;
    }
    EXPECT_EQ(1, m_instance->transition.weight.active);
    EXPECT_EQ(0u, m_instance->moveType);
}

TEST_F(SSkeletalPlayTest, StoppingATurningActionTurnsTheNode)
{
    // A quarter turn about y: the sine and cosine of 45 degrees are both the square root of 0.5,
    // about 0.707.
    const float half = std::sqrt(0.5f);
    const SQuaternion quarter{0.0f, half, 0.0f, half};
    Play("run", 0, 1, 2, 1.0f, 1, quarter);
    m_instance->StopChannelAction("run", 0, 1);
    // The action flag of 1 lets the stop hand the action's rotation to the node, so the body keeps
    // facing the way the action had turned it.
    SQuaternion node = m_instance->GetOrientation();
    EXPECT_NEAR(half, node.y, 1e-5f);
    EXPECT_NEAR(half, node.w, 1e-5f);

    // On channel 1 the turn stays with the action while channel 0 still plays.
    m_instance->SetOrientation(SQuaternion::IDENTITY);
    Play("idle", 0, 1, 2);
    Play("attack", 2, 1, 0, 1.0f, 1, quarter);
    m_instance->StopChannelAction("attack", 0, 0);
    node = m_instance->GetOrientation();
    EXPECT_EQ(0.0f, node.y);
    EXPECT_EQ(1.0f, node.w);
}

TEST_F(SSkeletalPlayTest, CheckActionAnswersWhetherANameStillMoves)
{
    Play("run", 0, 1, 2);
    // The answers are inverted: 0 means found and moving, 1 means not. The second argument chooses
    // the name, 0 for an action and 1 for a sequence.
    EXPECT_EQ(0, m_instance->CheckActionCrc(PlayCrc("run"), 0));
    EXPECT_EQ(0, m_instance->HasSequence(PlayCrc("run_seq"), 1));
    EXPECT_EQ(0, m_instance->CheckAction("run", 0));
    EXPECT_EQ(1, m_instance->CheckAction("idle", 0));
    // A rate of 0 leaves "run" on its channel but frozen, and a frozen action counts as not moving
    // in both checks.
    m_instance->SetActionRate("run", 0, 0.0f);
    EXPECT_EQ(1, m_instance->CheckActionCrc(PlayCrc("run"), 0));
    EXPECT_EQ(1, m_instance->CheckAction("run_seq", 1));
    Play("attack", 0, 0, 2);
    // Moving but not looping.
    EXPECT_EQ(1, m_instance->CheckActionCrc(PlayCrc("attack"), 0));
    // The two checks differ here: the one by CRC also wants a looping action, while this one
    // accepts a single run.
    EXPECT_EQ(0, m_instance->CheckAction("attack", 0));
}

TEST_F(SSkeletalPlayTest, MoveTypeComesFromTheFirstActiveMainChannel)
{
    Sequence("run_seq")->moveType = 3;
    Sequence("attack_seq")->moveType = 5;
    Play("run", 0, 1, 2);
    EXPECT_EQ(3u, m_instance->moveType);
    // Setting the type by hand changes what GetMoveType(0) gives, whereas GetMoveType(1) still
    // reads 3 from the playing sequence.
    m_instance->SetMoveType(9);
    EXPECT_EQ(9u, m_instance->GetMoveType(0));
    EXPECT_EQ(3u, m_instance->GetMoveType(1));
    Play("combo", 0, 0, 2);
    // A custom sequence's own move type, the examination going on to channel 1 (idle).
    Sequence("combo_seq")->moveType = 4;
    // The type was changed after the play, so it has to be worked out again. The entry playing is
    // attack_seq with type 5, yet the custom sequence's own 4 is the one taken.
    m_instance->UpdateMoveType();
    EXPECT_EQ(4u, m_instance->moveType);
    EXPECT_EQ(Channel(0).customSequence, m_instance->FindCustomSequenceChannel()->customSequence);
    EXPECT_EQ(0u, m_instance->GetActiveSequenceValueA());
    Sequence("combo_seq")->rootPin = 1;
    // The active value is read from the custom sequence, whose pin was just set, while the current
    // value below does not take that pin and stays 0.
    EXPECT_EQ(1u, m_instance->GetActiveSequenceValueB());
    EXPECT_EQ(0u, m_instance->GetCurrentSequenceValueB());
}

// The end records the logic receives.

TEST_F(SSkeletalPlayTest, UnthreadedEndPostsOneRecordAfterTheEnd)
{
    Play("attack", 0, 0, 2);
    SetEnd("attack");
    // The speed is three sequence lengths a second, so 0.28 s gives 0.84, short of 0.9. The next
    // step reaches 0.38 s in all and passes the end; the one after it must not add a second
    // record.
    m_instance->AdvanceChannels(0, 0.28f);
    EXPECT_TRUE(m_host.AnimEvents.empty());
    m_instance->AdvanceChannels(0, 0.1f);
    m_instance->AdvanceChannels(0, 0.1f);
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    EXPECT_EQ("ProcessAnimEnd", m_host.AnimEvents[0].name);
    EXPECT_EQ(0, m_host.AnimEvents[0].early);
    EXPECT_EQ(1, Channel(0).endNotified);
    EXPECT_EQ(1, Channel(0).ended);
}

TEST_F(SSkeletalPlayTest, ThreadedEndIsPostedEarlyOnceAndAStopAfterwardsPostsNothing)
{
    m_host.Threaded = 1;
    Play("attack", 0, 0, 2);
    SetEnd("attack");
    // Within a tenth of a frame of the end (0.9): early.
    m_instance->AdvanceChannels(0, 0.297f);
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    EXPECT_EQ(1, m_host.AnimEvents[0].early);
    m_instance->AdvanceChannels(0, 0.1f);
    // The end was already reported, so stopping the finished action may not report it a second
    // time.
    m_instance->StopChannelAction("attack", 0, 1);
    EXPECT_EQ(1u, m_host.AnimEvents.size());
}

TEST_F(SSkeletalPlayTest, StoppingWithAPendingEndPostsStopIndexChannelOnce)
{
    m_host.Threaded = 1;
    Play("attack", 0, 0, 2);
    SetEnd("attack");
    // The action is stopped before its end, and the waiting callback is answered by the stop
    // itself. The second stop finds nothing left to answer.
    m_instance->StopChannelAction("attack", 0, 1);
    m_instance->StopChannelAction("attack", 0, 1);
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    EXPECT_EQ("StopIndexChannel", m_host.AnimEvents[0].name);
    EXPECT_STREQ("attack", reinterpret_cast<const char*>(m_host.AnimEvents[0].record.payload));
}

TEST_F(SSkeletalPlayTest, EndTriggerForAnActionNotPlayingIsAnsweredAtOnce)
{
    m_instance->UpdateAnimation(0, 0.0f);
    // Nothing plays "attack", so no end would ever come; the caller gets its answer immediately,
    // marked with kind 3.
    SetEnd("attack");
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    EXPECT_EQ("SetAnimEndTrigger", m_host.AnimEvents[0].name);
    EXPECT_EQ(3u, m_host.AnimEvents[0].record.kind);
}

TEST_F(SSkeletalPlayTest, AnimationEventRecordBytesAreTheExecutorsLayout)
{
    m_instance->UpdateAnimation(0, 0.0f);
    // Longer than the 64-byte name field, so the test also shows that truncation does not spill
    // into the word behind it.
    const std::string longName(80, 'x');
    SAnimCallback callback{END_CALLBACK, 0x1111, 0x2222};
    m_instance->SetAnimEndTrigger(callback, longName.c_str());
    ASSERT_EQ(1u, m_host.AnimEvents.size());
    uint8_t bytes[112];
    static_assert(sizeof(bytes) == sizeof(SAnimEndRecord), "record size");
    // The bytes are copied out and read at fixed offsets, so reordering or resizing a field fails
    // here even if the field names still compile. The size check above keeps the copy covering the
    // whole record.
    std::memcpy(bytes, &m_host.AnimEvents[0].record, sizeof(bytes));
    uint64_t word = 0;
    std::memcpy(&word, bytes + 16, 8);
    EXPECT_EQ(END_CALLBACK, word);
    std::memcpy(&word, bytes + 24, 8);
    EXPECT_EQ(0x1111u, word);
    // 63 characters and the terminator, then the second user word.
    EXPECT_EQ(std::string(63, 'x'), std::string(reinterpret_cast<const char*>(bytes + 32)));
    EXPECT_EQ(0, bytes[32 + 63]);
    std::memcpy(&word, bytes + 96, 8);
    EXPECT_EQ(0x2222u, word);
    uint32_t value = 0;
    std::memcpy(&value, bytes + 104, 4);
    EXPECT_EQ(3u, value);
    std::memcpy(&value, bytes + 108, 4);
    EXPECT_EQ(0u, value);
}

TEST_F(SSkeletalPlayTest, ReleasingTheMeshForcesEveryPendingNotifyOnce)
{
    Play("run", 0, 1, 2);
    // The index asked for is 2, while the record below must report 0 as the index found, which
    // shows that the two fields are not mixed up.
    SNotifyCallbackRecord pending{"hit", SAnimCallback{END_CALLBACK, 0x31, 0x32}};
    pending.notifyIndex = 2;
    Channel(0).notifyCallbacks.push_back(pending);
    // This one has no callback function, so releasing the mesh must post nothing for it; only one
    // record is expected from two entries.
    SNotifyCallbackRecord silent{"hit", SAnimCallback{}};
    Channel(0).notifyCallbacks.push_back(silent);
    m_instance->ReleaseMesh();
    ASSERT_EQ(1u, m_host.NotifyEvents.size());
    EXPECT_EQ("ForceCallBackAllClientObject", m_host.NotifyEvents[0].name);
    uint8_t bytes[56];
    static_assert(sizeof(bytes) == sizeof(STriggerNotifyRecord), "record size");
    std::memcpy(bytes, &m_host.NotifyEvents[0].record, sizeof(bytes));
    uint32_t value = 0;
    std::memcpy(&value, bytes + 16, 4);
    EXPECT_EQ(0u, value); // found index
    std::memcpy(&value, bytes + 20, 4);
    EXPECT_EQ(2u, value); // asked index
    uint64_t word = 0;
    std::memcpy(&word, bytes + 24, 8);
    EXPECT_EQ(END_CALLBACK, word);
    std::memcpy(&word, bytes + 32, 8);
    EXPECT_EQ(0x31u, word);
    std::memcpy(&word, bytes + 40, 8);
    EXPECT_EQ(0x32u, word);
    std::memcpy(&value, bytes + 48, 4);
    EXPECT_EQ(0u, value);
    // A second release must find no pending callbacks, or the logic would be called twice for one
    // notify.
    m_instance->ReleaseMesh();
    EXPECT_EQ(1u, m_host.NotifyEvents.size());
}

TEST_F(SSkeletalPlayTest, ChannelCallbacksBindToTheFirstChannelPlayingTheAction)
{
    Play("run", 0, 1, 2);
    Play("attack", 2, 1, 0);
    uint8_t record[88] = {};
    // This record has just two words before the name, so the name starts at byte 16, not at 24 as
    // in the end-trigger record.
    const uint64_t words[2] = {0x55, 0x66};
    std::memcpy(record, words, sizeof(words));
    std::strcpy(reinterpret_cast<char*>(record + 16), "attack");
    m_instance->SetChannelCallBack(record);
    EXPECT_EQ(0x55u, Channel(1).channelCallback.function);
    EXPECT_EQ(0x66u, Channel(1).channelCallback.user0);
    EXPECT_EQ(0u, Channel(0).channelCallback.function);
    const uint64_t users[2] = {0x77, 0x88};
    // Here the name and function are passed on their own and the bytes hold only the two user
    // words. "run" is on channel 0, so the binding must go there and not to channel 1.
    m_instance->SetChannelEndTrigger("run", 0x99, reinterpret_cast<const uint8_t*>(users));
    EXPECT_EQ(0x99u, Channel(0).channelEndCallback.function);
    EXPECT_EQ(0x88u, Channel(0).channelEndCallback.user1);
}

// Track sampling.

SKeyFrameTrack MakeTrack(uint32_t keys, float spacing)
{
    // The x position equals the key index, so with a spacing of 1 a sampled x shows directly which
    // keys were blended and how far. The rotations have length 2.
    SKeyFrameTrack track;
    for (uint32_t i = 0; i < keys; ++i)
    {
        track.times.push_back(static_cast<float>(i) * spacing);
        const float angle = 0.05f * static_cast<float>(i);
        // Unnormalised on purpose: a key is given back as stored.
        track.rotations.push_back(
            SQuaternion{0.0f, 2.0f * std::sin(angle), 0.0f, 2.0f * std::cos(angle)});
        track.positions.push_back(SVector3{static_cast<float>(i), 0.0f, 0.0f});
    }
    return track;
}

// The key a brute-force search finds for frame f.
uint32_t BruteKey(const std::vector<float>& times, float f)
{
    // A plain scan for the last key at or before f, used as the reference. It needs ascending
    // times and gives 0 when f lies before the first key.
    const uint32_t n = static_cast<uint32_t>(times.size());
    uint32_t found = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (times[i] <= f)
            found = i;
    return found;
}

TEST(SSkeletalSampleTrackTest, SteppingSearchMatchesABruteForceSearch)
{
    SAnimMoveChunk chunk;
    // The last of the 100 keys is at frame 99, so a t between 0 and 1 covers the whole track.
    chunk.frameCountF = 99.0f;
    chunk.keyTracks.push_back(MakeTrack(100, 1.0f));
    // The fixed seed makes a failure repeatable. The draws jump back and forth, so the search is
    // tried from unrelated positions instead of only forward.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    for (int i = 0; i < 10000; ++i)
    {
        const float t = draw(random);
        SQuaternion rotation;
        SVector3 position;
        SSkeletalInstance::SampleTrack(chunk, 0, &rotation, &position, t);
        const float f = t * chunk.frameCountF;
        const uint32_t key = BruteKey(chunk.keyTracks[0].times, f);
        // The position blends linearly between key `key` and the next: x = f.
        EXPECT_NEAR(f, position.x, 1e-3f) << t;
        EXPECT_LE(static_cast<float>(key), position.x + 1e-3f);
    }
}

TEST(SSkeletalSampleTrackTest, KeysEdgesAndMissingRows)
{
    SAnimMoveChunk chunk;
    // With 10 as the frame count and keys at frames 0 to 10, t = 0.3 falls on frame 3 and t = 2
    // asks for frame 20, beyond the last key.
    chunk.frameCountF = 10.0f;
    chunk.keyTracks.push_back(MakeTrack(11, 1.0f));
    SQuaternion rotation;
    SVector3 position;
    // On a key: the key as stored, unnormalised.
    SSkeletalInstance::SampleTrack(chunk, 0, &rotation, &position, 0.3f);
    EXPECT_EQ(chunk.keyTracks[0].rotations[3].w, rotation.w);
    EXPECT_EQ(3.0f, position.x);
    // Past the end: the last key.
    SSkeletalInstance::SampleTrack(chunk, 0, &rotation, &position, 2.0f);
    EXPECT_EQ(10.0f, position.x);
    EXPECT_EQ(chunk.keyTracks[0].rotations[10].y, rotation.y);
    // Keys closer than 0.0001: the second.
    chunk.keyTracks[0].times[4] = 3.00005f;
    SSkeletalInstance::SampleTrack(chunk, 0, &rotation, &position, 0.3f);
    EXPECT_EQ(4.0f, position.x);
    // A row without a track: zero rotation and position.
    for (uint32_t row : {1u, 0xFFFFu})
    {
        SSkeletalInstance::SampleTrack(chunk, row, &rotation, &position, 0.5f);
        EXPECT_EQ(0.0f, rotation.w);
        EXPECT_EQ(0.0f, position.x);
    }
    // A bone that does not move keeps its one position.
    chunk.keyTracks[0].positions.resize(1);
    SSkeletalInstance::SampleTrack(chunk, 0, &rotation, &position, 0.55f);
    EXPECT_EQ(0.0f, position.x);
}
} // namespace

TEST_F(SSkeletalPlayTest, RateChangeRescalesTheLogicMoveItsSequenceDrives)
{
    Play("run", 0, 1, 2);
    SClientLogicMoveBlend* request = m_instance->GetClientLogicMoveBlend();
    // 10 units a second for 2 s makes a move of 20 units; after the half second below, 5 are
    // covered and 15 remain.
    request->velocity = SVector3{10.0f, 0.0f, 0.0f};
    request->duration = 2.0f;
    request->rate = 1.0f;
    std::strcpy(request->actionName, "run");
    m_instance->UpdateTransformBlends(0.5f);
    SQuadraticInterpolation<SVector3>* move = m_instance->GetPositionBlend();
    ASSERT_NE(nullptr, move);
    ASSERT_EQ(1, move->active);
    ASSERT_NEAR(5.0f, move->travelled.x, 1e-4f);
    // Twice the rate: twice the speed over the 15 units left, from where the node stands.
    m_instance->SetActionRateByName("run", 0, 2.0f);
    // The remaining 15 units at 20 units a second take 0.75 s. The move is restarted from the
    // node's position, so the distance travelled returns to 0 and the total becomes 15.
    EXPECT_NEAR(20.0f, move->speed.x, 1e-4f);
    EXPECT_NEAR(0.75, move->duration, 1e-5);
    EXPECT_NEAR(15.0f, move->total.x, 1e-4f);
    EXPECT_EQ(0.0f, move->travelled.x);
    EXPECT_EQ(2.0f, request->rate);
    // The same rate again changes nothing; a move driven by another sequence is left alone.
    m_instance->SetActionRateByName("run", 0, 2.0f);
    EXPECT_NEAR(0.75, move->duration, 1e-5);
    std::strcpy(request->actionName, "idle");
    // Both names are changed so that nothing ties the move to "run"; the rate of 4 then leaves the
    // speed at 20 and the request's rate at 2.
    move->name = "idle";
    m_instance->SetActionRateByName("run", 0, 4.0f);
    EXPECT_NEAR(20.0f, move->speed.x, 1e-4f);
    // A play of the driving sequence at another rate rescales as well.
    move->name = "run_seq";
    Play("run", 0, 1, 2, 1.0f);
    // The factor is the new rate over the request's stored one, 1 / 2, so the speed falls from 20
    // to 10 and the 15 units take 1.5 s.
    EXPECT_NEAR(10.0f, move->speed.x, 1e-4f);
    EXPECT_NEAR(1.5, move->duration, 1e-5);
}
