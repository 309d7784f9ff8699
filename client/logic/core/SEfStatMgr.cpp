/*
 * Collects timings per frame and, while the statistics switch is on, turns them into debug-text
 * lines at the end of each frame. Timed stretches add up in the counters during a frame; EndFrame
 * folds the named ones into peak records, zeroes the counters for the next frame and reports the
 * peaks. BeginFrame has to run before EndFrame, because the frame time is measured from its stamp.
 */
#include "client/logic/core/SEfStatMgr.h"

#include <cstdio>
#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"

namespace
{
int32_t g_efStatMod = 0;

const char* const COUNTER_NAMES[SEfStatMgr::NAMED_NUM] = {
    "client_ctr",    "client_script", "client_logicbreathe", "client_rpc",    "client_svrmsg",
    "client_combat", "client_chat",   "client_movie",        "client_motion",
};

// The report period of the slowest frame and of the script-call rate.
constexpr uint32_t REPORT_PERIOD_MS = 5000;
constexpr uint32_t REPORT_PERIOD_S = REPORT_PERIOD_MS / 1000;

constexpr int32_t LINE_MAX_FRAME = 8000;
constexpr int32_t LINE_SCRIPT_CALLS = 8001;
constexpr int32_t LINE_FIRST_COUNTER = 1000;

// Microseconds as milliseconds in single precision, as the report has them.
double ToMs(int64_t micro)
{
    return static_cast<double>(static_cast<float>(micro) / 1000.0f);
}
} // namespace

int32_t SGetGlobalEFStatMod()
{
    return g_efStatMod;
}

void SChgGlobalEFStatMod(int32_t value)
{
    g_efStatMod = value;
}

SEfStatMgr::SEfStatMgr() = default;

// The peak records, their reset time and the script-call totals are kept. With the report time at
// 0, the next rate line is due as soon as the clock is past 5000 ms.
void SEfStatMgr::Reset()
{
    for (SCounter& counter : m_counters)
        counter = SCounter();
    m_frameStart = SGetMilliSecondes();
    m_slowestFrame = 0;
    m_scriptReportTime = 0;
}

void SEfStatMgr::BeginFrame()
{
    m_frameStart = SGetMilliSecondes();
}

void SEfStatMgr::AddCounter(int32_t counter, int64_t elapsed)
{
    if (counter < 0 || counter >= COUNTER_NUM)
        return;
    SCounter& entry = m_counters[counter];
    entry.Count += 1;
    entry.Total += elapsed;
    if (elapsed > entry.Max)
        entry.Max = elapsed;
}

const SEfStatMgr::SCounter* SEfStatMgr::GetCounter(int32_t counter) const
{
    if (counter < 0 || counter >= COUNTER_NUM)
        return nullptr;
    return &m_counters[counter];
}

const SEfStatMgr::SCounter* SEfStatMgr::GetPeak(int32_t record) const
{
    if (record < 0 || record >= COUNTER_NUM)
        return nullptr;
    return &m_peaks[record];
}

const char* SEfStatMgr::GetCounterName(int32_t counter)
{
    if (counter < 0 || counter >= NAMED_NUM)
        return nullptr;
    return COUNTER_NAMES[counter];
}

void SEfStatMgr::SendLine(int32_t line, const char* text)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ReservedSlot178(line, text);
}

void SEfStatMgr::EndFrame()
{
    if (!SGetGlobalEFStatMod())
        return;
    char text[256];
    uint32_t now = SGetMilliSecondes();
    // Unsigned subtraction keeps the difference right when the millisecond clock wraps.
    uint32_t frameTime = now - m_frameStart;
    if (frameTime > m_slowestFrame)
        m_slowestFrame = frameTime;

    // A new peak below also moves this time on, so peaks are cleared only after more than 5 s
    // without one. Clearing before the comparison lets the current frame supply fresh peaks.
    if (now - m_peakResetTime > REPORT_PERIOD_MS)
    {
        for (SCounter& peak : m_peaks)
            peak = SCounter();
        m_peakResetTime = now;
        snprintf(text, sizeof(text), "MaxLogicFrame:%d\n", static_cast<int32_t>(m_slowestFrame));
        SendLine(LINE_MAX_FRAME, text);
        m_slowestFrame = 0;
    }

    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        uint32_t calls = env->GetCallCount();
        // Only the growth of the environment's call count since the last reading is added.
        m_scriptCalls += calls - m_prevScriptCalls;
        m_prevScriptCalls = calls;
    }

    if (now - m_scriptReportTime > REPORT_PERIOD_MS)
    {
        // Whole-number division: 1234 calls are reported as 246.
        snprintf(text, sizeof(text), "ScriptCall Per seconds:%d\n",
                 static_cast<int32_t>(m_scriptCalls / REPORT_PERIOD_S));
        SendLine(LINE_SCRIPT_CALLS, text);
        m_scriptCalls = 0;
        m_scriptReportTime = now;
    }

    bool changed = false;
    for (int32_t i = 0; i < NAMED_NUM; ++i)
    {
        const SCounter& counter = m_counters[i];
        SCounter& peak = m_peaks[i];
        // Scope stamps step in whole milliseconds, so short stretches can total 0; then the count
        // decides, and 3 stretches of 0 replace a peak of 1. The whole record is copied, so Max
        // and Count stay those of the frame that set Total.
        if (counter.Total > peak.Total ||
            (counter.Total == 0 && peak.Total == 0 && counter.Count > peak.Count))
        {
            peak = counter;
            changed = true;
        }
    }
    if (changed)
        m_peakResetTime = now;

    for (SCounter& counter : m_counters)
        counter = SCounter();

    for (int32_t i = 0; i < NAMED_NUM; ++i)
    {
        const SCounter& peak = m_peaks[i];
        snprintf(text, sizeof(text), "%s:T:%gM:%gT: %g", COUNTER_NAMES[i], ToMs(peak.Total),
                 ToMs(peak.Max), static_cast<double>(peak.Count));
        SendLine(LINE_FIRST_COUNTER + i, text);
    }
}
