#pragma once

#include <cstdint>

struct SAnimEndRecord;
struct SDamageNotifyRecord;
struct SEffectEndRecord;
struct STriggerNotifyRecord;
struct STriggerPassRecord;
struct STriggerTextRecord;

/// What the scene tells the logic: node, animation, notify and trigger events, effect
/// notifications, script texts and collision records, on the callback ring while the facade
/// runs threaded (the host sets each record's executor), else at once or after the frame.
/// Render thread only.
class ISceneEvents
{
public:
    /// Reports the end of a node's work to the game client: the logic thread calls `callback`
    /// (a client callback) with `userData` after the frame; threaded through the callback
    /// ring.
    virtual void PostNodeNotify(uint64_t callback, uint64_t userData) = 0;
    /// Hands a script text to the logic's script execution.
    virtual void ExecSceneScript(const char* text) = 0;
    /// Nonzero while the facade runs its render side on a thread of its own.
    virtual int32_t IsSceneThreaded() = 0;
    /// Hands a node's navigation hit {node id, three values} to the collision callback, when one
    /// is set (unthreaded facades only: the caller checks).
    virtual void CallCollisionCallback(const int32_t* record) = 0;
    /// An effect's notifications to the logic: `callback` (a client callback) gets (1, user
    /// data, the three numbers, value), or (8, user data, null, 0) for the UI one; threaded as
    /// "NotifyClientCall" and "UINotifyCall" records on the callback ring, else called at once.
    virtual void PostEffectClientNotify(uint64_t callback, uint64_t userData,
                                        const int32_t* numbers, uint32_t value) = 0;
    virtual void PostEffectUiNotify(uint64_t callback, uint64_t userData) = 0;
    /// An animation event for the logic (`name` the post's name): on the callback ring when
    /// threaded or `early`, else on the direct queue that runs after the frame. The host sets
    /// the record's executor.
    virtual void PostAnimEvent(const SAnimEndRecord& /*record*/, const char* /*name*/,
                               int32_t /*early*/) = 0;
    /// A notify event for the logic: on the callback ring when threaded, else on the direct
    /// queue. The host sets the record's executor.
    virtual void PostNotifyEvent(const STriggerNotifyRecord& /*record*/, const char* /*name*/) = 0;
    /// A trigger's passed notification ("Triggered", 48 bytes): on the callback ring when
    /// threaded, else on the queue that runs after the frame. The host sets the executor.
    virtual void PostTriggeredEvent(const STriggerPassRecord& /*record*/, const char* /*name*/) = 0;
    /// The end of a trigger's key frames and a key frame's damage notification: on the callback
    /// ring only (unthreaded, the trigger calls the logic at once). The host sets the executor.
    virtual void PostEffectEndEvent(const SEffectEndRecord& /*record*/, const char* /*name*/) = 0;
    virtual void PostDamageNotifyEvent(const SDamageNotifyRecord& /*record*/,
                                       const char* /*name*/) = 0;
    /// A trigger's text notification for the logic, sent on the callback ring as `name`; the
    /// host sets the record's executor.
    virtual void PostTriggerText(const STriggerTextRecord& /*record*/, const char* /*name*/) = 0;

protected:
    ~ISceneEvents() = default;
};
