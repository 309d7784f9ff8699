#pragma once

#include <cstdint>

/// The counter numbers that have report names.
enum SEfStatCounter : int32_t
{
    SEFSTAT_CLIENT_CTR = 0,
    SEFSTAT_CLIENT_SCRIPT = 1,
    SEFSTAT_CLIENT_LOGICBREATHE = 2,
    SEFSTAT_CLIENT_RPC = 3,
    SEFSTAT_CLIENT_SVRMSG = 4,
    SEFSTAT_CLIENT_COMBAT = 5,
    SEFSTAT_CLIENT_CHAT = 6,
    SEFSTAT_CLIENT_MOVIE = 7,
    SEFSTAT_CLIENT_MOTION = 8,
};

/// The frame statistics of the logic core: 128 counters of timed stretches
/// (SEfStatScope), the slowest frame and the rate of script calls. While
/// statistics are on, every frame ends with a report of short lines handed to
/// the graphics calls' debug-text slot. Logic thread only.
class SEfStatMgr
{
public:
    /// The number of counters.
    static constexpr int32_t COUNTER_NUM = 128;
    /// The number of counters with report names and peak records.
    static constexpr int32_t NAMED_NUM = 9;

    /// One counter or peak record; times in microseconds.
    struct SCounter
    {
        int64_t Max = 0;   ///< the longest stretch
        int64_t Total = 0; ///< the sum of the stretches
        int64_t Count = 0; ///< the number of stretches
    };

    SEfStatMgr();

    /// Zeroes the counters; frame start = now, slowest frame 0, script-call report time 0.
    void Reset();
    /// Marks the start of a logic frame.
    void BeginFrame();
    /// Ends the frame: the report when statistics are on, else nothing.
    void EndFrame();
    /// Adds a stretch of `elapsed` microseconds to the counter; nothing outside 0 to 127.
    void AddCounter(int32_t counter, int64_t elapsed);

    /// The counter, or null outside 0 to 127.
    const SCounter* GetCounter(int32_t counter) const;
    /// The peak record, or null outside 0 to 127.
    const SCounter* GetPeak(int32_t record) const;
    /// The slowest frame of the current period, in milliseconds.
    uint32_t GetSlowestFrame() const { return m_slowestFrame; }

    /// Stores the block-statistics switch (0 when the manager is made; Reset keeps it).
    void EnableStatBlock(uint32_t flag) { m_statBlock = flag; }
    /// The block-statistics switch.
    uint32_t GetStatBlock() const { return m_statBlock; }

    /// The report name of a counter ("client_script"), or null outside 0 to 8.
    static const char* GetCounterName(int32_t counter);

private:
    void SendLine(int32_t line, const char* text);

    SCounter m_counters[COUNTER_NUM];
    SCounter m_peaks[COUNTER_NUM];
    uint32_t m_slowestFrame = 0;
    uint32_t m_frameStart = 0;
    uint32_t m_peakResetTime = 0;
    uint32_t m_scriptReportTime = 0;
    uint32_t m_prevScriptCalls = 0;
    uint32_t m_scriptCalls = 0;
    uint32_t m_statBlock = 0;
};

/// The statistics switch: nonzero while statistics are on, 0 while off (the start).
int32_t SGetGlobalEFStatMod();
/// Sets the statistics switch to `value` (nonzero: on).
void SChgGlobalEFStatMod(int32_t value);
