#pragma once

#include <cstdint>
#include <vector>

class SClientNotifyObject;
class SMeshAnimChannel;
class SSkeletalInstance;
struct SNotifyCallbackRecord;

/// What a skeletal instance asks of the notification trigger of the sequence a channel plays
/// (the logic binding its callbacks, the end of the sequence, properties the logic sets): the
/// notifications, the choice of one, and the trigger's handling of a record. The instance finds
/// it among the sequence's triggers by a dynamic cast; the notification trigger implements it.
/// Render thread.
class IClientNotifyTrigger
{
public:
    /// A notification chosen for a time or an index.
    struct SSelected
    {
        SClientNotifyObject* notify = nullptr;
        int32_t index = -1;
    };

    /// By time (SelectsByTime): the first notification of the hit rule whose window holds
    /// `value`, else the last entry; else the entry at index `value` (limited to the last).
    /// Null and -1 for an empty list.
    virtual SSelected SelectNotify(float value) = 0;
    /// Nonzero when notifications are chosen by the frame, 0 when by the logic's index.
    virtual uint32_t SelectsByTime() const = 0;
    /// The notifications in order (owned by the trigger; entries may be null).
    virtual std::vector<SClientNotifyObject*>& GetNotifications() = 0;
    /// The bound rule of one notification for the owner and channel (also used at once when the
    /// logic binds a record after the notification has passed).
    virtual void ProcessBoundNotify(SClientNotifyObject& notify, SSkeletalInstance& owner,
                                    SMeshAnimChannel& channel, int32_t index, float prevFrame,
                                    float curFrame) = 0;
    /// The end of the sequence for one pending record: the hit effect of the selected
    /// notification (`index`) and the callback under `postName` ("No Fun <logName>" without one).
    virtual void DeliverAtEnd(SClientNotifyObject& notify, SSkeletalInstance& owner,
                              const SNotifyCallbackRecord& record, int32_t index,
                              const char* postName, const char* logName) = 0;

protected:
    ~IClientNotifyTrigger() = default;
};
