// Attachments of a skeletal instance: objects made from attach points by class, the requests
// kept until load, removal and visibility, the linked actions of attached skeletal objects,
// bone and socket transforms and the per-frame placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"
#include "tests/engine/scene/trigger/TRecordingTrigger.h"

namespace
{
// Sine and cosine of 45 degrees. A quarter turn has this half angle, so its quaternion holds this
// value both on the turning axis and in w.
constexpr float ATTACH_HALF_SQRT2 = 0.70710678f;

// Compares component by component. A quaternion and its negative describe the same rotation but
// fail here, so the expected value needs the sign the engine produces.
void AttachExpectQuat(const SQuaternion& expected, const SQuaternion& actual, float tolerance,
                      const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    EXPECT_NEAR(expected.w, actual.w, tolerance) << what;
}

void AttachExpectMatrix(const SMatrix4& expected, const SMatrix4& actual, float tolerance,
                        const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << what << " element " << i;
}

// The translation sits in elements 12 to 14, the last row, so matrices apply from left to right: a
// product written scale * rotation * translation scales first and moves last.
SMatrix4 AttachTranslation(const SVector3& t)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

SMatrix4 AttachDiagonal(const SVector3& s)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = s.x;
    m.m[5] = s.y;
    m.m[10] = s.z;
    return m;
}

uint32_t AttachCrc(const char* text)
{
    return TPoseCharacter::Crc(text);
}

// A point of `group` in the character's configuration.
SSkelMeshAttachedInfo& AttachAddPoint(TPoseCharacter& character, const char* group,
                                      const char* point, const char* className,
                                      const char* resource, const char* bone = "b1")
{
    // Group and point are created on first use, and a second call with the same names overwrites
    // the same point. Fields not given here, such as offset or focus, are set by the tests through
    // the returned reference.
    SMeshAttachedDesc& desc = character.Config->attachGroups[AttachCrc(group)];
    desc.name = group;
    SSkelMeshAttachedInfo& info = desc.points[AttachCrc(point)];
    info.pointName = point;
    info.groupName = group;
    info.className = className;
    info.resourceName = resource;
    info.boneName = bone;
    return info;
}

// Plays `sequence` on the instance as a whole-body, looping action.
void AttachPlay(SSkeletalInstance& instance, const char* sequence, uint32_t bodyPart = 2,
                uint32_t kind = SSequencePlayDesc::KIND_REPLACE)
{
    SSequencePlayDesc play;
    play.kind = kind;
    play.sequenceName = sequence;
    play.loop = 1;
    // The action bears the sequence's own name, so a link keyed "attack" matches whether it is
    // looked up by action or by sequence.
    play.actionName = sequence;
    play.bodyPart = bodyPart;
    instance.PlaySequence(play);
}

SSkelAttached* FindAttached(SSkeletalInstance& instance, const char* group, const char* point)
{
    return instance.FindAttachment(group, point);
}

size_t AttachGroupSize(SSkeletalInstance& instance, const char* group)
{
    // Looks the group up with find, because operator[] would create it and falsify tests that
    // check whether a group entry exists. A missing group and an empty one both give 0.
    auto found = instance.attachGroups.find(AttachCrc(group));
    return found != instance.attachGroups.end() ? found->second.size() : 0;
}

// Common ground of the attachment tests: a body with three bones and a sword with two, so bone
// "b2" (index 2) exists on the body alone. Each test first adds points to a configuration and then
// makes instances, which turn those points into attached nodes.
class SSkeletalAttachTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.FrameCounter = 1;
        Body.AddSequence("idle", {{}, {}, {}});
        Body.AddSequence("attack", {{}, {}, {}});
        Body.AddSequence("aim", {{}, {}, {}});
        Sword.AddSequence("swing", {{}, {}});
        Sword.AddSequence("rest", {{}, {}});
    }

    // The sword as a skeletal point of `group` on bone b1, linking "attack" to "swing".
    SSkelMeshAttachedInfo& AddSword(const char* group = "weapon", const char* point = "sword")
    {
        SSkelMeshAttachedInfo& info = AttachAddPoint(Body, group, point, "SSkeletalMesh", "sword");
        info.actionLinks[AttachCrc("attack")] = {"attack", "swing"};
        // Played when the body's sequence has no link of its own, as "idle" has none.
        info.defaultAction = "rest";
        return info;
    }

    // Must stay the first member: both characters are constructed with it, and it has to outlive
    // them.
    TSceneHost m_host;
    TPoseCharacter Body{m_host, "body", {-1, 0, 1}};
    TPoseCharacter Sword{m_host, "sword", {-1, 0}};
};
} // namespace

// ---- Bone and socket transforms ----

TEST(SSkeletalSocketMathTest, DecomposeOfZeroRowsGivesZeroScaleAndTheFirstAxisPath)
{
    SMatrix4 m = AttachTranslation({1.0f, 2.0f, 3.0f});
    // Clears elements 0 to 10, which covers the three axis rows; element 11 is already zero in an
    // identity matrix. The translation in 12 to 14 is left alone and must come out unchanged.
    for (int i = 0; i < 11; ++i)
        m.m[i] = 0.0f;
    SVector3 translation;
    SQuaternion rotation;
    SVector3 scale;
    m.Decompose(&translation, &rotation, &scale);
    EXPECT_EQ(0.0f, scale.x);
    EXPECT_EQ(0.0f, scale.y);
    EXPECT_EQ(0.0f, scale.z);
    // With all diagonal elements zero, the branch for the x axis gives 0.5 * sqrt(0 - 0 - 0 + 1) =
    // 0.5 in x and zero elsewhere. The result is not a unit quaternion, and the tolerance of 0
    // demands exactly this value.
    AttachExpectQuat({0.5f, 0.0f, 0.0f, 0.0f}, rotation, 0.0f, "zero rows");
    EXPECT_EQ(3.0f, translation.z);
}

TEST(SSkeletalSocketMathTest, AttachPointAnglesTurnAboutEachAxis)
{
    struct Case
    {
        SVector3 degrees;
        SQuaternion expected;
    };
    // angle0 turns about x, angle1 about z, angle2 about y (half angles of 45 degrees).
    const Case cases[] = {
        {{90.0f, 0.0f, 0.0f}, {ATTACH_HALF_SQRT2, 0.0f, 0.0f, ATTACH_HALF_SQRT2}},
        {{0.0f, 90.0f, 0.0f}, {0.0f, 0.0f, ATTACH_HALF_SQRT2, ATTACH_HALF_SQRT2}},
        {{0.0f, 0.0f, 90.0f}, {0.0f, ATTACH_HALF_SQRT2, 0.0f, ATTACH_HALF_SQRT2}},
    };
    for (const Case& c : cases)
    {
        SSkelMeshAttachedInfo point;
        point.angles = c.degrees;
        point.scale = {1.0f, 2.0f, 3.0f};
        point.uniformScale = 2.0f;
        SQuaternion rotation;
        SVector3 scale;
        SSkeletalInstance::GetAttachPointFrame(point, &rotation, &scale);
        AttachExpectQuat(c.expected, rotation, 1e-3f, "angles");
        // The uniform scale multiplies each axis scale, here 3 * 2 = 6 on z.
        EXPECT_EQ(6.0f, scale.z);
    }
}

TEST_F(SSkeletalAttachTest, BoneTransformWithoutLoadedMeshIsIdentity)
{
    TPoseCharacter pending(m_host, "pending", {-1, 0}, 0);
    TObjectPtr<SSkeletalInstance> instance = pending.MakeInstance();
    // Starts from a matrix that is not the identity, so the check below proves that the call wrote
    // its output instead of leaving it untouched.
    SMatrix4 out = AttachTranslation({5.0f, 5.0f, 5.0f});
    instance->GetBoneTransform("b1", SQuaternion::IDENTITY, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
                               &out);
    AttachExpectMatrix(SMatrix4::IDENTITY, out, 0.0f, "not loaded");
    instance->SetPosition({7.0f, 8.0f, 9.0f}, 0);
    SVector3 position;
    // Without a loaded mesh the query still succeeds and answers with the node's own position.
    ASSERT_EQ(1, instance->GetBonePositionByIndex(0, &position));
    EXPECT_EQ(7.0f, position.x);
}

TEST_F(SSkeletalAttachTest, BoneTransformPlacesOnThePoseOrOnTheNodeForAnUnknownBone)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    // The pose is written straight into the frame data instead of being played, which puts "b1"
    // exactly 10 above the node. The other placement tests use the same shortcut.
    body->frameData[0].boneMatrices[1] = AttachTranslation({0.0f, 10.0f, 0.0f});
    body->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    SMatrix4 out;
    body->GetBoneTransform("b1", SQuaternion::IDENTITY, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
                           &out);
    // The offset, the bone and the node add up: (1, 0, 0) + (0, 10, 0) + (100, 0, 0) = (101, 10,
    // 0).
    EXPECT_NEAR(101.0f, out.m[12], 1e-4f);
    EXPECT_NEAR(10.0f, out.m[13], 1e-4f);
    // An unknown bone: the point on the node, sized by the mesh's scale factors.
    Body.Mesh->scale = {2.0f, 3.0f, 4.0f};
    body->GetBoneTransform("nope", SQuaternion::IDENTITY, {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f},
                           &out);
    // The mesh scale enters the axes but does not stretch the offset: x is 100 + 1 = 101, not 100
    // + 2.
    AttachExpectMatrix(AttachDiagonal({2.0f, 3.0f, 4.0f}) * AttachTranslation({101.0f, 2.0f, 3.0f}),
                       out, 1e-4f, "unknown bone");
}

TEST_F(SSkeletalAttachTest, OffsetAndEulerMatricesGoThroughTheBonePose)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->frameData[0].boneMatrices[1] = AttachTranslation({0.0f, 10.0f, 0.0f});
    body->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    Body.Mesh->position = {0.0f, 0.0f, 7.0f};
    Body.Mesh->FileOverlapAsynComplete(nullptr, 1);
    // The placement is read after the load completion has run again on the changed mesh position,
    // so that both sides of the comparison use the same matrix.
    const SMatrix4 placement = Body.Mesh->GetMeshMatrix();
    SMatrix4 out;
    body->GetBoneOffsetMatrix("b1", SQuaternion::IDENTITY, {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f},
                              &out);
    // The node's 100 on x is absent from the expected value: this matrix ends in the mesh's own
    // placement, whereas the Euler variant below goes on to the world.
    AttachExpectMatrix(AttachDiagonal({2.0f, 2.0f, 2.0f}) * AttachTranslation({1.0f, 10.0f, 0.0f}) *
                           placement,
                       out, 1e-4f, "render space");
    // A quarter turn by the second angle turns the x row onto y; the world adds the node.
    const SMatrix4 euler = body->GetBoneEulerMatrix("b1", {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f},
                                                    0.0f, 0.0f, 1.5707964f);
    const SMatrix4 world = body->GetWorldRenderMatrix(1);
    const SMatrix4 expected =
        AttachDiagonal({2.0f, 2.0f, 2.0f}) *
        SMatrix4::FromRotation({0.0f, 0.0f, ATTACH_HALF_SQRT2, ATTACH_HALF_SQRT2}) *
        AttachTranslation({1.0f, 10.0f, 0.0f}) * world;
    AttachExpectMatrix(expected, euler, 1e-3f, "euler");
    // The scaled x axis (2, 0, 0) turned by 90 degrees about z becomes (0, 2, 0), so the 2 has to
    // appear in element 1.
    EXPECT_NEAR(2.0f, euler.m[1], 1e-3f);
}

TEST_F(SSkeletalAttachTest, SharedSkeletonAnswersWithTheOwnersBones)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    TObjectPtr<SSkeletalInstance> cape = Sword.MakeInstance();
    // Index 2 lies beyond the cape's own two bones, so an answer of 4 on z can only come from the
    // owner's pose.
    body->frameData[0].boneMatrices[2] = AttachTranslation({0.0f, 0.0f, 4.0f});
    cape->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    cape->skeletonOwner = body.get();
    // "b2" exists only on the body.
    EXPECT_EQ(2, cape->GetSkeletonBoneIndex("b2"));
    ASSERT_NE(nullptr, cape->GetPoseBoneMatrix(2));
    SMatrix4 out;
    cape->GetBoneTransform("b2", SQuaternion::IDENTITY, SVector3::ZERO, {1.0f, 1.0f, 1.0f}, &out);
    EXPECT_NEAR(4.0f, out.m[14], 1e-4f);
    cape->skeletonOwner = nullptr;
    // The flag is still set, yet without an owner the cape's own bones answer, and "b2" is not
    // among them.
    EXPECT_EQ(-1, cape->GetSkeletonBoneIndex("b2"));
}

TEST_F(SSkeletalAttachTest, SocketSearchFollowsItsFlagsAndPrefersTheWeapon)
{
    AddSword();
    AttachAddPoint(Body, "Effect", "tip", "SEffect", "glow").offset = {0.0f, 1.0f, 0.0f};
    // Both points are called "tip" and differ only in height, 1 on the body and 2 on the sword, so
    // the returned y tells which of them was used.
    AttachAddPoint(Sword, "Effect", "tip", "SEffect", "glow").offset = {0.0f, 2.0f, 0.0f};
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SVector3 position;
    SQuaternion rotation;
    SVector3 scale;
    // No search bit is set, so nothing is looked through and the call fails although the point
    // exists.
    EXPECT_EQ(0, body->GetSocketTransform(0u, "tip", &position, &rotation, &scale));
    ASSERT_EQ(1, body->GetSocketTransform(2u, "tip", &position, &rotation, &scale));
    EXPECT_NEAR(1.0f, position.y, 1e-4f) << "no Effect attachment: the body's own point";
    // A weapon in group "Effect" is searched before the body.
    body->attachGroups[SSkelAttachGroups::EFFECT_KEY][AttachCrc("sword")] =
        body->attachGroups[AttachCrc("weapon")][AttachCrc("sword")];
    // The attachment was copied to the Effect group, so its old group is emptied to leave it in
    // one group only.
    body->attachGroups[AttachCrc("weapon")].clear();
    // The sword has not been updated yet, so its two bone matrices are filled with identities; the
    // height found is then the tip's own offset of 2.
    static_cast<SSkeletalInstance*>(FindAttached(*body, "Effect", "sword")->node)
        ->frameData[0]
        .boneMatrices.assign(2, SMatrix4::IDENTITY);
    ASSERT_EQ(1, body->GetSocketTransform(2u, "tip", &position, &rotation, &scale));
    EXPECT_NEAR(2.0f, position.y, 1e-4f);
    // Bit 2: the group of the point's name.
    EXPECT_EQ(0, body->GetSocketTransform(4u, "tip", &position, &rotation, &scale));
}

// ---- Attachment objects ----

TEST_F(SSkeletalAttachTest, PointsMakeNodesByTheirClass)
{
    AddSword();
    AttachAddPoint(Body, "Effect", "glow", "SEffect", "glow");
    AttachAddPoint(Body, "misc", "ghost", "SNoSuchClass", "x");
    AttachAddPoint(Body, "misc", "texture", "STexture", "x");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->flags |= 1ull << 5 | 1ull << 15;
    // The state is set before the attachment is made, because the checks below expect a new node
    // to start with its carrier's flag and tint.
    body->tintColor = 0x11223344u;
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkelAttached* sword = FindAttached(*body, "weapon", "sword");
    ASSERT_NE(nullptr, sword);
    EXPECT_STREQ("sword", sword->GetName());
    EXPECT_EQ(body.get(), sword->owner);
    SSkeletalInstance* node = dynamic_cast<SSkeletalInstance*>(sword->node);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(Sword.Mesh, node->mesh);
    EXPECT_EQ(1u, node->isAttachment);
    EXPECT_EQ(body.get(), node->attachOwner);
    EXPECT_NE(0u, node->flags & (1ull << 5));
    EXPECT_EQ(0x11223344u, node->tintColor);
    // Present already: nothing new.
    EXPECT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    EXPECT_EQ(sword, FindAttached(*body, "weapon", "sword"));

    // The checksum of the point's name is what the call returns on success, and the same value
    // later serves to stop the effect.
    EXPECT_EQ(AttachCrc("glow"), body->CreateAttachedEffect("glow", 1));
    ASSERT_NE(nullptr, dynamic_cast<SEffect*>(FindAttached(*body, "Effect", "glow")->node));
    // The effect found its file through the parts of the instance it hangs on.
    EXPECT_NE(nullptr, m_host.FindRegistered("SEffect", "glow"));

    // Taking the lines also empties the log, so the comparison below sees the warnings of the next
    // two calls and no earlier ones.
    m_host.Resources.TakeLines();
    // Two different failures: the class of "ghost" cannot be created at all, while that of
    // "texture" is known but cannot be attached. Each has its own warning, and both return 0.
    EXPECT_EQ(0, body->CreateGroupAttachment("misc", "ghost"));
    EXPECT_EQ(0, body->CreateGroupAttachment("misc", "texture"));
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning Create Attach Failed! Name ghost",
                                        "Tolvek Graphic Warning Create Attach Failed Not Support "
                                        "STexture"}),
              m_host.Resources.TakeLines());
    EXPECT_EQ(0, body->CreateGroupAttachment(nullptr, "x"));
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning: Attached Obj Failed, GroupName Or "
                                        "AttachedName Is NULL "}),
              m_host.Resources.TakeLines());
    EXPECT_EQ(0, body->CreateGroupAttachment("weapon", "nope"));
}

TEST_F(SSkeletalAttachTest, AMeshAlreadyUpTheCarrierChainIsNotAttachedAgain)
{
    // The body carries its own mesh; the sword carries the body, which carries the sword.
    AttachAddPoint(Body, "weapon", "self", "SSkeletalMesh", "body");
    AddSword();
    AttachAddPoint(Sword, "weapon", "back", "SSkeletalMesh", "body");
    AttachAddPoint(Body, "spare", "again", "SSkeletalMesh", "sword");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    m_host.Resources.TakeLines();
    // The point names the mesh of the very instance that would carry it. Creation is refused with
    // a warning, as otherwise each new body could carry another one.
    EXPECT_EQ(0, body->CreateGroupAttachment("weapon", "self"));
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning Create Attach Failed! Name self"}),
              m_host.Resources.TakeLines());
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    // The forbidden mesh is one level further up here: the sword's carrier is the body, so a
    // second body on the sword is refused and no entry is left in the group.
    EXPECT_EQ(0, sword->CreateGroupAttachment("weapon", "back"));
    EXPECT_EQ(0u, AttachGroupSize(*sword, "weapon"));
}

TEST_F(SSkeletalAttachTest, RequestsBeforeLoadAreKeptAndRealisedInTurn)
{
    TPoseCharacter late(m_host, "late", {-1, 0}, 0);
    AttachAddPoint(late, "weapon", "axe", "SSkeletalMesh", "sword");
    AttachAddPoint(late, "weapon", "bow", "SSkeletalMesh", "sword");
    for (int i = 0; i < 10; ++i)
        AttachAddPoint(late, "Effect", ("fx" + std::to_string(i)).c_str(), "SEffect", "glow");
    TObjectPtr<SSkeletalInstance> instance = late.MakeInstance();
    instance->AttachObject("weapon", "axe");
    instance->AttachObject("weapon", "bow");
    // A group keeps one pending request, so "bow" has replaced "axe" and only the bow is made
    // after loading.
    ASSERT_EQ(1u, instance->delayedRequests.GetAttachments().size());
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "fx" + std::to_string(i);
        EXPECT_EQ(AttachCrc(name.c_str()), instance->PlayAttachedEffect(name.c_str(), i));
    }
    // Asking again for a waiting effect changes its flag in place: the list stays at 10 entries
    // and number 3 now holds 42.
    EXPECT_EQ(AttachCrc("fx3"), instance->PlayAttachedEffect("fx3", 42));
    EXPECT_EQ(10u, instance->delayedRequests.GetEffects().size());
    EXPECT_EQ(42, instance->delayedRequests.GetEffects()[3].flag);
    // A null name is answered with all bits set in place of a checksum, and no request is stored.
    EXPECT_EQ(0xFFFFFFFFu, instance->PlayAttachedEffect(static_cast<const char*>(nullptr), 0));
    // Before creation a stop withdraws the request, which leaves 10 - 1 = 9.
    instance->StopAttachedEffect(AttachCrc("fx1"));
    EXPECT_EQ(9u, instance->delayedRequests.GetEffects().size());

    instance->ProcessAutoAttachments();
    EXPECT_EQ(9u, instance->delayedRequests.GetEffects().size()) << "nothing before load";
    late.Config->FileOverlapAsynComplete(nullptr, 1);
    late.Mesh->FileOverlapAsynComplete(nullptr, 1);
    // One call makes the pending attachments but only three effects. With fx1 withdrawn these are
    // fx0, fx2 and fx3, and the two calls further down bring the total from 3 to 6 and then 9.
    instance->ProcessAutoAttachments();
    EXPECT_EQ(nullptr, FindAttached(*instance, "weapon", "axe"));
    EXPECT_NE(nullptr, FindAttached(*instance, "weapon", "bow"));
    EXPECT_TRUE(instance->delayedRequests.GetAttachments().empty());
    EXPECT_EQ(3u, AttachGroupSize(*instance, "Effect"));
    EXPECT_NE(nullptr, FindAttached(*instance, "Effect", "fx0"));
    EXPECT_NE(nullptr, FindAttached(*instance, "Effect", "fx3"));
    EXPECT_EQ(nullptr, FindAttached(*instance, "Effect", "fx1"));
    instance->ProcessAutoAttachments();
    instance->ProcessAutoAttachments();
    EXPECT_EQ(9u, AttachGroupSize(*instance, "Effect"));
    EXPECT_EQ(nullptr, FindAttached(*instance, "Effect", "fx1"));
    // After creation a stop removes the attachment itself.
    instance->StopAttachedEffect(AttachCrc("fx0"));
    EXPECT_EQ(nullptr, FindAttached(*instance, "Effect", "fx0"));
}

TEST_F(SSkeletalAttachTest, DetachDropsAPendingRequestBeforeAnyAttachment)
{
    AddSword();
    AddSword("weapon", "dagger");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    body->AttachObject("weapon", "dagger");
    // A pending request for the group satisfies the call, so the sword that already hangs there is
    // not touched.
    body->DetachObject("weapon");
    EXPECT_TRUE(body->delayedRequests.GetAttachments().empty());
    EXPECT_NE(nullptr, FindAttached(*body, "weapon", "sword")) << "only the request went";
    body->DetachObject("weapon", "sword");
    EXPECT_EQ(nullptr, FindAttached(*body, "weapon", "sword"));
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "dagger"));
    // Nothing is pending now, so the call without a point name removes both attachments of the
    // group.
    body->DetachObject("weapon");
    EXPECT_EQ(0u, AttachGroupSize(*body, "weapon"));
    EXPECT_EQ(1u, body->attachGroups.count(AttachCrc("weapon"))) << "the group entry stays";
}

TEST_F(SSkeletalAttachTest, FocusPointsWaitForTheViewFocusAndConsumeTheRequest)
{
    AddSword().focus = 1;
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    TObjectPtr<SSkeletalInstance> other = Sword.MakeInstance();
    m_host.FocusNode = other.get();
    body->AttachObject("weapon", "sword");
    // The focus is on another instance, so no sword is made, yet the request is used up and will
    // not be tried again when the focus changes.
    body->ProcessAutoAttachments();
    EXPECT_EQ(nullptr, FindAttached(*body, "weapon", "sword"));
    EXPECT_TRUE(body->delayedRequests.GetAttachments().empty());
    m_host.FocusNode = body.get();
    EXPECT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    // Cleared while the instances still exist, because the host outlives them and would otherwise
    // keep the address of a released one.
    m_host.FocusNode = nullptr;
}

TEST_F(SSkeletalAttachTest, GroupVisibilityOutlivesTheAttachments)
{
    AddSword();
    AttachAddPoint(Body, "OwnerStatic", "hat", "SSkeletalMesh", "sword");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->SetAttachGroupVisible("weapon", 0);
    EXPECT_TRUE(body->attachVisibility.empty()) << "no such group yet";
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    // No "dagger" is attached, but the group exists by now, and that is enough for a visibility
    // record to be made.
    body->SetAttachVisible("weapon", "dagger", 0);
    ASSERT_EQ(1u, body->attachVisibility.count(AttachCrc("weapon")))
        << "made without an attachment";
    EXPECT_EQ("weapon", body->attachVisibility[AttachCrc("weapon")].groupName);
    body->DetachObject("weapon");
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    // The record belongs to the whole group: hiding "dagger" stored the group as hidden, so a
    // sword made afterwards starts hidden too.
    EXPECT_EQ(0u, FindAttached(*body, "weapon", "sword")->visible);
    body->SetAttachGroupVisible("weapon", 1);
    EXPECT_EQ(1u, FindAttached(*body, "weapon", "sword")->visible);
    // A forced hide outranks the request: the group is asked to show and the sword still ends up
    // invisible.
    body->attachVisibility[AttachCrc("weapon")].forceHidden = 1;
    body->SetAttachGroupVisible("weapon", 1);
    EXPECT_EQ(0u, FindAttached(*body, "weapon", "sword")->visible);

    ASSERT_EQ(1, body->CreateGroupAttachment("OwnerStatic", "hat"));
    // In this group the change goes to the attachment alone and no visibility record is kept.
    body->SetAttachVisible("OwnerStatic", "hat", 0);
    EXPECT_EQ(0u, FindAttached(*body, "OwnerStatic", "hat")->visible);
    EXPECT_EQ(0u, body->attachVisibility.count(AttachCrc("OwnerStatic")));
    // The third argument selects how the name is compared. With 1, "ha" finds "hat" by its start;
    // with 2, "at" finds it although it does not start there; with 3, "at" does not match, so the
    // last call leaves the hat hidden.
    body->SetAttachVisibleByName(0, "ha", 1, 1);
    EXPECT_EQ(1u, FindAttached(*body, "OwnerStatic", "hat")->visible);
    body->SetAttachVisibleByName(0, "at", 2, 0);
    EXPECT_EQ(0u, FindAttached(*body, "OwnerStatic", "hat")->visible);
    body->SetAttachVisibleByName(0, "at", 3, 1);
    EXPECT_EQ(0u, FindAttached(*body, "OwnerStatic", "hat")->visible);
}

TEST_F(SSkeletalAttachTest, SkinsHoldTheirMaterialsAndGiveBackTheOldOnes)
{
    TObjectPtr<SMaterial> first = TCreate<SMaterial>("SParticleMaterial");
    TObjectPtr<SMaterial> second = TCreate<SMaterial>("SParticleMaterial");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    // Setting skin 2 grows the list to three entries. The material then has two references, the
    // test's and the skin's.
    body->SetSkin({first.get(), nullptr, nullptr}, 2);
    ASSERT_EQ(3u, body->skins.size());
    EXPECT_EQ(2, first->GetRefCount());
    body->SetSkin({first.get(), nullptr, nullptr}, 2);
    EXPECT_EQ(2, first->GetRefCount()) << "the same material again";
    // Replacing the material releases the old one, from 2 back to 1, and takes a reference on the
    // new one.
    body->SetSkin({second.get(), nullptr, nullptr}, 2);
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(2, second->GetRefCount());
    // A point's materials reach a skeletal attachment by position (the point holds one).
    first->AddRef();
    AddSword().materials.push_back({first.get(), nullptr, nullptr});
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    ASSERT_EQ(1u, sword->skins.size());
    EXPECT_EQ(first.get(), sword->skins[0].material);
    // Three holders: the test, the attach point and the sword's skin. ReleaseMesh below removes
    // the sword and with it the third.
    EXPECT_EQ(3, first->GetRefCount());
    body->ReleaseMesh();
    EXPECT_EQ(2, first->GetRefCount()) << "the test's and the point's";
    EXPECT_EQ(1, second->GetRefCount());
}

// ---- Actions of attachments ----

TEST_F(SSkeletalAttachTest, SequenceBoundOwnerStaticPointsFollowWhatPlays)
{
    SSkelMeshAttachedInfo& shield =
        AttachAddPoint(Body, "OwnerStatic", "shield", "SSkeletalMesh", "sword");
    shield.sequenceBound = 1;
    shield.boundSequences[AttachCrc("attack")] = "attack";
    AttachAddPoint(Body, "OwnerStatic", "belt", "SSkeletalMesh", "sword");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    // An update by no time is enough to create the points of this group. The belt appears, while
    // the shield waits because "attack" is not playing.
    body->UpdateAnimation(0, 0.0f);
    EXPECT_NE(nullptr, FindAttached(*body, "OwnerStatic", "belt"));
    EXPECT_EQ(nullptr, FindAttached(*body, "OwnerStatic", "shield"));
    // The shield comes and goes with the play call itself; no update runs between these checks.
    AttachPlay(*body, "attack");
    EXPECT_NE(nullptr, FindAttached(*body, "OwnerStatic", "shield"));
    AttachPlay(*body, "idle");
    EXPECT_EQ(nullptr, FindAttached(*body, "OwnerStatic", "shield"));
    EXPECT_NE(nullptr, FindAttached(*body, "OwnerStatic", "belt"));
}

TEST_F(SSkeletalAttachTest, WeaponPlaysTheLinkedActionAndTakesTheBodysTime)
{
    AddSword();
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    AttachPlay(*body, "attack");
    ASSERT_NE(nullptr, sword->channels[0].sequence);
    EXPECT_STREQ("swing", sword->channels[0].sequence->GetName());
    // The time is moved by hand so that only the sync can have carried 0.25 to the sword. The
    // value is copied, not computed, hence the exact comparison.
    body->channels[0].time = 0.25f;
    body->SyncLinkedAttachmentActions();
    EXPECT_EQ(0.25f, sword->channels[0].time);
    // A sequence without a link plays the point's default action.
    AttachPlay(*body, "idle");
    EXPECT_STREQ("rest", sword->channels[0].sequence->GetName());
    // Stopping the body's channel 0 stops the linked action of a lower-body bone.
    AttachPlay(*body, "attack");
    // The sword hangs on "b1", which is not marked as upper body, so it follows channel 0 and
    // stops together with it.
    body->StopIndexChannel(0, 0, 0);
    EXPECT_EQ(0, sword->channels[0].active);
}

TEST_F(SSkeletalAttachTest, AnUpperBodyBoneFollowsChannelOne)
{
    AddSword().actionLinks[AttachCrc("aim")] = {"aim", "rest"};
    // Entry 1 belongs to "b1", the bone the sword hangs on; the mark decides which channel of the
    // body the sword follows.
    Body.Config->boneProperties[1].upperBody = 1;
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    AttachPlay(*body, "attack", 1);
    // Layered over "attack", "aim" runs on channel 1 while channel 0 keeps playing. The linked
    // action therefore reveals the channel chosen: "rest" stands for channel 1 and "swing" for
    // channel 0.
    AttachPlay(*body, "aim", 0, SSequencePlayDesc::KIND_LAYER);
    ASSERT_EQ(1, body->channels[1].active);
    body->SyncLinkedAttachmentActions();
    EXPECT_STREQ("rest", sword->channels[0].sequence->GetName());
    Body.Config->boneProperties[1].upperBody = 0;
    // The mark is read again at each sync, so clearing it moves the existing sword over to channel
    // 0 without attaching it anew.
    body->SyncLinkedAttachmentActions();
    EXPECT_STREQ("swing", sword->channels[0].sequence->GetName());
}

// ---- Per frame ----

TEST_F(SSkeletalAttachTest, PlacementFollowsTheBoneOrTheCarrier)
{
    AddSword().offset = {1.0f, 0.0f, 0.0f};
    // Names a bone the body does not have, so this point is placed relative to the carrier node:
    // 100 on x from the node and 2 on z from the offset.
    AttachAddPoint(Body, "weapon", "loose", "SSkeletalMesh", "sword", "nope").offset = {0, 0, 2};
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->frameData[0].boneMatrices[1] = AttachTranslation({0.0f, 10.0f, 0.0f});
    body->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "loose"));
    // Lies above the full value of 1. The attachment receives the carrier's fade limited to 1, as
    // checked below.
    body->GetFade()->value = 3.0f;
    body->UpdateAttachments(0.0f, 0.0f);
    SSkelAttached* sword = FindAttached(*body, "weapon", "sword");
    SSceneNode* swordNode = static_cast<SSceneNode*>(sword->node);
    EXPECT_NEAR(101.0f, swordNode->GetPosition().x, 1e-4f);
    EXPECT_NEAR(10.0f, swordNode->GetPosition().y, 1e-4f);
    EXPECT_EQ(1.0f, swordNode->GetFade()->value) << "clamped";
    SSceneNode* loose = static_cast<SSceneNode*>(FindAttached(*body, "weapon", "loose")->node);
    EXPECT_NEAR(100.0f, loose->GetPosition().x, 1e-4f);
    EXPECT_NEAR(2.0f, loose->GetPosition().z, 1e-4f);
}

TEST_F(SSkeletalAttachTest, ASharedSkeletonIsPlacedAtTheScaledCarrier)
{
    // Must be set before the attachment is created, since the new node is expected to carry the
    // shared flag and its owner at once.
    AddSword().shareSkeleton = 1;
    Body.Mesh->scale = {2.0f, 2.0f, 2.0f};
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->SetPosition({5.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkelAttached* sword = FindAttached(*body, "weapon", "sword");
    SSkeletalInstance* node = static_cast<SSkeletalInstance*>(sword->node);
    EXPECT_NE(0u, node->flags & SSkeletalInstance::FLAG_SHARED_SKELETON);
    EXPECT_EQ(body.get(), node->skeletonOwner);
    body->UpdateAttachments(0.5f, 0.5f);
    // A shared skeleton ignores the point's bone. The matrix is the mesh scale of 2 followed by
    // the carrier's position, and the scale reaches the node as well.
    AttachExpectMatrix(AttachDiagonal({2.0f, 2.0f, 2.0f}) * AttachTranslation({5.0f, 0.0f, 0.0f}),
                       sword->worldMatrix, 1e-5f, "shared");
    EXPECT_NEAR(2.0f, node->GetScale().y, 1e-5f);
    // Sharing switched off plays the point's default action.
    Sword.Mesh->config->FileOverlapAsynComplete(nullptr, 1);
    sword->desc->playDefaultAction = 1;
    // Ends the sharing on a living attachment: the flag goes, and since playDefaultAction is set
    // the node starts "rest" on its own bones.
    sword->SetShareSkeleton(0);
    EXPECT_EQ(0u, node->flags & SSkeletalInstance::FLAG_SHARED_SKELETON);
    ASSERT_NE(nullptr, node->channels[0].sequence);
    EXPECT_STREQ("rest", node->channels[0].sequence->GetName());
}

TEST_F(SSkeletalAttachTest, ASyncedAttachmentShowsTheCarriersTimeAndAPausedCarrierPausesIt)
{
    AddSword();
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    AttachPlay(*body, "attack");
    body->channels[0].time = 0.4f;
    body->channels[0].speed = 0.7f;
    // If the sword advanced by itself, 0.1 seconds would carry it past 0.4. Exact equality shows
    // that it takes over the carrier's time and speed instead.
    body->UpdateAttachments(0.1f, 0.1f);
    EXPECT_EQ(0.4f, sword->channels[0].time) << "updated by no time, it keeps the carrier's time";
    EXPECT_EQ(0.7f, sword->channels[0].speed);
    body->Pause(1.0f);
    // Pausing the body does not touch the sword directly; the state is handed on by the next
    // attachment update, and the same holds for resuming.
    body->UpdateAttachments(0.1f, 0.1f);
    EXPECT_EQ(1u, sword->IsPaused());
    body->GoOn(0);
    body->UpdateAttachments(0.1f, 0.1f);
    EXPECT_EQ(0u, sword->IsPaused());
}

TEST_F(SSkeletalAttachTest, AttachedTransformsArePlacedAtOnceAndRebuildTheirSkinning)
{
    AddSword();
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->frameData[0].boneMatrices[1] = AttachTranslation({0.0f, 10.0f, 0.0f});
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    // The bit is raised by hand so that its disappearance shows that the call below has dealt with
    // the sword.
    sword->flags |= 1ull << 7;
    static_cast<ISkeletalInstance*>(body.get())->UpdateAttachedTransforms();
    EXPECT_EQ(0u, sword->flags & (1ull << 7));
    EXPECT_NEAR(10.0f, sword->GetLocalToWorld().m[13], 1e-4f) << "moved and told the scene";
}

TEST_F(SSkeletalAttachTest, AFinishedEffectIsReleased)
{
    AttachAddPoint(Body, "Effect", "glow", "SEffect", "glow");
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(AttachCrc("glow"), body->CreateAttachedEffect("glow", 0));
    // A first update with the effect still running shows that an update alone does not remove it;
    // only the finished mark set next does.
    body->UpdateAttachments(0.1f, 0.1f);
    ASSERT_NE(nullptr, FindAttached(*body, "Effect", "glow"));
    static_cast<SEffect*>(FindAttached(*body, "Effect", "glow")->node)->Finished = 1;
    body->UpdateAttachments(0.1f, 0.1f);
    EXPECT_EQ(nullptr, FindAttached(*body, "Effect", "glow"));
    EXPECT_EQ(0u, AttachGroupSize(*body, "Effect"));
}

TEST_F(SSkeletalAttachTest, RecursiveSettersReachEveryLevel)
{
    AddSword();
    AttachAddPoint(Sword, "weapon", "gem", "SSkeletalMesh", "gem");
    // The point above only names the mesh "gem"; the character providing it must exist before the
    // attachment is made. It is declared before the body so that it outlives the instances using
    // its mesh.
    TPoseCharacter gem(m_host, "gem", {-1});
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkeletalInstance* sword =
        static_cast<SSkeletalInstance*>(FindAttached(*body, "weapon", "sword")->node);
    ASSERT_EQ(1, sword->CreateGroupAttachment("weapon", "gem"));
    SSkeletalInstance* gemNode =
        static_cast<SSkeletalInstance*>(FindAttached(*sword, "weapon", "gem")->node);
    body->SetTintColorRecursive(0xAABBCCDDu);
    body->SetCoverColorRecursive(0x01020304u);
    body->SetCoveredRecursive(1);
    body->SetDrawFlagRecursive(1);
    body->SetAttachedProperty(1);
    // All three levels are checked, because a setter that stopped at direct attachments would pass
    // for the sword and miss the gem.
    for (SSkeletalInstance* node : {body.get(), sword, gemNode})
    {
        EXPECT_EQ(0xAABBCCDDu, node->tintColor);
        EXPECT_EQ(0x01020304u, node->coverColor);
        EXPECT_NE(0u, node->flags & (1ull << 11));
        EXPECT_NE(0u, node->flags & (1ull << 4));
        EXPECT_NE(0u, node->flags & (1ull << 5));
    }
    TObjectPtr<SMaterial> corrosion = TCreate<SMaterial>("SParticleMaterial");
    SCorrosionRecord record;
    record.valueC = 7.0f;
    body->SetCorrosionMaterial(1, record, corrosion.get());
    // One reference belongs to the test and one to each of the three instances, 1 + 3 = 4.
    // Switching the material off returns to 1, so no level keeps it.
    EXPECT_EQ(4, corrosion->GetRefCount());
    EXPECT_EQ(7.0f, gemNode->corrosion.GetRecord().valueC);
    EXPECT_NE(0u, gemNode->flags & (1ull << 32));
    body->SetCorrosionMaterial(0, SCorrosionRecord(), nullptr);
    EXPECT_EQ(1, corrosion->GetRefCount());
}

TEST_F(SSkeletalAttachTest, LinkedNodesFollowTheirBoneOrTheLogicPosition)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    body->frameData[0].boneMatrices[1] = AttachTranslation({0.0f, 10.0f, 0.0f});
    body->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    TObjectPtr<SEffect> onBone = TCreate<SEffect>("SEffect");
    TObjectPtr<SEffect> deferred = TCreate<SEffect>("SEffect");
    const SVector3 unit{1.0f, 1.0f, 1.0f};
    body->LinkNode(onBone.get(), "b1", SQuaternion::IDENTITY, {1.0f, 0.0f, 0.0f}, unit, nullptr, 1,
                   0, nullptr, 0);
    // Differs from the first link in the flag after the 1 as well as in the offset: with 0 the
    // effect follows the bone, with 1 it follows the logic position.
    body->LinkNode(deferred.get(), "b1", SQuaternion::IDENTITY, {0.0f, 5.0f, 0.0f}, unit, nullptr,
                   1, 1, nullptr, 0);
    body->frameData[0].boneMatrices[1] = AttachTranslation({0.0f, 20.0f, 0.0f});
    // No NotifyMoved follows, so the link on the bone still stands at 100 + 1 = 101 on x and only
    // picks up the new bone height of 20. The deferred link already uses the new position.
    body->SetPosition({3.0f, 4.0f, 6.0f}, 1);
    body->UpdateAttachments(0.0f, 0.0f);
    EXPECT_NEAR(101.0f, onBone->GetPosition().x, 1e-4f);
    EXPECT_NEAR(20.0f, onBone->GetPosition().y, 1e-4f);
    // Logic (x, y, z) is world (x, z, -y) in the test host; then the link's offset.
    EXPECT_NEAR(3.0f, deferred->GetPosition().x, 1e-4f);
    // Logic (3, 4, 6) becomes world (3, 6, -4), and the offset of 5 on y gives 6 + 5 = 11.
    EXPECT_NEAR(11.0f, deferred->GetPosition().y, 1e-4f);
    EXPECT_NEAR(-4.0f, deferred->GetPosition().z, 1e-4f);
    // Called while both effects still exist; declared after the body, they would otherwise be
    // destroyed before it.
    body->ReleaseMesh();
}

TEST_F(SSkeletalAttachTest, ALinkedSkeletalNodeTakesTheDisplayStateAndItsTriggerSocket)
{
    AttachAddPoint(Sword, "Effect", "tip", "SEffect", "glow").offset = {0.0f, 3.0f, 0.0f};
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    TObjectPtr<SSkeletalInstance> sword = Sword.MakeInstance();
    TObjectPtr<TRecordingTrigger> trigger = TCreate<TRecordingTrigger>("TRecordingTrigger");
    body->LinkNode(sword.get(), "b1", SQuaternion::IDENTITY, SVector3::ZERO, {1.0f, 1.0f, 1.0f},
                   trigger.get(), 1, 0, nullptr, 0);
    SVector3 position;
    SQuaternion rotation;
    SVector3 scale;
    // 7 sets the three lower search bits together, and none of them reaches a linked node. Only
    // the bit of value 8 looks at the node linked with a trigger, where "tip" lies 3 up.
    EXPECT_EQ(0, body->GetSocketTransform(7u, "tip", &position, &rotation, &scale));
    ASSERT_EQ(1, body->GetSocketTransform(8u, "tip", &position, &rotation, &scale));
    EXPECT_NEAR(3.0f, position.y, 1e-4f);
    // Changed after the link was made, so it is the update that has to carry the flags and the
    // tint over.
    body->flags |= 1ull << 4 | 1ull << 9;
    body->tintColor = 0x00FF00FFu;
    body->UpdateAttachments(0.0f, 0.0f);
    EXPECT_NE(0u, sword->flags & (1ull << 4));
    EXPECT_NE(0u, sword->flags & (1ull << 9));
    EXPECT_EQ(0x00FF00FFu, sword->tintColor);
    body->ReleaseMesh();
}

TEST_F(SSkeletalAttachTest, ALinkedEffectDestroyedByItsSceneIsNotMetByTheCarriersFrame)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    body->LinkNode(effect.get(), "b1", SQuaternion::IDENTITY, SVector3::ZERO, {1.0f, 1.0f, 1.0f},
                   nullptr, 1, 0, nullptr, 0);
    AttachAddPoint(Body, "Effect", "glow", "SEffect", "glow");
    ASSERT_EQ(AttachCrc("glow"), body->CreateAttachedEffect("glow", 0));
    // Drops the last reference: a link does not keep its node alive. The destroyed effect leaves
    // the list by itself, and the update below must not meet its address.
    effect.reset();
    EXPECT_TRUE(body->linkedNodes.empty());
    body->UpdateAttachments(0.1f, 0.1f);
    body->SetAttachedVisibleAlpha(1, 1, 2.0f, 0.25f);
    SNodeFade* fade = static_cast<SEffect*>(FindAttached(*body, "Effect", "glow")->node)->GetFade();
    EXPECT_EQ(0.25f, fade->value);
    EXPECT_EQ(2.0f, fade->rate);
    // The mask keeps the three lowest bits, so the check also requires that the one not named here
    // is clear.
    EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_IN, fade->flags & 0x07);
}

// ---- Linked nodes carrying attachments ----

TEST_F(SSkeletalAttachTest, ALinkedInstancePassesTheDisplayStateAndLodFlagToItsAttachments)
{
    AddSword();
    TObjectPtr<SSkeletalInstance> carrier = Sword.MakeInstance();
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    ASSERT_EQ(1, body->CreateGroupAttachment("weapon", "sword"));
    SSkelAttached* sword = FindAttached(*body, "weapon", "sword");
    ASSERT_NE(nullptr, sword);
    SSkeletalInstance* weapon = dynamic_cast<SSkeletalInstance*>(sword->node);
    ASSERT_NE(nullptr, weapon);
    // Clears the flag on the body and its weapon first, so that finding it set later can only be
    // the work of the link.
    body->SetInheritedFlag(0);
    ASSERT_EQ(0u, weapon->flags & SSkeletalInstance::FLAG_INHERITED_LOD);

    carrier->tintColor = 0x11223344u;
    carrier->flags |= SSkeletalInstance::FLAG_DRAW_STATE | SSkeletalInstance::FLAG_INHERITED_LOD;
    carrier->LinkNode(body.get(), "b1", SQuaternion::IDENTITY, SVector3::ZERO, {1.0f, 1.0f, 1.0f},
                      nullptr, 1, 0, nullptr, 0);
    // The linked body and the weapon it carries both take the carrier's state.
    for (SSkeletalInstance* node : {body.get(), weapon})
    {
        EXPECT_EQ(0x11223344u, node->tintColor);
        EXPECT_NE(0u, node->flags & SSkeletalInstance::FLAG_DRAW_STATE);
        EXPECT_NE(0u, node->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    }
    // The setter passes through the link and then through the body's own attachment, two different
    // kinds of connection.
    carrier->SetInheritedFlag(0);
    EXPECT_EQ(0u, body->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    EXPECT_EQ(0u, weapon->flags & SSkeletalInstance::FLAG_INHERITED_LOD);
    // Undoes the link while both ends exist; the body is declared after the carrier and would be
    // destroyed first.
    carrier->DetachSceneNode(body.get());
}

TEST_F(SSkeletalAttachTest, ALinkOnASharedSkeletonStandsOnTheOwnersBone)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    TObjectPtr<SSkeletalInstance> cape = Sword.MakeInstance();
    TObjectPtr<SSkeletalInstance> linked = Sword.MakeInstance();
    body->frameData[0].boneMatrices[2] = AttachTranslation({0.0f, 0.0f, 4.0f});
    body->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    cape->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    cape->skeletonOwner = body.get();
    // "b2" exists only on the body: the link is placed where the cape's bone transform says.
    SMatrix4 expected;
    cape->GetBoneTransform("b2", SQuaternion::IDENTITY, {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f},
                           &expected);
    // Confirms that the reference value itself comes from the owner's bone; otherwise two equally
    // wrong placements would agree below.
    ASSERT_NEAR(4.0f, expected.m[14], 1e-4f);
    cape->LinkNode(linked.get(), "b2", SQuaternion::IDENTITY, {1.0f, 0.0f, 0.0f},
                   {2.0f, 2.0f, 2.0f}, nullptr, 1, 0, nullptr, 0);
    EXPECT_NEAR(expected.m[12], linked->GetPosition().x, 1e-4f);
    EXPECT_NEAR(expected.m[13], linked->GetPosition().y, 1e-4f);
    EXPECT_NEAR(4.0f, linked->GetPosition().z, 1e-4f);
    EXPECT_NEAR(2.0f, linked->GetScale().x, 1e-4f);
    cape->DetachSceneNode(linked.get());
}

TEST_F(SSkeletalAttachTest, AnEulerMatrixOfAnUnknownBoneStandsOnTheMovingRootBone)
{
    TObjectPtr<SSkeletalInstance> body = Body.MakeInstance();
    AttachPlay(*body, "idle");
    body->frameData[0].boneMatrices[0] = AttachTranslation({3.0f, 5.0f, 4.0f});
    body->SetPosition({100.0f, 0.0f, 0.0f}, 0);
    body->NotifyMoved();
    const SVector3 root = body->GetRootBonePosition();
    // Guards the comparison: with a root of zero the moving and the resting case would give the
    // same matrix. The height of 5 is dropped, as the next line expects.
    ASSERT_NE(0.0f, root.x);
    EXPECT_EQ(0.0f, root.y);
    const SMatrix4 euler =
        body->GetBoneEulerMatrix("nope", {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, 0.0f, 0.0f, 0.0f);
    // The offset is added to the root's position unscaled, 1 and not 2, because the scale only
    // affects the axes.
    const SVector3 stand{root.x + 1.0f, root.y, root.z};
    AttachExpectMatrix(AttachDiagonal({2.0f, 2.0f, 2.0f}) * AttachTranslation(stand) *
                           body->GetLocalToWorld(),
                       euler, 1e-4f, "moving root");
    // A sequence that keeps its root in place leaves the offset alone on the node.
    body->channels[0].sequence->rootTranslationFlag = 1;
    // The same call now has to leave out the root position, so only the offset of 1 remains
    // between the scale and the node's matrix.
    const SMatrix4 still =
        body->GetBoneEulerMatrix("nope", {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, 0.0f, 0.0f, 0.0f);
    AttachExpectMatrix(AttachDiagonal({2.0f, 2.0f, 2.0f}) * AttachTranslation({1.0f, 0.0f, 0.0f}) *
                           body->GetLocalToWorld(),
                       still, 1e-4f, "root in place");
}
