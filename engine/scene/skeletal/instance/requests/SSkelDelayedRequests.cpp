// The requests a skeletal instance keeps until its mesh is ready or for a later step, each
// queue in its order, and the node references two of them hold.
#include "engine/scene/skeletal/instance/requests/SSkelDelayedRequests.h"

#include <cstring>
#include <utility>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SReleaseRef.h"

namespace
{
// Counts the slots reserved, not those in use: two entries in a buffer with room for four count as
// four.
template <class Vector> uint64_t CapacityBytes(const Vector& vector)
{
    return static_cast<uint64_t>(vector.capacity()) * sizeof(typename Vector::value_type);
}

// The swap moves the buffer, not the entries, so node references travel with it and no count
// changes.
template <class Vector> Vector TakeAll(Vector& vector)
{
    // Swapped out, so whatever is queued while the taker works goes to the emptied queue.
    Vector taken;
    taken.swap(vector);
    return taken;
}
} // namespace

// The node entries hold plain pointers, so clearing them releases nothing. Whoever still owes
// those references calls ReleaseNodes first. Queued sleeps survive this call.
void SSkelDelayedRequests::Forget()
{
    m_plays.clear();
    m_attachments.clear();
    m_effects.clear();
    m_nodes.clear();
    m_carriers.clear();
}

void SSkelDelayedRequests::ReleaseNodes()
{
    // Both queues are taken out before anything is released: dropping a carrier's last
    // reference destroys it, and its teardown unlinks this rider, which takes the carrier's
    // entry out of these very queues while the loop would still walk them.
    std::vector<SDelayAttachSelfDesc> carriers = TakeAll(m_carriers);
    std::vector<SDelayAttachedDesc> nodes = TakeAll(m_nodes);
    for (SDelayAttachSelfDesc& pending : carriers)
        SReleaseRef(pending.node);
    for (SDelayAttachedDesc& pending : nodes)
        SReleaseRef(pending.node);
}

uint64_t SSkelDelayedRequests::GetHeapBytes() const
{
    // Buffers count by capacity but strings by length: room for four plays with one named "walk"
    // gives four entries plus 4 bytes.
    uint64_t bytes = CapacityBytes(m_plays) + CapacityBytes(m_attachments) +
                     CapacityBytes(m_effects) + CapacityBytes(m_nodes) + CapacityBytes(m_carriers);
    for (const SDelayPlatAction& play : m_plays)
        bytes += play.name.size();
    for (const SAutoAttachedDesc& request : m_attachments)
        bytes += request.groupName.size() + request.attachName.size();
    for (const SAutoAttachedEffectDesc& request : m_effects)
        bytes += request.effectName.size() + request.pointName.size();
    for (const SDelayAttachedDesc& request : m_nodes)
        bytes += request.pointName.size() + request.extraName.size();
    for (const SDelayAttachSelfDesc& request : m_carriers)
        bytes += request.pointName.size();
    return bytes;
}

void SSkelDelayedRequests::QueuePlay(const SDelayPlatAction& play, size_t limit)
{
    // With a limit of 2 and A, B waiting, queuing C drops A and leaves B, C. The empty check keeps
    // a limit of 0 from erasing out of an empty queue; the new play is then still kept. At most
    // one play goes per call.
    if (m_plays.size() >= limit && !m_plays.empty())
        m_plays.erase(m_plays.begin());
    m_plays.push_back(play);
}

// The pointer leads into the queue's own buffer, so it holds only until plays are next queued,
// taken or cleared.
SDelayPlatAction* SSkelDelayedRequests::FirstPlay()
{
    return m_plays.empty() ? nullptr : &m_plays.front();
}

void SSkelDelayedRequests::SetPlaysEndTrigger(const char* actionName, const SAnimCallback& callback)
{
    for (SDelayPlatAction& play : m_plays)
    {
        if (play.name != actionName)
            continue;
        play.endTrigger = callback;
        // Zeroing first and copying at most 63 characters keeps the last byte zero, so a name of
        // 70 characters is cut to 63 and still terminated.
        std::memset(play.endTriggerName, 0, sizeof(play.endTriggerName));
        std::strncpy(play.endTriggerName, actionName, sizeof(play.endTriggerName) - 1);
    }
}

void SSkelDelayedRequests::SetPlaysRate(int32_t bySequence, int32_t named, const char* name,
                                        float rate)
{
    // `name` is read only when `named` is nonzero, so it may be null otherwise.
    for (SDelayPlatAction& play : m_plays)
        if (play.bySequence == bySequence && (named == 0 || play.name == name))
            play.rate = rate;
}

std::vector<SDelayPlatAction> SSkelDelayedRequests::TakePlays()
{
    return TakeAll(m_plays);
}

void SSkelDelayedRequests::RequestAttachment(const char* groupName, const char* attachName)
{
    for (SAutoAttachedDesc& pending : m_attachments)
    {
        if (pending.groupName != groupName)
            continue;
        // The request keeps its place: with groups A, B waiting, a new attachment for A is still
        // taken first.
        pending.attachName = attachName;
        return;
    }
    m_attachments.push_back({groupName, attachName});
}

int32_t SSkelDelayedRequests::CancelAttachment(const char* groupName)
{
    for (auto it = m_attachments.begin(); it != m_attachments.end(); ++it)
    {
        if (it->groupName != groupName)
            continue;
        m_attachments.erase(it);
        // Erasing invalidates the iterator, so the loop must end here; RequestAttachment keeps one
        // entry per group, so no other can match.
        return 1;
    }
    return 0;
}

// When nothing waits, `out` is left as it was.
int32_t SSkelDelayedRequests::TakeFirstAttachment(SAutoAttachedDesc& out)
{
    if (m_attachments.empty())
        return 0;
    out = std::move(m_attachments.front());
    m_attachments.erase(m_attachments.begin());
    return 1;
}

void SSkelDelayedRequests::RequestEffect(const char* pointName, int32_t flag)
{
    for (SAutoAttachedEffectDesc& pending : m_effects)
    {
        if (pending.pointName != pointName)
            continue;
        pending.flag = flag;
        return;
    }
    SAutoAttachedEffectDesc request;
    request.pointName = pointName;
    request.flag = flag;
    m_effects.push_back(request);
}

int32_t SSkelDelayedRequests::CancelEffect(const std::string& pointName)
{
    for (auto it = m_effects.begin(); it != m_effects.end(); ++it)
    {
        if (it->pointName != pointName)
            continue;
        m_effects.erase(it);
        return 1;
    }
    return 0;
}

int32_t SSkelDelayedRequests::TakeFirstEffect(SAutoAttachedEffectDesc& out)
{
    if (m_effects.empty())
        return 0;
    out = std::move(m_effects.front());
    m_effects.erase(m_effects.begin());
    return 1;
}

// `node` must not be null. A repeated request changes the names but takes no further reference,
// because its single entry gives back just one.
void SSkelDelayedRequests::RequestNode(SGraphicObject* node, const char* pointName,
                                       const char* extraName)
{
    for (SDelayAttachedDesc& pending : m_nodes)
    {
        if (pending.node != node)
            continue;
        pending.pointName = pointName;
        // The flag tells a null extra name from an empty one, since both are stored as an empty
        // string.
        pending.hasExtra = extraName != nullptr ? 1 : 0;
        pending.extraName = extraName != nullptr ? extraName : "";
        return;
    }
    node->AddRef();
    SDelayAttachedDesc pending;
    pending.node = node;
    pending.pointName = pointName;
    pending.hasExtra = extraName != nullptr ? 1 : 0;
    pending.extraName = extraName != nullptr ? extraName : "";
    m_nodes.push_back(pending);
}

int32_t SSkelDelayedRequests::DropNode(const SGraphicObject* node)
{
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
    {
        if (it->node != node)
            continue;
        it->node->Release();
        m_nodes.erase(it);
        return 1;
    }
    return 0;
}

// The taker owes one Release for each entry.
std::vector<SSkelDelayedRequests::SDelayAttachedDesc> SSkelDelayedRequests::TakeNodes()
{
    return TakeAll(m_nodes);
}

void SSkelDelayedRequests::RequestCarrier(SGraphicObject* carrier, const char* pointName)
{
    int32_t kept = 0;
    // The search runs through the whole queue because a carrier can be in it twice: requested
    // again while its first entry was taken out, then joined by PutBackCarriers. Both entries must
    // get the new point.
    for (SDelayAttachSelfDesc& pending : m_carriers)
    {
        if (pending.node != carrier)
            continue;
        pending.pointName = pointName;
        kept = 1;
    }
    if (kept != 0)
        return;
    carrier->AddRef();
    m_carriers.push_back(SDelayAttachSelfDesc{carrier, pointName});
}

// Just the first match leaves, without a Release; a second entry for the same carrier stays with
// its own reference.
int32_t SSkelDelayedRequests::TakeCarrier(const SGraphicObject* carrier)
{
    for (auto it = m_carriers.begin(); it != m_carriers.end(); ++it)
    {
        if (it->node != carrier)
            continue;
        m_carriers.erase(it);
        return 1;
    }
    return 0;
}

std::vector<SSkelDelayedRequests::SDelayAttachSelfDesc> SSkelDelayedRequests::TakeCarriers()
{
    return TakeAll(m_carriers);
}

void SSkelDelayedRequests::PutBackCarriers(std::vector<SDelayAttachSelfDesc> waiting)
{
    // With A, B put back and C queued since, the queue becomes A, B, C. The entries of C are
    // copied as plain pointers and the old list is discarded without a Release, so each reference
    // still has one owner.
    waiting.insert(waiting.end(), m_carriers.begin(), m_carriers.end());
    m_carriers.swap(waiting);
}

// This is the one way sleeps leave their queue.
std::vector<SSkelDelayedRequests::SSleepTriggerDelayDesc> SSkelDelayedRequests::TakeSleeps()
{
    return TakeAll(m_sleeps);
}
