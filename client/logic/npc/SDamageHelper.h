#pragma once

#include <cstdint>

#include "client/logic/npc/SDamagePreData.h"
#include "client/logic/npc/SNpcRef.h"

/// The older per-NPC damage set: up to MAX_RECORDS records (SDamagePreData)
/// and as many unit entries, owned by an NPC's action component and read and
/// cleared by the scripts through SNpc::GetDamageHelper. Logic thread only.
class SDamageHelper
{
public:
    static constexpr int32_t MAX_RECORDS = 128;

    SDamageHelper() = default;
    /// The scripts' handles of the set and of its records let go of them.
    ~SDamageHelper();
    SDamageHelper(const SDamageHelper&) = delete;
    SDamageHelper& operator=(const SDamageHelper&) = delete;

    /// Every record's references and every unit entry reset; no records; the last two
    /// bookkeeping values 0.
    void Clear();
    int32_t GetUnitCnt() const { return m_count; }
    /// Record `i` for 0 <= i < count, else null.
    SDamagePreData* GetUnitData(int32_t i);
    /// Appends a record for the target with the launcher (values 0); null once MAX_RECORDS are
    /// held.
    SDamagePreData* Append(uint32_t targetSerial, int32_t targetIndex, int32_t launcherIndex);

private:
    struct SUnitEntry
    {
        SNpcRef npc;
        int64_t words[4] = {0, 0, 0, 0};
    };

    SDamagePreData m_records[MAX_RECORDS];
    int32_t m_count = 0;
    SUnitEntry m_units[MAX_RECORDS];
    int32_t m_bookkeeping[3] = {-1, -1, -1};
};
