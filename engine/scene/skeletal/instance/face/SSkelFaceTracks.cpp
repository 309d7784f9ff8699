// The face tracks of a skeletal instance: started once per name, rested for the default face,
// removed and advanced in the order they started.
#include "engine/scene/skeletal/instance/face/SSkelFaceTracks.h"

#include <algorithm>

#include "engine/base/system/STime.h"

void SSkelFaceTracks::Start(const char* name, float length, int32_t loop, float rate)
{
    for (const SPoseTrackBlendChannel& playing : m_tracks)
        if (playing.active != 0 && playing.name == name)
            return;
    // Rest of the default face, in milliseconds: with a length of 2.5 a new start is refused until
    // 2500 ms have passed since the stop. A stop time of 0 skips the rest.
    if (!m_defaultAction.empty() && m_defaultAction == name && m_defaultStopTime != 0 &&
        static_cast<float>(SGetMilliSecondes() - m_defaultStopTime) < length * 1000.0f)
        return;
    SPoseTrackBlendChannel added;
    added.name = name;
    added.length = length;
    added.rate = rate;
    added.loop = loop;
    added.active = 1;
    m_tracks.push_back(added);
}

void SSkelFaceTracks::Remove(const char* name)
{
    if (name == nullptr)
    {
        // Leaves the stop time untouched, so a default face removed this way is not put to rest
        // and may start again at once.
        m_tracks.clear();
        return;
    }
    auto found = std::find_if(m_tracks.begin(), m_tracks.end(),
                              [name](const SPoseTrackBlendChannel& t) { return t.name == name; });
    if (found != m_tracks.end())
        m_tracks.erase(found);
    // Stamped even when no track of that name was found, so a repeated removal starts the rest
    // anew.
    if (m_defaultAction == name)
        m_defaultStopTime = SGetMilliSecondes();
}

void SSkelFaceTracks::Advance(float seconds)
{
    for (auto it = m_tracks.begin(); it != m_tracks.end();)
    {
        // Erasing yields the following track, so the iterator steps only when the track stays.
        if (it->Advance(seconds) == 0)
            it = m_tracks.erase(it);
        else
            ++it;
    }
}

void SSkelFaceTracks::Clear()
{
    m_defaultAction.clear();
    m_tracks.clear();
}

void SSkelFaceTracks::Reset()
{
    m_defaultStopTime = 0;
    Clear();
}

size_t SSkelFaceTracks::GetHeapBytes() const
{
    // Spare vector capacity counts, but names count by their characters only.
    size_t bytes = m_tracks.capacity() * sizeof(SPoseTrackBlendChannel);
    for (const SPoseTrackBlendChannel& track : m_tracks)
        bytes += track.name.size();
    return bytes + m_defaultAction.size();
}
