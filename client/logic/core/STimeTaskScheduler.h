#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The rate classes of the tick scheduler.
enum STimeTaskLevel : int32_t
{
    STTL_100FPS = 0, ///< every 10 ms
    STTL_40FPS = 1,  ///< every 25 ms
    STTL_24FPS = 2,  ///< every 41 ms
    STTL_20FPS = 3,  ///< every 50 ms
    STTL_10FPS = 4,  ///< every 100 ms
    STTL_5FPS = 5,   ///< every 200 ms
    STTL_3FPS = 6,   ///< every 300 ms
    STTL_2FPS = 7,   ///< every 500 ms
    STTL_1FPS = 8,   ///< every 1000 ms
    STTL_NUM = 9,    ///< the number of rate classes
};

/// A periodic callback of the tick scheduler; it gets the object it was registered with.
using STimeTriggerFunc = void (*)(void* object);

/// The periodic work of the game logic: nine lists of callbacks, one per rate
/// class, that catch up missed periods up to a limit; five pause classes; a
/// time scale that speeds every rate up or down and goes to the graphics time
/// and the sound play rate; and delayed script texts. Times are milliseconds
/// relative to the base time on the scheduler's own 64-bit clock, which adds
/// up the steps of the 32-bit millisecond clock and so runs on across its
/// wraps. Logic thread only; callbacks may register triggers and push or
/// delete delayed tasks while a tick runs.
class STimeTaskScheduler
{
public:
    /// The number of pause classes.
    static constexpr int32_t PAUSE_CLASS_NUM = 5;
    /// The most calls of one entry per tick.
    static constexpr int64_t MAX_CATCH_UP = 5;

    /// A periodic callback entry.
    struct STimeTrigger
    {
        STimeTriggerFunc Callback = nullptr; ///< called with Object
        void* Object = nullptr;              ///< not owned
        int64_t LastRun = 0;                 ///< relative time of the last run
        int32_t PauseClass = 0;              ///< 0 to 4
    };

    /// A script text to run once at a due time.
    struct SDlyTaskTrigger
    {
        std::string Text;       ///< the Lua text
        int64_t DueTime = 0;    ///< relative due time
        int32_t PauseClass = 0; ///< 0 to 4
        uint64_t Serial = 0;    ///< push order; tasks pushed during a walk wait for the next tick
    };

    /// The periods of the table, empty lists, base time now, scale 1.0, nothing paused.
    STimeTaskScheduler();

    /// Appends an entry with last-run time 0 to the rate class's list (a pause class outside 0
    /// to 4 becomes 0); 1, or 0 for a rate class outside 0 to 8 or a null callback.
    int32_t RegTimeTrigger(int32_t rateClass, STimeTriggerFunc callback, void* object,
                           int32_t pauseClass);
    /// Keeps a copy of the text and appends an entry (pause class 0) that runs it in the logic's
    /// script environment; 1, or 0 for a null text or a rate class outside 0 to 8.
    int32_t RegScriptCallback(const char* text, int32_t rateClass);
    /// The first entry of the rate class with that callback runs next one period from now;
    /// nothing for a rate class outside 0 to 8 or no such entry.
    void ResetTimeTrigger(int32_t rateClass, STimeTriggerFunc callback);
    /// Queues a delayed task due `delay` ms from now, after the tasks due no later; nothing for a
    /// null or empty text or a negative delay. A pause class outside 0 to 4 becomes 0.
    void PushDelayTask(const char* text, int32_t delay, int32_t pauseClass);
    /// Removes every waiting delayed task of the pause class.
    void DelDelayTask(int32_t pauseClass);
    /// Pauses (nonzero) or resumes (0) the pause class; nothing outside 0 to 4.
    void EnablePause(int32_t pause, int32_t pauseClass);
    /// Sets the time scale for `duration` ms (-1: until changed) and hands it to the graphics
    /// time and sound rate; a scale that is 0, negative, NaN or infinite is ignored.
    void ChgTimeScale(int32_t duration, float scale);

    /// Spreads the entries of each list over its period, the first calls one second from now;
    /// the base time becomes now.
    void SpreadPhases();
    /// One logic frame: ends an expired time scale, runs the due entries, then the due tasks (when
    /// the logic's script environment exists).
    void Tick();

    /// The time scale (1.0 at start).
    float GetTimeScale() const { return m_scale; }
    /// The relative time after which the scale returns to 1.0; 0 while it lasts until changed.
    int64_t GetTimeScaleEnd() const { return m_scaleEnd; }
    /// 1 when the pause class is paused, 0 when not or outside 0 to 4.
    int32_t IsPaused(int32_t pauseClass) const;
    /// The period of the rate class in ms, or 0 outside 0 to 8.
    int64_t GetPeriod(int32_t rateClass) const;
    /// The number of entries of the rate class, or 0 outside 0 to 8.
    uint32_t GetTriggerCount(int32_t rateClass) const;
    /// The entry at `index` of the rate class, or null when there is none.
    const STimeTrigger* GetTrigger(int32_t rateClass, uint32_t index) const;
    /// The number of waiting delayed tasks.
    uint32_t GetDelayTaskCount() const { return static_cast<uint32_t>(m_delayTasks.size()); }
    /// The waiting delayed task at `index` in due order, or null when there is none.
    const SDlyTaskTrigger* GetDelayTask(uint32_t index) const;
    /// The base time: the millisecond clock at construction or at SpreadPhases.
    uint32_t GetBaseTime() const { return m_baseTime; }
    /// The relative time at the end of the last tick.
    int64_t GetLastTickTime() const { return m_lastTickTime; }

private:
    struct SRateList
    {
        int64_t Period = 0;
        std::vector<STimeTrigger> Entries;
    };

    /// The time since the base time: the scheduler's clock advanced by the millisecond clock's
    /// step since the last reading (read at least once per tick, so no step reaches 2^32).
    int64_t Now();
    /// Starts the scheduler's clock at 0 with the base time now.
    void StartClock();
    /// The period divided by the scale, truncated, kept within 1 to 2^31 - 1.
    int64_t EffectivePeriod(int64_t period) const;
    /// Hands the scale to the graphics time and the sound play rate.
    void ApplyScale(float scale) const;
    /// Runs the due delayed tasks that are not paused, in due order.
    void RunDelayTasks();
    /// The entry callback of script callbacks: runs the text `object` points to.
    static void RunScriptCallback(void* object);

    SRateList m_lists[STTL_NUM];
    uint32_t m_baseTime = 0;
    // The millisecond clock at the last reading and the scheduler's clock then.
    uint32_t m_lastReading = 0;
    int64_t m_clock = 0;
    int64_t m_lastTickTime = 0;
    float m_scale = 1.0f;
    int64_t m_scaleEnd = 0;
    // Whether the scale has an end: an end computed as 0 (a duration of 0
    // right at the base time) is a real end, not "until changed".
    bool m_scaleEnds = false;
    int32_t m_pause[PAUSE_CLASS_NUM] = {};
    // The texts of the script callbacks; their entries point to them.
    std::vector<std::unique_ptr<std::string>> m_scriptTexts;
    std::vector<SDlyTaskTrigger> m_delayTasks;
    uint64_t m_nextSerial = 0;
};

/// Registers a trigger with the core's scheduler (see RegTimeTrigger); 0 without a scheduler.
int32_t SRegTimeTrigger(int32_t rateClass, STimeTriggerFunc callback, void* object,
                        int32_t pauseClass);
/// Registers a script callback with the core's scheduler (see RegScriptCallback); 0 without a
/// scheduler.
int32_t SRegScriptCallback(const char* text, int32_t rateClass);
/// Restarts a trigger's period in the core's scheduler (see ResetTimeTrigger).
void SResetTimeTrigger(int32_t rateClass, STimeTriggerFunc callback);
/// Queues a delayed task in the core's scheduler (see PushDelayTask).
void SPushDlyTimeTask(const char* text, int32_t delay, int32_t pauseClass = 0);
/// Removes the waiting delayed tasks of a pause class from the core's scheduler.
void SDelDlyTimeTask(int32_t pauseClass);
/// Pauses or resumes a pause class of the core's scheduler (see EnablePause).
void STimeTaskEnablePause(int32_t pause, int32_t pauseClass = 0);
/// Changes the core's time scale (see ChgTimeScale), then calls OnCoreEvent.OnChgTimeScale of the
/// logic's script environment with the scale and the duration when it exists; nothing without a
/// scheduler.
void SChgTimeScale(float scale, int32_t duration);
/// The core's time scale, or 0 without a scheduler.
float SGetScriptTimeScale();
/// The end of the core's time scale (0: until changed), or 0 without a scheduler.
int64_t SGetScriptTimeScaleEnd();
