/*
 * Checks the scene node base by feeding it bytes and time steps and reading back its state. The
 * file tests build a body value by value, load it through ReadNode, and for round trips write it
 * out and load it again. The transform and update tests set a node up directly, call NotifyMoved
 * or Update, and compare matrices, boxes, fades and shakes with figures worked out by hand. The
 * link tests watch reference counts, follower lists and recorded calls, often closing a scope so
 * that a node is destroyed in the middle of the test.
 */
#include "engine/scene/node/SSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/sceneapi/ICameraAction.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// The scene node base: its file body read from bytes built field by field and written back,
// its matrices and boxes, its per-frame update (pause, scene time, auto-rotation, fades,
// shakes) and its links (materials, corona, followers, the client callback).
namespace
{
using TNode = TObjectPtr<SSceneNode>;

TNode MakeNode()
{
    return TCreate<SSceneNode>("SSceneNode");
}

// The common fields up to the corona's reserved word, with values that tell them apart.
TFixtureWriter NodeFixtureHead()
{
    // The order of the writes is the file layout. The values carry no tags, so one left out or
    // added would shift everything read after it.
    TFixtureWriter w;
    w.F32(1.0f).F32(2.0f).F32(3.0f);                                         // position
    w.F32(2.0f).F32(2.0f).F32(2.0f);                                         // scale
    w.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);                               // rotation
    w.F32(-1.0f).F32(-2.0f).F32(-3.0f).F32(1.0f).F32(2.0f).F32(3.0f).U32(1); // local box
    w.F32(-9.0f).F32(-9.0f).F32(-9.0f).F32(9.0f).F32(9.0f).F32(9.0f).U32(1); // world box
    w.U32(0).U32(64).U32(7);                                                 // light map
    w.F32(0.5f).F32(0.25f);                                                  // place values
    w.U32(0).U32(1).U32(1).U32(1); // place flags, corona enabled
    w.F32(2.5f).F32(150.0f);       // corona fade speed, size
    w.F32(4000.0f).F32(0.2f).F32(20.0f).F32(1.0f).F32(2.0f).F32(3.0f).F32(250.0f);
    w.U32(1).F32(45.0f).U32(9); // one-sided, cone angle, reserved
    return w;
}

// The versioned groups of a file of `version`: auto-rotation 302, extended values 308 (value
// i at index i, stored in the file's order), instance parameters 338, bound radius 341.
void NodeFixtureVersioned(TFixtureWriter& w, uint32_t version)
{
    // The groups follow one another in order of version, and a file holds those up to its own. A
    // reader that tests a wrong limit takes the next group's bytes for this one and ends at the
    // wrong place.
    if (version >= 302)
        w.U32(1).F32(0.1f).F32(0.2f).F32(0.3f);
    if (version >= 308)
    {
        // The flag that the tests read back as 5 through GetExtFlag; the fifteen values follow it.
        w.U32(5);
        // The numbers are the target indices in the order of the file: the first stored value
        // belongs at index 5, the sixth at index 8. As each value equals its index, a reader that
        // filled the array in sequence would be caught at index 0, finding 5.
        for (uint32_t index : {5u, 6u, 7u, 9u, 10u, 8u, 0u, 1u, 2u, 4u, 3u, 11u, 12u, 13u, 14u})
            w.F32(static_cast<float>(index));
    }
    if (version >= 338)
        w.F32(7.0f).F32(8.0f);
    if (version >= 341)
        w.F32(100.0f);
}

std::string NodeFixture(uint32_t version)
{
    // The two zero counts written last make up the final 8 bytes, which the test with the cut body
    // makes use of.
    TFixtureWriter w = NodeFixtureHead();
    NodeFixtureVersioned(w, version);
    w.U32(0); // no corona material
    w.U32(0); // no materials
    return w.Bytes();
}

int32_t ReadNode(SSceneNode& node, const std::string& bytes, uint32_t version)
{
    TReadArchive archive(bytes, version);
    node.Serialize(*archive);
    // The archive must be free of errors and also read to its last byte. A reader that skipped a
    // group would report no error by itself, but would leave bytes over.
    return archive->HasFailed() == 0 && archive->Tell() == bytes.size() ? 1 : 0;
}

TEST(SSceneNodeFileTest, TheCommonFieldsReadBackFieldForField)
{
    TSceneHost host;
    TNode node = MakeNode();
    ASSERT_NE(nullptr, node);
    // Version 366 lies above every limit in the fixture, so all optional groups are present.
    ASSERT_EQ(1, ReadNode(*node, NodeFixture(366), 366));
    TExpectNear(SVector3{1.0f, 2.0f, 3.0f}, node->GetPosition(), "position");
    TExpectNear(SVector3{2.0f, 2.0f, 2.0f}, node->GetScale(), "scale");
    EXPECT_EQ(SBox::FINITE, node->GetLocalBox().state);
    TExpectNear(SVector3{-1.0f, -2.0f, -3.0f}, node->GetLocalBox().minimum, "local box");
    EXPECT_EQ(1u, node->HasAutoRotation());
    TExpectNear(SVector3{0.1f, 0.2f, 0.3f}, node->GetRotateSpeed(), "rotate speeds");
    EXPECT_EQ(5u, node->GetExtFlag());
    for (uint32_t i = 0; i < SSceneNode::EXT_VALUE_COUNT; ++i)
        EXPECT_EQ(static_cast<float>(i), node->GetExtValues()[i]) << i;
    EXPECT_EQ(7.0f, node->GetInstanceParam(0));
    EXPECT_EQ(8.0f, node->GetInstanceParam(1));
    EXPECT_EQ(100.0f, node->GetBoundRadius());
    EXPECT_EQ(0u, node->GetMaterialCount());
    EXPECT_EQ(nullptr, node->GetCoronaMaterial());
}

TEST(SSceneNodeFileTest, OlderVersionsKeepTheDefaultsOfTheGroupsTheyLack)
{
    TSceneHost host;
    struct SCase
    {
        uint32_t version;
        uint32_t autoRotate;
        uint32_t extFlag;
        float instanceParam;
        float boundRadius;
    };
    // Each of the first four versions is the last one before a new group: 301 before
    // auto-rotation, 307 before the extended values, 337 before the instance parameters, 340
    // before the radius. 341 then has them all, which pins every limit to the exact number.
    for (const SCase& c :
         {SCase{301, 0, 0, 0.0f, 0.0f}, SCase{307, 1, 0, 0.0f, 0.0f}, SCase{337, 1, 5, 0.0f, 0.0f},
          SCase{340, 1, 5, 7.0f, 0.0f}, SCase{341, 1, 5, 7.0f, 100.0f}})
    {
        SCOPED_TRACE(c.version);
        TNode node = MakeNode();
        ASSERT_EQ(1, ReadNode(*node, NodeFixture(c.version), c.version));
        EXPECT_EQ(c.autoRotate, static_cast<uint32_t>(node->HasAutoRotation()));
        if (c.autoRotate == 0)
            TExpectNear(SVector3::ZERO, node->GetRotateSpeed(), "rotate speeds");
        EXPECT_EQ(c.extFlag, node->GetExtFlag());
        EXPECT_EQ(c.instanceParam, node->GetInstanceParam(0));
        EXPECT_EQ(c.boundRadius, node->GetBoundRadius());
    }
}

TEST(SSceneNodeFileTest, AWrittenNodeReadsBackUnchanged)
{
    TSceneHost host;
    TNode node = MakeNode();
    ASSERT_EQ(1, ReadNode(*node, NodeFixture(366), 366));
    TObjectPtr<SGraphicObject> corona = TCreate<SGraphicObject>("SParticleMaterial");
    ASSERT_NE(nullptr, corona);
    // The fixture has no corona material, so one is added here; otherwise the round trip would not
    // cover a written reference.
    node->SetCoronaMaterial(corona.get());
    const std::string written = TWritten(*node);
    TNode again = MakeNode();
    ASSERT_EQ(1, ReadNode(*again, written, SGraphicObject::FILE_VERSION));
    ASSERT_NE(nullptr, again->GetCoronaMaterial());
    // The two written forms are compared, not the fixture's bytes: the fixture is version 366,
    // while writing uses the current file version.
    EXPECT_EQ(written, TWritten(*again));
}

TEST(SSceneNodeFileTest, ACoronaMaterialOfAnotherClassIsDropped)
{
    TSceneHost host;
    TNode node = MakeNode();
    TObjectPtr<SGraphicObject> color = TCreate<SGraphicObject>("SConstColor");
    ASSERT_NE(nullptr, color);
    node->SetCoronaMaterial(color.get());
    const std::string written = TWritten(*node);
    TNode again = MakeNode();
    // The load as a whole must succeed with no bytes left over; losing a corona of the wrong class
    // is not an error.
    ASSERT_EQ(1, ReadNode(*again, written, SGraphicObject::FILE_VERSION));
    EXPECT_EQ(nullptr, again->GetCoronaMaterial());
}

TEST(SSceneNodeFileTest, MaterialReferencesKeepMaterialsOnly)
{
    TSceneHost host;
    TFixtureWriter w = NodeFixtureHead();
    NodeFixtureVersioned(w, 366);
    w.U32(0).U32(3);
    w.Ref("STexture", "stone").Ref("SEffect", "spark").Ref("SConstColor", "white");
    TNode node = MakeNode();
    ASSERT_EQ(1, ReadNode(*node, w.Bytes(), 366));
    // The effect is no material and leaves a null entry, but its place still counts. Closing the
    // gap would move "white" from section 2 to 1.
    ASSERT_EQ(3u, node->GetMaterialCount());
    ASSERT_NE(nullptr, node->GetMaterial(0));
    EXPECT_STREQ("STexture", node->GetMaterial(0)->GetRuntimeClass()->className);
    EXPECT_EQ(nullptr, node->GetMaterial(1));
    ASSERT_NE(nullptr, node->GetMaterial(2));
    EXPECT_STREQ("white", node->GetMaterial(2)->GetName());
}

TEST(SSceneNodeFileTest, ANameOverItsBufferOrACutBodyFailsTheLoad)
{
    TSceneHost host;
    TFixtureWriter w = NodeFixtureHead();
    NodeFixtureVersioned(w, 366);
    // The 300 letters are all present in the file, so it is the length of the name that makes the
    // load fail and not missing data.
    w.U32(0).U32(1).Ref("STexture", std::string(300, 'a'));
    TNode node = MakeNode();
    EXPECT_EQ(0, ReadNode(*node, w.Bytes(), 366));

    // A count far beyond what the file holds: the list stops with the data.
    TFixtureWriter many = NodeFixtureHead();
    NodeFixtureVersioned(many, 366);
    // Only one 32-bit zero follows the huge count. It is read as one empty reference, then the
    // data runs out, so the list holds one entry. Reserving room for the stated count up front
    // would ask for billions of entries.
    many.U32(0).U32(0xFFFFFFF0u).U32(0);
    TNode other = MakeNode();
    EXPECT_EQ(0, ReadNode(*other, many.Bytes(), 366));
    EXPECT_EQ(1u, other->GetMaterialCount());

    const std::string bytes = NodeFixture(366);
    TNode cut = MakeNode();
    // Six bytes less cuts into the corona field, as the two closing counts take 8 bytes together;
    // two bytes of the first one remain.
    EXPECT_EQ(0, ReadNode(*cut, bytes.substr(0, bytes.size() - 6), 366));
}

// ---- Matrices and boxes ----

TEST(SSceneNodeTransformTest, TheMatrixRowsAreTheScaledAxesAndTheOffsetHeightMovesOnlyIt)
{
    TNode node = MakeNode();
    // A quarter turn about y.
    const float h = std::sqrt(0.5f);
    node->SetOrientation(SQuaternion{0.0f, h, 0.0f, h});
    node->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    node->SetScaleFactors(2.0f);
    // The setters alone are not relied on; the node is told that it moved before its matrices are
    // read.
    node->NotifyMoved();
    const SMatrix4 m = node->GetLocalToWorld();
    // Rows are the images of the axes: turned a quarter about y and doubled, x becomes (0, 0, -2)
    // and z becomes (2, 0, 0). The last row holds the position.
    const float expected[16] = {0.0f, 0.0f, -2.0f, 0.0f, 0.0f,  2.0f,  0.0f,  0.0f,
                                2.0f, 0.0f, 0.0f,  0.0f, 10.0f, 20.0f, 30.0f, 1.0f};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], m.m[i], 1e-5f) << i;

    // World to local undoes local to world.
    const SMatrix4 product = node->GetLocalToWorld() * node->GetWorldToLocal();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(SMatrix4::IDENTITY.m[i], product.m[i], 1e-4f) << i;

    const SMatrix4 inverse = node->GetWorldToLocal();
    node->SetOffsetHeight(50.0f);
    // Height 20 plus the offset of 50. The inverse must stay bit for bit the same, so while an
    // offset is set the two matrices no longer undo each other.
    EXPECT_NEAR(70.0f, node->GetLocalToWorld().m[13], 1e-5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse.m[i], node->GetWorldToLocal().m[i]) << i;
}

TEST(SSceneNodeTransformTest, TheWorldBoxFollowsTheLocalBoxTheRadiusAndTheTransform)
{
    // A fresh node's box is empty and stays so.
    TNode fresh = MakeNode();
    EXPECT_EQ(SBox::EMPTY, fresh->GetWorldBox().state);

    TNode node = MakeNode();
    // No local box is set, so the radius alone gives the extent: 100 x scale 2 = 200 to each side
    // of x = 1000, that is 800 to 1200.
    node->SetBoundRadius(100.0f);
    node->SetScaleFactors(2.0f);
    node->SetPosition(SVector3{1000.0f, 0.0f, 0.0f}, 0);
    node->NotifyMoved();
    const SBox box = node->GetWorldBox();
    ASSERT_EQ(SBox::FINITE, box.state);
    TExpectNear(SVector3{800.0f, -200.0f, -200.0f}, box.minimum, "minimum");
    TExpectNear(SVector3{1200.0f, 200.0f, 200.0f}, box.maximum, "maximum");

    // A box set by its class is never recomputed.
    node->SetBoxFollowsTransform(0);
    node->SetPosition(SVector3{0.0f, 0.0f, 0.0f}, 0);
    node->NotifyMoved();
    // The node now stands at the origin, where a recomputed box would start at -200; the old
    // minimum of 800 shows that it was left alone.
    TExpectNear(SVector3{800.0f, -200.0f, -200.0f}, node->GetWorldBox().minimum, "kept");
}

// ---- Update ----

TEST(SSceneNodeUpdateTest, APauseEndsWithinAnUpdateAndTheRestOfItRuns)
{
    TSceneHost host;
    TNode node = MakeNode();
    node->SetAutoRotation(1, SVector3{1.0f, 0.0f, 0.0f});
    node->Pause(2.0f);
    node->Update(1.0f);
    EXPECT_EQ(1u, node->IsPaused());
    EXPECT_NEAR(0.0f, node->GetOrientation().y, 1e-6f);
    // One second of the pause is left. It is taken off this step of 1.5 s, and the remaining 0.5 s
    // drives the rotation in the same call.
    node->Update(1.5f);
    EXPECT_EQ(0u, node->IsPaused());
    // 0.5 s at one radian a second: a yaw of 0.5.
    EXPECT_NEAR(std::sin(0.25f), node->GetOrientation().y, 2e-3f);
}

TEST(SSceneNodeUpdateTest, TheHostsSceneTimeReplacesTheStepUnlessTheNodeIgnoresIt)
{
    TSceneHost host;
    // Five times the step of 0.1 passed to Update, so the yaw alone tells which of the two was
    // used. With the scene paused the node goes by the step again.
    host.SceneDelta = 0.5f;
    struct SCase
    {
        const char* why;
        uint32_t ignore;
        int32_t paused;
        float yaw;
    };
    for (const SCase& c : {SCase{"scene time", 0, 0, 0.5f}, SCase{"ignores scene time", 1, 0, 0.1f},
                           SCase{"scene paused", 0, 1, 0.1f}})
    {
        SCOPED_TRACE(c.why);
        host.ScenePaused = c.paused;
        TNode node = MakeNode();
        // The argument decides whether the node ignores the scene time: 1 makes it go by the step
        // given to Update. The fade and shake tests below pass 1 for that reason.
        node->GoOn(static_cast<int32_t>(c.ignore));
        node->SetAutoRotation(1, SVector3{1.0f, 0.0f, 0.0f});
        node->Update(0.1f);
        EXPECT_NEAR(std::sin(c.yaw * 0.5f), node->GetOrientation().y, 2e-3f);
    }
}

TEST(SSceneNodeUpdateTest, FadesEndAtTheirLimitsAndAFrozenAlphaStays)
{
    struct SCase
    {
        const char* why;
        uint8_t flags;
        float from;
        uint32_t frozen;
        float alpha;
        uint8_t after;
    };
    // A rate of 2 over 0.1 s moves the value by 0.2, so 0.9 would reach 1.1 and 0.1 would reach
    // -0.1; both are held at the limit. A finished fade-in clears its flags, while a finished
    // fade-out keeps FADING and loses only the direction.
    const std::vector<SCase> cases = {
        {"in", SNodeFade::FADING | SNodeFade::FADING_IN, 0.9f, 0, 1.0f, 0},
        {"out", SNodeFade::FADING | SNodeFade::FADING_OUT, 0.1f, 0, 0.0f, SNodeFade::FADING},
        {"frozen", SNodeFade::FADING | SNodeFade::FADING_IN, 0.9f, 1, 0.9f,
         SNodeFade::FADING | SNodeFade::FADING_IN},
        {"destroy bit does not freeze",
         SNodeFade::FADING | SNodeFade::FADING_OUT | SNodeFade::DESTROY_WHEN_FADED, 0.1f, 0, 0.0f,
         SNodeFade::FADING | SNodeFade::DESTROY_WHEN_FADED},
    };
    for (const SCase& c : cases)
    {
        TNode node = MakeNode();
        node->GoOn(1);
        node->GetFade()->flags = c.flags;
        node->GetFade()->value = c.from;
        node->GetFade()->rate = 2.0f;
        node->SetAlphaFrozen(c.frozen);
        node->Update(0.1f);
        EXPECT_FLOAT_EQ(c.alpha, node->GetFade()->value) << c.why;
        EXPECT_EQ(c.after, node->GetFade()->flags) << c.why;
    }
}

TEST(SSceneNodeUpdateTest, AShakeDampsToItsEndAndLeavesNoOffset)
{
    TNode node = MakeNode();
    node->GoOn(1);
    // A rate of 0.25 fits a quarter wave after one second, its crest, so the full amplitude shows.
    // Divided by 11 x 11 = 121 it leaves 121 / 121 = 1 and 242 / 121 = 2.
    node->Shake(SVector3{0.25f, 0.25f, 0.25f}, SVector3{121.0f, 242.0f, 0.0f}, 1.0f);
    node->Update(1.0f);
    // At its end the amplitude is divided by (1 + 10)^2.
    TExpectNear(SVector3{1.0f, 2.0f, 0.0f}, node->GetShakeOffset(), "at the end");
    // Reaching the end exactly still counts as shaking. It takes the next step to switch the shake
    // off and clear the offset.
    EXPECT_EQ(1u, node->IsShaking());
    node->Update(0.1f);
    EXPECT_EQ(0u, node->IsShaking());
    TExpectNear(SVector3::ZERO, node->GetShakeOffset(), "after the end");
}

TEST(SSceneNodeUpdateTest, AShakeOfNoLengthWhileTheSceneIsPausedStaysFinite)
{
    TNode node = MakeNode();
    node->GoOn(1);
    // Gives the node a box with an extent, so that an undefined offset would have something to
    // spoil in the check at the end.
    node->SetBoundRadius(10.0f);
    node->Shake(SVector3{1.0f, 1.0f, 1.0f}, SVector3{5.0f, 5.0f, 5.0f}, 0.0f);
    // No length and no time: dividing one by the other would be 0 / 0, and the undefined result
    // would pass through the offset into the matrix and the box.
    node->Update(0.0f);
    EXPECT_EQ(0u, node->IsShaking());
    TExpectNear(SVector3::ZERO, node->GetShakeOffset(), "offset");
    const SMatrix4& m = node->GetLocalToWorld();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m.m[i])) << i;
    const SBox box = node->GetWorldBox();
    EXPECT_TRUE(std::isfinite(box.minimum.x) && std::isfinite(box.maximum.y));
}

// ---- Links ----

TEST(SSceneNodeLinksTest, MaterialsGrowWithEmptySectionsAndAreReleasedWithTheNode)
{
    TObjectPtr<SGraphicObject> material = TCreate<SGraphicObject>("SConstColor");
    TObjectPtr<SGraphicObject> corona = TCreate<SGraphicObject>("SParticleMaterial");
    ASSERT_NE(nullptr, material);
    ASSERT_NE(nullptr, corona);
    {
        TNode node = MakeNode();
        // Setting section 3 on an empty list makes four sections, with the first three null. The
        // negative index is ignored and takes no reference.
        node->SetMaterial(3, material.get());
        node->SetMaterial(-1, material.get());
        ASSERT_EQ(4u, node->GetMaterialCount());
        EXPECT_EQ(nullptr, node->GetMaterial(0));
        EXPECT_EQ(material.get(), node->GetMaterial(3));
        node->SetMaterial(1, material.get());
        node->SetCoronaMaterial(corona.get());
        // One reference is held by the test and one by each of sections 1 and 3. Clearing section
        // 1 gives one back, and the end of the scope the other.
        EXPECT_EQ(3u, material->GetRefCount());
        EXPECT_EQ(2u, corona->GetRefCount());
        node->SetMaterial(1, nullptr);
        EXPECT_EQ(2u, material->GetRefCount());
    }
    EXPECT_EQ(1u, material->GetRefCount());
    EXPECT_EQ(1u, corona->GetRefCount());
}

TEST(SSceneNodeLinksTest, FollowersAreListedOnceAndLeaveInOrder)
{
    TNode node = MakeNode();
    // The second 7 changes nothing, neither adding an entry nor moving the first one. Removing 8
    // closes the gap without reordering, and removing the unknown 11 has no effect.
    for (uint32_t id : {7u, 8u, 7u, 9u, 10u})
        node->AddFollowNode(id);
    EXPECT_EQ((std::vector<uint32_t>{7, 8, 9, 10}), node->GetFollowers());
    node->DeleteFollowedNode(8);
    node->DeleteFollowedNode(11);
    EXPECT_EQ((std::vector<uint32_t>{7, 9, 10}), node->GetFollowers());
}

TEST(SSceneNodeLinksTest, ADestroyedFollowerLeavesTheFollowedNodesList)
{
    TSceneHost host;
    TNode followed = MakeNode();
    followed->SetNodeId(500);
    // The follower finds this node through the host by id when it is destroyed, so the host is
    // declared first and outlives both nodes.
    host.Nodes[500] = followed.get();
    {
        TNode follower = MakeNode();
        follower->SetNodeId(501);
        follower->SetFollowedId(500);
        followed->AddFollowNode(501);
        // 502 belongs to no node. It stays in the list to show that the dying follower takes out
        // its own id and nothing else.
        followed->AddFollowNode(502);
    }
    EXPECT_EQ(std::vector<uint32_t>{502}, followed->GetFollowers());
}

// A camera action that keeps the nodes it moves.
class TNodeCameraAction final : public TCameraActionDefaults
{
public:
    void Play(const SCameraActionPose&, const SCameraActionPose&, SVector3*, SQuaternion*) override
    {
    }
    void Reset() override {}
    float GetDuration() override { return 1.0f; }
    int32_t FindKeyPoint(const char*) override { return -1; }
    float GetKeyPointFraction(int32_t) override { return 0.0f; }
    void FollowCurve(const SVector3&, const SVector3&, const SVector3&,
                     SCameraFollowRecord*) override
    {
    }
    void BuildCurves() override {}
    void SeekTo(float, float) override {}
    void AddNode(SGraphicObject* node) override { Nodes.push_back(node); }
    // Records the pointer without following it, since the call comes while the node is being
    // destroyed.
    void RemoveNode(SGraphicObject* node) override { Removed.push_back(node); }

    std::vector<SGraphicObject*> Nodes;
    std::vector<SGraphicObject*> Removed;
};

TEST(SSceneNodeLinksTest, ADestroyedNodeIsForgottenByItsCameraAction)
{
    TNodeCameraAction action;
    SGraphicObject* destroyed = nullptr;
    {
        TNode node = MakeNode();
        node->SetCameraAction(&action);
        node->StartCameraActionMove(2.0f);
        EXPECT_EQ(1u, node->GetBlendController());
        // Kept for comparison only: after the scope closes it points at a destroyed node and must
        // not be followed.
        destroyed = node.get();
    }
    EXPECT_EQ(std::vector<SGraphicObject*>{destroyed}, action.Removed);

    TNode node = MakeNode();
    node->SetCameraAction(&action);
    node->StartCameraActionMove(2.0f);
    // Taking the action away during a running move must also reset the controller; otherwise the
    // node would still be steered by an action it no longer has.
    node->SetCameraAction(nullptr);
    EXPECT_EQ(0u, node->GetBlendController());
    EXPECT_EQ(nullptr, node->GetCameraAction());
}

TEST(SSceneNodeLinksTest, TheClientIsNotifiedThroughTheHostOnlyWithACallback)
{
    TSceneHost host;
    TNode node = MakeNode();
    node->NotifyClient();
    EXPECT_TRUE(host.Notifies.empty());
    // The two values come back as a pair in the order given here. Before they are set,
    // NotifyClient leaves the host alone.
    node->SetEndNotify(0x1234, 0x5678);
    node->NotifyClient();
    ASSERT_EQ(1u, host.Notifies.size());
    EXPECT_EQ(0x1234u, host.Notifies[0].first);
    EXPECT_EQ(0x5678u, host.Notifies[0].second);
}

TEST(SSceneNodeLinksTest, TheFacadesBitsMapOntoTheNodesFlags)
{
    TNode node = MakeNode();
    node->SetStatusFlags(ISceneNode::STATUS_VISIBLE | 0x02 | 0x08);
    // The facade's bits are translated, not copied: three bits go in and four render flags are
    // expected.
    EXPECT_EQ(SSceneNode::RENDER_VISIBLE | SSceneNode::RENDER_DYNAMIC |
                  SSceneNode::RENDER_SEEN_LAST_FRAME | SSceneNode::RENDER_FORCE_UPDATE,
              node->GetRenderFlags());
    node->SetEventFlags(ISceneNode::EVENT_USE_INPUT_SPEED | ISceneNode::EVENT_REPORT_DESTRUCTION);
    EXPECT_EQ(ISceneNode::EVENT_USE_INPUT_SPEED | ISceneNode::EVENT_REPORT_DESTRUCTION,
              node->GetEventFlags());
    // The 1 marks the position as a logic one. It is stored and flagged as changed, while the
    // world position stays at zero, as no update has run yet.
    node->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 1);
    TExpectNear(SVector3{1.0f, 2.0f, 3.0f}, node->GetLogicPositionValue(), "logic position");
    EXPECT_NE(0, node->GetRawEventFlags() & SSceneNode::EVENT_LOGIC_POS_CHANGED);
    TExpectNear(SVector3::ZERO, node->GetPosition(), "world position");
}
} // namespace
