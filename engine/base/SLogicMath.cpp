#include "engine/base/SLogicMath.h"

#include <cmath>

#include "engine/base/SMemory.h"

namespace
{
constexpr float TWO_PI = 6.2831855f;

// Truncation toward zero with the result every client stores for a value
// out of range: -2,147,483,648 (2^31 or more, below -2^31, or NaN). A plain
// conversion would be undefined there.
int32_t Truncate(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t* AllocTable(int64_t entries, bool& failed)
{
    if (entries <= 0)
        return nullptr;
    void* table = SCMalloc(static_cast<size_t>(entries) * sizeof(int32_t));
    if (!table)
        failed = true;
    return static_cast<int32_t*>(table);
}
} // namespace

SLogicMath::~SLogicMath()
{
    FreeTables();
}

void SLogicMath::FreeTables()
{
    int32_t** tables[] = {&m_sqrtTable, &m_sinTable,  &m_cosTable,        &m_tanTable,
                          &m_asinTable, &m_acosTable, &m_halfTurnTanTable};
    for (int32_t** table : tables)
    {
        SCFree(*table);
        *table = nullptr;
    }
}

int32_t SLogicMath::Init(int32_t sqrtCount, int32_t angleSteps, int32_t scale)
{
    m_sqrtCount = sqrtCount;
    m_angleSteps = angleSteps;
    m_halfSteps = angleSteps / 2;
    m_scale = scale;
    // Tables of an earlier Init go in any case: kept, they would no longer
    // match the counts just stored.
    FreeTables();
    if (scale == 0)
        return 0;

    const int64_t arcEntries = 2 * static_cast<int64_t>(scale);
    bool failed = false;
    m_sqrtTable = AllocTable(sqrtCount, failed);
    m_sinTable = AllocTable(angleSteps, failed);
    m_cosTable = AllocTable(angleSteps, failed);
    m_tanTable = AllocTable(angleSteps, failed);
    m_asinTable = AllocTable(arcEntries, failed);
    m_acosTable = AllocTable(arcEntries, failed);
    m_halfTurnTanTable = AllocTable(m_halfSteps, failed);
    if (failed)
    {
        FreeTables();
        return 0;
    }

    // All of it is single precision on purpose: the entries are the numbers
    // the logic computes with, and double precision gives other ones (the
    // sine of entry 16,384 would be 65,535 instead of 65,536).
    for (int32_t i = 0; i < sqrtCount; ++i)
        m_sqrtTable[i] = Truncate(std::sqrt(static_cast<float>(i)));

    const float k = static_cast<float>(scale);
    const float steps = static_cast<float>(angleSteps);
    const int32_t quarter = m_halfSteps / 2;
    for (int32_t i = 0; i < angleSteps; ++i)
    {
        float angle = static_cast<float>(i) * TWO_PI / steps;
        m_sinTable[i] = Truncate(k * std::sin(angle));
        m_cosTable[i] = Truncate(k * std::cos(angle));
        m_tanTable[i] = Truncate(k * std::tan(angle));
        // Entry i / 2 of the half-turn table, once per pair of steps; an odd
        // step count has no room for the last half entry.
        int32_t half = i / 2;
        if ((i & 1) == 0 && half < m_halfSteps)
        {
            float halfAngle = static_cast<float>(half - quarter) * TWO_PI / steps;
            m_halfTurnTanTable[half] = Truncate(k * std::tan(halfAngle));
        }
    }

    const float stepsPerRadian = static_cast<float>(static_cast<int64_t>(angleSteps) - 1) / TWO_PI;
    for (int64_t i = 0; i < arcEntries; ++i)
    {
        float u = static_cast<float>(i - scale) / k;
        m_asinTable[i] = Truncate(stepsPerRadian * std::asin(u));
        m_acosTable[i] = Truncate(stepsPerRadian * std::acos(u));
    }
    return 1;
}
