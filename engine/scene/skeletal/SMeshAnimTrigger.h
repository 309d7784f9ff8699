#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/skeletal/STrigger.h"

class SAnimSequence;
class SMeshAnimChannel;

/// The base of every animation trigger: an object bound to one sequence of a skeletal mesh
/// that acts at a frame of it. One trigger serves every instance showing the mesh; the only
/// per-instance state is the set of owners (object ids of the instances for which it is
/// awake). Never created by name; kinds derive from it.
///
/// Threads: read with its configuration on the resource loader thread; everything else on the
/// render thread.
class SMeshAnimTrigger : public STrigger
{
    S_DECLARE_CLASS(SMeshAnimTrigger)

public:
    /// The archive version up to which 4 bytes follow `reservedValue` (read and dropped).
    static constexpr uint32_t LEGACY_WORD_VERSION = 319;

    /// Reads or writes the base fields; every field is written, the guard decides only what is
    /// read. The owners and `sequenceName` are never stored.
    void Serialize(SArchive& archive) override;
    /// Copies the eight stored fields into `target` when it is an animation trigger (not the
    /// owners, not `sequenceName`); 1, or 0 for a null target.
    int32_t CopyFrom(SGraphicObject* target) override;

    /// 0 for every kind.
    virtual int32_t IsSpecial();
    /// The kind's action for `owner` in the step (prevFrame, curFrame].
    virtual int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                            float curFrame) = 0;
    /// Puts the settings back to their defaults; the owners stay.
    virtual void Reset();
    /// 1 when an end time is set, not 0, and prevFrame < endTime <= curFrame; else 0.
    virtual int32_t CheckFire(SObject* owner, SMeshAnimChannel* channel, SAnimSequence* sequence,
                              float prevFrame, float curFrame);
    /// As CheckFire.
    virtual int32_t CheckFireOnEnd(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                                   float curFrame);
    /// As CheckFire on what it gets: never due in the base, which has no window here.
    virtual int32_t ProcessOwner(SObject* owner, SMeshAnimChannel* channel);
    /// The play-start action of kinds that fire when the sequence starts; nothing here.
    virtual void OnOwnerAttached(SObject* owner, SMeshAnimChannel* channel);
    /// The collision-event action; nothing here.
    virtual void Fire(SObject* owner, SMeshAnimChannel* channel);
    /// The frame at which the trigger fires.
    virtual float GetTime();
    virtual void SetTime(float frame);
    /// 1 for a null owner or one whose id is among the owners, else 0.
    virtual int32_t IsForOwner(SObject* owner);
    /// Adds the owner's id once; nothing for null.
    virtual void AddOwner(SObject* owner);
    /// Removes the owner's id; nothing for null or an absent id. Kinds extend it to undo what
    /// they left running for that owner.
    virtual void RemoveOwner(SObject* owner);
    /// Sets `sequenceName`; nothing for null.
    virtual void SetName(const char* name);

    float time = 0.0f; ///< frame of the sequence, from 0
    std::string triggerName;
    uint32_t wakeOnPlay = 0;
    uint32_t reservedValue = 0;
    std::vector<uint32_t> owners; ///< object ids, no duplicates
    std::string sequenceName;     ///< set after load, never stored
    uint32_t hasEndTime = 0;
    float endTime = 0.0f; ///< 0: none
    uint32_t fireOnCollision = 0;
    uint32_t fireMode = 1; ///< 1: when the play position passes `time`; 0: when the sequence starts

protected:
    ~SMeshAnimTrigger() override = default;

    /// The end-time window test shared by the check operations.
    int32_t IsEndDue(float prevFrame, float curFrame) const;
};
