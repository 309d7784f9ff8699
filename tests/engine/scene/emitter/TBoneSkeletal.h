/*
 * Supplies bones to code that attaches things to a skeleton or reads its pose. A test fills it
 * through AddBone and the public fields, hands it over as the instance, and afterwards reads Calls
 * to see which bones were asked for and with what offset and scale. Named lookups are answered
 * from Bones, while the pose by index comes from BoneMatrices and ModelToWorld. The two sets are
 * independent, so a test that needs both must fill both and keep them in agreement itself.
 */
#pragma once

// A skeletal instance that only knows bones: a mesh stand-in, named bones with world positions,
// and a record of the bone transforms asked for. Everything else answers as an instance that
// cannot do it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

class TBoneSkeletal final : public TSkeletalInstanceDefaults
{
public:
    struct Bone
    {
        // Set by AddBone from the order of adding, because the map sorts by name and its own order
        // says nothing about indices.
        int32_t index = 0;
        SMatrix4 transform = SMatrix4::IDENTITY; ///< the world transform before the offset
    };
    // One request to GetBoneTransform, with its arguments copied so that they outlive the
    // caller's.
    struct Call
    {
        std::string name;
        SVector3 offset;
        SVector3 scale;
    };

    /// A bone at `position`, its rotation turning x to y (a quarter turn about z) when `turned`.
    void AddBone(const std::string& name, const SVector3& position, bool turned = false)
    {
        Bone bone;
        // Taken before the bone is stored, so distinct names get 0, 1, 2 in the order they are
        // added.
        bone.index = static_cast<int32_t>(Bones.size());
        // The first three rows are the images of the axes: x goes to (0, 1, 0) and y to (-1, 0,
        // 0), while z stays.
        if (turned)
            bone.transform = SMatrix4{{0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       1.0f, 0.0f, 0, 0, 0, 1}};
        // Elements 12 to 14 hold the translation. They are written after the rotation because the
        // assignment above replaces the whole matrix.
        bone.transform.m[12] = position.x;
        bone.transform.m[13] = position.y;
        bone.transform.m[14] = position.z;
        Bones[name] = bone;
    }

    // Borrowed: the test keeps the mesh alive for as long as GetMesh may hand it out.
    SGraphicObject* Mesh = nullptr;
    std::map<std::string, Bone> Bones;
    // Any value from 0 up replaces the true number, so a test can report 0 bones while named
    // lookups still succeed.
    int32_t BoneCount = -1; ///< -1: the number of bones added
    // In the order of asking, including requests for bones that do not exist.
    std::vector<Call> Calls;

    int32_t FindBoneIndex(const char* name) override
    {
        // A null name is looked up as an empty one, since a std::string must not be built from
        // null. An unknown name gives -1.
        const auto it = Bones.find(name != nullptr ? name : "");
        return it != Bones.end() ? it->second.index : -1;
    }
    int32_t GetBoneCount() override
    {
        return BoneCount >= 0 ? BoneCount : static_cast<int32_t>(Bones.size());
    }
    int32_t GetBoneTransform(const char* name, SMatrix4* transform, const SVector3& offset,
                             const SVector3& scale) override
    {
        // Recorded before the lookup, so a miss is logged as well. The name must not be null here.
        // The scale is only recorded and does not change the matrix returned.
        Calls.push_back(Call{name, offset, scale});
        const auto it = Bones.find(name);
        // For an unknown bone the caller's matrix is left untouched, and the 0 is the only sign of
        // it.
        if (it == Bones.end())
            return 0;
        *transform = it->second.transform;
        // The offset is given in the bone's axes.
        const float* m = transform->m;
        // For a turned bone at (10, 0, 0) an offset of (2, 0, 0) gives (10, 2, 0), and for an
        // unturned one (12, 0, 0). Only elements 12 to 14 change while the rotation is read
        // through m, so the three lines do not disturb each other.
        transform->m[12] += offset.x * m[0] + offset.y * m[4] + offset.z * m[8];
        transform->m[13] += offset.x * m[1] + offset.y * m[5] + offset.z * m[9];
        transform->m[14] += offset.x * m[2] + offset.y * m[6] + offset.z * m[10];
        return 1;
    }

    // Filled directly by the test. AddBone does not touch it, and BoneCount has no effect on its
    // reported size.
    std::vector<SMatrix4> BoneMatrices; ///< the model-space pose, by bone index
    SMatrix4 ModelToWorld = SMatrix4::IDENTITY;
    const SMatrix4* GetBoneMatrices(int32_t* count) override
    {
        *count = static_cast<int32_t>(BoneMatrices.size());
        // The pointer leads into the vector and is valid only until the test resizes it. An empty
        // pose gives null with a count of 0.
        return BoneMatrices.empty() ? nullptr : BoneMatrices.data();
    }
    SMatrix4 GetModelToWorld() override { return ModelToWorld; }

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
    SGraphicObject* GetMesh() override { return Mesh; }
    void ApplyMesh() override {}
    void LoadMesh() override {}
    void SetAnimationRes(SGraphicObject*) override {}
    void SetFigureSimpleRes(const char*) override {}
    int32_t HasSequence(uint32_t, int32_t) override { return 0; }
    uint32_t GetMoveType(int32_t) override { return 0; }
    void SetMoveType(uint32_t) override {}
    float GetActionRate() override { return 0; }
    const char* GetMovingAction() override { return nullptr; }
    // Answers 0 and not 1, so code that multiplies by this scale collapses to nothing with this
    // instance.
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
    // Returns 0 without writing to the box or the matrix, so a caller must check the result before
    // using either.
    int32_t GetMeshBox(SBox*, SMatrix4*) override { return 0; }
    SMatrix4 GetRenderMatrix() override { return SMatrix4::IDENTITY; }
    void SetUiModelFlag(int32_t) override {}
    void SetInheritedFlag(int32_t) override {}
    void SetMirrorFlag(int32_t) override {}
    // Has no result to check and writes none of its outputs, so they keep whatever the caller put
    // there.
    void GetHeadInfoAnchor(const char*, SBox*, float*, SVector3*) override {}
    void RenderToUI(IRenderInterface*, SViewport*, int32_t, float) override {}
    float GetHeadHeight() override { return 0; }
    int32_t GetRootOffset(SVector3*) override { return 0; }
    void UpdateAttachedTransforms() override {}
};
