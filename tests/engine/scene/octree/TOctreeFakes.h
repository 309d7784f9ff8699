/*
 * Gives octree tests nodes, effects, skeletal instances and a camera whose answers the test sets
 * through public fields. A scene under test calls them through the engine's interfaces; the nodes
 * write their draws into the recording render interface and their updates into a borrowed list, so
 * one sequence shows the order across many nodes. TOctreeNode does the recording and picking, and
 * the effect and skeletal variants add an interface with a few adjustable answers on top of it.
 * The camera decides visibility by comparing boxes, independently of its matrices, which stay
 * identity. Nodes are reference counted, while the scene is freed through its own Destroy.
 */
#pragma once

// The octree scene's test bench: scene nodes that report their draws and updates into the
// recording render interface's call list (or a list of their own), answer picks by their
// world box and can stand in for an effect or a skeletal instance; and a camera that sees a
// chosen box.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// A node of a chosen render layer with a box of half-size `half` around its position. Its
// draws go into the render interface's calls as "node <call> <name>"; its updates into
// Updates (a list the test hands it) as the node's name.
class TOctreeNode : public SSceneNode
{
public:
    // The layer is fixed here for the node's life, whereas the box and position can be changed
    // later. The name is what identifies the node in the recorded calls and updates, so nodes of
    // one test need different names to be told apart.
    TOctreeNode(const char* name, uint32_t layer, const SVector3& position, float half)
        : m_layer(layer)
    {
        SetName(name);
        PlaceAt(position, half);
    }

    // Moves the node and gives it a box of half-size `half` (0: an empty box).
    void PlaceAt(const SVector3& position, float half)
    {
        m_position = position;
        // The position is written directly, so the matrix and its inverse have to be marked stale
        // by hand; otherwise the node would go on using those of its former place.
        m_matrixDirty = 1;
        m_inverseDirty = 1;
        // A node at (10, 0, 0) with half 2 covers x from 8 to 12. A half of zero or less gives an
        // EMPTY box, which both LineCheck and the camera below turn down.
        SetLocalBox(half > 0.0f ? SBox{SVector3{-half, -half, -half}, SVector3{half, half, half},
                                       SBox::FINITE}
                                : SBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY});
    }
    // The box in world space directly (for boxes not centred on the position).
    void SetBox(const SVector3& minimum, const SVector3& maximum)
    {
        // With the position at the origin, local and world corners are the same, provided the node
        // has no rotation or scale.
        m_position = SVector3::ZERO;
        m_matrixDirty = 1;
        m_inverseDirty = 1;
        SetLocalBox(SBox{minimum, maximum, SBox::FINITE});
    }

    void Render(IRenderInterface* renderInterface, SViewport*) override
    {
        Record(renderInterface, "render");
    }
    void RenderPrePass(IRenderInterface* renderInterface, SViewport*) override
    {
        Record(renderInterface, "prepass");
    }
    void RenderLate(IRenderInterface* renderInterface, SViewport*) override
    {
        Record(renderInterface, "late");
    }
    uint32_t GetRenderLayer() override { return m_layer; }
    // Clearing a bit in Accepts takes the node out of picks for that kind. With Accepts at 0 the
    // answer is 0 whatever was asked for.
    uint32_t AcceptCheckFlags(uint32_t flags) override { return flags & Accepts; }
    // A hit where the segment enters the world box.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override
    {
        // Counted before the early returns, so LineChecks tells how often the node was asked, not
        // how often it was hit. A test can use it to see which nodes a pick passed over.
        ++LineChecks;
        const SBox box = GetWorldBox();
        // Empty and infinite boxes have no faces to enter, so they count as a miss.
        if (box.state != SBox::FINITE)
            return 0;
        // low and high are fractions of the segment, narrowed axis by axis to the part inside the
        // box. From x = 0 to x = 10 against a box from 4 to 6 they become 0.4 and 0.6, and the hit
        // lies at x = 4.
        float low = 0.0f;
        float high = 1.0f;
        const float s[3] = {start.x, start.y, start.z};
        const float d[3] = {end.x - start.x, end.y - start.y, end.z - start.z};
        const float mn[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
        const float mx[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
        for (int i = 0; i < 3; ++i)
        {
            // The segment does not move along this axis, so dividing would fail. It can hit only
            // if it already runs between the two faces; lying exactly on a face counts as between.
            if (d[i] == 0.0f)
            {
                if (s[i] < mn[i] || s[i] > mx[i])
                    return 0;
                continue;
            }
            float a = (mn[i] - s[i]) / d[i];
            float b = (mx[i] - s[i]) / d[i];
            // When the segment runs towards smaller coordinates it meets the maximum face first,
            // so the two fractions change places to keep a as the entry.
            if (a > b)
                std::swap(a, b);
            // Starting from 0 and 1 keeps the hit on the segment itself. A box from 12 to 14 on a
            // segment from 0 to 10 gives low 1.2 against high 1, which is a miss.
            low = std::max(low, a);
            high = std::min(high, b);
            if (low > high)
                return 0;
        }
        // The result is written on a hit alone, and just these two fields of it. A segment that
        // starts inside the box keeps low at 0, so the point is the start itself.
        result->node = this;
        result->point = SVector3{s[0] + d[0] * low, s[1] + d[1] * low, s[2] + d[2] * low};
        return 1;
    }
    void Update(float seconds) override
    {
        // Several nodes can share one list, which then shows the order they were updated in. The
        // step is kept even without a list.
        if (Updates != nullptr)
            Updates->push_back(GetName());
        LastStep = seconds;
    }
    uint32_t IsAlwaysUpdate() override
    {
        // A nonzero field forces the answer; at 0 the decision stays with the base class.
        return AlwaysUpdate != 0 ? 1 : SSceneNode::IsAlwaysUpdate();
    }

    // All bits are set, so a fresh node takes part in every kind of pick.
    uint32_t Accepts = 0xFFFFFFFFu;
    int32_t LineChecks = 0;
    uint32_t AlwaysUpdate = 0;
    // Negative until the first Update, which tells a node that was never updated from one updated
    // with a step of 0.
    float LastStep = -1.0f;
    // Borrowed: the vector has to outlive the node's last update.
    std::vector<std::string>* Updates = nullptr;

protected:
    // Protected, so a node can be neither deleted directly nor placed on the stack by a test; it
    // goes away through its reference count.
    ~TOctreeNode() override = default;

    void Record(IRenderInterface* renderInterface, const char* call)
    {
        // Another kind of render interface leaves the draw unrecorded. For a node named "tree" the
        // late pass adds "node late tree".
        if (TSceneRenderInterface* recorder = dynamic_cast<TSceneRenderInterface*>(renderInterface))
            recorder->Calls.push_back(std::string("node ") + call + " " + GetName());
    }

private:
    uint32_t m_layer;
};

// An effect node (layer 6 unless told otherwise) with its map-effect and stopping flags.
class TOctreeEffect : public TOctreeNode, public TEffectDefaults
{
public:
    TOctreeEffect(const char* name, const SVector3& position, float half, uint32_t layer = 6)
        : TOctreeNode(name, layer, position, half)
    {
    }

    // Passes on to the node's recording, so an effect's draw appears as the same "node render"
    // entry as a plain node's.
    void Render(IRenderInterface* renderInterface, SViewport* view) override
    {
        TOctreeNode::Render(renderInterface, view);
    }
    int32_t IsPlacedByMap() override { return MapEffect; }
    int32_t IsStopping() override { return Stopping; }
    // Without a name the answer is null, not an empty string. The pointer is into ResName and
    // lasts until that string is changed.
    const char* GetEffectResName() override { return ResName.empty() ? nullptr : ResName.c_str(); }

    // Handed out unchanged by IsPlacedByMap and IsStopping; a test may change them between frames.
    int32_t MapEffect = 0;
    int32_t Stopping = 0;
    std::string ResName;

    // From here on the effect interface is filled with fixed answers and empty bodies, so calling
    // a setter changes none of the later answers.
    int32_t GetEmitterCount() override { return 0; }
    IEmitter* GetEmitter(int32_t) override { return nullptr; }
    SGraphicObject* GetEmitterTexture(int32_t, uint64_t*) override { return nullptr; }
    void SetScale(int32_t, float) override {}
    void ChangeScale(float, float) override {}
    void SetEffectRes(const char*) override {}
    void SetPlayMode(int32_t) override {}
    void SetPlayCount(int32_t) override {}
    void SetUpdateMark(int32_t) override {}
    void SetOwnerId(int32_t) override {}
    void SetFollowNodeId(int32_t) override {}
    void SetAttachMode(int32_t, const SVector3&, const SQuaternion&) override {}
    void SetSize(float) override {}
    void SetStoredFloat(float) override {}
    void SetStoredIntegers(int32_t, int32_t) override {}
    void SetKind(int32_t) override {}
    void ResetLocalTransform(int32_t) override {}
    float GetFadeTime() override { return 0; }
    // Does not raise Stopping. A test that wants a stopping effect sets the field itself.
    void Stop() override {}
    void ResetEmitters() override {}
    int32_t IsFinished() override { return 0; }
    uint8_t GetStateFlags() override { return 0; }
    void SetStateFlags(uint8_t) override {}
    void SetProgress(int32_t, float) override {}
    SUiEffectFields* GetUiEffectFields() override { return nullptr; }
    void PlayAsUiEffect() override {}
    int32_t IsPlaying() override { return 0; }
    int32_t HasUpdateMark() override { return 0; }
    void SubmitEmitters(IRenderInterface*, SViewport*, int32_t, int32_t) override {}

protected:
    ~TOctreeEffect() override = default;
};

// A skeletal instance node (layer 2 unless told otherwise) with its hidden bits.
class TOctreeSkeletal : public TOctreeNode, public TSkeletalInstanceDefaults
{
public:
    TOctreeSkeletal(const char* name, const SVector3& position, float half, uint32_t layer = 2)
        : TOctreeNode(name, layer, position, half)
    {
    }

    // The three answers come from separate fields, so each can be tested without the others.
    int32_t IsHidden() override { return Hidden; }
    int32_t IsAttachmentHidden() override { return AttachmentHidden; }
    int32_t HasOutline() override { return Outline; }

    // These flags do not keep the node from recording: Render still adds its entry when called. A
    // hidden instance that is absent from the calls was therefore left out by the caller.
    int32_t Hidden = 0;
    int32_t AttachmentHidden = 0;
    int32_t Outline = 0;

    // The rest of the skeletal interface does nothing or gives a fixed answer; in particular there
    // is no mesh, no playing action and no property blend.
    void CreateTriggerEffect(const char*, const char*, const SVector3&, uint32_t, float) override {}
    void SetFlagBits(uint64_t, int32_t) override {}
    int32_t SetRotation(const SVector3&) override { return 0; }
    int32_t Rotate(const SVector3&, float) override { return 0; }
    void SetScale(float) override {}
    void ChangeScale(float, float) override {}
    void SeekAction(float) override {}
    void SetAttachedProperty(int32_t) override {}
    void SetVisibleAlpha(float) override {}
    void SetFixedHeadInfoHeight(float) override {}
    void SetShadowMode(int32_t) override {}
    void SetProperty7Value(int32_t) override {}
    SSkeletalPropertyBlend* GetPropertyBlend() override { return nullptr; }
    SGraphicObject* GetMesh() override { return nullptr; }
    void ApplyMesh() override {}
    void LoadMesh() override {}
    void SetAnimationRes(SGraphicObject*) override {}
    void SetFigureSimpleRes(const char*) override {}
    int32_t HasSequence(uint32_t, int32_t) override { return 0; }
    uint32_t GetMoveType(int32_t) override { return 0; }
    void SetMoveType(uint32_t) override {}
    float GetActionRate() override { return 0; }
    const char* GetMovingAction() override { return nullptr; }
    float GetInstanceScale() override { return 0; }
    void PlayAction(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, const SQuaternion&,
                    float, float, float) override
    {
    }
    void PlaySequence(const SPlaySequenceDesc&) override {}
    int32_t SetChannelRotation(int32_t, int32_t, float, float) override { return 0; }
    void SetActionRotation(int32_t, int32_t, float, float) override {}
    int32_t ChangeChannelRotation(int32_t, int32_t, float, float, float) override { return 0; }
    void ChangeActionRotation(int32_t, int32_t, float, float, float) override {}
    void SetActionRate(const char*, int32_t, float) override {}
    void StopChannelAction(const char*, int32_t, int32_t) override {}
    void EnableActionLoop(const char*, int32_t) override {}
    void EndActionLooping(const SNodeActionLoop&) override {}
    void SeekActionByFrame(const uint8_t*) override {}
    void SeekControlAction(const char*, int32_t, int32_t, int32_t) override {}
    void PlayFacialAction(const char*, int32_t, int32_t, float) override {}
    void StopFacialAction(const char*) override {}
    void SetDefaultFaceAction(const char*) override {}
    void WakeUpTrigger(const char*, const char*) override {}
    void SleepTrigger(const char*, const char*) override {}
    void SetCallBackTrigger(const uint8_t*) override {}
    void SetAnimEndTrigger(const uint8_t*) override {}
    void SetChannelCallBack(const uint8_t*) override {}
    void SetTriggerPropertyByName(const uint8_t*) override {}
    void SetChannelEndTrigger(const char*, uint64_t, const uint8_t*) override {}
    void AttachObject(const char*, const char*) override {}
    void DetachObject(const char*) override {}
    void AttachSceneNode(SGraphicObject*, const char*) override {}
    void AttachTo(SGraphicObject*, const char*, const char*) override {}
    void DetachSceneNode(SGraphicObject*) override {}
    void PlayAttachedEffect(const uint8_t*, int32_t) override {}
    void StopAttachedEffect(uint32_t) override {}
    // Reports failure and leaves both output pointers unwritten.
    int32_t GetMeshBox(SBox*, SMatrix4*) override { return 0; }
    // Identity wherever the node stands, so it says nothing about the node's position.
    SMatrix4 GetRenderMatrix() override { return SMatrix4::IDENTITY; }
    void SetUiModelFlag(int32_t) override {}
    void SetInheritedFlag(int32_t) override {}
    void SetMirrorFlag(int32_t) override {}
    // The outputs are left as the caller had them.
    void GetHeadInfoAnchor(const char*, SBox*, float*, SVector3*) override {}
    void RenderToUI(IRenderInterface*, SViewport*, int32_t, float) override {}
    float GetHeadHeight() override { return 0; }
    int32_t GetRootOffset(SVector3*) override { return 0; }
    void UpdateAttachedTransforms() override {}

protected:
    ~TOctreeSkeletal() override = default;
};

// A camera at `Position` that sees every box overlapping `Sees` (an infinite box: all).
class TOctreeCamera : public TCameraDefaults
{
public:
    SVector3 GetPosition(int32_t) override { return Position; }
    int32_t IsBoxVisible(const SBox& box) override
    {
        // Counts each question, empty boxes included, so a test can tell how many boxes the scene
        // had tested.
        ++BoxTests;
        // Comes before the infinite case, so an empty box stays unseen even by a camera that sees
        // everything.
        if (box.state == SBox::EMPTY)
            return 0;
        if (box.state == SBox::INFINITE || Sees.state == SBox::INFINITE)
            return 1;
        // The boxes must overlap on all three axes, and touching is enough: x from 0 to 5 is
        // visible to a camera that sees x from 5 to 9, but 0 to 4 is not.
        return box.maximum.x >= Sees.minimum.x && box.minimum.x <= Sees.maximum.x &&
                       box.maximum.y >= Sees.minimum.y && box.minimum.y <= Sees.maximum.y &&
                       box.maximum.z >= Sees.minimum.z && box.minimum.z <= Sees.maximum.z
                   ? 1
                   : 0;
    }

    void SetAspect(float) override {}
    int32_t GetProjectionType() override { return 0; }
    void SetRotation(const SQuaternion&) override {}
    // Ignored, as are the other setters; a test moves the camera by writing Position and Sees.
    void SetPosition(const SVector3&) override {}
    SVector3 GetDirection(int32_t) override { return SVector3::ZERO; }
    void UpdateMatrices() override {}
    // The three matrices are shared constants and do not follow Position. Code that culls by
    // matrix instead of asking IsBoxVisible would not notice Sees.
    const SMatrix4& GetViewProjMatrix() override { return SMatrix4::IDENTITY; }
    const SMatrix4& GetViewMatrix() override { return SMatrix4::IDENTITY; }
    const SMatrix4& GetProjMatrix() override { return SMatrix4::IDENTITY; }
    float GetFov() override { return 0; }
    void SetProjection(int32_t, float, float) override {}
    float GetNearPlane() override { return 0; }
    float GetFarPlane() override { return 0; }
    void SetClipPlanes(float, float) override {}
    SVector3 GetUp(int32_t) override { return SVector3::ZERO; }
    void CopyViewTo(ICamera*) override {}
    void Update(float) override {}
    void RenderAttachedEffect(IRenderInterface*) override {}
    SQuaternion GetRotation() override { return SQuaternion::IDENTITY; }
    SVector3 GetRight(int32_t) override { return SVector3::ZERO; }
    void AddShake(const SVector3&, const SVector3&, const SVector3&, const SVector3&, int32_t,
                  float, float) override
    {
    }
    void StopShake() override {}

    SVector3 Position = SVector3::ZERO;
    // In the infinite state the corners are not looked at. To narrow the view a test assigns a
    // finite box.
    SBox Sees{SVector3::ZERO, SVector3::ZERO, SBox::INFINITE};
    int32_t BoxTests = 0;
};

using TOctreeNodePtr = TObjectPtr<TOctreeNode>;

// A scene a test owns (Destroy frees it).
struct TOctreeSceneDeleter
{
    void operator()(SOctreeSceneManager* scene) const { scene->Destroy(); }
};
using TOctreeScenePtr = std::unique_ptr<SOctreeSceneManager, TOctreeSceneDeleter>;
