/*
 * Lets a test script what a skeletal instance answers and observe what a drawing pass does with
 * it. Queries answer from public fields that a test may change between calls; drawing calls and
 * setters the pass uses go through Add, which writes the instance's name and the call to the log.
 * With a shared log the lines of several instances stand in call order. Skins are the part with
 * ownership: references taken in SetSkin are given back by a later SetSkin or by DropSkins, which
 * the destructor also runs.
 */
#pragma once

// A skeletal instance as the outline pass sees it: a scene node (layer 2) that records the
// outline calls it receives, one text line each, in a log it may share with the instances
// attached to it. Its skins follow the instance's rule: setting one releases the material held
// and takes a reference to the new one. A test may hang drawing steps on the silhouette and the
// deferred pass.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Being both a node and an instance, one object can stand in the scene and be called through
// ISkeletalInstance. Instance methods not overridden here come from TSkeletalInstanceDefaults.
class TEdgeSkeletal : public SSceneNode, public TSkeletalInstanceDefaults
{
public:
    // One attachment group: its section material and the attached instances (borrowed).
    struct TGroup
    {
        // Kept as strings because GetAttachGroupSkin hands out pointers into them.
        std::string materialClass;
        std::string materialName;
        uint32_t section = 0;
        // No reference is taken on these, so the test has to keep the attached instances alive
        // while the group is in use.
        std::vector<TEdgeSkeletal*> attached;
    };

    // The log may be null, in which case calls are simply not recorded.
    TEdgeSkeletal(const char* name, std::vector<std::string>* log) : m_log(log)
    {
        SetName(name);
        SetRenderFlags(RENDER_VISIBLE | RENDER_DYNAMIC);
    }

    uint32_t GetRenderLayer() override { return 2; }

    // The outline calls.
    int32_t HasOutline() override { return Outline; }
    // These answers are looked up at call time, so a hook can change them in the middle of a pass.
    int32_t IsSkeletalDataLoaded() override { return Loaded; }
    int32_t IsLODRenderable() override { return Renderable; }
    int32_t IsGPUSkinned() override { return GPUSkinned; }
    void DrawOutlineSilhouette(IRenderInterface*, SViewport*) override
    {
        // The line is logged before the hook runs, so whatever the hook logs itself comes after
        // it.
        Add("DrawOutlineSilhouette");
        if (OnSilhouette)
            OnSilhouette();
    }
    void DrawCPUSkinnedPass(IRenderInterface*, SViewport*) override
    {
        // Shares OnRedraw with the GPU variant, so a test can hang the same step on the redraw
        // without caring which path is chosen; the log tells them apart.
        Add("DrawCPUSkinnedPass");
        if (OnRedraw)
            OnRedraw();
    }
    void DrawGPUSkinnedPass(IRenderInterface*, SViewport*) override
    {
        Add("DrawGPUSkinnedPass");
        if (OnRedraw)
            OnRedraw();
    }
    uint32_t GetAttachGroupCount() override { return static_cast<uint32_t>(Groups.size()); }
    int32_t GetAttachGroupSkin(uint32_t group, SAttachGroupSkin* skin) override
    {
        // An index past the end returns 0 and leaves the caller's struct as it was.
        if (group >= Groups.size())
            return 0;
        // Borrowed pointers: they stay valid until the group's strings change or the Groups vector
        // moves or drops its elements.
        skin->materialClass = Groups[group].materialClass.c_str();
        skin->materialName = Groups[group].materialName.c_str();
        skin->section = Groups[group].section;
        return 1;
    }
    uint32_t GetAttachedInstanceCount(uint32_t group) override
    {
        // An unknown group counts as empty, so a loop over its instances does nothing.
        return group < Groups.size() ? static_cast<uint32_t>(Groups[group].attached.size()) : 0;
    }
    ISkeletalInstance* GetAttachedInstance(uint32_t group, uint32_t index) override
    {
        // Both indices are checked, the group first, because the second test already reads from
        // that group.
        if (group >= Groups.size() || index >= Groups[group].attached.size())
            return nullptr;
        return Groups[group].attached[index];
    }
    int32_t IsAttachmentDrawn() override { return Drawn; }
    // std::to_string writes six decimals, so 0.5 is logged as "SetFrameTime 0.500000"; expected
    // lines have to match that.
    void SetFrameTime(float seconds) override { Add("SetFrameTime " + std::to_string(seconds)); }
    SSkinRecord GetSkin(uint32_t section) override
    {
        // Returns a copy of the record without taking a reference. A caller that wants to put the
        // material back later must hold its own, since SetSkin releases the one kept here.
        return section < Skins.size() ? Skins[section] : SSkinRecord();
    }
    void SetSkin(const SSkinRecord& skin, uint32_t section) override
    {
        // Logged before the change, with "none" for a null material: an instance named "body"
        // given an empty skin for section 2 logs "body SetSkin 2 none".
        Add("SetSkin " + std::to_string(section) + " " +
            (skin.material != nullptr ? skin.material->GetName() : "none"));
        // Grows the list up to the section: setting section 2 on an empty list makes three
        // records, of which 0 and 1 are default ones.
        if (Skins.size() <= section)
            Skins.resize(section + 1);
        // The old reference goes before the new one is taken, so a caller setting the same
        // material again must hold a reference of its own.
        if (Skins[section].material != nullptr)
            Skins[section].material->Release();
        Skins[section] = skin;
        if (skin.material != nullptr)
            skin.material->AddRef();
    }
    void PrepareAttachments(IRenderInterface*, SViewport*) override { Add("PrepareAttachments"); }
    void CopyBonePalette(ISkeletalInstance* parent) override
    {
        // Casts from the interface to this class to get at the node's name. A null parent or
        // another kind of instance gives null and is logged as "?".
        auto* node = dynamic_cast<TEdgeSkeletal*>(parent);
        Add(std::string("CopyBonePalette ") + (node != nullptr ? node->GetName() : "?"));
    }
    void DrawHWMaterialPass(IRenderInterface*, SViewport*) override
    {
        // Looks at section 0 alone and logs the material in place at the time of the call, "own"
        // if there is none. This shows whether a replaced skin was active during the draw.
        Add(std::string("DrawHWMaterialPass ") + (!Skins.empty() && Skins[0].material != nullptr
                                                      ? Skins[0].material->GetName()
                                                      : "own"));
    }
    int32_t DrawsLinkedNodes() override { return LinkedDrawn; }
    void RenderLinkedNodes(IRenderInterface*, SViewport*) override { Add("RenderLinkedNodes"); }

    // Drops the skins' references (the instance's own tear-down).
    void DropSkins()
    {
        // Records without a material are skipped, which covers the gaps left when SetSkin grows
        // the list.
        for (SSkinRecord& skin : Skins)
            if (skin.material != nullptr)
                skin.material->Release();
        // Emptying the list makes a second call do nothing. That matters because the destructor
        // calls this again after a test has done so itself.
        Skins.clear();
    }

    // The defaults describe an instance that is ready to be outlined: loaded, renderable, drawn
    // and skinned on the CPU. A test changes the one answer it is about.
    int32_t Outline = 1;
    int32_t Loaded = 1;
    int32_t Renderable = 1;
    int32_t GPUSkinned = 0;
    int32_t Drawn = 1;
    int32_t LinkedDrawn = 1;
    std::vector<TGroup> Groups;
    // A material put in here directly needs a reference taken by hand, since DropSkins releases
    // whatever it finds.
    std::vector<SSkinRecord> Skins;
    // Both hooks may stay empty; they are tested before being called, as calling an empty
    // std::function throws.
    std::function<void()> OnSilhouette;
    std::function<void()> OnRedraw;

    // The rest of the instance answers as one that cannot do it.
    void CreateTriggerEffect(const char*, const char*, const SVector3&, uint32_t, float) override {}
    // The methods from here on leave no line in the log, so a test cannot tell from it whether
    // they were called.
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
    // A scale of 1 and, further down, an identity render matrix are neutral values, so
    // calculations with them change nothing.
    float GetInstanceScale() override { return 1.0f; }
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
    // Returns 0 without touching the box or the matrix, so the caller must check the result before
    // using them.
    int32_t GetMeshBox(SBox*, SMatrix4*) override { return 0; }
    SMatrix4 GetRenderMatrix() override { return SMatrix4::IDENTITY; }
    void SetUiModelFlag(int32_t) override {}
    void SetInheritedFlag(int32_t) override {}
    void SetMirrorFlag(int32_t) override {}
    // The outputs are left unwritten and there is no return value to tell; they keep what the
    // caller put in.
    void GetHeadInfoAnchor(const char*, SBox*, float*, SVector3*) override {}
    void RenderToUI(IRenderInterface*, SViewport*, int32_t, float) override {}
    float GetHeadHeight() override { return 0; }
    int32_t GetRootOffset(SVector3*) override { return 0; }
    void UpdateAttachedTransforms() override {}

protected:
    // Protected, so an instance cannot be a local variable or be deleted through this type. The
    // skins are dropped here while the vector still exists.
    ~TEdgeSkeletal() override { DropSkins(); }

private:
    void Add(const std::string& call)
    {
        // The name is read for each call, so a renamed instance logs under its new name from then
        // on.
        if (m_log != nullptr)
            m_log->push_back(std::string(GetName()) + " " + call);
    }

    // Borrowed: the log has to outlive the last recorded call of the instances that write to it.
    std::vector<std::string>* m_log;
};
