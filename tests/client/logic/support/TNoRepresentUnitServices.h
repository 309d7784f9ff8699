/*
 * Stands in for the unit layer with fixed answers and no state, so logic that drives models and
 * effects can run without graphics. The New calls give the handle -1, and the other methods ignore
 * whichever handle they get, so a caller may go on using it. Most queries answer 0, while node and
 * effect ids are NO_NODE. Callbacks handed in are dropped, so no event ever comes back from here,
 * and a test that waits for one needs a fake that keeps and calls them.
 */
#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"

// The unit services of a client without a representation layer: no unit object is made (handle
// -1), each call does nothing and each query answers as for a unit without a scene node. The
// tests' unit fakes derive from it and answer what their test asks.
class TNoRepresentUnitServices : public IRepresentUnitServices
{
public:
    // All 32 bits set, the value that -1 takes when converted to uint32_t. It is public so that
    // derived fakes and tests can compare against it by name.
    static constexpr uint32_t NO_NODE = 0xFFFFFFFFu;

    // Each call gives the same -1, so two units can't be told apart by handle. A fake whose test
    // follows single units has to hand out its own numbers.
    int32_t NewMeshUnit() override { return -1; }
    int32_t NewEffectUnit() override { return -1; }
    void DeleteUnit(int32_t) override {}
    uint32_t GetRepresentID(int32_t) override { return NO_NODE; }
    int32_t SetPosition(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t ChgPosition(int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    // The answer 0 comes with untouched outputs, as in GetRotation and GetScreenPos: the caller's
    // variables keep their earlier values and mustn't be read as a position.
    int32_t GetPosition(int32_t, int32_t*, int32_t*, int32_t*) override { return 0; }
    void ChgScale(int32_t, int32_t, float) override {}
    void SetFade(int32_t, int32_t, int32_t) override {}
    void ShowHide(int32_t, int32_t, int32_t, int32_t) override {}
    // Move has two overloads. A derived fake that overrides just one hides the other for calls
    // made through the fake's own type, unless it adds a using-declaration; calls through the
    // interface still reach both.
    int32_t Move(int32_t, const SMoveToPosDesc&) override { return 0; }
    int32_t Move(int32_t, const SFlyToScreenDesc&) override { return 0; }
    void Destory(int32_t) override {}
    void SetRotation(int32_t, int32_t, int32_t, int32_t) override {}
    void ChgRotation(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void CurveMove(int32_t, const char*, int32_t) override {}
    SRepresentUnit* GetUnitObject(int32_t) override { return nullptr; }
    void ForcePosition(int32_t, int32_t, int32_t, int32_t, const char*, int32_t) override {}
    void Vanish(int32_t) override {}
    int32_t MeshCreate(int32_t, int32_t, const SRepresentUserData*, int32_t) override { return 0; }
    void ResetRes(int32_t, int32_t, const char*) override {}
    void ExportSetAction(int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         float, int32_t) override
    {
    }
    uint32_t PlayAttachedEF(int32_t, int32_t, const char*, int32_t,
                            const SRepresentEFParam*) override
    {
        // No effect was started, so there is no id to stop later. StopAttachedEF ignores its
        // arguments, so passing this value on to it does no harm.
        return NO_NODE;
    }
    void StopAttachedEF(int32_t, int32_t, uint32_t) override {}
    // Answers 1 although the other yes/no queries here, such as IsActionPlayed and IsActLooping,
    // answer 0. Callers thus take their path for an action that is present in the slot.
    int32_t IsActionInSlot(int32_t, const char*, int32_t) override { return 1; }
    int32_t EffectCreate(int32_t, const char*, int32_t, int32_t, int32_t, const SRepresentEFParam*,
                         int32_t, const SRepresentUserData*, int32_t) override
    {
        return 0;
    }
    int32_t PlayOneTimeEffect(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              const SRepresentEFParam*) override
    {
        return 0;
    }
    void SetScale(int32_t, int32_t, float, float) override {}
    void SetShadow(int32_t, int32_t) override {}
    void DettachFrom(int32_t) override {}
    void ChgMovement(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void ChgEnv(int32_t, const SPosParameter&, const SPosParameter&) override {}
    int32_t GetRotation(int32_t, int32_t*, int32_t*, int32_t*) override { return 0; }
    int32_t GetScreenPos(int32_t, int32_t*, int32_t*) override { return 0; }
    int32_t IsVisible(int32_t) override { return 0; }
    void ResetPickFlag(int32_t, int32_t) override {}
    void Shake(int32_t, int32_t, int32_t, int32_t) override {}
    void Seek(int32_t, int32_t) override {}
    void EnableSelEF(int32_t, int32_t) override {}
    void SetBaseFace(int32_t, const char*) override {}
    void Pause(int32_t, int32_t) override {}
    void GoOn(int32_t) override {}
    void ResetSoundScale(int32_t, float) override {}
    void ResetSoundType(int32_t, int32_t) override {}
    void ForceReleaseRes(int32_t, int32_t) override {}
    void EnableSound(int32_t, int32_t) override {}
    void SetAutoCameraFollow(int32_t, int32_t) override {}
    void AttachTo(int32_t, const char*, uint32_t, int32_t, const char*) override {}
    void PlayFaceAct(int32_t, const char*, int32_t) override {}
    void StopSlotAction(int32_t, int32_t, int32_t) override {}
    void SetActionRate(int32_t, const char*, float) override {}
    void SetActionDeltaRate(int32_t, float) override {}
    void EnableMoveRPCtrl(int32_t, int32_t) override {}
    void SetLogicCollision(int32_t, int32_t, int32_t) override {}
    void SetCollisionFlag(int32_t, int32_t) override {}
    void SetBodyRotation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void ChgBodyRotation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void ForceBodyRotation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
    }
    // Gives -1 instead of the 0 of GetRotation, because here the return value is the only result
    // and 0 could be read as an angle.
    int32_t GetBodyRotation(int32_t, int32_t) override { return -1; }
    int32_t IsActionRestoreDir(int32_t, int32_t) override { return 0; }
    // Null, not an empty string, so the caller has to test it before using it as text.
    const char* GetActionPartName(int32_t, int32_t) override { return nullptr; }
    void QueryNodePoint(int32_t, int32_t, SPosParameter* out) override
    {
        // A caller may pass null. Otherwise the output is reset to a default-constructed value, so
        // no point left from an earlier query can be taken for this one's result.
        if (out)
            *out = SPosParameter();
    }
    int32_t IsActionPlayed(int32_t, const char*) override { return 0; }
    void SeekCtrlAction(int32_t, const char*, int32_t, int32_t, const SPosParameter&, int32_t,
                        int32_t) override
    {
    }
    void EnalbeActLoop(int32_t, const char*, int32_t) override {}
    int32_t IsActLooping(int32_t, const char*) override { return 0; }
    // Stays 0, and SetActDoneCallback drops its callback, so neither polling nor waiting for the
    // callback ever sees an action end.
    int32_t IsActionDone(int32_t) override { return 0; }
    void SeekActFrame(int32_t, const char*, int32_t, int32_t, int32_t) override {}
    void Attach(int32_t, const char*, const char*) override {}
    void Dettach(int32_t, const char*) override {}
    void SetPartColor(int32_t, const char*, uint32_t) override {}
    void ChgAttachedEFRot(int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void SeekAttachedEF(int32_t, uint32_t, int32_t) override {}
    void CoverBeatEF(int32_t, const char*) override {}
    void ResetAlpha(int32_t, int32_t, float) override {}
    void EnableCallbackTrigger(int32_t, int32_t) override {}
    void EnableCameraShake(int32_t, float) override {}
    // The last parameter is a reference to an array of exactly seven values. An override in a fake
    // must repeat that type, and an array of another length doesn't bind to it.
    void ShowHitEF(int32_t, const char*, const int32_t (&)[7]) override {}
    void SetActionTrigger(int32_t, const char*, SRepresentTriggerCallback, uint32_t, uint32_t,
                          int32_t, int32_t, int32_t, const char*, const char*, const char*) override
    {
    }
    void EnableCommonTrigger(int32_t, const char*, const char*, int32_t) override {}
    void SetActDoneCallback(int32_t, const char*, SActDoneCallback, void*) override {}
};
