#include "platform/voice/SPlatformAudioSessionRecorder.h"

SPlatformAudioSessionRecorder& SPlatformAudioSessionRecorder::Shared()
{
    static SPlatformAudioSessionRecorder session;
    return session;
}

void SPlatformAudioSessionRecorder::Record(EventKind kind, int32_t value)
{
    if (m_events.size() >= MAX_EVENTS)
        m_events.pop_front();
    m_events.push_back(SEvent{kind, value});
}

int32_t SPlatformAudioSessionRecorder::SetCategory(Category category)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_category = category;
    Record(EVENT_CATEGORY, category);
    return 0;
}

int32_t SPlatformAudioSessionRecorder::SetActive(bool active)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_active = active;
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
