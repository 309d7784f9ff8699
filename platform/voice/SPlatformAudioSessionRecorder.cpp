/*
 * Keeps one process-wide record of audio session state and passes posted notices on to observers.
 * The setters change a field and log the change through Record under the same lock, so the log
 * order matches the order of the state changes. Posted interruptions and route changes take a
 * separate path through Announce: they reach the observers but alter neither the state nor the
 * log.
 */
#include "platform/voice/SPlatformAudioSessionRecorder.h"

#include <algorithm>

SPlatformAudioSessionRecorder& SPlatformAudioSessionRecorder::Shared()
{
    static SPlatformAudioSessionRecorder session;
    return session;
}

void SPlatformAudioSessionRecorder::Record(EventKind kind, int32_t value)
{
    // Needs m_lock held by the caller; the mutex is not recursive, so it is not taken here.
    // Dropping the oldest entry first keeps the log at 256: the 257th change pushes out the first.
    if (m_events.size() >= MAX_EVENTS)
        m_events.pop_front();
    m_events.push_back(SEvent{kind, value});
}

int32_t SPlatformAudioSessionRecorder::SetCategory(Category category)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A refusal returns before the category or the log is touched, so a refused call leaves no
    // event.
    if (m_categoryResult != 0)
        return m_categoryResult;
    m_category = category;
    Record(EVENT_CATEGORY, category);
    return 0;
}

int32_t SPlatformAudioSessionRecorder::SetActive(bool active)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_active = active;
    // Logged even when the value is the same as before, so two activations in a row give two
    // events.
    Record(EVENT_ACTIVE, active ? 1 : 0);
    return 0;
}

int32_t SPlatformAudioSessionRecorder::OverrideOutputToSpeaker(bool speaker)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_speaker = speaker;
    Record(EVENT_SPEAKER_OVERRIDE, speaker ? 1 : 0);
    return 0;
}

SPlatformAudioSessionRecorder::Category SPlatformAudioSessionRecorder::GetCategory()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_category;
}

bool SPlatformAudioSessionRecorder::IsActive()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_active;
}

bool SPlatformAudioSessionRecorder::IsSpeakerOverridden()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_speaker;
}

std::vector<SPlatformAudioSessionRecorder::SEvent> SPlatformAudioSessionRecorder::GetEvents()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::vector<SEvent>(m_events.begin(), m_events.end());
}

void SPlatformAudioSessionRecorder::ClearEvents()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

int32_t SPlatformAudioSessionRecorder::AddObserver(Observer observer, void* userData)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int32_t id = m_nextObserverId++;
    // The same function may be registered twice; each entry has its own id and is called
    // separately.
    m_observers.push_back(SObserver{id, observer, userData});
    return id;
}

void SPlatformAudioSessionRecorder::RemoveObserver(int32_t id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [id](const SObserver& entry) { return entry.id == id; }),
                      m_observers.end());
}

void SPlatformAudioSessionRecorder::PostInterruption(uint32_t type)
{
    Announce(NOTICE_INTERRUPTION, type);
}

void SPlatformAudioSessionRecorder::PostRouteChange(uint32_t reason)
{
    Announce(NOTICE_ROUTE_CHANGE, reason);
}

void SPlatformAudioSessionRecorder::Announce(Notice notice, uint32_t value)
{
    std::vector<SObserver> toCall;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The copy fixes who is called: an observer added during this announcement first hears the
        // next one.
        toCall = m_observers;
    }
    // Without the lock: observers change the session and remove themselves.
    for (const SObserver& entry : toCall)
    {
        if (entry.observer != nullptr)
            entry.observer(entry.userData, notice, value);
    }
}

void SPlatformAudioSessionRecorder::SetCategoryResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_categoryResult = result;
}
