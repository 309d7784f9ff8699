#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SRepresentUnit.h"

/// The representation unit of an animated character: one skeletal-instance node. It keeps a
/// copy of the action each body part plays (slot 0 the upper body, slot 1 the lower body) so
/// that the logic can ask what is playing without asking the render thread, and learns of an
/// action's end through the facade's end-of-action trigger. Logic thread only.
class SMeshUnit : public SRepresentUnit
{
public:
    static constexpr int32_t ACTION_UPPER = 0;
    static constexpr int32_t ACTION_BOTTOM = 1;
    static constexpr int32_t ACTION_NUM = 2;
    static constexpr int32_t BODY_FULL = 2;
    static constexpr int32_t DEFAULT_BODY_MS = 200;
    static constexpr int32_t MASK_ALL = 7;

    /// What a body part plays, as last sent.
    struct SActionSlot
    {
        std::string name; // empty: nothing recorded
        float rate = 1.0f;
        uint32_t value = 0; // nonzero: played as a sequence
        int32_t pitch = 0;  // 16-bit angle units; -1 not set
        int32_t yaw = 0;
        int32_t roll = 0;
        uint32_t loop = 0;
    };

    SMeshUnit() = default;
    ~SMeshUnit() override;

    void SetRotation(int32_t a, int32_t b, int32_t c) override;
    void ChgRotation(int32_t a, int32_t b, int32_t c, int32_t time = DEFAULT_MOVE_MS) override;
    void Destory() override;
    void DettachFrom() override;

    /// Creates the unit's animated node (a node held before is destroyed first); `userData`
    /// may be null, `report` asks the facade to announce the node. 1, or 0 when no node was
    /// made.
    int32_t Create(uint32_t pickFlags, const SRepresentUserData* userData, int32_t report = 1);
    /// Binds the mesh resource `name` (null: nothing; longer than 63 characters: refused).
    void ResetRes(int32_t ignored, const char* name);
    void ExportResetRes(const char* name) { ResetRes(0, name); }
    /// Plays action `name` on the whole body once (`loop` -1: looping).
    void ExportSetAction(const char* name, int32_t loop = -1, float rate = 1.0f);
    /// Plays action `name`: play kind (3 overlays without recording), loop (-1: looping), body
    /// part, request value, option (0: inverted), extra, rate and direction (the action's yaw).
    void ExportSetAction(const char* name, int32_t playKind, int32_t loop, int32_t part,
                         int32_t value, int32_t option, int32_t extra, float rate,
                         int32_t direction);
    /// Stops action `name`, taking it out of the slots.
    void StopAction(const char* name);
    /// Stops the action of `slot`; with `onlyIfDifferent` not while both slots play the same.
    void StopSlotAction(int32_t slot, int32_t onlyIfDifferent);
    void StopAction(int32_t slot, int32_t onlyIfDifferent)
    {
        StopSlotAction(slot, onlyIfDifferent);
    }
    /// Takes action `name` out of the slots; the request value it was played with, 0 when no
    /// slot held it.
    uint32_t ClearSlotAction(const char* name);
    /// What the end of action `name` does: the slots give it up, then the action-done
    /// notification runs when it names this action.
    void OnActionEnd(const char* name);
    void SetActionRate(const char* name, float rate = 1.0f);
    void SetActionDeltaRate(float factor = 1.0f);

    void SetBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                         int32_t mask = MASK_ALL);
    void ExportSetBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                               int32_t mask = MASK_ALL)
    {
        SetBodyRotation(part, yaw, pitch, roll, mask);
    }
    void ForceBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                           int32_t time = DEFAULT_BODY_MS, int32_t mask = MASK_ALL);
    void ChgBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                         int32_t time = DEFAULT_BODY_MS, int32_t mask = MASK_ALL);
    /// The pitch limited to the band of +-30 degrees (16-bit angle units).
    static int32_t LimitPitch(int32_t pitch);

    void EnableMoveRPCtrl(int32_t on);
    /// Slot 0's name for parts 0 and 2, slot 1's for part 1, null for others.
    const char* GetActionPartName(int32_t part) const;
    bool IsActionRestoreDir(int32_t yaw) const;
    void ResetExtendH(int32_t h);
    /// True without a node or when both slots are empty.
    bool IsActionDone() const;
    /// False only while a non-empty `name` is recorded in a slot with `value`.
    bool IsActionInSlot(const char* name, int32_t value) const;
    bool IsActionDone(const char* name, int32_t value) const { return IsActionInSlot(name, value); }
    bool IsActionPlayed(const char* name) const;
    bool IsCurActionMixing() const;
    /// Seeks the control action `name` (empty or null: slot 0's); `position`, `c` and `e` are
    /// not used.
    void SeekCtrlAction(const char* name, int32_t time, int32_t seekType,
                        const SPosParameter& position, int32_t c, int32_t d, int32_t e = 1);
    void SetActionMoveType(const SNodeMoveTypeDesc& desc);
    void EndActionLooping(const SNodeActionLoop& desc);
    void EnalbeActLoop(const char* name, int32_t loop);
    /// The loop value of the first slot holding `name`, else 0.
    uint32_t IsActLooping(const char* name) const;

    void Attach(const char* group, const char* point);
    void Dettach(const char* group);
    /// Plays effect `name` carried by the node; the facade's effect id, NO_NODE without a node
    /// or for a name longer than 63 characters. `param` may be null.
    uint32_t PlayAttachedEF(int32_t posKind, const char* name, int32_t oneShot,
                            const SRepresentEFParam* param);
    void StopAttachedEF(int32_t kind, uint32_t id);
    void SeekAttachedEF(uint32_t id, int32_t t);
    void ChgAttachedEFRot(uint32_t id, int32_t p1, int32_t p2, int32_t p3, int32_t time);
    void CoverBeatEF(const char* name);
    /// Turns the node's fixed alpha on (`on` nonzero) with `value`, or off.
    void ResetAlpha(int32_t on, float value);
    void EnableCommonTrigger(const char* action, const char* trigger, int32_t on = 1);
    void EnableCallbackTrigger(int32_t on = 1);
    void EnableCameraShake(float x);
    /// Plays the hit effect `name` with the values a to f; `g` is not used.
    void ShowHitEF(const char* name, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                   int32_t f, int32_t g);
    void SeekActFrame(const char* name, int32_t seekType, int32_t a, int32_t b);

    /// Installs a notify trigger of action `action` (empty or null: the current action) with
    /// the callback, the two user words, three values and three names (each may be null).
    void SetActionTrigger(SRepresentTriggerCallback callback, uint32_t userA, uint32_t userB,
                          int32_t v1, int32_t v2, int32_t v3, const char* action, const char* name1,
                          const char* name2, const char* name3);
    /// Calls `callback` (3, `user`, null, 1) when action `action` ends.
    void SetActDoneCallback(const char* action, SActDoneCallback callback, void* user);
    /// A point of the node by `selector`; zero while the node's address is unknown.
    SPosParameter QueryNodePoint(int32_t selector) const;
    /// Slot 0's yaw for part 0, slot 1's for parts 1 and 2, else -1.
    int32_t GetSlotYaw(int32_t part) const;
    /// A colour with a nonzero top byte colours attachment `name`; otherwise its colour goes.
    void SetAttachColor(const char* name, uint32_t colour);
    void SetLogicCollision(int32_t a, int32_t b);
    void SetCollisionFlag(int32_t flags);

    const SActionSlot& GetSlot(int32_t slot) const { return m_actionSlots[slot]; }
    const std::string& GetCurrentAction() const { return m_currentAction; }
    float GetRateFactor() const { return m_rateFactor; }

    /// The facade's end-of-action callback: finds the unit of `node` in the unit map.
    static void OnActionEndCallBack(uint32_t node, const char* action);

private:
    /// Both slots empty with their angles unset.
    void ResetSlots();
    void RecordAction(const char* name, int32_t playKind, int32_t loop, int32_t part, int32_t value,
                      float rate);
    /// The slots a body part's rotation goes to: [first, last].
    static void PartSlots(int32_t part, int32_t* first, int32_t* last);
    /// Stores the masked angles into the part's slots; true when one changed.
    bool StoreBodyAngles(int32_t part, int32_t yaw, int32_t pitch, int32_t roll, int32_t mask);
    /// Nonzero once a slot holds `name`.
    const SActionSlot* FindSlot(const char* name) const;

    SActionSlot m_actionSlots[ACTION_NUM];
    std::string m_currentAction;
    std::string m_actDoneAction;
    SActDoneCallback m_actDoneCallback = nullptr;
    void* m_actDoneUser = nullptr;
    float m_rateFactor = 1.0f;
    uint32_t m_moveCtrl = 1;
    int32_t m_logicCollision[2] = {0, -1};
};
