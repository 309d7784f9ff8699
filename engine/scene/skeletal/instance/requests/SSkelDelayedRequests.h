#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"

class SGraphicObject;

/// A play kept until the animation set has loaded.
struct SDelayPlatAction
{
    std::string name; ///< the action name, or the sequence name when queued by sequence
    int32_t loop = 0;
    float rate = 0.0f;
    int32_t valid = 0;
    int32_t bySequence = 0;
    int32_t bodyPart = 2;
    int32_t kind = 0;
    float overlayWeight = 0.5f;
    int32_t requestValue = 0;
    float holdTime = 0.2f;
    uint32_t actionFlags = 0;
    SQuaternion actionRotation = SQuaternion::IDENTITY;
    SAnimCallback endTrigger;
    char endTriggerName[64] = {}; ///< empty: no end trigger
};

/// What a skeletal instance was asked to do before its mesh was ready, or for a later step:
/// plays, group attachments, attached effects, nodes to attach at its points, carriers to
/// ride, trigger sleeps. Each queue keeps its order. The two node queues hold one reference
/// on their node; this class takes it when a node is queued and drops it when the queue is
/// released, while a queue taken out hands its references to the taker. The instance does
/// the work the requests ask for. Render thread only.
class SSkelDelayedRequests
{
public:
    /// A node waiting to be attached to an attach point of the instance's mesh.
    struct SDelayAttachedDesc
    {
        SGraphicObject* node = nullptr; ///< one reference
        std::string pointName;
        std::string extraName;
        int32_t hasExtra = 0;
    };
    /// A node waiting to be linked at the instance's "AttachedTo" point of the name.
    struct SDelayAttachSelfDesc
    {
        SGraphicObject* node = nullptr; ///< one reference
        std::string pointName;
    };
    /// An attachment of an attach group requested before the mesh was ready.
    struct SAutoAttachedDesc
    {
        std::string groupName;
        std::string attachName;
    };
    /// An attached effect requested before the mesh was ready.
    struct SAutoAttachedEffectDesc
    {
        std::string effectName;
        std::string pointName;
        int32_t flag = 0;
    };
    /// A trigger sleep or wake request kept for a later step.
    struct SSleepTriggerDelayDesc
    {
        std::string name;
        std::string secondName;
        int32_t sleep = 0;
    };

    const std::vector<SDelayPlatAction>& GetPlays() const { return m_plays; }
    const std::vector<SAutoAttachedDesc>& GetAttachments() const { return m_attachments; }
    const std::vector<SAutoAttachedEffectDesc>& GetEffects() const { return m_effects; }
    const std::vector<SDelayAttachedDesc>& GetNodes() const { return m_nodes; }
    const std::vector<SDelayAttachSelfDesc>& GetCarriers() const { return m_carriers; }
    const std::vector<SSleepTriggerDelayDesc>& GetSleeps() const { return m_sleeps; }

    /// Empties every queue but the sleeps without dropping the node references.
    void Forget();
    /// Drops the node references of both node queues and empties them.
    void ReleaseNodes();
    /// The heap bytes the memory count gives the queues (the sleeps are not counted).
    uint64_t GetHeapBytes() const;

    // Plays.
    /// Queued last; with `limit` plays waiting the oldest one goes first.
    void QueuePlay(const SDelayPlatAction& play, size_t limit);
    /// The oldest play, or null.
    SDelayPlatAction* FirstPlay();
    /// The plays of the action name end with the callback.
    void SetPlaysEndTrigger(const char* actionName, const SAnimCallback& callback);
    /// The plays queued `bySequence` take the rate: all of them, or only those of the name.
    void SetPlaysRate(int32_t bySequence, int32_t named, const char* name, float rate);
    /// Every play in order; the queue is empty afterwards.
    std::vector<SDelayPlatAction> TakePlays();
    void ClearPlays() { m_plays.clear(); }

    // Group attachments.
    /// One request per group: a second one for the group changes its attachment.
    void RequestAttachment(const char* groupName, const char* attachName);
    /// Removes the group's request; 0 when there was none.
    int32_t CancelAttachment(const char* groupName);
    /// Takes the oldest request into `out`; 0 when there is none.
    int32_t TakeFirstAttachment(SAutoAttachedDesc& out);
    void ClearAttachments() { m_attachments.clear(); }

    // Attached effects.
    /// One request per point: a second one for the point changes its flag.
    void RequestEffect(const char* pointName, int32_t flag);
    /// Removes the point's request; 0 when there was none.
    int32_t CancelEffect(const std::string& pointName);
    /// Takes the oldest request into `out`; 0 when there is none.
    int32_t TakeFirstEffect(SAutoAttachedEffectDesc& out);

    // Nodes to attach at the instance's points (one reference each).
    /// One request per node: a second one changes its points; a new node gains a reference.
    void RequestNode(SGraphicObject* node, const char* pointName, const char* extraName);
    /// Removes the node's request and drops its reference; 0 when there was none.
    int32_t DropNode(const SGraphicObject* node);
    /// Every request in order with its reference; the queue is empty afterwards.
    std::vector<SDelayAttachedDesc> TakeNodes();

    // Carriers this instance waits to ride (one reference each).
    /// Every request for the carrier takes the point; with none the carrier is queued and
    /// gains a reference.
    void RequestCarrier(SGraphicObject* carrier, const char* pointName);
    /// Removes the carrier's request and hands its reference to the caller; 0 when there was
    /// none.
    int32_t TakeCarrier(const SGraphicObject* carrier);
    /// Every request in order with its reference; the queue is empty afterwards.
    std::vector<SDelayAttachSelfDesc> TakeCarriers();
    /// Requests taken out and still waiting go back before those queued since.
    void PutBackCarriers(std::vector<SDelayAttachSelfDesc> waiting);

    // Trigger sleeps.
    void QueueSleep(const SSleepTriggerDelayDesc& sleep) { m_sleeps.push_back(sleep); }
    /// Every sleep in order; the queue is empty afterwards.
    std::vector<SSleepTriggerDelayDesc> TakeSleeps();

private:
    std::vector<SDelayPlatAction> m_plays;
    std::vector<SAutoAttachedDesc> m_attachments;
    std::vector<SAutoAttachedEffectDesc> m_effects;
    std::vector<SDelayAttachedDesc> m_nodes;
    std::vector<SDelayAttachSelfDesc> m_carriers;
    std::vector<SSleepTriggerDelayDesc> m_sleeps;
};
