#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "client/logic/world/SItemTemplateId.h"

/// Orders item template ids bytewise, as the item conditions are kept.
struct SItemTemplateIdLess
{
    bool operator()(const SItemTemplateId& a, const SItemTemplateId& b) const
    {
        return std::memcmp(a.words, b.words, sizeof(a.words)) < 0;
    }
};

/// The record of one process task (a task in progress) of a player.
struct SPlayerTaskNote
{
    static constexpr uint32_t SLOT_COUNT = 5;
    /// Timer values with a meaning of their own; any other value is a started timer in seconds.
    static constexpr int32_t TIMER_NOT_STARTED = -3;
    static constexpr int32_t TIMER_FINISHED = -2;
    static constexpr int32_t TIMER_FAILED = -1;

    /// The task's progress parameters.
    int32_t params[SLOT_COUNT] = {0, 0, 0, 0, 0};
    /// The auto-find target: map id and position id (0, 0 = none).
    int32_t autoFindMap = 0;
    int32_t autoFindPos = 0;
    /// The timer values.
    int32_t timers[SLOT_COUNT] = {TIMER_NOT_STARTED, TIMER_NOT_STARTED, TIMER_NOT_STARTED,
                                  TIMER_NOT_STARTED, TIMER_NOT_STARTED};
    /// The unix time (SUnixTimeStamp) at which each timer value was received.
    uint32_t stamps[SLOT_COUNT] = {0, 0, 0, 0, 0};
    /// Item conditions: item template id to its usable flag.
    std::map<SItemTemplateId, uint32_t, SItemTemplateIdLess> itemConds;
    /// 1 once SetTaskFinished was called.
    uint32_t finished = 0;
};
