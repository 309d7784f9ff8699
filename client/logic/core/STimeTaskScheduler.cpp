#include "client/logic/core/STimeTaskScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
const int64_t PERIODS[STTL_NUM] = {10, 25, 41, 50, 100, 200, 300, 500, 1000};

// The first calls after SpreadPhases come this long after it.
constexpr int64_t FIRST_RUN_DELAY = 1000;
// The smallest gap between the phases of one list.
constexpr int64_t MIN_PHASE_STEP = 3;

bool IsRateClass(int32_t rateClass)
{
    return rateClass >= 0 && rateClass < STTL_NUM;
}

bool IsPauseClass(int32_t pauseClass)
{
    return pauseClass >= 0 && pauseClass < STimeTaskScheduler::PAUSE_CLASS_NUM;
}
} // namespace

STimeTaskScheduler::STimeTaskScheduler()
{
    for (int32_t i = 0; i < STTL_NUM; ++i)
        m_lists[i].Period = PERIODS[i];
    StartClock();
}

void STimeTaskScheduler::StartClock()
{
    m_baseTime = SGetMilliSecondes();
    m_lastReading = m_baseTime;
    m_clock = 0;
}

int64_t STimeTaskScheduler::Now()
{
    // The 32-bit clock wraps every 49.7 days; its steps, taken modulo 2^32,
    // add up to a time that does not.
    const uint32_t reading = SGetMilliSecondes();
    m_clock += static_cast<uint32_t>(reading - m_lastReading);
    m_lastReading = reading;
    return m_clock;
}

int64_t STimeTaskScheduler::EffectivePeriod(int64_t period) const
{
    // Bounded before the conversion: a tiny scale gives a quotient beyond
    // every integer, and a huge one a quotient below 1.
    float quotient = static_cast<float>(period) / m_scale;
    if (!(quotient >= 1.0f))
        return 1;
    if (quotient >= 2147483647.0f)
        return 2147483647;
    return static_cast<int64_t>(quotient);
}

void STimeTaskScheduler::ApplyScale(float scale) const
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
    {
        graphic->SetTimeDeltaDilation(scale);
        graphic->SetSoundPlayRate(scale);
    }
}

int32_t STimeTaskScheduler::RegTimeTrigger(int32_t rateClass, STimeTriggerFunc callback,
                                           void* object, int32_t pauseClass)
{
    if (!IsRateClass(rateClass) || callback == nullptr)
        return 0;
    STimeTrigger entry;
    entry.Callback = callback;
    entry.Object = object;
    entry.LastRun = 0;
    entry.PauseClass = IsPauseClass(pauseClass) ? pauseClass : 0;
    m_lists[rateClass].Entries.push_back(entry);
    return 1;
}

void STimeTaskScheduler::RunScriptCallback(void* object)
{
    if (IScriptEnv* env = SGetClientScriptEnv())
        env->DoString(static_cast<const std::string*>(object)->c_str());
}

int32_t STimeTaskScheduler::RegScriptCallback(const char* text, int32_t rateClass)
{
    if (text == nullptr || !IsRateClass(rateClass))
        return 0;
    m_scriptTexts.push_back(std::make_unique<std::string>(text));
    return RegTimeTrigger(rateClass, &RunScriptCallback, m_scriptTexts.back().get(), 0);
}

void STimeTaskScheduler::ResetTimeTrigger(int32_t rateClass, STimeTriggerFunc callback)
{
    if (!IsRateClass(rateClass))
        return;
    for (STimeTrigger& entry : m_lists[rateClass].Entries)
    {
        if (entry.Callback == callback)
        {
            entry.LastRun = Now();
            return;
        }
    }
}

void STimeTaskScheduler::PushDelayTask(const char* text, int32_t delay, int32_t pauseClass)
{
    if (text == nullptr || text[0] == '\0' || delay < 0)
        return;
    SDlyTaskTrigger task;
    task.Text = text;
    task.DueTime = Now() + delay;
    task.PauseClass = IsPauseClass(pauseClass) ? pauseClass : 0;
    task.Serial = m_nextSerial++;
    // Behind every task due no later: tasks due at the same time keep their
    // push order.
    auto at = std::upper_bound(m_delayTasks.begin(), m_delayTasks.end(), task.DueTime,
                               [](int64_t due, const SDlyTaskTrigger& other)
                               { return due < other.DueTime; });
    m_delayTasks.insert(at, std::move(task));
}

void STimeTaskScheduler::DelDelayTask(int32_t pauseClass)
{
    m_delayTasks.erase(std::remove_if(m_delayTasks.begin(), m_delayTasks.end(),
                                      [pauseClass](const SDlyTaskTrigger& task)
                                      { return task.PauseClass == pauseClass; }),
                       m_delayTasks.end());
}

void STimeTaskScheduler::EnablePause(int32_t pause, int32_t pauseClass)
{
    if (IsPauseClass(pauseClass))
        m_pause[pauseClass] = pause;
}

void STimeTaskScheduler::ChgTimeScale(int32_t duration, float scale)
{
    // Only a finite positive scale makes finite positive periods.
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return;
    m_scale = scale;
    m_scaleEnds = duration != -1;
    m_scaleEnd = m_scaleEnds ? Now() + duration : 0;
    ApplyScale(scale);
}

void STimeTaskScheduler::SpreadPhases()
{
    for (SRateList& list : m_lists)
    {
        int64_t count = static_cast<int64_t>(list.Entries.size());
        if (count == 0)
            continue;
        int64_t step = list.Period / count;
        if (step <= MIN_PHASE_STEP)
            step = MIN_PHASE_STEP;
        for (int64_t k = 0; k < count; ++k)
            list.Entries[size_t(k)].LastRun = FIRST_RUN_DELAY - list.Period + k * step;
    }
    StartClock();
    m_lastTickTime = Now();
}

void STimeTaskScheduler::Tick()
{
    if (m_scaleEnds && Now() > m_scaleEnd)
    {
        m_scale = 1.0f;
        m_scaleEnd = 0;
        m_scaleEnds = false;
        ApplyScale(1.0f);
    }
    if (m_scale == 0.0f)
        return;

    for (SRateList& list : m_lists)
    {
        // By index, the size read anew: a callback may append to this list,
        // and the new entry is met in this tick.
        for (size_t i = 0; i < list.Entries.size(); ++i)
        {
            int64_t period = EffectivePeriod(list.Period);
            int64_t now = Now();
            int64_t elapsed = now - list.Entries[i].LastRun;
            if (elapsed < period)
                continue;
            int64_t calls = std::min(elapsed / period, MAX_CATCH_UP);
            int64_t rest = elapsed % period;
            // A copy: the callbacks may move the list's storage.
            STimeTrigger entry = list.Entries[i];
            // A paused entry loses this period but keeps its phase, so it
            // does not burst when it is resumed.
            if (!m_pause[entry.PauseClass])
            {
                for (int64_t k = 0; k < calls; ++k)
                    entry.Callback(entry.Object);
            }
            if (calls >= 2)
                now = Now();
            list.Entries[i].LastRun = now - rest;
        }
    }

    RunDelayTasks();
    m_lastTickTime = Now();
}

void STimeTaskScheduler::RunDelayTasks()
{
    // Tasks pushed by the tasks run here wait for the next tick, even when
    // already due: a task that pushes itself again without a delay would
    // otherwise keep the walk going for ever.
    const uint64_t pushedBefore = m_nextSerial;
    size_t i = 0;
    while (i < m_delayTasks.size())
    {
        IScriptEnv* env = SGetClientScriptEnv();
        if (env == nullptr)
            return;
        SDlyTaskTrigger& task = m_delayTasks[i];
        if (Now() < task.DueTime)
            return;
        if (m_pause[task.PauseClass] || task.Serial >= pushedBefore)
        {
            ++i;
            continue;
        }
        std::string text = std::move(task.Text);
        m_delayTasks.erase(m_delayTasks.begin() + static_cast<std::ptrdiff_t>(i));
        // A failing text prints its error through the environment; the task
        // is gone all the same.
        env->DoString(text.c_str());
        // The text may have pushed or deleted tasks: walk again from the
        // head, which keeps the order since the list stays sorted.
        i = 0;
    }
}

int32_t STimeTaskScheduler::IsPaused(int32_t pauseClass) const
{
    return IsPauseClass(pauseClass) && m_pause[pauseClass] ? 1 : 0;
}

int64_t STimeTaskScheduler::GetPeriod(int32_t rateClass) const
{
    return IsRateClass(rateClass) ? m_lists[rateClass].Period : 0;
}

uint32_t STimeTaskScheduler::GetTriggerCount(int32_t rateClass) const
{
    return IsRateClass(rateClass) ? static_cast<uint32_t>(m_lists[rateClass].Entries.size()) : 0;
}

const STimeTaskScheduler::STimeTrigger* STimeTaskScheduler::GetTrigger(int32_t rateClass,
                                                                       uint32_t index) const
{
    if (!IsRateClass(rateClass) || index >= m_lists[rateClass].Entries.size())
        return nullptr;
    return &m_lists[rateClass].Entries[index];
}

const STimeTaskScheduler::SDlyTaskTrigger* STimeTaskScheduler::GetDelayTask(uint32_t index) const
{
    return index < m_delayTasks.size() ? &m_delayTasks[index] : nullptr;
}

int32_t SRegTimeTrigger(int32_t rateClass, STimeTriggerFunc callback, void* object,
                        int32_t pauseClass)
{
    STimeTaskScheduler* scheduler = SGetTimeTaskScheduler();
    return scheduler ? scheduler->RegTimeTrigger(rateClass, callback, object, pauseClass) : 0;
}

int32_t SRegScriptCallback(const char* text, int32_t rateClass)
{
    STimeTaskScheduler* scheduler = SGetTimeTaskScheduler();
    return scheduler ? scheduler->RegScriptCallback(text, rateClass) : 0;
}

void SResetTimeTrigger(int32_t rateClass, STimeTriggerFunc callback)
{
    if (STimeTaskScheduler* scheduler = SGetTimeTaskScheduler())
        scheduler->ResetTimeTrigger(rateClass, callback);
}

void SPushDlyTimeTask(const char* text, int32_t delay, int32_t pauseClass)
{
    if (STimeTaskScheduler* scheduler = SGetTimeTaskScheduler())
        scheduler->PushDelayTask(text, delay, pauseClass);
}

void SDelDlyTimeTask(int32_t pauseClass)
{
    if (STimeTaskScheduler* scheduler = SGetTimeTaskScheduler())
        scheduler->DelDelayTask(pauseClass);
}

void STimeTaskEnablePause(int32_t pause, int32_t pauseClass)
{
    if (STimeTaskScheduler* scheduler = SGetTimeTaskScheduler())
        scheduler->EnablePause(pause, pauseClass);
}

void SChgTimeScale(float scale, int32_t duration)
{
    STimeTaskScheduler* scheduler = SGetTimeTaskScheduler();
    if (scheduler == nullptr)
        return;
    scheduler->ChgTimeScale(duration, scale);
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr)
        return;
    SScriptCallHelper call(env, "OnCoreEvent.OnChgTimeScale", 0);
    if (call.IsPrepared() && call.PushArg(scale, duration))
        call.Call();
}

float SGetScriptTimeScale()
{
    STimeTaskScheduler* scheduler = SGetTimeTaskScheduler();
    return scheduler ? scheduler->GetTimeScale() : 0.0f;
}

int64_t SGetScriptTimeScaleEnd()
{
    STimeTaskScheduler* scheduler = SGetTimeTaskScheduler();
    return scheduler ? scheduler->GetTimeScaleEnd() : 0;
}
