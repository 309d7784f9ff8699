/*
 * Drives scene nodes through UpdateLogic, UpdateMove and UpdateTransformBlends with fixed time
 * steps and compares the resulting positions, turns, scales and recorded calls with values worked
 * out by hand. The fixture wires a fake host to an octree scene and a fake navigation in slot 0,
 * and Add registers a node under an id so that follow links and move targets can be looked up. A
 * test sets the fields of a move or blend directly, steps the node, then reads the node and the
 * logs kept by the fakes. Logic and world coordinates use different axes, so several expected
 * values appear with y and z exchanged and one sign turned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/INavigation.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Scene-node movement: the follow step, the move types, FinishMove, the hit effect, the
// transform blends and the logic movement step through a navigation.
namespace
{
// A navigation with plain axes (logic x, y, z = world x, -z, y), its ground at `Origin` y, that
// stops every move at `Hit` while `Blocks` is set (recording the checks it was asked).
class TMoveNavigation final : public TNavigationDefaults
{
public:
    // The count stays at 1 because the navigation is a plain member of the fixture; a Release that
    // deleted it would destroy part of a living object.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    // This query and the ones down to CheckPoint answer 0 and leave their outputs untouched. Only
    // the two node checks further down give an answer that a test can steer.
    int32_t GetLogicHeight(int32_t, int32_t, SNavQuery*, SNavHit*, int32_t*, int32_t, int32_t,
                           int32_t) override
    {
        return 0;
    }
    int32_t FindPath(const SLogicVectorBase&, const SLogicVectorBase&, SLogicVectorBase*, int32_t,
                     int32_t*, int32_t, SNavQuery*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundHeights(float*, float*, float*, float, float, float, float, float, float,
                             float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundPoint(float*, float*, float*, float, float, float, float, float, float, float,
                           float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckMove(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, int32_t,
                      SNavHit*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLogicLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                           int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                      int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckPoint(const SLogicVectorBase&, SNavQuery*, SNavHit*, int32_t, int32_t) override
    {
        return 0;
    }
    // Logic z is height and logic y runs against world z, so logic (1, 2, 3) becomes world (1, 3,
    // -2). Origin is not added here; a base height reaches the nodes only through GetLogicOrigin.
    SVector3 LogicToWorld(const int32_t* l) override
    {
        return {static_cast<float>(l[0]), static_cast<float>(l[2]), -static_cast<float>(l[1])};
    }
    SVector3 LogicToWorldF(const float* l) override { return {l[0], l[2], -l[1]}; }
    // Undoes LogicToWorld for whole numbers. The casts cut toward zero, so world z = 2.7 gives
    // logic y = -2, not -3; WorldToLogicF keeps the fraction.
    void WorldToLogic(const SVector3& w, int32_t* l) override
    {
        l[0] = static_cast<int32_t>(w.x);
        l[1] = static_cast<int32_t>(-w.z);
        l[2] = static_cast<int32_t>(w.y);
    }
    void WorldToLogicF(const SVector3& w, float* l) override
    {
        l[0] = w.x;
        l[1] = -w.z;
        l[2] = w.y;
    }
    SVector3 GetLogicOrigin() override { return Origin; }
    void PrepareLoad() override {}
    // Differs from CheckNodeMoveGround only in the word it records. That word is how a test sees
    // which of the two a move type asked: type 2 leads to "float", type 1 to "ground".
    int32_t CheckNodeMove(const float* from, const float* to, float* point, SVector3* normal,
                          int32_t* ground) override
    {
        return Answer("float", from, to, point, normal, ground);
    }
    int32_t CheckNodeMoveGround(const float* from, const float* to, float* point, SVector3* normal,
                                int32_t* ground) override
    {
        return Answer("ground", from, to, point, normal, ground);
    }

    SVector3 Origin = SVector3::ZERO;
    int32_t Blocks = 0;
    // Given in logic axes, since Answer hands it out without converting it. Normal, by contrast,
    // is a world vector, as the collision test shows.
    SVector3 Hit = SVector3::ZERO;
    SVector3 Normal = SVector3::ZERO;
    int32_t Vertical = 0;
    // Checks and Targets grow together, one entry per question, so the same index in both belongs
    // to the same check.
    std::vector<std::string> Checks;
    std::vector<SVector3> Targets;

private:
    int32_t Answer(const char* kind, const float*, const float* to, float* point, SVector3* normal,
                   int32_t* ground)
    {
        // Recording comes before the test of Blocks, so a free move is logged as well. An empty
        // list therefore means that the navigation was not asked at all.
        Checks.emplace_back(kind);
        Targets.push_back({to[0], to[1], to[2]});
        // On a free move the caller's point, normal and ground flag stay as they were; it has to
        // go by the return value before reading them.
        if (Blocks == 0)
            return 0;
        point[0] = Hit.x;
        point[1] = Hit.y;
        point[2] = Hit.z;
        *normal = Normal;
        *ground = Vertical;
        return 1;
    }
};

// An effect stand-in that records what the moves ask of it.
class TMoveEffect final : public TOctreeEffect
{
public:
    // Placed at the origin with radius 0, so distances and positions in the effect tests can be
    // read straight off the move's target.
    TMoveEffect() : TOctreeEffect("effect", SVector3::ZERO, 0.0f) {}

    void Stop() override { Calls.emplace_back("stop"); }
    void Replay() override { Calls.emplace_back("replay"); }
    // std::to_string prints a float with six decimals, which is why the tests compare with text
    // such as "notify 0 1.000000". The returned KeyWaits lets a test choose whether the move goes
    // into its arrived state.
    int32_t NotifyKeyTimes(int32_t kind, float seconds) override
    {
        Calls.push_back("notify " + std::to_string(kind) + " " + std::to_string(seconds));
        return KeyWaits;
    }
    void SetStopping(uint32_t stopping) override { Stopping = static_cast<int32_t>(stopping); }
    int32_t IsSnapToGround() override { return Snap; }
    float GetAttachParam() override { return AttachParam; }
    int32_t IsEffectLoaded() override { return 1; }

    std::vector<std::string> Calls;
    int32_t KeyWaits = 0;
    int32_t Snap = 0;
    // The length the stretch test divides by. It starts non-zero so that an effect whose test does
    // not care about stretching has an ordinary length.
    float AttachParam = 1000.0f;

private:
    // The private destructor rules out a local instance or a plain delete in a test. The effect
    // has to be made with new and given up through Release, which TearDown does.
    ~TMoveEffect() override = default;
};

// A skeletal stand-in with loaded data, a move type and one motion key.
class TMoveSkeletal final : public TOctreeSkeletal
{
public:
    TMoveSkeletal() : TOctreeSkeletal("walker", SVector3::ZERO, 0.0f) {}

    // Reports the data as loaded at once. The position request test depends on it, because only a
    // loaded character keeps the speed it was given.
    int32_t IsSkeletalDataLoaded() override { return 1; }
    uint32_t GetMoveType(int32_t) override { return MoveType; }
    // With HasKey at 0 the key is left untouched and 0 is returned, so the walker has no bounce
    // and no end condition unless a test fills in Key and sets HasKey.
    int32_t GetCurrentMotionKey(SSkeletalMotionKey* key) override
    {
        if (HasKey == 0)
            return 0;
        *key = Key;
        return 1;
    }
    // Only records the index and leaves Key as it is, so the same key would be found again on a
    // later step.
    void GoToMotionKey(int32_t index) override { KeysVisited.push_back(index); }

    uint32_t MoveType = 0;
    int32_t HasKey = 0;
    SSkeletalMotionKey Key;
    std::vector<int32_t> KeysVisited;

private:
    ~TMoveSkeletal() override = default;
};

// A camera whose right axis is +x.
class TMoveCamera final : public TOctreeCamera
{
public:
    // Ignores its argument and any camera rotation, which turns the sideways follow steps into a
    // plain shift along x.
    SVector3 GetRight(int32_t) override { return {1.0f, 0.0f, 0.0f}; }
};

// A camera action that places the node at x = 1000 t and turns it by its fraction.
class TMoveCameraAction final : public TCameraActionDefaults
{
public:
    void Play(const SCameraActionPose&, const SCameraActionPose&, SVector3*, SQuaternion*) override
    {
    }
    void Reset() override {}
    // Used when a node starts the action with a duration of 0; the camera action test relies on
    // these 2 seconds.
    float GetDuration() override { return 2.0f; }
    int32_t FindKeyPoint(const char*) override { return -1; }
    float GetKeyPointFraction(int32_t) override { return 0.0f; }
    void FollowCurve(const SVector3&, const SVector3&, const SVector3&,
                     SCameraFollowRecord*) override
    {
    }
    void BuildCurves() override {}
    void SeekTo(float, float) override {}
    void AddNode(SGraphicObject*) override {}
    void RemoveNode(SGraphicObject*) override {}
    // Writes the fraction into the position so that it can be read back: t = 0.5 puts the node at
    // x = 500. The cast result is used unchecked, so the object must be a scene node.
    void ApplyToNode(SGraphicObject* node, float t) override
    {
        Applied.push_back(t);
        dynamic_cast<SSceneNode*>(node)->SetPosition(SVector3{1000.0f * t, 0.0f, 0.0f}, 0);
    }
    // A half turn about y (y = 1, w = 0), far enough from the identity that a single look at the y
    // component tells whether the curve's rotation reached the node.
    SQuaternion GetCurveRotation(float) override { return {0.0f, 1.0f, 0.0f, 0.0f}; }
    void StopMoveNode(SGraphicObject*) override { ++Stopped; }

    std::vector<float> Applied;
    int32_t Stopped = 0;
};

template <class T> TObjectPtr<T> Own(T* node)
{
    return TObjectPtr<T>(node);
}

// Holds one reference to each node passed to Add and gives it back in TearDown. The host keeps raw
// pointers to the scene, the navigation and the nodes, so it owns none of them.
class SSceneNodeMoveTest : public ::testing::Test
{
protected:
    // Scene and navigation must share a slot number. A walker asks the navigation only while its
    // own scene is the one registered in that slot, as the ground move test shows by clearing
    // SlotScenes[0].
    void SetUp() override
    {
        m_host.SlotScenes[0] = m_scene.get();
        m_host.SlotNavigations[0] = &m_navigation;
    }

    // A node the host knows under `id` (and placed in the scene when `place` is set).
    template <class T> T* Add(T* node, int32_t id, int32_t place = 1)
    {
        // The id is written to the node and used as the key in the host's map. Both are needed:
        // links name their target by id, and the host turns that id back into a pointer.
        node->SetNodeId(static_cast<uint32_t>(id));
        m_host.Nodes[id] = node;
        if (place != 0)
            m_scene->AddSceneNode(node);
        // Unplaced nodes are listed too, since their reference also has to be released; TearDown
        // then calls RemoveSceneNode for them as well.
        m_owned.push_back(node);
        return node;
    }

    void TearDown() override
    {
        // The map is emptied first because a dying follower looks up the node it follows through
        // the host, and that node may already have been released by the loop below. All nodes then
        // leave the scene before the first one is released.
        m_host.Nodes.clear();
        for (SGraphicObject* node : m_owned)
            m_scene->RemoveSceneNode(node);
        for (SGraphicObject* node : m_owned)
            node->Release();
    }

    // Declared before the host, which may point at it, so that it outlives the host.
    TMoveCamera m_camera;
    TSceneHost m_host;
    TMoveNavigation m_navigation;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<SGraphicObject*> m_owned;
};

// Follow links.

TEST_F(SSceneNodeMoveTest, AFollowWhoseTargetVanishedFreezesTheNode)
{
    // No node is registered under id 77, so the link cannot be resolved. The linear move set up
    // below would pass half its time in this step, yet neither the position nor its elapsed time
    // may change.
    TOctreeNode* node = Add(new TOctreeNode("n", 3, {5.0f, 6.0f, 7.0f}, 1.0f), 1);
    node->SetFollowedId(77);
    SAutoMoveBlend* move = node->GetAutoMoveBlend();
    move->mode = 2;
    // Makes the move use the fixed point in target. With the flag left set, targetNodeId would be
    // looked up instead.
    move->hasTargetNode = 0;
    move->target = {100.0f, 0.0f, 0.0f};
    move->time = 1.0f;
    move->active = 1;
    node->UpdateLogic(0.5f);
    TExpectNear({5.0f, 6.0f, 7.0f}, node->GetPosition(), "frozen");
    EXPECT_EQ(0.0f, move->elapsed);
}

TEST_F(SSceneNodeMoveTest, TheFollowModesPlaceTheNodeOnTheFollowedBox)
{
    // A quarter turn about y for the followed node and one about x for the follower. Different
    // axes make it visible whether one or both of them reached the result.
    const SQuaternion turned{0.0f, 0.70710678f, 0.0f, 0.70710678f};
    const SQuaternion own{0.70710678f, 0.0f, 0.0f, 0.70710678f};
    const struct
    {
        uint32_t mode;
        int32_t cameraSteps;
        int32_t heightSteps;
        SVector3 expected;
    } cases[] = {
        {0, 0, 0, {101.0f, 12.0f, 3.0f}},   // box top + offset y
        {1, 0, 0, {101.0f, 2.0f, 3.0f}},    // centre + offset
        {3, 0, 0, {101.0f, 12.0f, 3.0f}},   // box top, then as 1
        {1, 2, 0, {201.0f, 2.0f, 3.0f}},    // + right x 100
        {1, 0, -1, {101.0f, -48.0f, 3.0f}}, // - 50
    };
    // Centre x = 100 and radius 10 put the box top at y = 10, so an offset y of 2 gives 12 on the
    // top and 2 from the centre. The offset is not turned with the followed node: x stays 101 and
    // z stays 3. Camera and height steps count 50 units each: two to the right add 100, one down
    // gives 2 - 50 = -48.
    TOctreeNode* followed = Add(new TOctreeNode("f", 3, {100.0f, 0.0f, 0.0f}, 10.0f), 9);
    followed->SetOrientation(turned);
    m_host.Camera = &m_camera;
    int32_t id = 100;
    for (const auto& c : cases)
    {
        // A fresh node per case, with ids from 101 on, keeps one case's follow state out of the
        // next and stays clear of the followed node's id 9.
        TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), ++id);
        node->SetFollowedId(9);
        node->SetFollow(c.mode, {1.0f, 2.0f, 3.0f}, own, c.cameraSteps, c.heightSteps);
        node->UpdateLogic(0.1f);
        TExpectNear(c.expected, node->GetPosition(), "follow");
        // Modes 0 and 1 take over the followed node's turn alone, giving x = 0 and y = 0.707. Mode
        // 3 multiplies the node's own turn onto it, giving 0.5 for both.
        const SQuaternion expected = c.mode == 3 ? turned * own : turned;
        EXPECT_NEAR(expected.x, node->GetOrientation().x, 1e-5f) << c.mode;
        EXPECT_NEAR(expected.y, node->GetOrientation().y, 1e-5f) << c.mode;
        // The logic position follows the world position (plain axes).
        EXPECT_EQ(-3.0f, node->GetLogicPositionValue().y) << c.mode;
    }
}

TEST_F(SSceneNodeMoveTest, ASnappedEffectFollowsOnTheNavigationGround)
{
    m_navigation.Origin = {0.0f, 40.0f, 0.0f};
    Add(new TOctreeNode("f", 3, {0.0f, 300.0f, 0.0f}, 10.0f), 9);
    TMoveEffect* effect = Add(new TMoveEffect(), 2);
    effect->Snap = 1;
    effect->SetFollowedId(9);
    effect->UpdateLogic(0.1f);
    // The base height of 40 plus a lift of 5. The followed node stands at 300, which would show up
    // here if the snap were not applied.
    EXPECT_EQ(45.0f, effect->GetPosition().y);
}

// Move type 1.

TEST_F(SSceneNodeMoveTest, TypeOneBySpeedStepsArrivesAndStopsTheEffect)
{
    TMoveEffect* effect = Add(new TMoveEffect(), 2);
    SAutoMoveBlend* move = effect->GetAutoMoveBlend();
    move->mode = 1;
    move->hasTargetNode = 0;
    move->target = {300.0f, 0.0f, 0.0f};
    // The time is left unset, so the speed decides: 1 x 100 units over one second covers 100 of
    // the 300 units.
    move->speed = 1.0f; // x 100 units per second
    move->active = 1;
    effect->UpdateLogic(1.0f);
    TExpectNear({100.0f, 0.0f, 0.0f}, effect->GetPosition(), "one step");
    // +z turned onto +x.
    TExpectNear({1.0f, 0.0f, 0.0f}, effect->GetOrientation().Rotate({0.0f, 0.0f, 1.0f}), "face");
    EXPECT_TRUE(effect->Calls.empty());

    // A negative speed means arrival in the next step however short it is: 200 units are left and
    // only 0.01 s passes. Arrival also stops the effect and clears active.
    move->speed = -1.0f;
    effect->UpdateLogic(0.01f);
    TExpectNear({300.0f, 0.0f, 0.0f}, effect->GetPosition(), "negative speed");
    EXPECT_EQ("stop", effect->Calls.at(0));
    EXPECT_EQ(0u, move->active);
}

TEST_F(SSceneNodeMoveTest, TypeOneAtSpeedZeroArrivesOnlyWhereItStands)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, {10.0f, 0.0f, 0.0f}, 1.0f), 1);
    SAutoMoveBlend* move = node->GetAutoMoveBlend();
    move->mode = 1;
    move->hasTargetNode = 0;
    move->target = {50.0f, 0.0f, 0.0f};
    // Neither a speed nor a time is given. Such a move does not jump to its target; it stays
    // active until the target coincides with the node's position, which the second half brings
    // about.
    move->active = 1;
    node->UpdateLogic(1.0f);
    TExpectNear({10.0f, 0.0f, 0.0f}, node->GetPosition(), "still");
    EXPECT_EQ(1u, move->active);
    move->target = {10.0f, 0.0f, 0.0f};
    node->UpdateLogic(1.0f);
    EXPECT_EQ(0u, move->active);
}

TEST_F(SSceneNodeMoveTest, KeepHeightHoldsTheStartHeight)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, {0.0f, 5.0f, 0.0f}, 1.0f), 1);
    SAutoMoveBlend* move = node->GetAutoMoveBlend();
    move->mode = 1;
    move->hasTargetNode = 0;
    move->target = {100.0f, 80.0f, 0.0f};
    // Supplies the height that is kept. Without keepHeight the half-way point would lie at y =
    // 42.5, half of the 75 units between 5 and 80.
    move->startPoint = {0.0f, 5.0f, 0.0f};
    move->keepHeight = 1;
    move->time = 1.0f;
    move->active = 1;
    node->UpdateLogic(0.5f);
    TExpectNear({50.0f, 5.0f, 0.0f}, node->GetPosition(), "half way");
}

TEST_F(SSceneNodeMoveTest, AContinuedMoveGoesOnAtItsMeanVelocityForTheExtraTime)
{
    TMoveEffect* effect = Add(new TMoveEffect(), 2);
    SAutoMoveBlend* move = effect->GetAutoMoveBlend();
    move->mode = 1;
    move->hasTargetNode = 0;
    move->target = {100.0f, 0.0f, 0.0f};
    move->time = 1.0f;
    move->continueAfterArrival = 1;
    // The mean velocity is 100 units over 1 s, so half a second more carries the effect from x =
    // 100 to x = 150.
    move->extraTime = 0.5f;
    move->active = 1;
    effect->UpdateLogic(0.5f);
    EXPECT_NEAR(50.0f, effect->GetPosition().x, 1e-3f);
    effect->UpdateLogic(0.5f);
    EXPECT_NEAR(100.0f, effect->GetPosition().x, 1e-3f);
    // Reaching the target with time still to run replays the effect and reports the elapsed
    // second. The "stop" comes only when the extra time is used up.
    EXPECT_EQ(std::vector<std::string>({"replay", "notify 0 1.000000"}), effect->Calls);
    effect->UpdateLogic(0.25f);
    EXPECT_NEAR(125.0f, effect->GetPosition().x, 1e-3f);
    EXPECT_EQ(1u, move->active);
    // The last step is cut at the end of the extra time.
    effect->UpdateLogic(1.0f);
    EXPECT_NEAR(150.0f, effect->GetPosition().x, 1e-3f);
    EXPECT_EQ(0u, move->active);
    EXPECT_EQ("stop", effect->Calls.back());
}

// Types 2, 3 and 5.

TEST_F(SSceneNodeMoveTest, AnArcStandsHalfItsFactorHighAtHalfTimeAndEndsOnTheTarget)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), 1);
    SAutoMoveBlend* move = node->GetAutoMoveBlend();
    move->mode = 3;
    move->hasTargetNode = 0;
    move->target = {200.0f, 0.0f, 0.0f};
    move->time = 2.0f;
    // The height is added on top of the straight way: half the factor, 50, at half time and
    // nothing at the end, where the node must lie exactly on the target.
    move->arc = 100.0f;
    move->active = 1;
    node->UpdateLogic(1.0f);
    TExpectNear({100.0f, 50.0f, 0.0f}, node->GetPosition(), "top of the arc");
    node->UpdateLogic(1.0f);
    TExpectNear({200.0f, 0.0f, 0.0f}, node->GetPosition(), "end");
    EXPECT_EQ(0u, move->active);
}

TEST_F(SSceneNodeMoveTest, ALinearMoveToANodeAimsAtTheAnchorOfItsBox)
{
    // The box reaches from y = -10 to y = 10. Anchor 0 lies 50 above its top (60), anchor 1 at its
    // centre (0) and anchor 2 at its bottom (-10).
    Add(new TOctreeNode("t", 3, {100.0f, 0.0f, 0.0f}, 10.0f), 9);
    const struct
    {
        uint32_t anchor;
        float y;
    } cases[] = {{0, 60.0f}, {1, 0.0f}, {2, -10.0f}};
    int32_t id = 20;
    for (const auto& c : cases)
    {
        TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), ++id);
        SAutoMoveBlend* move = node->GetAutoMoveBlend();
        move->mode = 2;
        // hasTargetNode keeps its default here, because this move aims at a node; the tests with a
        // fixed point have to clear it.
        move->targetNodeId = 9;
        move->targetPointCode = c.anchor;
        move->time = 1.0f;
        move->active = 1;
        // Twice the move's time in one step: the overshoot must be cut, so that the node lands on
        // the anchor and not beyond it.
        node->UpdateLogic(2.0f);
        TExpectNear({100.0f, c.y, 0.0f}, node->GetPosition(), "anchor");
        EXPECT_EQ(0u, move->active);
    }
}

TEST_F(SSceneNodeMoveTest, ASplineStartsOnItsSecondPointAndEndsOnItsThird)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), 1);
    SAutoMoveBlend* move = node->GetAutoMoveBlend();
    move->mode = 5;
    // The outer two points only shape the curve. The node travels from control1 to control2, so x
    // = -100 and x = 200 are never reached.
    move->control0 = {-100.0f, 0.0f, 0.0f};
    move->control1 = {0.0f, 0.0f, 0.0f};
    move->control2 = {100.0f, 0.0f, 0.0f};
    move->control3 = {200.0f, 0.0f, 0.0f};
    move->time = 1.0f;
    move->active = 1;
    node->UpdateLogic(0.5f);
    // Evenly spaced points: the middle of the way.
    TExpectNear({50.0f, 0.0f, 0.0f}, node->GetPosition(), "half");
    node->UpdateLogic(0.5f);
    // The two halves bring the elapsed time exactly to the move's time. This small step carries it
    // past, so the check below does not hang on whether the move ends on reaching the time or on
    // exceeding it.
    node->UpdateLogic(0.01f);
    TExpectNear({100.0f, 0.0f, 0.0f}, node->GetPosition(), "end");
    EXPECT_EQ(0u, move->active);
}

// Stretching.

TEST_F(SSceneNodeMoveTest, AStretchScalesByTheAttachLengthAndAZeroLengthKeepsScaleOne)
{
    // The expected scales fit half the distance of 2000 divided by the attach length: 1000 / 1000
    // = 1 and 1000 / 500 = 2. Zero and negative lengths cannot be divided by in a useful way and
    // leave the scale at 1.
    const struct
    {
        float attachParam;
        float scale;
    } cases[] = {{1000.0f, 1.0f}, {500.0f, 2.0f}, {0.0f, 1.0f}, {-5.0f, 1.0f}};
    int32_t id = 20;
    for (const auto& c : cases)
    {
        TMoveEffect* effect = Add(new TMoveEffect(), ++id);
        effect->AttachParam = c.attachParam;
        SAutoMoveBlend* move = effect->GetAutoMoveBlend();
        move->mode = 9;
        move->target = {0.0f, 0.0f, 2000.0f};
        move->active = 1;
        effect->UpdateLogic(0.1f);
        EXPECT_FLOAT_EQ(c.scale, effect->GetScale().z) << c.attachParam;
        // A division by zero would not stop at the scale; it would spread into the world box as an
        // infinite or undefined bound.
        EXPECT_TRUE(std::isfinite(effect->GetWorldBox().maximum.z));
    }
}

// FinishMove.

TEST_F(SSceneNodeMoveTest, TheEffectsKeyTimesDecideArrivedAndAVanishedTargetEndsIt)
{
    Add(new TOctreeNode("t", 3, {100.0f, 0.0f, 0.0f}, 10.0f), 9);
    TMoveEffect* effect = Add(new TMoveEffect(), 2);
    // A non-zero answer from NotifyKeyTimes makes the move wait: active is cleared but arrived is
    // set, and the move is looked at again in later steps.
    effect->KeyWaits = 1;
    SAutoMoveBlend* move = effect->GetAutoMoveBlend();
    move->mode = 1;
    move->targetNodeId = 9;
    move->speed = -1.0f;
    move->active = 1;
    effect->UpdateLogic(0.5f);
    EXPECT_EQ(1u, move->arrived);
    EXPECT_EQ(0u, move->active);
    EXPECT_EQ("notify 0 0.500000", effect->Calls.back());
    // Only the host forgets the target; the node itself lives until TearDown. The next step fails
    // to resolve id 9, reports kind 1 with 0 seconds and clears arrived.
    m_host.Nodes.erase(9);
    effect->UpdateLogic(0.5f);
    EXPECT_EQ("notify 1 0.000000", effect->Calls.back());
    EXPECT_EQ(0u, move->arrived);
}

// The hit effect.

TEST_F(SSceneNodeMoveTest, AHitEffectNeedsANameAndAPlacedNode)
{
    uint8_t record[92] = {};
    TOctreeNode* loose = Add(new TOctreeNode("n", 3, SVector3::ZERO, 100.0f), 1, 0);
    // The name is read from byte 24 on. The record starts zeroed, so the three copied letters are
    // already terminated.
    std::memcpy(record + 24, "hit", 3);
    loose->PlayCallBackEffect(record);
    TOctreeNode* placed = Add(new TOctreeNode("p", 3, SVector3::ZERO, 100.0f), 2);
    uint8_t unnamed[92] = {};
    placed->PlayCallBackEffect(unnamed);
    // The one counted node is the placed one itself. The first call had a name but no scene, the
    // second a scene but no name, so neither added an effect.
    EXPECT_EQ(1u, m_scene->GetNodeCount());
}

TEST_F(SSceneNodeMoveTest, AnAttackerFacingTheBoxPutsTheEffectBeforeTheEntry)
{
    // The box spans y 0 to 170 around x = 0; the attacker stands at x = -500 facing +x.
    TOctreeNode* target = Add(new TOctreeNode("t", 3, SVector3::ZERO, 0.0f), 1);
    target->SetBox({-50.0f, 0.0f, -50.0f}, {50.0f, 170.0f, 50.0f});
    TOctreeNode* attacker = Add(new TOctreeNode("a", 3, {-500.0f, 0.0f, 0.0f}, 1.0f), 2);
    attacker->SetOrientation({0.0f, 0.70710678f, 0.0f, 0.70710678f});
    uint8_t record[92] = {};
    const int32_t values[6] = {1, -500, 0, 0, 100, 2}; // id, logic source, height, attacker
    // Six 32-bit values fill bytes 0 to 23, right up to where the name begins.
    std::memcpy(record, values, sizeof(values));
    std::memcpy(record + 24, "hit", 3);
    const size_t before = m_scene->GetNodeCount();
    target->PlayCallBackEffect(record);
    ASSERT_EQ(before + 1, m_scene->GetNodeCount());
    // The call does not hand back the effect it made, so the ids are tried in turn. The search is
    // bounded, and a miss leaves the pointer null for the assertion to report.
    SEffect* effect = nullptr;
    // Object ids are process-wide: earlier tests push them well past a few thousand.
    for (uint32_t id = 0; id < (1u << 20) && effect == nullptr; ++id)
        effect = dynamic_cast<SEffect*>(m_scene->FindSceneNode(id));
    ASSERT_NE(nullptr, effect);
    // A line from the attacker along +x enters the box at x = -50, and 30 units back from there is
    // x = -80.
    TExpectNear({-80.0f, 50.0f, 0.0f}, effect->GetPosition(), "30 before the entry");
    EXPECT_FLOAT_EQ(1.0f, effect->GetScale().y);
    EXPECT_EQ(1u, effect->Stopping);
}

// SetMoveDesc and the logic movement step.

SNodeMoveTypeDesc MoveDesc(int32_t x, int32_t y, int32_t z)
{
    // The empty braces zero the whole description, so a test sends a position and nothing else.
    SNodeMoveTypeDesc desc{};
    desc.Position.nX = x;
    desc.Position.nY = y;
    desc.Position.nZ = z;
    return desc;
}

TEST_F(SSceneNodeMoveTest, APositionCommandIsShownOverATenthOfASecond)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), 1);
    node->SetMoveDesc(MoveDesc(0, 0, 0));
    node->UpdateMove(0.05f);
    TExpectNear(SVector3::ZERO, node->GetPosition(), "same position");

    node->SetMoveDesc(MoveDesc(100, 0, 0));
    // The logic position jumps to the command at once and only the shown position lags behind.
    // After 0.05 s of the 0.1 s it is half way at 50, and later steps must not carry it past 100.
    EXPECT_EQ(100.0f, node->GetLogicPositionValue().x);
    node->UpdateMove(0.0f);
    EXPECT_NEAR(0.0f, node->GetPosition().x, 1e-3f);
    node->UpdateMove(0.05f);
    EXPECT_NEAR(50.0f, node->GetPosition().x, 1e-2f);
    node->UpdateMove(0.05f);
    EXPECT_NEAR(100.0f, node->GetPosition().x, 1e-2f);
    node->UpdateMove(0.05f);
    EXPECT_EQ(100.0f, node->GetPosition().x);
}

TEST_F(SSceneNodeMoveTest, OwnMovesEnterInLogicAxesAndAddUpWithoutANavigationMode)
{
    TMoveSkeletal* walker = Add(new TMoveSkeletal(), 1);
    // The factor scales time for the kinematics: 0.5 s x 2 gives k = 1. Velocity 1 along x and
    // acceleration 2 along z then yield (1 x 1, 0, 2 x 1 / 2) = (1, 0, 1).
    walker->SetKinematicsTimeK(2.0f);
    walker->SetKinematics({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    walker->AddMovement({0.0f, 30.0f, 40.0f}, 0.5f); // world: up 30, +z 40
    walker->UpdateMove(0.5f);
    // k = 1: kinematics (1, 0, 1) in logic axes; the world part (0, -40, 30).
    TExpectNear({1.0f, -40.0f, 31.0f}, walker->GetLogicPositionValue(), "logic");
    TExpectNear({1.0f, 31.0f, 40.0f}, walker->GetPosition(), "world");
    EXPECT_TRUE(m_navigation.Checks.empty());
    // The added movement was given 0.5 s and the step lasted as long, so it is used up and must
    // leave the list.
    EXPECT_TRUE(walker->GetClientMoveBlends().empty());
}

TEST_F(SSceneNodeMoveTest, ANavigationHitReachesTheCollisionCallbackOnlyUnthreaded)
{
    TMoveSkeletal* walker = Add(new TMoveSkeletal(), 7);
    walker->MoveType = 2;
    m_navigation.Blocks = 1;
    m_navigation.Hit = {5.0f, 0.0f, 0.0f};
    m_navigation.Normal = {0.5f, 0.25f, -1.0f};
    // The step wants to reach x = 10 but the navigation stops it at 5, and the logic position
    // takes the hit point instead of the sum.
    walker->SetKinematics({10.0f, 0.0f, 0.0f}, SVector3::ZERO);
    walker->UpdateMove(1.0f);
    EXPECT_EQ(std::vector<std::string>{"float"}, m_navigation.Checks);
    EXPECT_EQ(5.0f, walker->GetLogicPositionValue().x);
    ASSERT_EQ(1u, m_host.Collisions.size());
    // The node id followed by the normal in logic axes, times 100: world (0.5, 0.25, -1) turns
    // into (0.5, 1, 0.25) and so 50, 100, 25.
    EXPECT_EQ((std::vector<int32_t>{7, 50, 100, 25}), m_host.Collisions[0]);

    // The navigation still blocks this step; only the callback is held back while the host reports
    // threaded work, so the count stays at 1.
    m_host.Threaded = 1;
    walker->UpdateMove(1.0f);
    EXPECT_EQ(1u, m_host.Collisions.size());
}

TEST_F(SSceneNodeMoveTest, AGroundMoveKeepsItsHeightAndNeverUsesAnotherMapsNavigation)
{
    TMoveSkeletal* walker = Add(new TMoveSkeletal(), 7);
    walker->MoveType = 1;
    walker->SetKinematics({10.0f, 0.0f, 9.0f}, SVector3::ZERO);
    m_navigation.Origin = {0.0f, 25.0f, 0.0f};
    walker->UpdateMove(1.0f);
    ASSERT_EQ(std::vector<std::string>{"ground"}, m_navigation.Checks);
    // The kinematics ask for a rise of 9, but a ground move drops it before the navigation sees
    // the target. The shown height comes from the navigation's origin instead.
    EXPECT_EQ(0.0f, m_navigation.Targets[0].z);
    // Free: the plain sum without the height; shown on the base height.
    TExpectNear({10.0f, 0.0f, 0.0f}, walker->GetLogicPositionValue(), "logic");
    EXPECT_EQ(25.0f, walker->GetPosition().y);

    // The node's scene is another slot's: this navigation is not asked.
    m_host.SlotScenes[0] = nullptr;
    walker->UpdateMove(1.0f);
    EXPECT_EQ(1u, m_navigation.Checks.size());
    // The walker is not held up by the missing slot. It adds its step without any check, going
    // from 10 to 20.
    EXPECT_EQ(20.0f, walker->GetLogicPositionValue().x);
}

TEST_F(SSceneNodeMoveTest, ATerrainHitFarFromTheBaseHeightIsIgnored)
{
    m_navigation.Origin = {0.0f, 0.0f, 0.0f};
    TOctreeNode* terrain = Add(new TOctreeNode("terrain", 1, SVector3::ZERO, 0.0f), 3);
    terrain->SetBox({-500.0f, -500.0f, -500.0f}, {500.0f, 60.0f, 500.0f});
    TMoveSkeletal* walker = Add(new TMoveSkeletal(), 7);
    walker->MoveType = 1;
    walker->SetKinematics({1.0f, 0.0f, 0.0f}, SVector3::ZERO);
    walker->UpdateMove(1.0f);
    // A terrain top 60 above the base height of 0 is accepted as ground. At 90 it is ignored and
    // the walker falls back to the base, so the limit lies between the two.
    EXPECT_EQ(60.0f, walker->GetPosition().y);
    terrain->SetBox({-500.0f, -500.0f, -500.0f}, {500.0f, 90.0f, 500.0f});
    terrain->NotifyMoved();
    walker->UpdateMove(1.0f);
    EXPECT_EQ(0.0f, walker->GetPosition().y);
}

TEST_F(SSceneNodeMoveTest, AVerticalHitBouncesTheMotionAndRestMovesToTheNextKey)
{
    TMoveSkeletal* walker = Add(new TMoveSkeletal(), 7);
    walker->MoveType = 2;
    walker->HasKey = 1;
    walker->Key.verticalResponse = SSkeletalMotionKey::RESPONSE_BOUNCE;
    walker->Key.verticalBounce = 0.5f;
    walker->Key.endCondition = SSkeletalMotionKey::END_AT_REST;
    // The first step reverses the fall and halves it: -10 x -0.5 = 5. The walker still moves, so
    // the at-rest condition must not fire yet.
    walker->SetMotion({0.0f, -10.0f, 0.0f}, SVector3::ZERO, 1);
    m_navigation.Blocks = 1;
    m_navigation.Vertical = 1;
    walker->UpdateMove(0.1f);
    EXPECT_FLOAT_EQ(5.0f, walker->GetMotionVelocity().y);
    EXPECT_TRUE(walker->KeysVisited.empty());
    walker->SetMotion({0.0f, 0.0f, 0.0f}, SVector3::ZERO, 1);
    // A step this tiny is still a movement to be processed, yet small enough to count as rest.
    // Blocks is cleared as well, so the key change comes from resting and not from another hit.
    walker->SetKinematics({0.0f, 0.0f, 1e-6f}, SVector3::ZERO);
    m_navigation.Blocks = 0;
    walker->UpdateMove(0.1f);
    EXPECT_EQ(std::vector<int32_t>{-1}, walker->KeysVisited);
}

// The transform blends.

TEST_F(SSceneNodeMoveTest, ACameraActionHoldsTheOtherBlendsUntilItEnds)
{
    // This local dies before TearDown releases the node, so the node has to let go of it within
    // the test; the check for a null GetCameraAction covers that.
    TMoveCameraAction action;
    TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), 1);
    node->SetCameraAction(&action);
    node->StartCameraActionMove(0.0f); // the action's own 2 s
    node->StartTimedBlend({0.0f, 0.0f, 500.0f}, 3.0f, 1.0f);
    node->UpdateTransformBlends(1.0f);
    TExpectNear({500.0f, 0.0f, 0.0f}, node->GetPosition(), "half the action");
    EXPECT_EQ(1u, node->IsTimedBlendActive());
    // 2.5 s have passed for an action of 2 s. The fraction is held at 1, the node is taken off the
    // action once and the controller returns to 0.
    node->UpdateTransformBlends(1.5f);
    EXPECT_EQ(1, action.Stopped);
    EXPECT_EQ(1.0f, action.Applied.back());
    EXPECT_EQ(nullptr, node->GetCameraAction());
    EXPECT_EQ(0u, node->GetBlendController());
    EXPECT_EQ(1.0f, node->GetOrientation().y);
    node->UpdateTransformBlends(0.5f);
    // Half of the timed blend's second, half way from scale 1 to 3. Had the blend run beside the
    // action, it would long have ended at 3.
    EXPECT_FLOAT_EQ(2.0f, node->GetScale().x);
}

TEST_F(SSceneNodeMoveTest, ARotationBlendTakesTheShortArc)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), 1);
    // The argument 1 asks for a blend to be made if there is none. The later call with 0 only
    // looks, so it can return null once the blend has ended.
    SClientRotBlend* blend = node->GetClientRotBlend(1);
    const float s = std::sqrt(0.5f);
    blend->start = SQuaternion::IDENTITY;
    // A quarter turn about y given with a negative w: the same rotation.
    blend->target = {0.0f, -s, 0.0f, -s};
    blend->duration = 1.0f;
    node->UpdateTransformBlends(0.5f);
    const SQuaternion q = node->GetOrientation();
    const float eighth = std::sin(3.14159265f / 8.0f);
    // The dot product with an eighth turn, the middle of the short way. Its absolute value is
    // taken because a quaternion and its negative are the same rotation. Without the sign
    // correction the blend would go three quarters round the other way.
    EXPECT_NEAR(1.0f, std::fabs(q.w * std::cos(3.14159265f / 8.0f) + q.y * eighth), 1e-4f);
    node->UpdateTransformBlends(0.75f);
    EXPECT_EQ(nullptr, node->GetClientRotBlend(0));
    EXPECT_NEAR(s, std::fabs(node->GetOrientation().y), 1e-4f);
}

TEST_F(SSceneNodeMoveTest, ATimedBlendOfNoTimeLandsAtOnceAndEndsWithTheFirstPositiveStep)
{
    TOctreeNode* node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), 1);
    node->SetEndNotify(0x11, 0x22);
    node->StartTimedBlend({10.0f, 20.0f, 30.0f}, 2.0f, 0.0f);
    // A step of no time already shows the target position and scale, but does not end the blend.
    // The client hears of it once, with the first step longer than zero.
    node->UpdateTransformBlends(0.0f);
    TExpectNear({10.0f, 20.0f, 30.0f}, node->GetPosition(), "on target");
    TExpectNear({2.0f, 2.0f, 2.0f}, node->GetScale(), "target scale");
    EXPECT_TRUE(m_host.Notifies.empty());
    node->UpdateTransformBlends(0.1f);
    EXPECT_EQ(1u, m_host.Notifies.size());
    EXPECT_EQ(0u, node->IsTimedBlendActive());
}
} // namespace

TEST_F(SSceneNodeMoveTest, ALoadedCharacterWalksAPositionRequestAtItsGivenSpeed)
{
    // The advance accelerates the blend; only a loaded character not driven by the input
    // keeps the speed it was given.
    const struct
    {
        int32_t skeletal;
        int32_t inputSpeed;
        float speedAfter;
    } cases[] = {{1, 0, 10.0f}, {1, 1, 20.0f}, {0, 0, 20.0f}};
    int32_t id = 20;
    for (const auto& c : cases)
    {
        SSceneNode* node = nullptr;
        if (c.skeletal != 0)
            node = Add(new TMoveSkeletal(), id++);
        else
            node = Add(new TOctreeNode("n", 3, SVector3::ZERO, 1.0f), id++);
        if (c.inputSpeed != 0)
            node->SetEventFlags(ISceneNode::EVENT_USE_INPUT_SPEED);
        SClientLogicMoveBlend* request = node->GetClientLogicMoveBlend();
        request->velocity = {10.0f, 0.0f, 0.0f};
        request->duration = 1.0f;
        std::strcpy(request->actionName, "walk");
        // A step of zero time turns the request into a position blend without moving it, which
        // leaves room to set the acceleration before any time passes.
        node->UpdateTransformBlends(0.0f);
        ASSERT_NE(nullptr, node->GetPositionBlend());
        node->GetPositionBlend()->acceleration = {100.0f, 0.0f, 0.0f};
        node->UpdateTransformBlends(0.1f);
        // 10 x 0.1 + 100 x 0.1 x 0.1 / 2 = 1.5 in each case. The cases differ only in the speed
        // kept afterwards: 10 + 100 x 0.1 = 20, or the given 10.
        EXPECT_NEAR(1.5f, node->GetLogicPositionValue().x, 1e-4f) << c.skeletal << c.inputSpeed;
        EXPECT_EQ(c.speedAfter, node->GetPositionBlend()->speed.x) << c.skeletal << c.inputSpeed;
        node->UpdateTransformBlends(2.0f);
        EXPECT_EQ(nullptr, node->GetPositionBlend());
        // The end is velocity times duration, 10 x 1. The acceleration set by the test must not
        // shift where the request finishes.
        EXPECT_NEAR(10.0f, node->GetLogicPositionValue().x, 1e-4f) << "the whole request";
    }
}

TEST_F(SSceneNodeMoveTest, TypeSixFliesToThePointUnderAScreenPositionAndShrinks)
{
    SSceneCreators creators;
    // The viewport gets its camera through these creators, so they must be set before it is built.
    // They are shared state and are put back to null at the end, after the inner scope has
    // destroyed the viewport.
    creators.CreateCamera = &SCamera::Create;
    SSetSceneCreators(&creators);
    {
        SViewport view(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        ICamera* camera = view.GetCamera();
        ASSERT_NE(nullptr, camera);
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->SetClipPlanes(1.0f, 10000.0f);
        camera->UpdateMatrices();
        m_host.View = &view;
        m_host.Camera = camera;

        TOctreeNode* node = Add(new TOctreeNode("flyer", 3, SVector3::ZERO, 1.0f), 30);
        node->SetEndNotify(0x31, 0x32);
        SAutoMoveBlend* move = node->GetAutoMoveBlend();
        move->mode = 6;
        move->hasTargetNode = 0;
        move->target = {400.0f, 300.0f, 0.0f}; // the centre of the screen
        move->time = 1.0f;
        move->startPoint = SVector3::ZERO;
        // The scale at the end of the flight: from 1 to 0, which makes it 0.5 at half time.
        move->control2 = {0.0f, 0.0f, 0.0f}; // shrinks to nothing on arrival
        move->active = 1;

        // The centre's ray runs along +z; the target lies 1000 along it. With the end tangents
        // at rest the curve stands halfway at half time.
        node->UpdateLogic(0.5f);
        TExpectNear({0.0f, 0.0f, 500.0f}, node->GetPosition(), "half time");
        EXPECT_NEAR(0.5f, node->GetScale().x, 1e-4f);
        EXPECT_TRUE(m_host.Notifies.empty());

        // 1.1 s in total overshoots the move's second. The node stays at z = 1000 and the client
        // is told once; the further step below must not tell it again.
        node->UpdateLogic(0.6f);
        TExpectNear({0.0f, 0.0f, 1000.0f}, node->GetPosition(), "arrived");
        EXPECT_NEAR(0.0f, node->GetScale().x, 1e-4f);
        EXPECT_EQ(1u, m_host.Notifies.size()) << "once, on arrival";

        node->UpdateLogic(0.5f);
        EXPECT_EQ(1u, m_host.Notifies.size());

        // Without a view the target is unknown and the node stays where it is.
        m_host.View = nullptr;
        // Rewinding elapsed and setting active starts the same move anew, so that only the absent
        // view can be what holds the node in place.
        move->elapsed = 0.0f;
        move->active = 1;
        node->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 0);
        node->UpdateLogic(0.5f);
        TExpectNear({1.0f, 2.0f, 3.0f}, node->GetPosition(), "no view");
        // Both host pointers must be cleared before the scope closes, since the view and the
        // camera it gave out do not outlive it.
        m_host.Camera = nullptr;
    }
    SSetSceneCreators(nullptr);
}
