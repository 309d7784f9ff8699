#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

/// The process's audio session as the voice messages drive it: its category, whether it is
/// active and whether the output is routed to the loudspeaker. Linux has no such session, so it
/// keeps what it is told and records the latest changes in order, for tests to read. Any thread.
class SPlatformAudioSessionRecorder
{
public:
    enum Category : int32_t
    {
        CATEGORY_AMBIENT = 0,         ///< mixes with other programs' sound
        CATEGORY_PLAYBACK = 1,        ///< plays through the loudspeaker
        CATEGORY_PLAY_AND_RECORD = 2, ///< records; plays through the earpiece
    };

    enum EventKind : int32_t
    {
        EVENT_CATEGORY = 0,         ///< the value is the Category
        EVENT_ACTIVE = 1,           ///< the value is 1 (active) or 0
        EVENT_SPEAKER_OVERRIDE = 2, ///< the value is 1 (loudspeaker) or 0 (the category's route)
    };

    /// One recorded change.
    struct SEvent
    {
        EventKind kind;
        int32_t value;
        bool operator==(const SEvent& other) const
        {
            return kind == other.kind && value == other.value;
        }
    };

    /// The most changes kept; older ones are forgotten.
    static constexpr uint32_t MAX_EVENTS = 256;

    /// The process's session.
    static SPlatformAudioSessionRecorder& Shared();

    /// Sets the category; 0.
    int32_t SetCategory(Category category);
    /// Activates (true) or deactivates the session; 0.
    int32_t SetActive(bool active);
    /// Routes the output to the loudspeaker (true) or back to the category's route; 0.
    int32_t OverrideOutputToSpeaker(bool speaker);

    /// The category (CATEGORY_AMBIENT at the start).
    Category GetCategory();
    /// Whether the session is active (not at the start).
    bool IsActive();
    /// Whether the output is routed to the loudspeaker (not at the start).
    bool IsSpeakerOverridden();
    /// The recorded changes, oldest first.
    std::vector<SEvent> GetEvents();
    /// Forgets the recorded changes; the state stays.
    void ClearEvents();

private:
    SPlatformAudioSessionRecorder() = default;
    void Record(EventKind kind, int32_t value);

    std::mutex m_lock; // guards everything below
    Category m_category = CATEGORY_AMBIENT;
    bool m_active = false;
    bool m_speaker = false;
    std::deque<SEvent> m_events;
};
