#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/skeletal/IClientNotifyTrigger.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"

class SClientNotifyObject;
class SSkeletalInstance;
struct SNotifyCallbackRecord;

/// The trigger that ties the hit frames of an attack to the game logic. It holds the attack's
/// notifications in order; on every step of the channel each notification handles the channel's
/// pending records (one per target the logic asked about): the target gets its hit effect and
/// the logic its callback when the notification's window hits it, or when the notification has
/// passed. Records leave the channel's list as they are handled.
///
/// Render thread; the logic hears of it only through callback records.
class SClientNotifyTrigger : public SMeshAnimTrigger, public IClientNotifyTrigger
{
    S_DECLARE_CLASS(SClientNotifyTrigger)

public:
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// Processes each notification for the step; 0 when the owner is not a skeletal instance or
    /// there is no channel.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// The base reset, the notifications released, the defaults back.
    void Reset() override;
    /// The base, and the name into every notification.
    void SetName(const char* name) override;

    /// By time (`selectByTime` set): the first notification of the hit rule whose window holds
    /// `value`, else the last entry; else the entry at index `value` (limited to the last).
    /// Null and -1 for an empty list.
    SSelected SelectNotify(float value) override;
    uint32_t SelectsByTime() const override { return selectByTime; }
    std::vector<SClientNotifyObject*>& GetNotifications() override { return notifications; }
    /// The direction of a hit at `point` (the attacker's local space) along the swing's path.
    static SVector3 GetFlyDirection(const SClientNotifyObject& notify, const SVector3& point);
    /// The bound rule of one notification for the owner and channel (also used at once when the
    /// logic binds a record after the notification has passed).
    void ProcessBoundNotify(SClientNotifyObject& notify, SSkeletalInstance& owner,
                            SMeshAnimChannel& channel, int32_t index, float prevFrame,
                            float curFrame) override;
    /// The end of the sequence for one pending record: the hit effect of the selected
    /// notification (`index`) and the callback under `postName` ("No Fun <logName>" without one).
    void DeliverAtEnd(SClientNotifyObject& notify, SSkeletalInstance& owner,
                      const SNotifyCallbackRecord& record, int32_t index, const char* postName,
                      const char* logName) override;
    /// The window and hit-box rule of one notification.
    void ProcessTriggerNotify(SClientNotifyObject& notify, SSkeletalInstance& owner,
                              SMeshAnimChannel& channel, int32_t index, float prevFrame,
                              float curFrame);

    uint32_t selectByTime = 1;
    uint32_t effectLayer = 0;
    std::vector<SClientNotifyObject*> notifications; ///< owned; entries may be null

protected:
    ~SClientNotifyTrigger() override;

private:
    void ReleaseNotifications();
    // Handles one pending record: hit effect, attacker effect, callback. `boneSpace` (may be
    // null) brings the target's box into the attacker's space instead of its inverse world
    // matrix.
    void HandleRecord(SClientNotifyObject& notify, SSkeletalInstance& owner,
                      const SNotifyCallbackRecord& record, int32_t index,
                      const SMatrix4* boneSpace);
    // The bound rule's release of a record: the attacker effect and the callback, or the
    // flying effect that carries the callback.
    void TriggeredEffect(SClientNotifyObject& notify, SSkeletalInstance& owner,
                         SMeshAnimChannel& channel, const SNotifyCallbackRecord& record,
                         int32_t index);
    // The mid-window hit test of one record: 1 hit, 0 no overlap (the early hits end), -1 ended
    // by an empty box.
    int32_t HitTest(SClientNotifyObject& notify, SSkeletalInstance& owner,
                    const SNotifyCallbackRecord& record, const SMatrix4& bone);
};
