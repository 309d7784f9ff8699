/*
 * Drives the camera controller with fixed time steps against fake scene nodes and compares the
 * pose written to an SCamera, along with the controller's own getters. The base fixture joins
 * controller, camera and host; a test that needs collision loads an octree scene and then adds
 * boxes to it. Two derived fixtures build on this, one with a look-at target and one with the
 * relative model already active. A typical test queues a change, advances time and then compares.
 * Control models are passed as plain numbers: 0 orbits, 1 follows, 2 is free, 3 holds and 5 is
 * relative.
 */
#include "engine/scene/camera/SViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/camera/SCamera.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

using SSceneCamera::SViewController;

namespace TViewControllerTests
{
// Radians per degree: 70.0f * DEG is about 1.2217 rad.
constexpr float DEG = SViewController::DEGREE;

// A plain focus node whose move position a test sets.
class TFocusNode : public TOctreeNode
{
public:
    TFocusNode(const char* name, const SVector3& position) : TOctreeNode(name, 3, position, 0.0f)
    {
        // The move position is applied during construction, so a node has one even if the test
        // never calls Move.
        Move(position);
    }
    void Move(const SVector3& position) { ApplyLogicWorldPosition(position, 0); }

protected:
    // The protected destructor rules out stack instances and a plain delete, so tests hold nodes
    // in a TObjectPtr.
    ~TFocusNode() override = default;
};

// A skeletal focus instance with the answers the controller reads.
class TFocusInstance : public TOctreeSkeletal
{
public:
    explicit TFocusInstance(const char* name) : TOctreeSkeletal(name, SVector3::ZERO, 0.0f)
    {
        Move(SVector3::ZERO);
    }
    void Move(const SVector3& position) { ApplyLogicWorldPosition(position, 0); }

    int32_t IsSkeletalDataLoaded() override { return Loaded; }
    float GetStandHeight() override { return Stand; }
    int32_t HasFewBones() override { return FewBones; }
    uint32_t GetActiveSequenceValueB() override { return ValueB; }
    uint32_t GetMoveType(int32_t) override { return MoveType; }
    // Knows a single bone, the one named in Bone. Bone starts empty, so until a test sets it, a
    // query for "" succeeds and gives BonePosition. On a miss the output stays untouched.
    int32_t GetBonePosition(const char* name, SVector3* position) override
    {
        if (Bone != name)
            return 0;
        *position = BonePosition;
        return 1;
    }
    // Index 0 is the one bone that can be read by index, and it has its own position, separate
    // from the named bone's. A test can therefore tell which of the two lookups supplied a result.
    int32_t GetBonePositionByIndex(int32_t index, SVector3* position) override
    {
        if (index != 0)
            return 0;
        *position = RootPosition;
        return 1;
    }
    // Both outputs are written even when Loaded is 0; the return value alone reports that there is
    // no mesh. The identity matrix leaves the box unscaled and unrotated, so its default height
    // stays 180.
    int32_t GetMeshBox(SBox* box, SMatrix4* matrix) override
    {
        *box = MeshBox;
        *matrix = SMatrix4::IDENTITY;
        return Loaded;
    }
    float GetInstanceScale() override { return 1.0f; }

    // These fields are the answers of the overrides above. A test changes them directly between
    // updates, for example FewBones to switch off the height smoothing.
    int32_t Loaded = 1;
    float Stand = 100.0f;
    int32_t FewBones = 0;
    uint32_t ValueB = 1;
    uint32_t MoveType = 1;
    std::string Bone;
    SVector3 BonePosition = SVector3::ZERO;
    SVector3 RootPosition = SVector3::ZERO;
    SBox MeshBox{SVector3{-10.0f, 0.0f, -10.0f}, SVector3{10.0f, 180.0f, 10.0f}, SBox::FINITE};

protected:
    ~TFocusInstance() override = default;
};

// Compares each component on its own rather than the length of the difference. A tolerance of 0
// demands exact equality, which tests use to show that a vector was not touched.
void ExpectVector(const SVector3& expected, const SVector3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Takes the yaw from the camera's rotation instead of the controller's GetYaw, so it checks the
// pose that was really written.
float CameraYaw(ICamera* camera)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    SViewController::AnglesOf(camera->GetRotation(), &yaw, &pitch, &roll);
    return yaw;
}

// The 264-byte focus descriptor: node id, use-node-origin flag, bone name.
std::vector<uint8_t> Descriptor(int32_t id, int32_t origin, const char* bone)
{
    // Zero filling terminates the name, because the copy below leaves out the terminator. With two
    // 4-byte integers in front, 256 of the 264 bytes remain for the name, and a longer one would
    // write past the buffer.
    std::vector<uint8_t> bytes(SViewController::FOCUS_DESCRIPTOR_SIZE, 0);
    std::memcpy(bytes.data(), &id, 4);
    std::memcpy(bytes.data() + 4, &origin, 4);
    std::memcpy(bytes.data() + 8, bone, std::strlen(bone));
    return bytes;
}

class SViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_controller = TCreate<SViewController>("SViewController");
        // A fatal failure in SetUp makes the test framework skip the test body, so tests use the
        // controller without checking it.
        ASSERT_NE(nullptr, m_controller);
        m_camera.reset(static_cast<SCamera*>(SCamera::Create()));
        m_controller->SetCamera(m_camera.get());
        m_host.ViewController = m_controller.get();
    }

    // A loaded map whose scene is the test's octree.
    void LoadMap()
    {
        m_scene.reset(new SOctreeSceneManager(TCurrentSceneParts()));
        m_map.reset(new TFocusNode("map", SVector3::ZERO));
        m_host.Map = m_map.get();
        // Scene and map are both handed to the host as raw pointers; the fixture's members keep
        // them alive. Tests that skip LoadMap run without a loaded map and so without collision.
        m_host.SlotScenes[0] = m_scene.get();
    }

    // A box node in the scene from `minimum` to `maximum`.
    TOctreeNodePtr AddBox(const SVector3& minimum, const SVector3& maximum)
    {
        TOctreeNodePtr box(new TOctreeNode("box", 3, SVector3::ZERO, 0.0f));
        box->SetBox(minimum, maximum);
        // Needs LoadMap first, since m_scene is empty until then. The returned pointer lets a test
        // take the box out again with RemoveSceneNode.
        m_scene->AddSceneNode(box.get());
        return box;
    }

    // Advances the controller in equal steps. Many tests run one step more than the duration
    // needs, such as 6 steps of 0.1 for a change of 0.5 s, so that rounding in the summed time
    // cannot leave it unfinished.
    void Run(float seconds, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            m_controller->Update(seconds);
    }

    // Members are destroyed in reverse order, so the host, which was given raw pointers to the
    // controller, map and scene, goes last.
    TSceneHost m_host;
    TObjectPtr<SViewController> m_controller;
    TObjectPtr<SCamera> m_camera;
    TOctreeScenePtr m_scene;
    TObjectPtr<TFocusNode> m_map;
};

// State and distance.

TEST_F(SViewControllerTest, AFreshControllerOrbitsAt1600WithItsLimits)
{
    SViewController* c = m_controller.get();
    EXPECT_EQ(0, c->GetControlModel());
    EXPECT_EQ(1600.0f, c->GetDistance());
    EXPECT_EQ(1600.0f, c->GetDesiredDistance());
    EXPECT_EQ(10.0f, c->GetMinDistance());
    EXPECT_EQ(1600.0f, c->GetMaxDistance());
    // The factor is written out instead of using DEG, so a changed DEGREE constant would show up
    // here.
    EXPECT_EQ(-60.0f * 0.017453292f, c->GetMinPitch());
    EXPECT_EQ(60.0f * 0.017453292f, c->GetMaxPitch());
    EXPECT_EQ(1, c->IsFocusResetPending());
    EXPECT_EQ(0, c->GetLookAtType());
    EXPECT_GE(c->GetMemorySize(), sizeof(SViewController));
}

TEST_F(SViewControllerTest, AClampedDistanceChangeOfFiveOrLessOnlyMovesTheTarget)
{
    m_controller->SetDesiredDistance(500.0f);
    m_controller->AnimateDistance(-5.0f, 0.5f);
    // The new target counts from the current distance, not from the earlier target: 1600 - 5 =
    // 1595, where 500 - 5 would give 495.
    EXPECT_EQ(1595.0f, m_controller->GetDesiredDistance());
    EXPECT_EQ(0u, m_controller->GetDistanceList().GetCount());
    EXPECT_EQ(0, m_controller->IsUserDistanceChange());
    Run(0.1f, 10);
    // With nothing queued, a full second of updates leaves the distance alone; only the target has
    // changed.
    EXPECT_EQ(1600.0f, m_controller->GetDistance());
}

TEST_F(SViewControllerTest, ZoomingBelowTheMinimumStopsThereAndTheTargetFollows)
{
    m_controller->AnimateDistance(-5000.0f, 0.4f);
    EXPECT_EQ(10.0f, m_controller->GetDesiredDistance());
    EXPECT_EQ(1, m_controller->IsUserDistanceChange());
    // The pending amount is what remains after clamping: 10 - 1600 = -1590, not the requested
    // -5000.
    EXPECT_NEAR(-1590.0f, m_controller->GetPendingDistance(), 1e-3f);
    Run(0.1f, 6);
    EXPECT_NEAR(10.0f, m_controller->GetDistance(), 1e-3f);
    EXPECT_EQ(0, m_controller->IsUserDistanceChange());
    EXPECT_EQ(0.0f, m_controller->GetPendingDistance());
}

TEST_F(SViewControllerTest, ChangeListsHoldAtMost48Entries)
{
    for (int32_t i = 0; i < 49; ++i)
        m_controller->Pitch(0.0f, 0.0f, 1.0f, 0.01f);
    // The 49th change is not added to the full list.
    EXPECT_EQ(48u, m_controller->GetPitchList().GetCount());
}

// Orbit and hold.

TEST_F(SViewControllerTest, TheOrbitPlacesTheCameraBehindTheFocusAndWritesOnlyWhenDirty)
{
    m_controller->Update(0.0f);
    // Without a focus the orbit distance is not applied: the camera sits at the origin, not 1600
    // units behind it.
    ExpectVector(SVector3::ZERO, m_camera->GetPosition(1), 1e-4f);
    EXPECT_EQ(0, m_controller->IsDirty());
    // Nothing dirty: the camera keeps a pose set from elsewhere.
    m_camera->SetPosition({5.0f, 6.0f, 7.0f});
    m_controller->Update(0.1f);
    ExpectVector({5.0f, 6.0f, 7.0f}, m_camera->GetPosition(1), 0.0f);

    TObjectPtr<TFocusNode> node(new TFocusNode("focus", {100.0f, 0.0f, 200.0f}));
    m_controller->SetFocusNode(node.get());
    m_controller->Update(0.1f);
    // At yaw 0 the camera looks along +z, so behind the focus means a smaller z: 200 - 1600 =
    // -1400.
    ExpectVector({100.0f, 0.0f, 200.0f - 1600.0f}, m_camera->GetPosition(1), 1e-3f);
    EXPECT_EQ(0.1f, node->LastStep); // the facade's controller updates the focus node first
}

TEST_F(SViewControllerTest, PitchIsClampedInTheOrbitButNotInTheFreeSeek)
{
    // The turn holds its rate first and its total last: 70 degrees over 0.5 s is 140 degrees a
    // second. Both have to agree with the duration in the third place.
    m_controller->QueuePitchTurn({70.0f * DEG / 0.5f, 0.0f, 0.5f, 70.0f * DEG});
    Run(0.1f, 6);
    EXPECT_EQ(60.0f * DEG, m_controller->GetPitch());

    m_controller->SetControlModel(2, 0, 0, 0.0f);
    // The orbit left the pitch at 60 degrees. Clearing it makes the free turn start from 0, so 70
    // is the whole turn and not a sum.
    m_controller->SetYawPitch(0.0f, 0.0f);
    m_controller->QueuePitchTurn({70.0f * DEG / 0.5f, 0.0f, 0.5f, 70.0f * DEG});
    for (int32_t i = 0; i < 6; ++i)
        m_controller->Seek(0.1f);
    EXPECT_NEAR(70.0f * DEG, m_controller->GetPitch(), 1e-5f);
}

TEST_F(SViewControllerTest, TheHoldModelAndTheFollowModelWithoutFocusLeaveTheCamera)
{
    m_camera->SetPosition({1.0f, 2.0f, 3.0f});
    // Queued while the orbit model is active, since the free model would turn a move-to into list
    // entries. It has to survive both model switches below without advancing.
    m_controller->MoveTo({100.0f, 0.0f, 0.0f}, 0.2f);
    for (int32_t model : {3, 1})
    {
        m_controller->SetControlModel(model, 0, 0, 0.5f);
        m_controller->Update(0.1f);
        ExpectVector({1.0f, 2.0f, 3.0f}, m_camera->GetPosition(1), 0.0f);
    }
    // The move-to did not advance in either model: the orbit's first step takes it half way.
    m_controller->SetControlModel(0, 0, 0, 0.0f);
    m_controller->Update(0.1f);
    // One step of 0.1 s is half of the 0.2 s move from (1, 2, 3) to (100, 0, 0): x is (1 + 100) /
    // 2 = 50.5, y is 1 and z is 1.5.
    ExpectVector({50.5f, 1.0f, 1.5f}, m_camera->GetPosition(1), 1e-3f);
}

TEST_F(SViewControllerTest, TheFreeModelMovesAndTurnsByItsListsAndStopsOnRequest)
{
    m_controller->SetControlModel(2, 0, 0, 0.0f);
    m_controller->MoveTo({0.0f, 0.0f, 500.0f}, 0.5f);
    m_controller->RotateTo(1.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(0, m_controller->IsMoveToRunning()); // the free model moves by its lists
    Run(0.1f, 6);
    ExpectVector({0.0f, 0.0f, 500.0f}, m_camera->GetPosition(1), 1e-3f);
    EXPECT_NEAR(1.0f, CameraYaw(m_camera.get()), 1e-4f);

    m_controller->MoveTo({0.0f, 0.0f, 0.0f}, 1.0f);
    m_controller->Update(0.1f);
    m_controller->StopInterpolation();
    // The move back to the origin was stopped after 0.1 of its 1 s. Three more updates must leave
    // this position exactly as it is, which shows that the rest of the move was dropped and not
    // merely paused for a frame.
    const SVector3 stopped = m_camera->GetPosition(1);
    Run(0.1f, 3);
    ExpectVector(stopped, m_camera->GetPosition(1), 0.0f);
}

// Follow: collision and the automatic return.

TEST_F(SViewControllerTest, AWallShortensTheFollowDistanceAtOnceAndItsRemovalReturnsOverTheTime)
{
    LoadMap();
    TObjectPtr<TFocusNode> node(new TFocusNode("focus", SVector3::ZERO));
    m_controller->SetFocusNode(node.get());
    m_controller->SetControlModel(1, 0, 0, 0.0f);
    // The target is set with no animation, so the first follow update has to bring the distance
    // from 1600 to whatever the wall allows.
    m_controller->SetDesiredDistance(600.0f);
    // The wall faces the lifted focus point (0, 30, 0) 300 units behind it; the corners at
    // the face are covered, so the distance ends one step nearer.
    TOctreeNodePtr wall = AddBox({-500.0f, -100.0f, -310.0f}, {500.0f, 500.0f, -300.0f});
    m_controller->Update(0.1f);
    EXPECT_EQ(295.0f, m_controller->GetDistance());
    EXPECT_EQ(1, m_controller->IsCollisionActive());
    ExpectVector({0.0f, 30.0f, -295.0f}, m_camera->GetPosition(1), 1e-3f);

    // A roof over the way in: the distance shortens in steps of 5 until no corner is under it.
    TOctreeNodePtr roof = AddBox({-500.0f, 100.0f, -300.0f}, {500.0f, 110.0f, -250.0f});
    m_controller->Update(0.1f);
    // The roof's near edge is at z = -250. At 250 the corners are still under it, so the search
    // goes one step of 5 further, to 245. The roof lies above the line from the focus to the
    // camera, so only the corner test finds it.
    EXPECT_EQ(245.0f, m_controller->GetDistance());
    m_scene->RemoveSceneNode(roof.get());
    m_controller->Update(0.1f);
    // Another obstacle still limits the distance, so it jumps straight back to the wall's 295 in
    // one update; the timed return starts only once nothing collides.
    EXPECT_EQ(295.0f, m_controller->GetDistance());

    // The wall goes while a plain change is pending: the first automatic return drops it and
    // covers the whole way back.
    m_controller->SetViewDistance(0, 5.0f, 100.0f);
    m_scene->RemoveSceneNode(wall.get());
    m_controller->Update(0.1f);
    EXPECT_EQ(0, m_controller->IsCollisionActive());
    EXPECT_EQ(1, m_controller->IsAutoReturnStarted());
    ASSERT_EQ(1u, m_controller->GetDistanceList().GetCount());
    // A list with a single entry shows that the pending change of 100 is gone. The total spans the
    // gap from the current distance to the target, 600 - 295 = 305, so the return ends on the
    // target.
    EXPECT_NEAR(600.0f - m_controller->GetDistance(),
                m_controller->GetDistanceList().GetEntries()[0].total, 1e-3f);
    // The duration is a double filled from a float. Comparing with a plain 0.8 would fail, because
    // 0.8f widened to double is a slightly different number.
    EXPECT_EQ(static_cast<double>(0.8f), m_controller->GetDistanceList().GetEntries()[0].duration);
    float last = m_controller->GetDistance();
    // The update that started the return did not advance it, so 0.8 s takes eight more steps:
    // seven strictly between start and target, and an eighth that arrives.
    for (int32_t i = 0; i < 7; ++i)
    {
        m_controller->Update(0.1f);
        EXPECT_GT(m_controller->GetDistance(), last);
        EXPECT_LT(m_controller->GetDistance(), 600.0f);
        last = m_controller->GetDistance();
    }
    m_controller->Update(0.1f);
    EXPECT_NEAR(600.0f, m_controller->GetDistance(), 1e-3f);
}

TEST_F(SViewControllerTest, TheFollowDistanceNeverPassesTheTargetWithoutAUserChange)
{
    TObjectPtr<TFocusNode> node(new TFocusNode("focus", SVector3::ZERO));
    m_controller->SetFocusNode(node.get());
    m_controller->SetControlModel(1, 0, 0, 0.0f);
    // Goes from 1600 to 600 in 0.2 s. The three updates below cover 0.3 s, so the user change has
    // ended and its flag is clear before the outward change begins.
    m_controller->AnimateDistance(-1000.0f, 0.2f);
    Run(0.1f, 3);
    EXPECT_NEAR(600.0f, m_controller->GetDistance(), 1e-3f);
    EXPECT_EQ(0, m_controller->IsUserDistanceChange());
    // A plain change outward is held at the target; the automatic return takes the surplus
    // back, so the distance never passes the target.
    m_controller->SetViewDistance(0, 0.3f, 500.0f);
    for (int32_t i = 0; i < 12; ++i)
    {
        m_controller->Update(0.1f);
        // Checked on every frame, because an overshoot that the automatic return later took back
        // would not show in the final distance.
        EXPECT_LE(m_controller->GetDistance(), 600.0f);
    }
    EXPECT_NEAR(600.0f, m_controller->GetDistance(), 1.0f);
}

// The focus height of a skeletal focus.

TEST_F(SViewControllerTest, TheFocusHeightKeepsADeadZoneAndSmoothsLargerRises)
{
    TObjectPtr<TFocusInstance> focus(new TFocusInstance("focus"));
    m_controller->SetFocusNode(focus.get());
    m_controller->Update(0.05f);
    EXPECT_EQ(110.0f, m_controller->GetFocusPoint().y); // stand height + 10, at once

    focus->Move({0.0f, 8.0f, 0.0f});
    m_controller->Update(0.05f);
    // The wanted height is now 8 + 110 = 118. A rise of 8 stays inside the dead zone, so the
    // height does not move.
    EXPECT_EQ(110.0f, m_controller->GetFocusPoint().y);

    focus->Move({0.0f, 12.0f, 0.0f});
    m_controller->Update(0.05f);
    // The wanted height of 122 is 12 above the current one and leaves the dead zone. This update
    // only begins the smoothing; the two steps of 0.1 s below carry it out.
    EXPECT_EQ(110.0f, m_controller->GetFocusPoint().y);
    m_controller->Update(0.1f);
    EXPECT_GT(m_controller->GetFocusPoint().y, 110.0f);
    EXPECT_LT(m_controller->GetFocusPoint().y, 122.0f);
    m_controller->Update(0.1f);
    EXPECT_NEAR(122.0f, m_controller->GetFocusPoint().y, 1e-4f);

    focus->FewBones = 1;
    focus->Move({0.0f, 40.0f, 0.0f});
    m_controller->Update(0.05f);
    // With few bones the height skips both dead zone and smoothing: 40 + 100 + 10 = 150 in one
    // update.
    EXPECT_EQ(150.0f, m_controller->GetFocusPoint().y);
}

TEST_F(SViewControllerTest, SettingTheSameFocusChangesNothingAndANewOneJumps)
{
    TObjectPtr<TFocusInstance> first(new TFocusInstance("first"));
    TObjectPtr<TFocusInstance> second(new TFocusInstance("second"));
    m_controller->SetFocusNode(first.get());
    m_controller->Update(0.05f);
    m_controller->Pitch(0.0f, 0.0f, 1.0f, 0.1f);
    m_controller->SetFocusNode(first.get());
    // The queued pitch change shows whether the second call did anything, because setting a
    // different focus empties the list, as checked below.
    EXPECT_EQ(1u, m_controller->GetPitchList().GetCount());
    EXPECT_EQ(0, m_controller->IsFocusResetPending());

    second->Move({0.0f, 500.0f, 0.0f});
    m_controller->SetFocusNode(second.get());
    EXPECT_EQ(0u, m_controller->GetPitchList().GetCount());
    m_controller->Update(0.05f);
    // 500 + 100 + 10 = 610. A rise of 500 on the same focus would be smoothed; a new focus takes
    // its height at once.
    EXPECT_EQ(610.0f, m_controller->GetFocusPoint().y);
}

TEST_F(SViewControllerTest, AClosingMapDropsTheFocusAndTheAngles)
{
    TObjectPtr<TFocusNode> node(new TFocusNode("focus", {100.0f, 0.0f, 0.0f}));
    m_controller->SetFocusNode(node.get());
    m_controller->SetYawPitch(1.0f, 0.5f);
    m_controller->Update(0.1f);
    m_controller->ResetForMapClose();
    ExpectVector(SVector3::ZERO, m_controller->GetFocusPoint(), 0.0f);
    EXPECT_EQ(0.0f, m_controller->GetYaw());
    EXPECT_EQ(0.0f, m_controller->GetPitch());
    EXPECT_EQ(1, m_controller->IsDirty());
    // The node is no longer followed.
    node->Move({500.0f, 0.0f, 0.0f});
    // The node is moved by both of its position calls, so a controller that still read either one
    // would leave the zero focus point.
    node->PlaceAt({500.0f, 0.0f, 0.0f}, 0.0f);
    m_controller->Update(0.1f);
    ExpectVector(SVector3::ZERO, m_controller->GetFocusPoint(), 0.0f);
}

// Model switches.

TEST_F(SViewControllerTest, SwitchingFromFreeToFollowBlendsFromTheCameraToTheFollowPose)
{
    TObjectPtr<TFocusNode> node(new TFocusNode("focus", SVector3::ZERO));
    m_controller->SetFocusNode(node.get());
    m_controller->SetControlModel(2, 0, 0, 0.0f);
    const SVector3 start{100.0f, 50.0f, -300.0f};
    m_controller->SetPosition(start);
    m_controller->SetRotation(SViewController::Orientation(0.3f, 0.1f, 0.0f));
    m_camera->SetPosition(start);
    m_controller->SetDesiredDistance(400.0f);

    m_controller->SetControlModel(1, 0, 0, 0.5f);
    EXPECT_EQ(1, m_controller->IsPositionBlending());
    m_controller->Update(0.001f);
    // A linear blend would already be 0.2 units off in x after 0.001 of 0.5 s (100 * 0.002), far
    // more than the 0.01 allowed. The blend has to hold close to its start at first.
    ExpectVector(start, m_camera->GetPosition(1), 0.01f);
    EXPECT_NEAR(0.3f, CameraYaw(m_camera.get()), 1e-3f);
    Run(0.1f, 5);
    // The end pose is the follow pose: the focus point lifted by 30 and the distance of 400 behind
    // it.
    ExpectVector({0.0f, 30.0f, -400.0f}, m_camera->GetPosition(1), 0.05f);
    EXPECT_NEAR(0.0f, CameraYaw(m_camera.get()), 1e-3f);
}

TEST_F(SViewControllerTest, FollowToRelativeTakesThePoseFromTheCameraAndTheSameModelOnlyWrites)
{
    TObjectPtr<TFocusNode> node(new TFocusNode("focus", {10.0f, 0.0f, 0.0f}));
    m_controller->SetFocusNode(node.get());
    m_controller->SetControlModel(1, 0, 0, 0.0f);
    m_controller->Update(0.1f);
    m_controller->SetControlModel(1, 0, 0, 0.5f);
    // Asking for the model that is already active starts no blend, even though a blend time of 0.5
    // s is given.
    EXPECT_EQ(0, m_controller->IsPositionBlending());

    const SVector3 cameraPosition = m_camera->GetPosition(1);
    m_camera->SetRotation(SViewController::Orientation(0.5f, 0.2f, 0.0f));
    m_controller->SetControlModel(5, 0, 0, 0.0f);
    // The offset counts from the node's own position, not from the lifted focus point, so the lift
    // of 30 is part of it.
    ExpectVector(cameraPosition - SVector3{10.0f, 0.0f, 0.0f}, m_controller->GetRelativeOffset(),
                 1e-4f);
    EXPECT_NEAR(0.5f, m_controller->GetYaw(), 1e-5f);
    EXPECT_EQ(m_controller->GetDistance(), m_controller->GetFollowDistance());
    m_controller->Update(0.1f);
    // Taking the pose over from the camera makes the switch invisible: the first relative update
    // writes the same position and yaw back.
    ExpectVector(cameraPosition, m_camera->GetPosition(1), 1e-3f);
    EXPECT_NEAR(0.5f, CameraYaw(m_camera.get()), 1e-5f);
}

// The look-at target.

class SViewControllerLookAtTest : public SViewControllerTest
{
protected:
    void SetUp() override
    {
        SViewControllerTest::SetUp();
        m_target.reset(new TFocusNode("target", {-1000.0f, 0.0f, 0.0f}));
        m_target->PlaceAt({-1000.0f, 0.0f, 0.0f}, 10.0f);
        // The id 7 matches the one that Focus puts in the descriptor, and the host's table
        // resolves it to this node.
        m_host.Nodes[7] = m_target.get();
        // The orbit writes the camera once at the origin, looking along +z.
        m_controller->Update(0.0f);
    }

    void Focus(int32_t ms, const char* bone = "", int32_t origin = 1)
    {
        // The descriptor lives only for this call, so nothing may read its bytes afterwards.
        const std::vector<uint8_t> descriptor = Descriptor(7, origin, bone);
        m_controller->SetCameraFocus(1, descriptor.data(), SVector3::ZERO, ms);
    }

    TObjectPtr<TFocusNode> m_target;
};

TEST_F(SViewControllerLookAtTest, ATurnTowardsANodeRunsAtAConstantRateAndEndsOnIt)
{
    Focus(500);
    // The stored offset has the opposite sign to the turn: it holds +pi/2 while the camera's yaw
    // runs from 0 to -pi/2. The node is at -x and the camera looks along +z, hence the quarter
    // turn.
    EXPECT_NEAR(SViewController::PI * 0.5f, m_controller->GetYawOffset().total, 1e-5f);
    float last = 0.0f;
    for (int32_t i = 1; i <= 4; ++i)
    {
        m_controller->Update(0.1f);
        const float yaw = CameraYaw(m_camera.get());
        // Each step is 0.1 of 0.5 s, a fifth of the quarter turn or 18 degrees, so the yaw reaches
        // -72 degrees after four steps.
        EXPECT_NEAR(-SViewController::PI * 0.5f * 0.2f * static_cast<float>(i), yaw, 1e-3f);
        EXPECT_LT(yaw, last);
        last = yaw;
    }
    // The node moves on: the last step still ends looking straight at it.
    m_target->PlaceAt({-1000.0f, 0.0f, 1000.0f}, 10.0f);
    m_controller->Update(0.1f);
    ExpectVector(SVector3{-1.0f, 0.0f, 1.0f}.Normalised(), m_camera->GetDirection(1), 1e-3f);
}

TEST_F(SViewControllerLookAtTest, TheSameNodeAndBoneChangeNothingAndZeroTimeTurnsAtOnce)
{
    Focus(500);
    m_controller->Update(0.1f);
    const double elapsed = m_controller->GetYawOffset().elapsed;
    Focus(500);
    // Had the repeated call restarted the turn, the elapsed time would be back at 0. A caller may
    // therefore send the same target every frame.
    EXPECT_EQ(elapsed, m_controller->GetYawOffset().elapsed);
    EXPECT_EQ(1, m_controller->GetYawOffset().active);

    // Another bone is another target; with 0 ms the next update looks at it.
    Focus(0, "head");
    EXPECT_EQ("head", m_controller->GetBoneName());
    EXPECT_EQ(0, m_controller->GetYawOffset().active);
    m_controller->Update(0.016f);
    ExpectVector({-1.0f, 0.0f, 0.0f}, m_camera->GetDirection(1), 1e-3f);
}

TEST_F(SViewControllerLookAtTest, AVanishedNodeStopsTheTurnButStaysTheTarget)
{
    Focus(500);
    m_controller->Update(0.1f);
    const SQuaternion before = m_camera->GetRotation();
    m_host.Nodes.erase(7);
    m_controller->Update(0.1f);
    // The turn ends where it was when the node could no longer be found; the camera neither
    // completes it nor swings back.
    EXPECT_EQ(0, m_controller->GetYawOffset().active);
    EXPECT_EQ(1, m_controller->GetLookAtType());
    EXPECT_EQ(before.y, m_camera->GetRotation().y);
}

TEST_F(SViewControllerLookAtTest, ABoneNameIsTerminatedWithinItsField)
{
    // Filling everything with 'a' leaves no terminator in the name field, so the length limit
    // alone can end the name. It also makes the origin flag non-zero.
    std::vector<uint8_t> descriptor(SViewController::FOCUS_DESCRIPTOR_SIZE, 'a');
    const int32_t id = 7;
    std::memcpy(descriptor.data(), &id, 4);
    m_controller->SetCameraFocus(1, descriptor.data(), SVector3::ZERO, 0);
    EXPECT_EQ(std::string(SViewController::BONE_NAME_SIZE, 'a'), m_controller->GetBoneName());
}

TEST_F(SViewControllerLookAtTest, ASkeletalAimIsTheRaisedMovePositionOrTheBoxCentre)
{
    TObjectPtr<TFocusInstance> instance(new TFocusInstance("aim"));
    instance->Move({0.0f, 0.0f, 500.0f});
    instance->SetBox({-20.0f, 0.0f, 480.0f}, {20.0f, 200.0f, 520.0f});
    m_host.Nodes[7] = instance.get();
    struct SCase
    {
        int32_t origin;
        const char* bone;
        SVector3 aim;
    } cases[] = {
        {0, "", {0.0f, 90.0f, 500.0f}},      // move position + half the mesh box's height
        {1, "", {0.0f, 100.0f, 500.0f}},     // the world box centre
        {0, "head", {0.0f, 170.0f, 500.0f}}, // the bone
    };
    instance->Bone = "head";
    instance->BonePosition = {0.0f, 170.0f, 500.0f};
    for (const SCase& c : cases)
    {
        // The first two cases share the node and the empty bone name and differ only in the origin
        // flag. Clearing the target first makes each case start as a new one.
        m_controller->SetCameraFocus(0, nullptr, SVector3::ZERO, 0);
        Focus(0, c.bone, c.origin);
        m_controller->Update(0.016f);
        // The camera is at the origin, so the direction to the aim is simply the aim normalised.
        ExpectVector(c.aim.Normalised(), m_camera->GetDirection(1), 1e-3f);
    }
}

TEST_F(SViewControllerLookAtTest, SeekingTheTurnPlacesTheCameraPartWay)
{
    Focus(500);
    m_controller->SeekFocusInterpolation(0.25f);
    // The argument is in seconds, not a fraction: 0.25 of 0.5 s is half of the quarter turn, or
    // -pi/4. The camera is written by the call itself, with no Update.
    EXPECT_NEAR(-SViewController::PI * 0.25f, CameraYaw(m_camera.get()), 1e-3f);
}

TEST_F(SViewControllerLookAtTest, ASkeletalLookAtPositionTakesTheRootBonesGroundPoint)
{
    TObjectPtr<TFocusInstance> instance(new TFocusInstance("aim"));
    instance->Move({0.0f, 20.0f, 500.0f});
    instance->RootPosition = {30.0f, 95.0f, 480.0f};
    m_host.Nodes[7] = instance.get();
    SVector3 position = SVector3::ZERO;
    Focus(0, "", 0);
    ASSERT_EQ(1, m_controller->GetLookAtPosition(&position));
    // x and z come from the root bone and y from the move position, so the bone's own height of 95
    // is left out.
    ExpectVector({30.0f, 20.0f, 480.0f}, position, 0.0f);
    m_controller->SetCameraFocus(0, nullptr, SVector3::ZERO, 0);
    Focus(0, "", 1);
    ASSERT_EQ(1, m_controller->GetLookAtPosition(&position));
    // With the origin flag set, the root bone is ignored and the move position is returned as it
    // is.
    ExpectVector({0.0f, 20.0f, 500.0f}, position, 0.0f);
}

TEST_F(SViewControllerLookAtTest, APointTargetTurnsTheCameraAndScalesAboutIt)
{
    m_controller->SetCameraFocus(2, nullptr, {0.0f, 0.0f, -100.0f}, 0);
    m_controller->Update(0.016f);
    ExpectVector({0.0f, 0.0f, -1.0f}, m_camera->GetDirection(1), 1e-4f);
    SVector3 out = SVector3::ZERO;
    EXPECT_EQ(1, m_controller->ScaleAboutLookAt({0.0f, 0.0f, 100.0f}, &out, 2.0f));
    // The point is 200 from the target at z = -100. Twice that distance, measured from the target,
    // gives -100 + 400 = 300.
    ExpectVector({0.0f, 0.0f, 300.0f}, out, 0.0f);
    m_controller->SetCameraFocus(0, nullptr, SVector3::ZERO, 0);
    EXPECT_EQ(0, m_controller->GetLookAtPosition(&out));
}

// The relative model.

class SViewControllerRelativeTest : public SViewControllerTest
{
protected:
    void SetUp() override
    {
        SViewControllerTest::SetUp();
        m_node.reset(new TFocusNode("focus", {100.0f, 0.0f, 0.0f}));
        m_controller->SetFocusNode(m_node.get());
        m_camera->SetPosition({100.0f, 50.0f, -300.0f});
        // The switch reads the camera, so its position must be set before it. The offset becomes
        // (0, 50, -300) from the node.
        m_controller->SetControlModel(5, 0, 0, 0.0f);
    }

    TObjectPtr<TFocusNode> m_node;
};

TEST_F(SViewControllerRelativeTest, AShortMoveTurnsAtMostHalfARadianASecondAndMovesAsLong)
{
    SViewShortMove move;
    move.dstRelativeRotation = {1.0f, 0.0f, 0.0f};
    move.dstRelativeDistance = {0.0f, 50.0f, -500.0f};
    move.minLimitedTime = 0.5f;
    m_controller->ShortDistanceMove(move);
    ASSERT_EQ(1u, m_controller->GetRelativeYawList().GetCount());
    // 1 rad at half a radian a second needs 2 s, which replaces the shorter minimum of 0.5 s. The
    // offset takes the same 2 s, so turn and move end together.
    EXPECT_EQ(2.0, m_controller->GetRelativeYawList().GetEntries()[0].duration);
    ASSERT_EQ(1u, m_controller->GetRelativeOffsetList().GetCount());
    EXPECT_EQ(2.0, m_controller->GetRelativeOffsetList().GetEntries()[0].duration);
    Run(0.5f, 4);
    EXPECT_NEAR(1.0f, CameraYaw(m_camera.get()), 1e-4f);
    ExpectVector({100.0f, 50.0f, -500.0f}, m_camera->GetPosition(1), 1e-3f);
    // The node moves: the camera keeps its offset.
    m_node->Move({200.0f, 0.0f, 0.0f});
    m_controller->Update(0.1f);
    ExpectVector({200.0f, 50.0f, -500.0f}, m_camera->GetPosition(1), 1e-3f);
}

TEST_F(SViewControllerRelativeTest, ARelativeTurnOfNoTimeOrForeverAppliesAtOnce)
{
    for (float seconds : {0.0f, 1e9f})
    {
        m_controller->ChangeRelativeRot(0.4f, 0.2f, 0.0f, seconds);
        EXPECT_NEAR(0.4f, CameraYaw(m_camera.get()), 1e-5f);
        EXPECT_EQ(0u, m_controller->GetRelativeYawList().GetCount());
        // Turns the camera back to 0, so the second pass cannot meet its expected 0.4 with the yaw
        // left over from the first.
        m_controller->ChangeRelativeRot(0.0f, 0.0f, 0.0f, seconds);
    }
    m_controller->ChangeRelativeRot(0.4f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(1u, m_controller->GetRelativeYawList().GetCount());
    m_controller->ChangeRelativePos({0.0f, 0.0f, -50.0f}, 0.0f);
    // With no time given, the offset is written to the camera within the call: (100, 0, 0) + (0,
    // 0, -50).
    ExpectVector({100.0f, 0.0f, -50.0f}, m_camera->GetPosition(1), 1e-4f);
}

// Out of the ground.

TEST_F(SViewControllerTest, KeepAboveGroundRaisesInStepsOfFiveUntilNoCornerIsCovered)
{
    m_camera->SetPosition({0.0f, 50.0f, 0.0f});
    m_controller->KeepCameraAboveGround(m_camera.get());
    ExpectVector({0.0f, 50.0f, 0.0f}, m_camera->GetPosition(1), 0.0f); // no loaded map

    LoadMap();
    // The box spans y from 0 to 100 and the camera at y = 50 starts inside it. At 105 the lower
    // corners are at 99.48, still below the top; at 110 they are at 104.48 and clear, so the raise
    // stops there.
    TOctreeNodePtr bridge = AddBox({-100.0f, 0.0f, -100.0f}, {100.0f, 100.0f, 100.0f});
    m_controller->KeepCameraAboveGround(m_camera.get());
    // The lower corners sit 10 * tan(fov / 2) * aspect (5.52) below the centre.
    ExpectVector({0.0f, 110.0f, 0.0f}, m_camera->GetPosition(1), 0.0f);
}
} // namespace TViewControllerTests
