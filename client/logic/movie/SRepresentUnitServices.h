/*
 * Declares the class behind the abstract unit interface, through which callers work with int32_t
 * handles while the unit objects stay in a table here. Apart from the creation calls and
 * PlayOneTimeEffect, the virtual calls take the handle first, and GetUnit, Mesh and Effect turn a
 * handle into a pointer to the general, mesh or effect type. A unit comes in two steps:
 * NewMeshUnit or NewEffectUnit gives the handle, which MeshCreate or EffectCreate then needs as
 * its first argument. The table and the list of free handles are the only state, and no lock
 * guards them.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/movie/IRepresentUnitServices.h"

class SEffectUnit;
class SMeshUnit;
// Forward declarations are enough here because the header only passes and stores pointers. Code
// that destroys an entry, or converts a mesh or effect pointer to the general type, needs the full
// class.
class SRepresentUnit;

/// The representation layer's unit services: each handle names a unit object in a table of
/// owned units; the calls of the logic modules map onto the units' own operations. Logic
/// thread only.
class SRepresentUnitServices : public IRepresentUnitServices
{
public:
    SRepresentUnitServices();
    // Defined out of line because destroying the entries runs the deleter of unique_ptr, which
    // must see the complete SRepresentUnit. Defaulting it here would break every includer that
    // knows only the forward declaration.
    ~SRepresentUnitServices() override;

    /// The process's one instance, which the composition root installs.
    static SRepresentUnitServices& Get();

    /// The unit object of `unit`, null for a handle that names none.
    SRepresentUnit* GetUnit(int32_t unit) const;

    int32_t NewMeshUnit() override;
    int32_t NewEffectUnit() override;
    void DeleteUnit(int32_t unit) override;

    // The id is a uint32_t while handles are int32_t. The two convert silently, so the compiler
    // does not catch one passed for the other.
    uint32_t GetRepresentID(int32_t unit) override;
    int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) override;
    int32_t ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t time) override;
    int32_t GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z) override;
    void ChgScale(int32_t unit, int32_t first, float scale) override;
    void SetFade(int32_t unit, int32_t a, int32_t time) override;
    void ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time) override;
    int32_t Move(int32_t unit, const SMoveToPosDesc& desc) override;
    int32_t Move(int32_t unit, const SFlyToScreenDesc& desc) override;
    void Destory(int32_t unit) override;
    void SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll) override;
    void ChgRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll, int32_t time) override;
    void CurveMove(int32_t unit, const char* curve, int32_t time) override;
    // The pointer stays owned by the table, so it is good only while the entry holds the unit.
    // Null comes through unchanged, and callers must test for it.
    SRepresentUnit* GetUnitObject(int32_t unit) override { return GetUnit(unit); }
    void ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z, const char* action,
                       int32_t value) override;
    void Vanish(int32_t unit) override;

    int32_t EffectCreate(int32_t unit, const char* name, int32_t x, int32_t y, int32_t z,
                         const SRepresentEFParam* param, int32_t pickFlags,
                         const SRepresentUserData* userData, int32_t e) override;
    int32_t PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z, int32_t r1,
                              int32_t r2, int32_t r3, const SRepresentEFParam* param) override;

    void SetScale(int32_t unit, int32_t a, float b, float c) override;
    void SetShadow(int32_t unit, int32_t mode) override;
    void DettachFrom(int32_t unit) override;
    void ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t value) override;
    void ChgEnv(int32_t unit, const SPosParameter& velocity,
                const SPosParameter& acceleration) override;
    int32_t GetRotation(int32_t unit, int32_t* yaw, int32_t* pitch, int32_t* roll) override;
    int32_t GetScreenPos(int32_t unit, int32_t* x, int32_t* y) override;
    int32_t IsVisible(int32_t unit) override;
    void ResetPickFlag(int32_t unit, int32_t value) override;
    void Shake(int32_t unit, int32_t a, int32_t b, int32_t c) override;
    void Seek(int32_t unit, int32_t time) override;
    void EnableSelEF(int32_t unit, int32_t on) override;
    void SetBaseFace(int32_t unit, const char* name) override;
    void Pause(int32_t unit, int32_t value) override;
    void GoOn(int32_t unit) override;
    void ResetSoundScale(int32_t unit, float value) override;
    void ResetSoundType(int32_t unit, int32_t value) override;
    void ForceReleaseRes(int32_t unit, int32_t value) override;
    void EnableSound(int32_t unit, int32_t on) override;
    void SetAutoCameraFollow(int32_t unit, int32_t value) override;
    // The target is given as a uint32_t id, unlike the int32_t handle in the first argument.
    void AttachTo(int32_t unit, const char* tag, uint32_t targetId, int32_t a,
                  const char* seat) override;
    void PlayFaceAct(int32_t unit, const char* name, int32_t value) override;

    int32_t MeshCreate(int32_t unit, int32_t pickFlags, const SRepresentUserData* userData,
                       int32_t report) override;
    void ResetRes(int32_t unit, int32_t ignored, const char* name) override;
    void ExportSetAction(int32_t unit, const char* name, int32_t playKind, int32_t loop,
                         int32_t part, int32_t value, int32_t option, int32_t extra, float rate,
                         int32_t direction) override;
    uint32_t PlayAttachedEF(int32_t unit, int32_t posKind, const char* name, int32_t oneShot,
                            const SRepresentEFParam* param) override;
    void StopAttachedEF(int32_t unit, int32_t kind, uint32_t effectId) override;
    int32_t IsActionInSlot(int32_t unit, const char* name, int32_t value) override;
    void StopSlotAction(int32_t unit, int32_t slot, int32_t flag) override;
    void SetActionRate(int32_t unit, const char* name, float rate) override;
    void SetActionDeltaRate(int32_t unit, float rate) override;
    void EnableMoveRPCtrl(int32_t unit, int32_t value) override;
    void SetLogicCollision(int32_t unit, int32_t a, int32_t b) override;
    void SetCollisionFlag(int32_t unit, int32_t value) override;
    void SetBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                         int32_t d) override;
    // The time stands before d, not at the end. The values 1, 2, 3, 9 after the part give d = 9 in
    // SetBodyRotation; appending 500 to them here gives time = 9 and d = 500, and it still
    // compiles because all are int32_t.
    void ChgBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c, int32_t time,
                         int32_t d) override;
    void ForceBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                           int32_t time, int32_t d) override;
    int32_t GetBodyRotation(int32_t unit, int32_t part) override;
    int32_t IsActionRestoreDir(int32_t unit, int32_t direction) override;
    const char* GetActionPartName(int32_t unit, int32_t part) override;
    void QueryNodePoint(int32_t unit, int32_t node, SPosParameter* out) override;
    int32_t IsActionPlayed(int32_t unit, const char* name) override;
    void SeekCtrlAction(int32_t unit, const char* name, int32_t a, int32_t b,
                        const SPosParameter& pos, int32_t c, int32_t d) override;
    void EnalbeActLoop(int32_t unit, const char* name, int32_t on) override;
    int32_t IsActLooping(int32_t unit, const char* name) override;
    int32_t IsActionDone(int32_t unit) override;
    void SeekActFrame(int32_t unit, const char* name, int32_t a, int32_t b, int32_t c) override;
    void Attach(int32_t unit, const char* partName, const char* res) override;
    void Dettach(int32_t unit, const char* partName) override;
    void SetPartColor(int32_t unit, const char* partName, uint32_t color) override;
    void ChgAttachedEFRot(int32_t unit, uint32_t effectId, int32_t a, int32_t b, int32_t c,
                          int32_t d) override;
    void SeekAttachedEF(int32_t unit, uint32_t effectId, int32_t time) override;
    void CoverBeatEF(int32_t unit, const char* name) override;
    void ResetAlpha(int32_t unit, int32_t a, float b) override;
    void EnableCallbackTrigger(int32_t unit, int32_t on) override;
    void EnableCameraShake(int32_t unit, float factor) override;
    // The array is taken by reference with its length, so only an array of exactly seven values
    // compiles; a pointer or an array of six is rejected.
    void ShowHitEF(int32_t unit, const char* name, const int32_t (&values)[7]) override;
    // Both cookies are 32 bits wide, so a 64-bit pointer does not fit in one. SetActDoneCallback
    // takes a void* instead.
    void SetActionTrigger(int32_t unit, const char* name, SRepresentTriggerCallback callback,
                          uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                          const char* name1, const char* name2, const char* name3) override;
    void EnableCommonTrigger(int32_t unit, const char* aniName, const char* trigger,
                             int32_t on) override;
    void SetActDoneCallback(int32_t unit, const char* aniName, SActDoneCallback callback,
                            void* user) override;

private:
    // For a mesh unit, unit and mesh point to one object and effect stays null; for an effect unit
    // it is the other way round. Only unit owns, so the typed pointers must be cleared or replaced
    // together with it. The unique_ptr makes an entry movable but not copyable.
    struct SEntry
    {
        std::unique_ptr<SRepresentUnit> unit;
        SMeshUnit* mesh = nullptr;     // the same object when it is a mesh unit
        SEffectUnit* effect = nullptr; // the same object when it is an effect unit
    };

    // Takes the entry by value, so a caller with a named entry must std::move it and the ownership
    // passes in.
    int32_t AddEntry(SEntry entry);
    // A const lookup that still gives a mutable unit: constness covers the table, not the objects
    // in it.
    SMeshUnit* Mesh(int32_t unit) const;
    SEffectUnit* Effect(int32_t unit) const;

    // Growth moves the entries, so a reference to an SEntry does not survive it, while pointers to
    // the units do, since each object lives on the heap.
    std::vector<SEntry> m_units;
    // Members are destroyed in reverse order, this list before m_units. A unit destructor that
    // runs at that point must not reach code that uses the list.
    std::vector<int32_t> m_freeHandles;
};
