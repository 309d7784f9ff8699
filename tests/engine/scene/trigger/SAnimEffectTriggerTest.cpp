// The effect-spawning triggers on a fixture instance in a scene: effects made at a bone, linked
// under the trigger and ended at their end frame or when the owner leaves, ribbons filled from
// the streamer's settings.
#include "engine/scene/trigger/SAnimEffectTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SRibbonEmitter.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/trigger/SStreamerTrigger.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
// Checks how triggers make effects for a skeletal instance standing in a scene, and how those
// effects end. The fixture puts one instance with one sequence into a scene; a test sets up a
// trigger, runs it through Trigger or Fire, and looks for the result among the instance's linked
// nodes and in the scene's node count. Links are then ended through CheckFire, RemoveOwner or
// RemoveOwnerOnChannel. The channel is shared state: the constructor sets its sequence, and the
// tests that depend on its time set that themselves. The instance lets go of its links before the
// scene is released.
class SAnimEffectTriggerTest : public ::testing::Test
{
protected:
    SAnimEffectTriggerTest()
    {
        m_sequence = m_character.AddSequence("attack", {});
        m_instance = m_character.MakeInstance();
        m_channel.sequence = m_sequence;
        m_scene->AddSceneNode(m_instance.get());
        // Counted after the instance is in, so that a later difference comes from effect nodes
        // alone.
        m_nodesBefore = m_scene->GetNodeCount();
    }
    ~SAnimEffectTriggerTest() override
    {
        // One test drops the instance itself, hence the null check. The links are cut while the
        // scene is still held.
        if (m_instance)
            m_instance->DetachAllLinkedNodes();
        m_scene.reset();
    }

    TObjectPtr<SAnimEffectTrigger> NewEffectTrigger(uint32_t mode)
    {
        TObjectPtr<SAnimEffectTrigger> trigger = TCreate<SAnimEffectTrigger>("SAnimEffectTrigger");
        trigger->SetName("attack");
        trigger->effectName = "fx/fire";
        trigger->boneName = "b1";
        trigger->effectMode = mode;
        trigger->AddOwner(m_instance.get());
        return trigger;
    }

    // The effect linked under `trigger`, or null.
    SEffect* Linked(const SMeshAnimTrigger* trigger)
    {
        // Links are searched by the trigger stored with each one. Null also comes back when the
        // first match is a node of another class than SEffect.
        for (const auto& link : m_instance->linkedNodes)
            if (link.second.trigger == trigger)
                return dynamic_cast<SEffect*>(link.first);
        return nullptr;
    }

    TSceneHost m_host;
    TPoseCharacter m_character{m_host, "effect_owner", {-1, 0}};
    SAnimSequence* m_sequence = nullptr;
    TObjectPtr<SSkeletalInstance> m_instance;
    SMeshAnimChannel m_channel;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    size_t m_nodesBefore = 0;
};

TEST_F(SAnimEffectTriggerTest, ALinkedEffectEndsInTheStepThatCrossesItsEndFrame)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
    trigger->hasEndTime = 1;
    trigger->endTime = 30.0f;
    trigger->scale = SVector3{1.0f, 3.0f, 2.0f};
    // Trigger returns 0 although it makes the effect, so success is read from the link and the
    // node count.
    EXPECT_EQ(0, trigger->Trigger(m_instance.get(), &m_channel, 9.0f, 10.0f));
    SEffect* effect = Linked(trigger.get());
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(m_nodesBefore + 1, m_scene->GetNodeCount());
    EXPECT_EQ(static_cast<ISkeletalInstance*>(m_instance.get()), effect->GetOwner());
    EXPECT_EQ(3.0f, effect->Scale);
    EXPECT_EQ(static_cast<int32_t>(m_instance->GetObjectId()), effect->OwnNodeId);

    // While it lives the trigger makes no second one.
    trigger->Trigger(m_instance.get(), &m_channel, 9.0f, 10.0f);
    EXPECT_EQ(m_nodesBefore + 1, m_scene->GetNodeCount());
    // The end at 30 lies outside the step from 28 to 29.5, so CheckFire returns 0 and the link
    // stays. The next step, 29.5 to 30.5, contains it: that call returns 1 and unlinks the effect.
    EXPECT_EQ(0, trigger->CheckFire(m_instance.get(), &m_channel, m_sequence, 28.0f, 29.5f));
    EXPECT_EQ(effect, Linked(trigger.get()));

    EXPECT_EQ(1, trigger->CheckFire(m_instance.get(), &m_channel, m_sequence, 29.5f, 30.5f));
    EXPECT_EQ(nullptr, Linked(trigger.get()));
    EXPECT_EQ(0, m_instance->HasTriggerNode(trigger.get()));
    // Unlinking does not destroy the effect at once: it can still be read here, with its owner
    // cleared.
    EXPECT_EQ(nullptr, effect->GetOwner());
    EXPECT_EQ(1u, effect->Finished); // emission stopped
}

TEST_F(SAnimEffectTriggerTest, AnotherSequenceOnTheChannelRemovesTheEffects)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    ASSERT_NE(nullptr, Linked(trigger.get()));
    SAnimSequence* other = m_character.AddSequence("idle", {});
    // No end time is set in this test. A sequence other than the channel's own is enough to unlink
    // the effect, and the instance stops being an owner of the trigger as well.
    EXPECT_EQ(0, trigger->CheckFire(m_instance.get(), &m_channel, other, 1.0f, 2.0f));
    EXPECT_EQ(nullptr, Linked(trigger.get()));
    EXPECT_EQ(0, trigger->IsForOwner(m_instance.get()));
}

TEST_F(SAnimEffectTriggerTest, TheKeepTimeDecidesWhetherLeavingResetsTheEffects)
{
    struct Case
    {
        float keepTime;
        float channelTime; // of 30 frames
        bool linkedAfter;
        uint32_t stoppingAfter;
    };
    // The keep time is in frames and the channel time is a fraction of the sequence, so 0.4 is
    // frame 12. With a keep time of 12, leaving at frame 9 or at 12 itself resets the effect,
    // while leaving at 15 only unlinks it. The first two rows do not follow that comparison: at
    // the same frame 15, a keep time of 1000 keeps the link and -1 resets.
    const Case cases[] = {
        {1000.0f, 0.5f, true, 0}, // kept running
        {-1.0f, 0.5f, false, 1},  // unlinked and reset
        {12.0f, 0.3f, false, 1},  // frame 9: reset
        {12.0f, 0.4f, false, 1},  // frame 12: reset
        {12.0f, 0.5f, false, 0},  // frame 15: unlinked, not reset
    };
    for (const Case& c : cases)
    {
        TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
        trigger->keepTime = c.keepTime;
        trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
        SEffect* effect = Linked(trigger.get());
        ASSERT_NE(nullptr, effect);
        // Cleared so that a 1 found later can only come from the removal.
        effect->Stopping = 0;
        m_channel.time = c.channelTime;
        trigger->RemoveOwnerOnChannel(m_instance.get(), &m_channel);
        EXPECT_EQ(c.linkedAfter, Linked(trigger.get()) != nullptr)
            << c.keepTime << " " << c.channelTime;
        EXPECT_EQ(c.stoppingAfter, effect->Stopping) << c.keepTime << " " << c.channelTime;
        // The first row leaves its effect linked, so it is detached here before the next row makes
        // its own trigger.
        m_instance->DetachTriggerNodes(trigger.get(), 0, 0);
    }
}

TEST_F(SAnimEffectTriggerTest, GroundModeMakesNoNodeAndLogsNothing)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(0);
    // Takes away the lines logged earlier, so that the check below sees only those of the two
    // calls.
    m_host.Resources.TakeLines();
    trigger->Fire(m_instance.get(), &m_channel);
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    EXPECT_EQ(m_nodesBefore, m_scene->GetNodeCount());
    EXPECT_TRUE(m_host.Resources.TakeLines().empty());
    EXPECT_EQ(0, m_instance->HasTriggerNode(trigger.get()));
}

TEST_F(SAnimEffectTriggerTest, OnlyTheViewFocusGetsAFocusOnlyEffect)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
    trigger->viewFocusOnly = 1;
    TObjectPtr<SSkeletalInstance> other = TCreate<SSkeletalInstance>("SSkeletalInstance");
    // The focus is another instance than the owner, so no effect is made. The refusal is not
    // remembered: once the owner is the focus, the same trigger makes one.
    m_host.FocusNode = other.get();
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    EXPECT_EQ(nullptr, Linked(trigger.get()));
    m_host.FocusNode = m_instance.get();
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    EXPECT_NE(nullptr, Linked(trigger.get()));
}

TEST_F(SAnimEffectTriggerTest, APlacedEffectStaysWhereItWasPutUnlinked)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(2);
    trigger->attachToBone = 0;
    m_instance->SetPosition(SVector3{7.0f, 0.0f, 2.0f}, 0);
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    // The node count rises while the links stay empty: the effect stands in the scene without
    // being tied to the instance.
    EXPECT_EQ(m_nodesBefore + 1, m_scene->GetNodeCount());
    EXPECT_EQ(0, m_instance->HasTriggerNode(trigger.get()));
    EXPECT_TRUE(m_instance->linkedNodes.empty());
    // Nothing clears an unlinked effect's owner: it holds none, and outlives the instance.
    m_instance.reset();
    // This is the reverse of the fixture's own order, in which the scene goes while the instance
    // is still held.
    m_scene.reset();
}

TEST_F(SAnimEffectTriggerTest, ATwoPointEffectFacesAlongItsSecondAndThirdAngles)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
    trigger->twoPoint = 1;
    // (r0, r1, r2): r0 is a roll and turns no direction; r1 turns about the up axis, r2 tilts.
    trigger->rotation = SVector3{45.0f, 90.0f, 0.0f};
    trigger->endRotation = SVector3{0.0f, 0.0f, 90.0f};
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    SEffect* effect = Linked(trigger.get());
    ASSERT_NE(nullptr, effect);
    // The 90 in r1 turns the first vector to +x, and the roll of 45 leaves no trace in it. The end
    // rotation tilts by 90 and points the second vector straight down the y axis. The tolerance
    // takes up the rounding of sine and cosine, which need not give an exact 0 in floats.
    EXPECT_NEAR(1.0f, effect->AttachVectorA.x, 1e-6f);
    EXPECT_NEAR(0.0f, effect->AttachVectorA.y, 1e-6f);
    EXPECT_NEAR(0.0f, effect->AttachVectorA.z, 1e-6f);
    EXPECT_NEAR(0.0f, effect->AttachVectorB.x, 1e-6f);
    EXPECT_NEAR(-1.0f, effect->AttachVectorB.y, 1e-6f);
    EXPECT_NEAR(0.0f, effect->AttachVectorB.z, 1e-6f);
}

TEST_F(SAnimEffectTriggerTest, UnlinkingAnEffectForgetsWhichTriggerMadeIt)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
    trigger->hasEndTime = 1;
    trigger->endTime = 30.0f;
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    SEffect* effect = Linked(trigger.get());
    ASSERT_NE(nullptr, effect);
    // The link is cut from the instance's side, without a call to the trigger.
    m_instance->DetachSceneNode(effect);
    EXPECT_EQ(0, m_instance->HasTriggerNode(trigger.get()));
    // The end step finds nothing of this trigger left (no freed node is touched).
    m_scene->RemoveSceneNode(effect);
    // The step from 29 to 31 contains the end at 30, so the result is 1 even with nothing left to
    // end. The effect pointer is not read again after the removal from the scene.
    EXPECT_EQ(1, trigger->CheckFire(m_instance.get(), &m_channel, m_sequence, 29.0f, 31.0f));
    // With no link left the trigger makes a new effect, which a live one prevented in the
    // end-frame test.
    trigger->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    EXPECT_NE(nullptr, Linked(trigger.get()));
}

TEST_F(SAnimEffectTriggerTest, ANamelessOrOwnerlessEffectIsNotMade)
{
    TObjectPtr<SAnimEffectTrigger> trigger = NewEffectTrigger(1);
    // The two conditions are tried apart: first no owner with a name set, then an owner with the
    // name emptied. The count at the end covers both calls.
    trigger->Fire(nullptr, &m_channel);
    trigger->effectName.clear();
    trigger->Fire(m_instance.get(), &m_channel);
    EXPECT_EQ(m_nodesBefore, m_scene->GetNodeCount());
}

TEST_F(SAnimEffectTriggerTest, TheStreamerFillsARibbonLinkedAtItsStartBone)
{
    TObjectPtr<SStreamerTrigger> streamer = TCreate<SStreamerTrigger>("SStreamerTrigger");
    streamer->startBone = "b0";
    streamer->endBone = "b1";
    streamer->ribbonLife = 0.5f;
    streamer->ribbonCountB = 40;
    streamer->ribbonValues[5] = 6.0f;
    // Five different numbers, so that a mix-up shows: the fourth arrives as the alpha and the
    // fifth as the time in the ribbon's colour curve.
    streamer->colorScales.push_back(STrigerColorScale{0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    m_channel.time = 0.24f;
    // The streamer's Trigger returns 1 on making its effect, where the effect trigger's returns 0.
    EXPECT_EQ(1, streamer->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f));
    SEffect* effect = Linked(streamer.get());
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(1u, effect->Emitters.size());
    SRibbonEmitter* ribbon = dynamic_cast<SRibbonEmitter*>(effect->Emitters[0]);
    ASSERT_NE(nullptr, ribbon);
    EXPECT_EQ(1u, ribbon->GetRefCount());
    EXPECT_FLOAT_EQ(0.01f, ribbon->HoldTime);
    EXPECT_EQ(0.5f, ribbon->EndTime);
    EXPECT_EQ(40, ribbon->MaxPoints);
    // This is ribbonValues[5]: the sixth value arrives as the z of the second edge's offset.
    EXPECT_EQ(6.0f, ribbon->SecondEdgeOffset.z);
    EXPECT_EQ("b0", ribbon->GetFirstBone());
    EXPECT_EQ("b1", ribbon->GetSecondBone());
    EXPECT_EQ(static_cast<ISkeletalInstance*>(m_instance.get()), ribbon->GetSkeletalInstance());
    ASSERT_EQ(1u, ribbon->ColorCurve.size());
    EXPECT_EQ(0.4f, ribbon->ColorCurve[0].alpha);
    EXPECT_EQ(0.5f, ribbon->ColorCurve[0].time);

    // Past its life the hold time stays the ribbon's own.
    m_channel.time = 0.75f;
    streamer->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f);
    // Leaving the owner ends every ribbon of the trigger.
    streamer->RemoveOwner(m_instance.get());
    EXPECT_EQ(nullptr, Linked(streamer.get()));
    // The ribbon can still be read after the unlink, but it has let go of the skeletal instance it
    // followed.
    EXPECT_EQ(nullptr, ribbon->GetSkeletalInstance());
    EXPECT_EQ(1, streamer->Trigger(nullptr, &m_channel, 0.0f, 1.0f));
}
TEST_F(SAnimEffectTriggerTest, TheStreamersRibbonTracesTheOwnersPosedBones)
{
    // The owner stands at x = 100 with b1 ten units above b0.
    SAnimSequence* swing =
        m_character.AddSequence("swing", {{}, {SQuaternion::IDENTITY, {0.0f, 10.0f, 0.0f}}});
    TPoseSetChannel(*m_instance, 0, swing);
    // The pose is brought up to date before the ribbon samples it: position, NotifyMoved, a new
    // frame number, then ComputePose. The second position below goes through the same steps in the
    // same order.
    m_instance->SetPosition(SVector3{100.0f, 0.0f, 0.0f}, 0);
    m_instance->NotifyMoved();
    m_host.FrameCounter = 1;
    m_instance->ComputePose(0);
    TObjectPtr<SStreamerTrigger> streamer = TCreate<SStreamerTrigger>("SStreamerTrigger");
    streamer->startBone = "b0";
    streamer->endBone = "b1";
    for (float& value : streamer->ribbonValues)
        value = 0.0f; // both edges trace their bone itself
    ASSERT_EQ(1, streamer->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f));
    SEffect* effect = Linked(streamer.get());
    ASSERT_NE(nullptr, effect);
    SRibbonEmitter* ribbon = dynamic_cast<SRibbonEmitter*>(effect->Emitters[0]);
    ASSERT_NE(nullptr, ribbon);
    effect->Update(0.01f);
    ASSERT_FALSE(ribbon->GetPoints().empty()) << "the instance's pose is sampled";
    const SRibbonPoint& first = ribbon->GetPoints()[0];
    // The first edge stands at b0, (100, 0, 0), and b1 is at (100, 10, 0). The distance between
    // them is therefore 10 and the direction (0, 1, 0).
    EXPECT_NEAR(100.0f, first.first.x, 1e-3f);
    EXPECT_NEAR(0.0f, first.first.y, 1e-3f);
    EXPECT_NEAR(10.0f, first.distance, 1e-3f);
    EXPECT_NEAR(1.0f, first.direction.y, 1e-4f);

    // The owner moves on: the newest sample stands where its bones are now.
    m_instance->SetPosition(SVector3{140.0f, 0.0f, 0.0f}, 0);
    m_instance->NotifyMoved();
    m_host.FrameCounter = 2;
    m_instance->ComputePose(0);
    effect->Update(0.01f);
    // Index 0 is the newest sample, so the same index goes from 100 to 140. The point is fetched
    // anew, since the update may have moved what the earlier reference stood for.
    EXPECT_NEAR(140.0f, ribbon->GetPoints()[0].first.x, 1e-3f);
    streamer->RemoveOwner(m_instance.get());
}

} // namespace
