/*
 * Gives test fakes fixed answers for interface calls their test does not care about. None of the
 * classes has a field, so a setter here never changes what a later getter returns; a fake that
 * needs such a pair to agree overrides both. A few methods are not constants but are worked out
 * from other methods of the same object, such as the world translation, the batch comparison, the
 * few-bones test and the current map. Through these, one override in a fake can change several
 * answers. Methods with output pointers either fill them with zeros or return 0 and leave them
 * untouched.
 */
#pragma once

// What the scene's interfaces leave to their implementations, answered the way a test fake
// wants when its test does not look: nothing done, null, zero or "none". A fake derives from
// the defaults of its interface and answers what its test reads.
#include <cstdint>

#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IMaterial.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/IShadowProject.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IViewController.h"

class TCameraDefaults : public ICamera
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    SVector3 GetViewMotion() override { return SVector3::ZERO; }
    // Answers 1, unlike the usual zero, so a test of the path without an attached effect has to
    // override it.
    int32_t HasAttachedEffect() override { return 1; }
    void PlayMusic(const char* /*name*/, int32_t /*mode*/, float /*fadeIn*/,
                   float /*fadeOut*/) override
    {
    }
    void StopMusic(int32_t /*mode*/) override {}
    // Stays null even after PlayMusic(), which keeps no name, so callers must check before reading
    // it as text.
    const char* GetMusicName() override { return nullptr; }
};

class TCameraActionDefaults : public ICameraAction
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    // Ready from the start: code that calls Prepare() only while this is 0 never reaches
    // BuildCurves(). A fake that wants to see the curves built on demand must override this one
    // too.
    int32_t IsPrepared() override { return 1; }
    // There is no check for earlier preparation, so two calls run BuildCurves() twice.
    // IsPrepared() is not consulted.
    void Prepare() override { BuildCurves(); }
    void ApplyToNode(SGraphicObject* /*node*/, float /*t*/) override {}
    SQuaternion GetCurveRotation(float /*t*/) override { return SQuaternion::IDENTITY; }
    // Stopping a node is the same as removing it here: the node is passed on unchecked, null
    // included, so the fake's RemoveNode() sees both kinds of request.
    void StopMoveNode(SGraphicObject* node) override { RemoveNode(node); }
};

class TEffectDefaults : public IEffect
{
public:
    int32_t IsPlacedByMap() override { return 0; }
    // Remains 0 after SetStopping(), whose argument is dropped. A test that follows an effect
    // through its stop needs both overridden.
    int32_t IsStopping() override { return 0; }
    void Replay() override {}
    int32_t NotifyKeyTimes(int32_t /*kind*/, float /*seconds*/) override { return 0; }
    void SetStopping(uint32_t /*stopping*/) override {}
    int32_t IsSnapToGround() override { return 0; }
    // One of the few defaults that is neither 0 nor 1. A test whose result depends on this value
    // should set its own.
    float GetAttachParam() override { return 1000.0f; }
    // A valid pointer for any target, not null, so it can be read as text without a check, unlike
    // the camera's GetMusicName().
    const char* GetAttachBone(int32_t /*target*/) override { return ""; }
    uint32_t GetAttachKind(int32_t /*target*/) override { return 0; }
    // Not loaded and, by HasDied(), not dead either. Neither answer changes with time or calls, so
    // a loop that waits for one of them would not end with the defaults.
    int32_t IsEffectLoaded() override { return 0; }
    int32_t HasDied() override { return 0; }
    void RenderInUiLayer(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    void SetUiRotation(const SQuaternion& /*rotation*/) override {}
    void SetFollowUiNode(int32_t /*nodeId*/) override {}
};

class TEmitterDefaults : public IEmitter
{
public:
    void SetScreenSpaceCentre(float /*x*/, float /*y*/) override {}
};

class TMapDefaults : public IMap
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    void SetActiveCameraAction(ICameraAction* /*action*/) override {}
    int32_t IsEdgePassDeferred() override { return 0; }
    SStaticMeshBatchList* GetStaticMeshBatchList() override { return nullptr; }
    // Writes through all three pointers without a check, so each must be valid. The caller's
    // variables are overwritten with zero, whatever they held before.
    void GetDepthOfFieldDistances(float* nearDistance, float* focusDistance,
                                  float* farDistance) override
    {
        *nearDistance = 0.0f;
        *focusDistance = 0.0f;
        *farDistance = 0.0f;
    }
    void BatchStaticMeshInstance(SGraphicObject* /*instance*/) override {}
    SGraphicObject* FindMapNodeByName(const char* /*name*/) override { return nullptr; }
    void Unload() override {}
    // Agrees with GetFluid(), which is null for any index: a loop up to this count never asks for
    // one. A fake that raises the count must supply the objects as well.
    uint32_t GetFluidCount() override { return 0; }
    SGraphicObject* GetFluid(uint32_t /*index*/) override { return nullptr; }
};

class TMaterialDefaults : public IMaterial
{
public:
    SGraphicObject* GetTexture() override { return nullptr; }
    SGraphicObject* GetTexture2() override { return nullptr; }
    uint32_t GetBatchKey() override { return 0; }
    // Compares through the virtual getters, so a fake that overrides only GetBatchKey() already
    // changes the answer. Two different materials left at the defaults give null, null and 0 on
    // both sides and share a batch; with keys 7 and 0 they do not.
    int32_t CanShareBatch(IMaterial* other) override
    {
        // A material matches itself without any getter being called, so this holds even if a
        // fake's getters answer differently from call to call.
        if (other == this)
            return 1;
        // The null test has to come first: it stops the chain before other is dereferenced, and a
        // null material yields 0.
        return (other != nullptr && GetTexture() == other->GetTexture() &&
                GetTexture2() == other->GetTexture2() && GetBatchKey() == other->GetBatchKey())
                   ? 1
                   : 0;
    }
};

// Navigation that is loaded but reports 0 from every check. The checks leave their output
// arguments unwritten, so a caller may read a hit, point, normal or ground value only after a
// non-zero result or after setting it beforehand.
class TNavigationDefaults : public INavigation
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    int32_t CheckMoveF(const float* /*from*/, const float* /*to*/, float* /*hit*/) override
    {
        return 0;
    }
    int32_t CheckNodeMove(const float* /*from*/, const float* /*to*/, float* /*point*/,
                          SVector3* /*normal*/, int32_t* /*ground*/) override
    {
        return 0;
    }
    int32_t CheckNodeMoveGround(const float* /*from*/, const float* /*to*/, float* /*point*/,
                                SVector3* /*normal*/, int32_t* /*ground*/) override
    {
        return 0;
    }
    int32_t IsNavigationLoaded() override { return 1; }
    // Both corners are zero, but the last member is SBox::EMPTY, which keeps this apart from a box
    // that merely has no size at the origin.
    SBox GetNavigationBox() override { return SBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY}; }
    int32_t CheckVertical(const SVector3& /*start*/, const SVector3& /*end*/, int32_t /*checkType*/,
                          int32_t /*mask*/, int32_t /*value*/, SVector3* /*hit*/) override
    {
        return 0;
    }
};

class TSceneNodeDefaults : public ISceneNode
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    // Follows GetWorldPosition(), so a fake states its place once and both calls agree.
    SVector3 GetWorldTranslation() override { return GetWorldPosition(); }
};

class TShadowProjectDefaults : public IShadowProject
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    SBox GetCasterBox() override { return SBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY}; }
    int32_t TestCaster(SGraphicObject* /*caster*/, const SBox& /*worldBox*/) override { return 0; }
    void AddCaster(SGraphicObject* /*caster*/) override {}
    // Does not count what AddCaster() was given; it stays 0 after any number of calls. A test that
    // checks which casters were added records them in its own override.
    uint32_t GetCasterCount() override { return 0; }
    void AddTerrainReceiver(IShadowReceiver* /*tile*/) override {}
    // Returns 0 without writing the matrix, so the caller's rows keep their earlier contents.
    int32_t GetProjectorMatrix(SMatrix4* /*rows*/) override { return 0; }
    SGraphicObject* GetProjectorTexture() override { return nullptr; }
    void SetDrawViewport(SViewport* /*view*/) override {}
};

// The defaults describe an instance whose model has not arrived: the state is MODEL_LOADING, no
// skeletal data is loaded, there are no bones, and bone and socket lookups fail. These answers are
// separate constants, so a fake that poses as loaded must override each one its test reads, or
// they will contradict each other.
class TSkeletalInstanceDefaults : public ISkeletalInstance
{
public:
    void RaiseChannelNotifyCount(const char* /*sequence*/) override {}
    int32_t IsHidden() override { return 0; }
    int32_t IsAttachmentHidden() override { return 0; }
    int32_t PassesShadowCasterTests() override { return 0; }
    void RenderShadowMap(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                         const SMatrix4& /*projection*/) override
    {
    }
    int32_t HasOutline() override { return 0; }
    int32_t IsLODRenderable() override { return 0; }
    int32_t GetModelState() override { return MODEL_LOADING; }
    int32_t IsGPUSkinned() override { return 0; }
    void DrawOutlineSilhouette(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override
    {
    }
    void DrawCPUSkinnedPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    void DrawGPUSkinnedPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    // With no groups, the skin and attached instance queries below are not reached by a loop over
    // this count. Called directly, GetAttachGroupSkin() returns 0 and leaves the record unwritten.
    uint32_t GetAttachGroupCount() override { return 0; }
    int32_t GetAttachGroupSkin(uint32_t /*group*/, SAttachGroupSkin* /*skin*/) override
    {
        return 0;
    }
    uint32_t GetAttachedInstanceCount(uint32_t /*group*/) override { return 0; }
    ISkeletalInstance* GetAttachedInstance(uint32_t /*group*/, uint32_t /*index*/) override
    {
        return nullptr;
    }
    int32_t IsAttachmentDrawn() override { return 0; }
    void SetFrameTime(float /*seconds*/) override {}
    // A fresh default record on each call, not the one last passed to SetSkin().
    SSkinRecord GetSkin(uint32_t /*section*/) override { return SSkinRecord(); }
    void SetSkin(const SSkinRecord& /*skin*/, uint32_t /*section*/) override {}
    void PrepareAttachments(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    void CopyBonePalette(ISkeletalInstance* /*parent*/) override {}
    void DrawHWMaterialPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    // Answers 1 although RenderLinkedNodes() does nothing, so a caller that tests this first still
    // makes that call and a fake can observe it by overriding only the latter.
    int32_t DrawsLinkedNodes() override { return 1; }
    void RenderLinkedNodes(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    int32_t IsSkeletalDataLoaded() override { return 0; }
    // A result of 0 comes with the position unwritten. The other bone and socket lookups keep the
    // same rule for their outputs.
    int32_t GetBonePosition(const char* /*name*/, SVector3* /*position*/) override { return 0; }
    int32_t GetBonePositionByIndex(int32_t /*index*/, SVector3* /*position*/) override { return 0; }
    int32_t GetBoneRotationByIndex(int32_t /*index*/, SQuaternion* /*rotation*/) override
    {
        return 0;
    }
    int32_t GetSocketTransform(uint32_t /*kind*/, const char* /*name*/, SVector3* /*position*/,
                               SQuaternion* /*rotation*/) override
    {
        return 0;
    }
    // Uses -1 for a missing bone because 0 could be taken for the first index.
    int32_t FindBoneIndex(const char* /*name*/) override { return -1; }
    int32_t GetBoneCount() override { return 0; }
    int32_t GetBoneTransform(const char* /*name*/, SMatrix4* /*transform*/,
                             const SVector3& /*offset*/, const SVector3& /*scale*/) override
    {
        return 0;
    }
    SVector3 GetRootMotion(float /*seconds*/) override { return SVector3::ZERO; }
    SVector3 GetModelOffset() override { return SVector3::ZERO; }
    int32_t IsRidingKeepUp() override { return 0; }
    int32_t ControlsOwnPosition() override { return 0; }
    int32_t GetCurrentMotionKey(SSkeletalMotionKey* /*key*/) override { return 0; }
    void GoToMotionKey(int32_t /*index*/) override {}
    void SetCollisionStateRecord(const uint8_t* /*record*/) override {}
    uint32_t GetAttachFlags() override { return 0; }
    void SetAttachFlags(uint32_t /*flags*/) override {}
    void SetCoveredRecursive(int32_t /*covered*/) override {}
    void SetCoverColorRecursive(uint32_t /*argb*/) override {}
    void SetCoverMode(uint32_t /*on*/) override {}
    void SetCorrosionMaterial(uint32_t /*on*/, const SCorrosionRecord& /*record*/,
                              SGraphicObject* /*material*/) override
    {
    }
    void DrawMaterialPass(IRenderInterface* /*renderInterface*/,
                          SGraphicObject* /*material*/) override
    {
    }
    // The count is written before null is returned, so a loop over the matrices runs zero times
    // and never touches the pointer. The count pointer itself must be valid.
    const SMatrix4* GetBoneMatrices(int32_t* count) override
    {
        *count = 0;
        return nullptr;
    }
    SMatrix4 GetModelToWorld() override { return SMatrix4::IDENTITY; }
    float GetStandHeight() override { return 90.0f; }
    // Derived from two other virtuals: loaded with 7 bones gives 1, with 8 gives 0. While no data
    // is loaded the answer is 0 and GetBoneCount() is not called. A fake that overrides only the
    // loaded state gets 1, since the default count of 0 is below 8.
    int32_t HasFewBones() override { return IsSkeletalDataLoaded() != 0 && GetBoneCount() < 8; }
    uint32_t GetActiveSequenceValueB() override { return 0; }
    uint32_t GetCurrentSequenceValueB() override { return 0; }
    int32_t IsLODSequencePlaying() override { return 1; }
    void SetAttachedVisibleAlpha(float /*alpha*/) override {}
    void StopAttachedEffects() override {}
};

class TViewControllerDefaults : public IViewController
{
public:
    void SetSceneHost(const SSceneHost* /*host*/) override {}
    void KeepCameraAboveGround(ICamera* /*camera*/) override {}
};

// The host's calls a scene test fake need not answer: as a host without the part would.
class TSceneHostDefaults : public ISceneHost
{
public:
    // Scene time stands still: the total, wrapped and post-switch times and the frame counter are
    // constant, so the difference between two reads is zero. Tests of anything that advances with
    // time must override the clock they use.
    float GetSceneTotalTime() override { return 0.0f; }
    float GetSceneWrappedTime() override { return 0.0f; }
    uint32_t GetSceneFrameCounter() override { return 0; }
    float GetScenePostSwitchTime() override { return 0.0f; }
    void ApplySceneMotionBlur(float /*strength*/) override {}
    void StopSceneMotionBlur() override {}
    // Gives -1, not a usable index, in step with GetSceneProjector(), which is null for any
    // argument. Handing the -1 back to the activate or free call has no effect.
    int32_t AllocSceneProjector() override { return -1; }
    void ActivateSceneProjector(int32_t /*index*/) override {}
    void FreeSceneProjector(int32_t /*index*/) override {}
    SProject* GetSceneProjector(int32_t /*index*/) override { return nullptr; }
    void SetSceneFuzzyExtra(float /*value*/) override {}
    IShadowProject* GetSceneShadowProject() override { return nullptr; }
    IMeshEdgePass* GetSceneEdgePass() override { return nullptr; }
    uint32_t GetSceneDeviceCap(uint32_t /*index*/) override { return 0; }
    void SetSceneGlobalColor(uint32_t /*argb*/, int32_t /*restore*/) override {}
    IAdapter* GetSceneAdapter() override { return nullptr; }
    // Both pointers must be valid. The size is 0 by 0, so code that divides by it needs a guard or
    // an override.
    void GetSceneOffscreenSize(uint32_t* width, uint32_t* height) override
    {
        *width = 0;
        *height = 0;
    }
    int32_t IsSceneMapLayerForced() override { return 0; }
    int32_t IsSceneAlternateSequence() override { return 0; }
    int32_t IsSceneSkyLess() override { return 0; }
    int32_t IsSceneMirroredPass() override { return 0; }
    int32_t IsSceneHolderFlagOn() override { return 0; }
    int32_t IsSceneFogEnabled() override { return 0; }
    int32_t IsSceneDownloadOnDemand() override { return 0; }
    int32_t IsSceneDeferredDrawing() override { return 0; }
    // A null pointer, not a pointer to zero, so it must be checked before it is dereferenced.
    int32_t* GetSceneTerrainWarmUp() override { return nullptr; }
    int32_t IsSceneWaterEnabled() override { return 0; }
    int32_t IsSceneOutlineSuppressed() override { return 0; }
    // One, not zero, so that multiplying by this scale leaves a light value unchanged.
    float GetSceneDynamicLightScale() override { return 1.0f; }
    // The current map is whatever GetLoadedSceneMap() returns, so a fake supplies it once. The
    // slot lookup does not follow it and stays null for every index.
    SGraphicObject* GetCurrentSceneMap() override { return GetLoadedSceneMap(); }
    IOctreeSceneManager* GetCurrentSceneManager() override { return nullptr; }
    SGraphicObject* GetSlotSceneMap(uint32_t /*index*/) override { return nullptr; }
    void ReportSceneMapLoaded(SGraphicObject* /*map*/) override {}
    void BindSceneMapCurves() override {}
    void ApplySceneMapGlobalLight(uint32_t /*mode*/, uint32_t /*colour*/,
                                  const SVector3& /*vector*/) override
    {
    }
    ICameraAction* GetSceneMapCurve(const char* /*mapName*/, const char* /*curveName*/) override
    {
        return nullptr;
    }
    ITolvek* GetSceneCasualDrawList() override { return nullptr; }
    ITolvek* GetSceneStaticMeshTree() override { return nullptr; }
    // Like the other Post calls below, this drops its record and keeps no queue. A test that
    // expects an event overrides the matching call and copies what it needs.
    void PostAnimEvent(const SAnimEndRecord& /*record*/, const char* /*name*/,
                       int32_t /*early*/) override
    {
    }
    void PostNotifyEvent(const STriggerNotifyRecord& /*record*/, const char* /*name*/) override {}
    void PostTriggeredEvent(const STriggerPassRecord& /*record*/, const char* /*name*/) override {}
    void PostEffectEndEvent(const SEffectEndRecord& /*record*/, const char* /*name*/) override {}
    void PostDamageNotifyEvent(const SDamageNotifyRecord& /*record*/, const char* /*name*/) override
    {
    }
    void PostTriggerText(const STriggerTextRecord& /*record*/, const char* /*name*/) override {}
    // Stays 1 for any owner, name and key, even after StopSceneOwnerSound() was called for them.
    int32_t GetSceneSoundState(SGraphicObject* /*owner*/, const char* /*name*/,
                               int32_t /*key*/) override
    {
        return 1;
    }
    void StopSceneOwnerSound(SGraphicObject* /*owner*/, const char* /*name*/,
                             int32_t /*key*/) override
    {
    }
    SObject* GetSceneViewController() override { return nullptr; }
    // Passes on the scene camera, so a fake that provides one camera serves both queries.
    ICamera* GetCameraActionCamera() override { return GetSceneCamera(); }
    void KeepSceneCameraAboveGround(ICamera* /*camera*/) override {}
    void HandCameraPoseToController(const SQuaternion& /*orientation*/,
                                    const SVector3& /*position*/) override
    {
    }
};
