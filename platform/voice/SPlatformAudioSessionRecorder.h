#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

/// The process's audio session as the voice messages drive it: its category, whether it is
/// active and whether the output is routed to the loudspeaker, and its interruption and
/// route-change notifications. Linux has no such session, so it keeps what it is told, records the
/// latest changes in order for tests to read, and announces the notifications that whoever stands
/// in for the system (tests) posts. Any thread; observers run on the posting thread with no lock
/// held.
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

    enum Notice : int32_t
    {
        NOTICE_INTERRUPTION = 0, ///< the value is INTERRUPTION_BEGAN or INTERRUPTION_ENDED
        NOTICE_ROUTE_CHANGE = 1, ///< the value is the reason, a ROUTE_CHANGE_* number
    };

    /// Interruption types.
    static constexpr uint32_t INTERRUPTION_ENDED = 0;
    static constexpr uint32_t INTERRUPTION_BEGAN = 1;
    /// Route-change reasons, numbered as the system numbers them.
    static constexpr uint32_t ROUTE_CHANGE_UNKNOWN = 0;
    static constexpr uint32_t ROUTE_CHANGE_NEW_DEVICE_AVAILABLE = 1;
    static constexpr uint32_t ROUTE_CHANGE_OLD_DEVICE_UNAVAILABLE = 2;
    static constexpr uint32_t ROUTE_CHANGE_CATEGORY_CHANGE = 3;

    /// Receives a notification with the observer's user data.
    using Observer = void (*)(void* userData, Notice notice, uint32_t value);

    /// The most changes kept; older ones are forgotten.
    static constexpr uint32_t MAX_EVENTS = 256;

    /// The process's session.
    static SPlatformAudioSessionRecorder& Shared();

    /// Sets the category; 0, or the result set with SetCategoryResult (the category then stays).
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

    /// Registers an observer of the notifications; its id (above 0). The observer must stay valid
    /// until it is removed.
    int32_t AddObserver(Observer observer, void* userData);
    /// Removes the observer with that id; a notification already under way may still reach it.
    void RemoveObserver(int32_t id);
    /// Announces an interruption of `type` to every observer.
    void PostInterruption(uint32_t type);
    /// Announces a route change for `reason` to every observer.
    void PostRouteChange(uint32_t reason);
    /// Test seam: what SetCategory answers from now on; not 0 refuses every category.
    void SetCategoryResult(int32_t result);

private:
    struct SObserver
    {
        int32_t id;
        Observer observer;
        void* userData;
    };

    SPlatformAudioSessionRecorder() = default;
    void Record(EventKind kind, int32_t value);
    void Announce(Notice notice, uint32_t value);

    std::mutex m_lock; // guards everything below
    Category m_category = CATEGORY_AMBIENT;
    bool m_active = false;
    bool m_speaker = false;
    std::deque<SEvent> m_events;
    int32_t m_categoryResult = 0;
    int32_t m_nextObserverId = 1;
    std::vector<SObserver> m_observers;
};
