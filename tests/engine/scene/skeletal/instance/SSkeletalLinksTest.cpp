// Linked nodes of a skeletal instance: AttachTo with its pending list, the link record and the
// placement, riding (mount, queued mount, dismount), sequence groups, trigger-made links, the LOD
// flag down the tree, waking triggers, the requests replayed after load, and a linked node
// destroyed while it hangs on its carrier.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/trigger/TRecordingTrigger.h"

namespace
{
// The configuration, bone and sequence tables built below are keyed by this checksum of the name.
// The tests look entries up through the same helper, so both sides hash the text without its
// terminating zero.
uint32_t LinkCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// Reports the load as finished by hand. The objects are filled in memory with no file behind them,
// so this call decides when an instance may use them.
void LinkMarkLoaded(SGraphicObject* object)
{
    object->FileOverlapAsynComplete(nullptr, 1);
}

// The vector scale and the uniform scale are stored apart and multiplied when the point is used:
// "hand" with 2 and 1.5 gives a link scale of 3.
SSkelMeshAttachedInfo Point(const char* bone, const SVector3& angles, const SVector3& offset,
                            const SVector3& scale, float uniformScale)
{
    SSkelMeshAttachedInfo point;
    point.boneName = bone;
    point.angles = angles;
    point.offset = offset;
    point.scale = scale;
    point.uniformScale = uniformScale;
    return point;
}

// Bodies of two bones whose configuration maps "run", "idle" and "attack" in its default group
// "base", and "run" to "ride_run_seq" (idle to nothing) in "Ride"; "Effect" points "hand"
// (head bone, turned 90 degrees, offset (1, 2, 3), scale 2 x 1.5) and "back"; an "AttachedTo"
// point "saddle" (scale (1, 2, 3) x 2); two triggers on "run_seq" ("step" and "dust").
class SSkeletalLinksTest : public ::testing::Test
{
protected:
    // Builds a body in one go, while the two flags decide what counts as loaded: meshLoaded covers
    // the configuration and the mesh, setLoaded the animation set alone. Tests use a zero to hold
    // requests back and mark the part loaded later. The returned pointer is borrowed; the fixture
    // keeps the hold.
    SSkeletalMesh* MakeBody(const char* name, int32_t meshLoaded, int32_t setLoaded)
    {
        SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
        // The body is found by name before one is created, so a test gives each of its bodies a
        // different name. Asking twice for one name could return a mesh already in use, whose
        // configuration and animation would then be replaced below.
        SSkeletalMesh* mesh =
            dynamic_cast<SSkeletalMesh*>(SResourceFindOrCreate(registry, "SSkeletalMesh", name, 1));
        // Keeps the mesh alive until the fixture goes. Tests can therefore still read a mesh's
        // reference count after the instance that used it has been destroyed.
        m_meshes.emplace_back(mesh);
        mesh->bounds = SBox{{-20, -20, 0}, {20, 20, 190}, SBox::FINITE};
        mesh->bones.resize(2);
        std::strcpy(mesh->bones[0].name, "Bip01");
        mesh->bones[0].nameCrc = LinkCrc("Bip01");
        std::strcpy(mesh->bones[1].name, "Bip01 Head");
        mesh->bones[1].nameCrc = LinkCrc("Bip01 Head");
        // The release gives up the smart pointer without dropping its reference, so the
        // configuration outlives this function through the mesh that receives it. The triggers,
        // the set and its sequences are handed over the same way.
        SSkeletalMeshCFG* config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG").release();
        SSequenceGroupDesc base;
        base.name = "base";
        for (const char* action : {"run", "idle", "attack"})
            base.infos[LinkCrc(action)] = SSequenceInfo{std::string(action) + "_seq", "", 0};
        config->sequenceGroups[LinkCrc("base")] = base;
        SSequenceGroupDesc ride;
        ride.name = "Ride";
        ride.infos[LinkCrc("run")] = SSequenceInfo{"ride_run_seq", "", 0};
        // An entry with an empty sequence name: the group knows the action but has nothing to play
        // for it, so applying "Ride" must leave idle on "idle_seq".
        ride.infos[LinkCrc("idle")] = SSequenceInfo{"", "", 0};
        config->sequenceGroups[LinkCrc("Ride")] = ride;
        // The name of the group in the configuration. An instance that has left a group reports
        // "default" as its current group, not "base", so the two names are not interchangeable in
        // the checks.
        config->defaultGroupName = "base";
        SMeshAttachedDesc effect;
        effect.name = "Effect";
        effect.points[LinkCrc("hand")] =
            Point("Bip01 Head", {90, 0, 0}, {1, 2, 3}, {2, 2, 2}, 1.5f);
        effect.points[LinkCrc("back")] = Point("Bip01", {0, 0, 0}, {0, 0, 5}, {1, 1, 1}, 1.0f);
        config->attachGroups[LinkCrc("Effect")] = effect;
        SMeshAttachedDesc attachedTo;
        attachedTo.name = "AttachedTo";
        // The scale works out as (1, 2, 3) x 2 = (2, 4, 6), three different values, so a mount
        // that mixed up the axes or skipped the uniform factor would show.
        attachedTo.points[LinkCrc("saddle")] =
            Point("Bip01", {0, 0, 0}, {0, 10, 0}, {1, 2, 3}, 2.0f);
        config->attachGroups[LinkCrc("AttachedTo")] = attachedTo;
        SMeshAnimTriggersDesc runTriggers;
        runTriggers.sequenceName = "run_seq";
        // The order matters to the waking test, which takes "step" as index 0 and "dust" as index
        // 1.
        for (const char* triggerName : {"step", "dust"})
        {
            SMeshAnimTrigger* trigger = TCreate<TRecordingTrigger>("TRecordingTrigger").release();
            trigger->triggerName = triggerName;
            runTriggers.triggers.push_back(trigger);
        }
        config->triggerDescs[LinkCrc("run_seq")] = runTriggers;
        mesh->config = config;
        SSkelAnimation* set = TCreate<SSkelAnimation>("SSkelAnimation").release();
        set->SetName(name);
        // These are the four sequence names the groups above map to, so each non-empty mapping can
        // be resolved in the set.
        for (const char* sequenceName : {"run_seq", "idle_seq", "attack_seq", "ride_run_seq"})
        {
            SAnimSequence* sequence = TCreate<SAnimSequence>("SAnimSequence").release();
            sequence->SetName(sequenceName);
            // At 30 frames a second "attack_seq" lasts about a third of a second and the others
            // about one second.
            sequence->frameCount = std::strcmp(sequenceName, "attack_seq") == 0 ? 10 : 30;
            sequence->frameRate = 30.0f;
            sequence->rootTranslationFlag = 0;
            set->sequences[LinkCrc(sequenceName)] = sequence;
        }
        mesh->animation = set;
        // The set is marked apart from the mesh so that a body can have its mesh and configuration
        // ready while its animations are still missing. That is the state in which plays and
        // mounts have to wait.
        if (setLoaded != 0)
            LinkMarkLoaded(set);
        if (meshLoaded != 0)
        {
            LinkMarkLoaded(config);
            LinkMarkLoaded(mesh);
        }
        return mesh;
    }

    // A new instance bound to a loaded body of the name, its set bound and its map filled.
    TObjectPtr<SSkeletalInstance> MakeInstance(const char* meshName, int32_t setLoaded = 1)
    {
        TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        instance->SetAnimationRes(MakeBody(meshName, 1, setLoaded));
        // A step of zero time lets the instance pick up its set without moving a channel. With
        // setLoaded 0 the set stays unbound, and a later update has to do this work.
        instance->UpdateAnimation(0, 0.0f);
        return instance;
    }

    // Starts "run" on channel 0. The 7 comes back as the channel's requestValue, which lets the
    // mount test see that the ride's sequence continues the same request instead of being a fresh
    // one.
    static void PlayRun(SSkeletalInstance* instance, float rate = 1.0f)
    {
        instance->PlayActionByName("run", 0, 1, 2, 7, 0, SQuaternion::IDENTITY, 0.5f, rate, 0.2f);
    }

    // Gives an empty string for a channel without a sequence, so a failed comparison prints a name
    // and never reads through a null pointer.
    static const char* Playing(const SSkeletalInstance* instance, int channel)
    {
        const SAnimSequence* sequence = instance->channels[channel].sequence;
        return sequence != nullptr ? sequence->GetName() : "";
    }

    TSceneHost m_host;
    // Declared after the host, so it is destroyed before it: the meshes are let go while the
    // registry they came from still exists.
    std::vector<TObjectPtr<SSkeletalMesh>> m_meshes;
};

TEST_F(SSkeletalLinksTest, AttachPointAnglesTurnAboutTheirAxes)
{
    constexpr float H = 0.70710678f;
    // Each case turns about one axis. For 90 degrees the half angle is 45, whose sine and cosine
    // are both 0.7071. The angles are not in axis order: x turns about X, but y turns about Z and
    // z about Y, as the second and third rows show.
    const struct
    {
        SVector3 degrees;
        SQuaternion expected;
    } cases[] = {
        {{90, 0, 0}, {H, 0, 0, H}},
        {{0, 90, 0}, {0, 0, H, H}},
        {{0, 0, 90}, {0, H, 0, H}},
        {{0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        const SQuaternion q = SSkeletalInstance::AttachPointRotation(c.degrees);
        // The components are compared with their signs. A quaternion and its negative are the same
        // rotation, yet the negative would fail here.
        EXPECT_NEAR(c.expected.x, q.x, 1e-4f) << c.degrees.x << c.degrees.y << c.degrees.z;
        EXPECT_NEAR(c.expected.y, q.y, 1e-4f) << c.degrees.x << c.degrees.y << c.degrees.z;
        EXPECT_NEAR(c.expected.z, q.z, 1e-4f) << c.degrees.x << c.degrees.y << c.degrees.z;
        EXPECT_NEAR(c.expected.w, q.w, 1e-4f) << c.degrees.x << c.degrees.y << c.degrees.z;
    }
}

TEST_F(SSkeletalLinksTest, AttachToBeforeLoadKeepsOneEntryWithTheLastPointAndLinksItOnce)
{
    TObjectPtr<SSkeletalInstance> body = TCreate<SSkeletalInstance>("SSkeletalInstance");
    SSkeletalMesh* mesh = MakeBody("late", 0, 1);
    body->SetAnimationRes(mesh);
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    // Taken before any request, so the later checks measure what the pending entry adds and gives
    // back, whatever the count starts at.
    const uint32_t refs = effect->GetRefCount();

    body->AttachTo(effect.get(), "back", nullptr);
    // The second request for the same node overwrites the waiting one: the point goes from "back"
    // to "hand" and the extra name is added. The reference count rises by one for the two calls,
    // since there is still a single entry.
    body->AttachTo(effect.get(), "hand", "tip");
    ASSERT_EQ(1u, body->delayedRequests.GetNodes().size());
    EXPECT_EQ("hand", body->delayedRequests.GetNodes()[0].pointName);
    EXPECT_EQ(1, body->delayedRequests.GetNodes()[0].hasExtra);
    EXPECT_EQ("tip", body->delayedRequests.GetNodes()[0].extraName);
    EXPECT_EQ(refs + 1, effect->GetRefCount());
    EXPECT_TRUE(body->linkedNodes.empty());

    // The configuration and the mesh become ready here, and the pending list is then run by a
    // direct call instead of through an update. Nothing was linked before this point.
    LinkMarkLoaded(mesh->config);
    LinkMarkLoaded(mesh);
    body->ProcessDelayedAttachments();
    EXPECT_TRUE(body->delayedRequests.GetNodes().empty());
    EXPECT_EQ(refs, effect->GetRefCount()); // the link holds no reference
    ASSERT_EQ(1u, body->linkedNodes.size());
    const SSceneNodeAttachedInfo& link = body->linkedNodes.begin()->second;
    EXPECT_EQ(effect.get(), body->linkedNodes.begin()->first);
    // The point name has been resolved to its bone: the link stores "Bip01 Head", not "hand".
    EXPECT_EQ("Bip01 Head", link.boneName);
    EXPECT_EQ(1u, link.hasExtraName);
    EXPECT_EQ("tip", link.extraName);
    EXPECT_EQ(1u, link.followMode);
    EXPECT_EQ(0u, link.ride);
    EXPECT_EQ(nullptr, link.trigger);
    // The owner is held as the interface type, so the instance is converted to that base before
    // the two pointers are compared.
    EXPECT_EQ(static_cast<ISkeletalInstance*>(body.get()), effect->GetOwner());

    // An instance that is itself an attachment links nothing and keeps nothing.
    TObjectPtr<SEffect> other = TCreate<SEffect>("SEffect");
    body->isAttachment = 1;
    body->AttachTo(other.get(), "back", nullptr);
    EXPECT_EQ(1u, body->linkedNodes.size());
    EXPECT_EQ(nullptr, other->GetOwner());
    // Unlinks the effect while both objects are alive. Locals are destroyed in reverse order, so
    // without this the effect would go first while still hanging on the body.
    body->ReleaseMesh();
}

TEST_F(SSkeletalLinksTest, AttachToPlacesTheNodeAtTheScaledEffectPoint)
{
    TObjectPtr<SSkeletalInstance> body = MakeInstance("hero");
    body->SetPosition(SVector3{100, 0, 0}, 0);
    body->SetScale(2.0f);
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    body->AttachTo(effect.get(), "hand", nullptr);
    ASSERT_EQ(1u, body->linkedNodes.count(effect.get()));
    // The count is checked first because indexing the map with a missing node would insert an
    // empty link instead of failing.
    const SSceneNodeAttachedInfo& link = body->linkedNodes[effect.get()];
    EXPECT_EQ(0u, link.hasExtraName);
    EXPECT_EQ(3.0f, link.scale.x); // the point's scale times its uniform scale
    // No pose yet: the point sits on the node, offset in its frame, scaled by the instance.
    EXPECT_NEAR(101.0f, effect->GetPosition().x, 1e-4f);
    EXPECT_NEAR(2.0f, effect->GetPosition().y, 1e-4f);
    EXPECT_NEAR(3.0f, effect->GetPosition().z, 1e-4f);
    // The link's scale of 3 is multiplied by the instance's 2, giving 6. The offset is not
    // multiplied: x is 100 + 1 = 101, not 102.
    EXPECT_NEAR(6.0f, effect->GetScale().x, 1e-4f);
    EXPECT_NEAR(6.0f, effect->GetScale().z, 1e-4f);
    EXPECT_NEAR(0.70710678f, effect->GetOrientation().x, 1e-4f);
    EXPECT_NEAR(0.70710678f, effect->GetOrientation().w, 1e-4f);
    EXPECT_NE(0u, effect->GetNodeFlags() & 0x08u); // marked linked

    // A point the mesh does not have links nothing.
    TObjectPtr<SEffect> stray = TCreate<SEffect>("SEffect");
    body->AttachTo(stray.get(), "tail", nullptr);
    EXPECT_EQ(0u, body->linkedNodes.count(stray.get()));

    // Detaching undoes what linking set on the node: the map entry, the owner and the linked bit
    // in its flags.
    body->DetachSceneNode(effect.get());
    EXPECT_TRUE(body->linkedNodes.empty());
    EXPECT_EQ(nullptr, effect->GetOwner());
    EXPECT_EQ(0u, effect->GetNodeFlags() & 0x08u);
}

TEST_F(SSkeletalLinksTest, MountResizesTheCarrierRidesAndDismountsFacingItsHeading)
{
    TObjectPtr<SSkeletalInstance> horse = MakeInstance("horse");
    TObjectPtr<SSkeletalInstance> hero = MakeInstance("hero");
    // The rate differs from the default of 1, so the check after mounting can tell a carried-over
    // rate from a reset one.
    PlayRun(hero.get(), 2.0f);
    ASSERT_STREQ("run_seq", Playing(hero.get(), 0));
    const uint32_t horseRefs = horse->GetRefCount();

    // The call is made on the rider and names the carrier, the reverse of AttachTo. The link still
    // ends up in the carrier's map, with the rider as its key.
    hero->AttachSceneNode(horse.get(), "saddle");
    EXPECT_EQ(2.0f, horse->GetScale().x);
    EXPECT_EQ(4.0f, horse->GetScale().y);
    EXPECT_EQ(6.0f, horse->GetScale().z);
    ASSERT_EQ(1u, horse->linkedNodes.count(hero.get()));
    const SSceneNodeAttachedInfo& seat = horse->linkedNodes[hero.get()];
    EXPECT_EQ(1u, seat.ride);
    EXPECT_EQ("Bip01", seat.boneName);
    // The seat keeps a scale of 1 because the saddle's scale went to the horse itself. Storing it
    // in the link as well would enlarge the rider by it too.
    EXPECT_EQ(1.0f, seat.scale.y);
    EXPECT_EQ(static_cast<ISkeletalInstance*>(horse.get()), hero->GetOwner());
    EXPECT_NE(0u, hero->flags & SSkeletalInstance::FLAG_RIDING);
    EXPECT_EQ("Ride", hero->actionGroupName);
    // The running channel plays the ride's sequence at its rate, as the same action.
    EXPECT_STREQ("ride_run_seq", Playing(hero.get(), 0));
    EXPECT_EQ("run", hero->channels[0].actionName);
    EXPECT_EQ(2.0f, hero->channels[0].rate);
    EXPECT_EQ(7, hero->channels[0].requestValue);
    // The finished mount holds no reference on the horse, so riding does not keep the carrier
    // alive.
    EXPECT_EQ(horseRefs, horse->GetRefCount());

    // The horse is turned and also tilted, so the dismount has something to remove. The rider
    // should keep the heading of 0.8 and lose the pitch of 0.3 and the roll of 0.2.
    horse->SetOrientation(SQuaternion::FromYawPitchRoll(0.8f, 0.3f, 0.2f));
    horse->DetachSceneNode(hero.get());
    EXPECT_TRUE(horse->linkedNodes.empty());
    EXPECT_EQ(nullptr, hero->GetOwner());
    EXPECT_EQ(0u, hero->flags & SSkeletalInstance::FLAG_RIDING);
    EXPECT_EQ("default", hero->actionGroupName);
    // Leaving the ride maps "run" back to its usual sequence, and the channel changes with it,
    // without a new play request.
    EXPECT_STREQ("run_seq", Playing(hero.get(), 0));
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    hero->GetOrientation().GetYawPitchRoll(&yaw, &pitch, &roll);
    EXPECT_NEAR(0.8f, yaw, 2e-3f);
    EXPECT_NEAR(0.0f, pitch, 2e-3f);
    EXPECT_NEAR(0.0f, roll, 2e-3f);
}

TEST_F(SSkeletalLinksTest, AMountWaitsUntilBothAreReadyAndKeepsOneEntryPerCarrier)
{
    // The horse's mesh and configuration are loaded but its animation set is not, which is enough
    // to make the mount wait even though the rider is ready.
    TObjectPtr<SSkeletalInstance> horse = MakeInstance("horse", 0);
    TObjectPtr<SSkeletalInstance> hero = MakeInstance("hero");
    const uint32_t horseRefs = horse->GetRefCount();
    hero->AttachSceneNode(horse.get(), "back");
    // A second request for the same carrier replaces the point of the first. The carrier is then
    // held once, not twice, which the count below confirms.
    hero->AttachSceneNode(horse.get(), "saddle");
    ASSERT_EQ(1u, hero->delayedRequests.GetCarriers().size());
    EXPECT_EQ("saddle", hero->delayedRequests.GetCarriers()[0].pointName);
    EXPECT_EQ(horseRefs + 1, horse->GetRefCount());

    // The rider's own update tries the waiting mount again. The horse is still not ready, so the
    // entry must survive the attempt.
    hero->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(1u, hero->delayedRequests.GetCarriers().size());
    EXPECT_TRUE(horse->linkedNodes.empty());

    LinkMarkLoaded(horse->mesh->animation);
    // The horse binds its set in its own update, which therefore runs before the rider's update
    // tries the mount again.
    horse->UpdateAnimation(0, 0.0f);
    hero->UpdateAnimation(0, 0.1f);
    EXPECT_TRUE(hero->delayedRequests.GetCarriers().empty());
    EXPECT_EQ(1u, horse->linkedNodes.count(hero.get()));
    EXPECT_NE(0u, hero->flags & SSkeletalInstance::FLAG_RIDING);
    // The reference taken for the wait is given back once the mount is done. From here the link
    // alone ties the two together.
    EXPECT_EQ(horseRefs, horse->GetRefCount());
    // Releasing the carrier's mesh lets go of what hangs on it, so the rider is left without an
    // owner instead of pointing at a carrier that no longer lists it.
    horse->ReleaseMesh();
    EXPECT_EQ(nullptr, hero->GetOwner());
}

// A rider waiting to mount a carrier that also holds it at a point, taken over by another
// instance: the carrier unlinks it and drops the reference the waiting mount held on it, once,
// also when that reference was the carrier's last (the carrier is then destroyed, letting go of
// its mesh).
TEST_F(SSkeletalLinksTest, ATakenOverRiderDropsItsWaitingMountsReferenceOnTheCarrierOnce)
{
    // The first pass keeps the test's reference on the carrier, so the carrier outlives the
    // takeover. The second drops it, so the takeover itself destroys the carrier.
    for (const int32_t keepCarrier : {1, 0})
    {
        // The pass number goes into each name so that the second pass gets new bodies from the
        // registry instead of those of the first.
        const std::string name = "carrier" + std::to_string(keepCarrier);
        TObjectPtr<SSkeletalInstance> carrier = MakeInstance(name.c_str());
        SSkeletalMesh* carrierMesh = carrier->mesh;
        TObjectPtr<SSkeletalInstance> rider = TCreate<SSkeletalInstance>("SSkeletalInstance");
        // The rider's mesh is not loaded, which is what keeps its mount waiting and its reference
        // on the carrier in place.
        rider->SetAnimationRes(MakeBody(("rider" + name).c_str(), 0, 1));
        TObjectPtr<SSkeletalInstance> other = MakeInstance(("other" + name).c_str());

        rider->AttachSceneNode(carrier.get(), "saddle");
        carrier->AttachTo(rider.get(), "hand", nullptr);
        // One reference is the test's and one the waiting mount's. Holding the rider at "hand"
        // adds none to the carrier.
        ASSERT_EQ(2u, carrier->GetRefCount()) << keepCarrier;
        ASSERT_EQ(static_cast<ISkeletalInstance*>(carrier.get()), rider->GetOwner());
        const uint32_t meshRefs = carrierMesh->GetRefCount();
        // Null in the second pass, because the carrier no longer exists after the takeover and its
        // raw pointer must not be read.
        SSkeletalInstance* held = keepCarrier != 0 ? carrier.get() : nullptr;
        if (keepCarrier == 0)
            carrier.reset(); // only the waiting mount holds it now

        // Linking the rider elsewhere makes the old carrier unlink it, and that in turn drops the
        // waiting mount. In the second pass the carrier's last reference goes in the middle of
        // this call.
        other->AttachTo(rider.get(), "hand", nullptr);
        EXPECT_TRUE(rider->delayedRequests.GetCarriers().empty()) << keepCarrier;
        EXPECT_EQ(static_cast<ISkeletalInstance*>(other.get()), rider->GetOwner()) << keepCarrier;
        if (held != nullptr)
        {
            EXPECT_EQ(1u, held->GetRefCount());
            EXPECT_TRUE(held->linkedNodes.empty());
        }
        // The mesh count tells whether the carrier was destroyed: unchanged while it lives, one
        // lower when its teardown has let go of the mesh. Two lower would mean a double teardown.
        EXPECT_EQ(meshRefs - (keepCarrier != 0 ? 0u : 1u), carrierMesh->GetRefCount())
            << keepCarrier;
    }
}

// A rider whose mesh goes while it waits to mount two carriers, the first held only by that
// wait and holding the rider at a point: dropping the first destroys it, and its teardown unlinks
// the rider from inside the release. Each waiting mount is dropped once, the second carrier is
// left with the test's reference alone and nothing waits any more.
TEST_F(SSkeletalLinksTest, ARiderReleasingItsWaitingMountsSurvivesACarrierUnlinkingItMeanwhile)
{
    TObjectPtr<SSkeletalInstance> first = MakeInstance("first");
    SSkeletalMesh* firstMesh = first->mesh;
    TObjectPtr<SSkeletalInstance> second = MakeInstance("second");
    TObjectPtr<SSkeletalInstance> rider = TCreate<SSkeletalInstance>("SSkeletalInstance");
    rider->SetAnimationRes(MakeBody("waitingRider", 0, 1));
    rider->AttachSceneNode(first.get(), "saddle");
    rider->AttachSceneNode(second.get(), "saddle");
    // This link is what makes the teardown of the first carrier reach back into the rider while
    // the rider is still dropping its waits.
    first->AttachTo(rider.get(), "hand", nullptr);
    ASSERT_EQ(2u, rider->delayedRequests.GetCarriers().size());
    ASSERT_EQ(2u, second->GetRefCount());
    const uint32_t firstMeshRefs = firstMesh->GetRefCount();
    first.reset(); // only the waiting mount holds it now

    // Dropping the wait on the first carrier destroys it, and its teardown calls back into the
    // rider's list of waits. The loop over that list has to stand the change and still reach the
    // second carrier exactly once.
    rider->ReleaseMesh();
    EXPECT_TRUE(rider->delayedRequests.GetCarriers().empty());
    // Down from two to one. Zero would mean the nested call and the outer one had both dropped the
    // same wait, and two that the second wait was forgotten.
    EXPECT_EQ(1u, second->GetRefCount());
    EXPECT_EQ(firstMeshRefs - 1u, firstMesh->GetRefCount());
}

TEST_F(SSkeletalLinksTest, SequenceGroupsLeaveTheCurrentGroupDefaultAndSamePlayUntouched)
{
    TObjectPtr<SSkeletalInstance> hero = MakeInstance("hero");
    PlayRun(hero.get());
    // Moves the channel away from its start. At time zero a restart could not be told from a
    // channel left alone.
    hero->AdvanceChannels(0, 0.3f);
    const float time = hero->channels[0].time;
    ASSERT_GT(time, 0.0f);

    // The group already current: nothing mapped, nothing replayed.
    hero->actionGroupName = "Ride";
    // The group name was set by hand without mapping anything, so "run" must still point to
    // "run_seq": an equal name alone is enough to make the call return early.
    hero->ApplySequenceGroup("Ride");
    EXPECT_EQ("run_seq", hero->actionMap[LinkCrc("run")].sequenceName);
    EXPECT_STREQ("run_seq", Playing(hero.get(), 0));
    // Leaving "default" does nothing.
    hero->LeaveSequenceGroup("default");
    EXPECT_EQ("Ride", hero->actionGroupName);
    // A mapped sequence equal to the one playing leaves the channel as it is.
    hero->ReplayWithSequenceGroup();
    EXPECT_EQ(time, hero->channels[0].time);
    EXPECT_EQ(1, hero->channels[0].active);
    // An unknown group, a null name: nothing.
    hero->ApplySequenceGroup("Swim");
    hero->ApplySequenceGroup(nullptr);
    EXPECT_EQ("Ride", hero->actionGroupName);

    // Leaving a group restores only the actions it mapped; the empty ride entry maps nothing.
    hero->actionGroupName = "base";
    // With another group current, this time the mapping is applied: "run" changes to
    // "ride_run_seq", while the empty entry leaves "idle" on "idle_seq".
    hero->ApplySequenceGroup("Ride");
    EXPECT_EQ("ride_run_seq", hero->actionMap[LinkCrc("run")].sequenceName);
    EXPECT_EQ("idle_seq", hero->actionMap[LinkCrc("idle")].sequenceName);
    // "Ride" has no entry for "attack", yet its emptied name reads "attack_seq" again once the
    // group is left.
    hero->actionMap[LinkCrc("attack")].sequenceName.clear();
    hero->LeaveSequenceGroup("Ride");
    EXPECT_EQ("default", hero->actionGroupName);
    EXPECT_EQ("run_seq", hero->actionMap[LinkCrc("run")].sequenceName);
    EXPECT_EQ("attack_seq", hero->actionMap[LinkCrc("attack")].sequenceName);
    EXPECT_STREQ("run_seq", Playing(hero.get(), 0));
}

TEST_F(SSkeletalLinksTest, PendingRequestsRunPlaysThenSeekThenRateOnceAfterLoad)
{
    TObjectPtr<SSkeletalInstance> late = TCreate<SSkeletalInstance>("SSkeletalInstance");
    SSkeletalMesh* lateMesh = MakeBody("late", 1, 0);
    late->SetAnimationRes(lateMesh);
    late->PlayActionByName("attack", 0, 1, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
    // The play waits in a list, while the seek and the rate are each remembered through a flag.
    // The replay has to bring the three back into a fixed order.
    late->SeekAction(0.1f);
    late->SetActionRate("attack", 0, 2.0f);
    ASSERT_EQ(1u, late->delayedRequests.GetPlays().size());
    ASSERT_NE(0u, late->flags & SSkeletalInstance::FLAG_PENDING_SEEK);
    ASSERT_NE(0u, late->flags & SSkeletalInstance::FLAG_PENDING_RATE);

    // The same requests on a loaded instance, in the order the replay must keep.
    TObjectPtr<SSkeletalInstance> ready = MakeInstance("ready");
    ready->PlayActionByName("attack", 0, 1, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
    // The seek comes before the rate change here, and the late instance must end at the same time
    // on the channel. This instance serves as the reference for that comparison.
    ready->SeekAction(0.1f);
    ready->SetActionRate("attack", 0, 2.0f);

    LinkMarkLoaded(lateMesh->animation);
    late->UpdateAnimation(0, 0.0f);
    EXPECT_TRUE(late->delayedRequests.GetPlays().empty());
    EXPECT_EQ(0u, late->flags &
                      (SSkeletalInstance::FLAG_PENDING_SEEK | SSkeletalInstance::FLAG_PENDING_RATE |
                       SSkeletalInstance::FLAG_REPLAYING));
    EXPECT_STREQ("attack_seq", Playing(late.get(), 0));
    // Guards the equality below, which would also hold if both seeks had been lost and both
    // channels stood at zero.
    EXPECT_GT(late->channels[0].time, 0.0f);
    EXPECT_FLOAT_EQ(ready->channels[0].time, late->channels[0].time);
    EXPECT_EQ(2.0f, late->channels[0].rate);

    // Run once: a later step replays nothing again.
    late->AdvanceChannels(0, 0.05f);
    const float after = late->channels[0].time;
    // The update takes no time, so a change of the channel's time could come only from a request
    // run again.
    late->UpdateAnimation(0, 0.0f);
    EXPECT_EQ(after, late->channels[0].time);
}

TEST_F(SSkeletalLinksTest, LinkingACarrierToItsOwnRiderOrToItselfIsRefused)
{
    TObjectPtr<SSkeletalInstance> a = MakeInstance("first");
    TObjectPtr<SSkeletalInstance> b = MakeInstance("second");
    const SVector3 unit{1, 1, 1};
    a->LinkNode(b.get(), "Bip01", SQuaternion::IDENTITY, SVector3::ZERO, unit, nullptr, 1, 0,
                nullptr, 0);
    ASSERT_EQ(static_cast<ISkeletalInstance*>(a.get()), b->GetOwner());

    // A link back from the rider to its carrier would close a ring, and a walk down the linked
    // nodes, like the one for the LOD flag below, would never end.
    b->LinkNode(a.get(), "Bip01", SQuaternion::IDENTITY, SVector3::ZERO, unit, nullptr, 1, 0,
                nullptr, 0);
    EXPECT_TRUE(b->linkedNodes.empty());
    EXPECT_EQ(nullptr, a->GetOwner());
    a->LinkNode(a.get(), "Bip01", SQuaternion::IDENTITY, SVector3::ZERO, unit, nullptr, 1, 0,
                nullptr, 0);
    EXPECT_EQ(1u, a->linkedNodes.size());

    // A riding B, which it carries: refused before B is resized.
    a->AttachSceneNode(b.get(), "saddle");
    EXPECT_TRUE(b->linkedNodes.empty());
    // The mount would have given B the saddle's scale, 2 on x. Still reading 1 shows that the
    // refusal comes before the first change to the carrier.
    EXPECT_EQ(1.0f, b->GetScale().x);
    EXPECT_EQ(0u, a->flags & SSkeletalInstance::FLAG_RIDING);

    // The LOD flag goes down the tree and ends.
    a->SetInheritedFlag(1);
    EXPECT_NE(0u, b->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    a->SetInheritedFlag(0);
    EXPECT_EQ(0u, a->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    EXPECT_EQ(0u, b->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    a->ReleaseMesh();
}

TEST_F(SSkeletalLinksTest, LinkedNodeTakesTheCarriersDisplayStateAndLeavesItsOtherCarrier)
{
    TObjectPtr<SSkeletalInstance> carrier = MakeInstance("carrier");
    TObjectPtr<SSkeletalInstance> other = MakeInstance("other");
    TObjectPtr<SSkeletalInstance> linked = MakeInstance("linked");
    // The values differ from each other, so the later checks show each colour copied to its own
    // field.
    carrier->tintColor = 0x11223344u;
    carrier->drawnCoverColor = 0x55667788u;
    carrier->flags |= SSkeletalInstance::FLAG_INHERITED_LOD | SSkeletalInstance::FLAG_COVERED;
    linked->flags |= SSkeletalInstance::FLAG_UP_ROTATION;
    const SVector3 held = linked->rootMotion.GetOffset();
    // The second argument lies (1, 2, 3) behind the first, so the pending delta becomes (1, 2, 3)
    // and its y reads 2. Linking must clear it, or the node would carry its own motion on top of
    // the carrier's.
    linked->rootMotion.MoveTo(held, held - SVector3{1, 2, 3});
    ASSERT_EQ(2.0f, linked->rootMotion.GetDelta().y);
    const SVector3 unit{1, 1, 1};
    other->LinkNode(linked.get(), nullptr, SQuaternion::IDENTITY, SVector3::ZERO, unit, nullptr, 1,
                    1, nullptr, 0);
    ASSERT_EQ(1u, other->linkedNodes.size());

    // The node already hangs on another carrier. Linking it here takes it off that one first, so
    // it is never listed by two carriers at once.
    carrier->LinkNode(linked.get(), nullptr, SQuaternion::IDENTITY, SVector3::ZERO, unit, nullptr,
                      1, 1, nullptr, 0);
    EXPECT_TRUE(other->linkedNodes.empty());
    EXPECT_EQ(static_cast<ISkeletalInstance*>(carrier.get()), linked->GetOwner());
    EXPECT_EQ(0x11223344u, linked->tintColor);
    EXPECT_EQ(0x55667788u, linked->drawnCoverColor);
    EXPECT_NE(0u, linked->flags & SSkeletalInstance::FLAG_COVERED);
    EXPECT_NE(0u, linked->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    EXPECT_EQ(0u, linked->flags & SSkeletalInstance::FLAG_UP_ROTATION);
    EXPECT_EQ(0.0f, linked->rootMotion.GetDelta().y);
    // A plain link makes no rider, even though the linked node is a skeletal instance like the
    // carrier.
    EXPECT_EQ(0u, linked->flags & SSkeletalInstance::FLAG_RIDING);
    carrier->ReleaseMesh();
}

TEST_F(SSkeletalLinksTest, TriggerLinksAreFoundAndUnlinkedByTheirTrigger)
{
    TObjectPtr<SSkeletalInstance> body = MakeInstance("hero");
    TObjectPtr<TRecordingTrigger> trigger = TCreate<TRecordingTrigger>("TRecordingTrigger");
    TObjectPtr<SEffect> first = TCreate<SEffect>("SEffect");
    TObjectPtr<SEffect> second = TCreate<SEffect>("SEffect");
    TObjectPtr<SEffect> plain = TCreate<SEffect>("SEffect");
    const SVector3 unit{1, 1, 1};
    // Two effects share one trigger and a third is linked without one, so the removal has to take
    // every match and leave the rest.
    for (SEffect* effect : {first.get(), second.get()})
        body->LinkNode(effect, "Bip01", SQuaternion::IDENTITY, SVector3::ZERO, unit, trigger.get(),
                       1, 0, nullptr, 0);
    body->LinkNode(plain.get(), "Bip01", SQuaternion::IDENTITY, SVector3::ZERO, unit, nullptr, 1, 0,
                   nullptr, 0);
    EXPECT_EQ(1, body->HasTriggerNode(trigger.get()));

    // Removes the matching entries while going through the map. Both effects lose their owner and
    // are marked finished, and the plain one keeps emitting.
    body->DetachTriggerNodes(trigger.get(), 1, 0);
    EXPECT_EQ(0, body->HasTriggerNode(trigger.get()));
    ASSERT_EQ(1u, body->linkedNodes.size());
    EXPECT_EQ(plain.get(), body->linkedNodes.begin()->first);
    for (SEffect* effect : {first.get(), second.get()})
    {
        EXPECT_EQ(nullptr, effect->GetOwner());
        EXPECT_EQ(1u, effect->Finished); // stopped emitting
    }
    EXPECT_EQ(0u, plain->Finished);
    body->ReleaseMesh();
}

TEST_F(SSkeletalLinksTest, TriggerEffectsAreMadeInTheInstancesSceneAndLinkedAtTheBone)
{
    TOctreeScenePtr scene(new SOctreeSceneManager(TCurrentSceneParts()));
    // Made by the scene, so the body has a scene manager in which the trigger's effect can be
    // created. The raw pointer is used only while the scene exists.
    SSkeletalInstance* body =
        dynamic_cast<SSkeletalInstance*>(scene->CreateSceneNode("SSkeletalInstance"));
    ASSERT_NE(nullptr, body);
    body->SetAnimationRes(MakeBody("hero", 1, 1));
    body->CreateTriggerEffect("fx_spark", "Bip01 Head", SVector3{0, 0, 4}, SQuaternion::IDENTITY,
                              2.0f);
    ASSERT_EQ(1u, body->linkedNodes.size());
    SSceneNode* node = body->linkedNodes.begin()->first;
    EXPECT_NE(nullptr, dynamic_cast<SEffect*>(node));
    EXPECT_EQ(scene.get(), node->GetSceneManager());
    EXPECT_EQ("Bip01 Head", body->linkedNodes.begin()->second.boneName);
    EXPECT_EQ(2.0f, body->linkedNodes.begin()->second.scale.x);

    // Outside a scene, or without a name: nothing.
    TObjectPtr<SSkeletalInstance> loose = MakeInstance("loose");
    // This instance was created directly and belongs to no scene, so there is nowhere to make the
    // effect.
    loose->CreateTriggerEffect("fx_spark", "Bip01", SVector3::ZERO, SQuaternion::IDENTITY, 1.0f);
    body->CreateTriggerEffect(nullptr, "Bip01", SVector3::ZERO, SQuaternion::IDENTITY, 1.0f);
    EXPECT_TRUE(loose->linkedNodes.empty());
    EXPECT_EQ(1u, body->linkedNodes.size());
}

TEST_F(SSkeletalLinksTest, WakingATriggerByNameAddsTheInstanceToItsOwners)
{
    TObjectPtr<SSkeletalInstance> hero = MakeInstance("hero");
    PlayRun(hero.get());
    // A reference into the mesh's configuration, so the checks see the owners that the waking
    // adds.
    auto& triggers = hero->mesh->config->triggerDescs[LinkCrc("run_seq")].triggers;
    hero->WakeUpTrigger("step", "idle"); // an action on neither channel
    EXPECT_TRUE(triggers[0]->owners.empty());
    hero->WakeUpTrigger("step", nullptr);
    // The second waking, now with the action that is playing, must not list the instance twice:
    // the owners are compared with a list holding its id once.
    hero->WakeUpTrigger("step", "run");
    EXPECT_EQ(std::vector<uint32_t>{hero->GetObjectId()}, triggers[0]->owners);
    EXPECT_TRUE(triggers[1]->owners.empty());
    hero->WakeUpTrigger(nullptr, nullptr);
    EXPECT_TRUE(triggers[1]->owners.empty());
    hero->ReleaseMesh();
}

// A linked node destroyed while it hangs on its carrier leaves the carrier's map itself: the
// carrier never reads it again (the sanitizer build checks it).
TEST_F(SSkeletalLinksTest, ALinkedNodeDestroyedWhileLinkedLeavesTheCarrier)
{
    TObjectPtr<SSkeletalInstance> carrier = MakeInstance("carrier");
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    TObjectPtr<SSkeletalInstance> rider = MakeInstance("rider");
    carrier->AttachTo(effect.get(), "hand", nullptr);
    // The carrier now holds two kinds of link, an effect at a point and a rider, and both have to
    // remove themselves when destroyed.
    rider->AttachSceneNode(carrier.get(), "saddle");
    ASSERT_EQ(2u, carrier->linkedNodes.size());

    effect.reset();
    rider.reset();
    EXPECT_TRUE(carrier->linkedNodes.empty());
    // This call and the three after it are run on the emptied carrier. An entry left behind would
    // make them read a destroyed node.
    carrier->StopAttachedEffects();
    carrier->SetInheritedFlag(1);
    carrier->UpdateAnimation(0, 0.1f);
    carrier->ReleaseMesh();

    // A node only the pending list holds goes with its unlinking, and is not read after.
    TObjectPtr<SSkeletalInstance> late = TCreate<SSkeletalInstance>("SSkeletalInstance");
    late->SetAnimationRes(MakeBody("late", 0, 1));
    SEffect* kept = TCreate<SEffect>("SEffect").release();
    late->AttachTo(kept, "hand", nullptr);
    // The count goes from two, the test's and the pending entry's, to one. The pending list is now
    // the sole holder.
    kept->Release();
    ASSERT_EQ(1u, kept->GetRefCount());
    // Removing the entry drops the last reference, so the node is destroyed during this call. The
    // pointer must not be used afterwards, which is why only the list is checked.
    late->DetachSceneNode(kept);
    EXPECT_TRUE(late->delayedRequests.GetNodes().empty());
}
} // namespace
