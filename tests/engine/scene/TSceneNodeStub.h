/*
 * Gives a derived test node a complete set of quiet answers, so that it only writes out the few
 * calls it cares about. Four things carry state: SetPosition feeds GetWorldPosition, SetEventFlags
 * feeds GetEventFlags, and Update appends to a list that tests read directly. The other overrides
 * take their arguments and drop them, or hand back a fixed zero, null, identity or empty value. No
 * call depends on another having run first, because the kept fields start out at zero or empty.
 */
#pragma once

// The scene's test bench: a scene node that answers every operation of ISceneNode with nothing
// (no-op setters, zero or null getters) except its position, its event byte and its updates,
// which it keeps. Test stand-ins derive from it and override what they watch.
#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/sceneapi/ISceneNode.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

class TSceneNodeStub : public TSceneNodeDefaults
{
public:
    // Both arguments are stored as given. The logic value changes nothing here: GetWorldPosition
    // returns the last position whatever it was, and the value itself can only be read from the
    // LogicPosition field.
    void SetPosition(const SVector3& position, int32_t logic) override
    {
        Position = position;
        LogicPosition = logic;
    }
    SVector3 GetWorldPosition() override { return Position; }
    uint8_t GetEventFlags() override { return EventFlags; }
    void SetEventFlags(uint8_t flags) override { EventFlags = flags; }
    // Each call adds one entry, so the size of Updates is the number of updates and its order is
    // their order. Update(0.5f) then Update(0.25f) leaves {0.5, 0.25}; nothing is summed.
    void Update(float seconds) override { Updates.push_back(seconds); }

    void Shake(const SVector3&, const SVector3&, float, float) override {}
    void ResetShakeStarted() override {}
    void SetForceReleaseResource(int32_t) override {}
    // Writes nothing through the pointer, so the caller's buffer keeps whatever it held before;
    // code that reads it afterwards needs it filled beforehand or an override here.
    void GetLogicPosition(float*) override {}
    ICameraAction* GetCameraAction() override { return nullptr; }
    void SetCameraAction(ICameraAction*) override {}
    void StartCameraActionMove(float) override {}
    void SetNodeId(uint32_t) override {}
    uint8_t GetStatusFlags() override { return 0; }
    void SetStatusFlags(uint8_t) override {}
    int32_t HasParent() override { return 0; }
    IOctreeSceneManager* GetSceneManager() override { return nullptr; }
    void NotifyMoved() override {}
    SQuaternion GetOrientation() override { return SQuaternion::IDENTITY; }
    void SetOrientation(const SQuaternion&) override {}
    SClientRotBlend* GetClientRotBlend(int32_t) override { return nullptr; }
    void FreeClientRotBlend() override {}
    void SetAutoRotation(int32_t, const SVector3&) override {}
    int32_t HasAutoRotation() override { return 0; }
    void SetScaleFactors(float) override {}
    // The answer is zero, not one: code that multiplies by the scale gets zero from this stub
    // unless a derived node overrides it.
    SVector3 GetScaleFactors() override { return SVector3::ZERO; }
    void SetKinematics(const SVector3&, const SVector3&) override {}
    void SetKinematicsTimeK(float) override {}
    SNodeFade* GetFade() override { return nullptr; }
    void UpdateVisibleAlpha(float) override {}
    void SetPickFlags(uint32_t) override {}
    uint32_t GetPickFlags() override { return 0; }
    SBox GetWorldBox() override { return SBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY}; }
    void SetOffsetHeight(float) override {}
    void SetCameraShakeValue(int32_t) override {}
    uint32_t GetSoundFlags() override { return 0; }
    void SetSoundFlags(uint32_t) override {}
    void SetSoundVolume(float) override {}
    void Pause(float) override {}
    void GoOn(int32_t) override {}
    SClientLogicMoveBlend* GetClientLogicMoveBlend() override { return nullptr; }
    void DisableClientLogicMoveBlend() override {}
    SAutoMoveBlend* GetAutoMoveBlend() override { return nullptr; }
    void SetEndNotify(uint64_t, uint64_t) override {}
    void AddMovement(const SVector3&, float) override {}
    void SetMoveDesc(const SNodeMoveTypeDesc&) override {}
    void SetCollisionState(const uint8_t*) override {}
    void StopMove() override {}
    void AddFollowNode(SGraphicObject*) override {}
    void PlayCallBackEffect(const uint8_t*) override {}
    void SetBeatenEffectName(const char*) override {}

    SVector3 Position = SVector3::ZERO;
    int32_t LogicPosition = 0;
    uint8_t EventFlags = 0;
    std::vector<float> Updates;

protected:
    // Protected, so a plain stub can be neither declared as a variable nor deleted through a
    // TSceneNodeStub pointer; only a derived class can be the complete object.
    ~TSceneNodeStub() = default;
};
