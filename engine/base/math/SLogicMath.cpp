#include "engine/base/math/SLogicMath.h"

#include <cmath>

#include "engine/base/core/SMemory.h"
#include "engine/base/math/SLogicArith.h"
#include "engine/base/math/SLogicDistance.h"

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

// Without tables (before Init, after UnInit or a failed Init) every
// operation that reads one answers 0 instead of reading freed memory.
void SLogicMath::UnInit()
{
    FreeTables();
}

int32_t SLogicMath::AngleIndex(int32_t angle) const
{
    int32_t rest = angle % m_angleSteps;
    // A negative angle lands one entry further on than plain wrapping would:
    // -1 reads the entry before the last one. Every client indexes this way.
    return angle >= 0 ? rest : rest + m_angleSteps - 1;
}

int32_t SLogicMath::Sin(int32_t angle) const
{
    if (!m_sinTable)
        return 0;
    return m_sinTable[AngleIndex(angle)];
}

int32_t SLogicMath::Cos(int32_t angle) const
{
    if (!m_cosTable)
        return 0;
    return m_cosTable[AngleIndex(angle)];
}

int64_t SLogicMath::TableGuess(int64_t value) const
{
    for (int32_t shift = 4; shift <= 28; shift += 4)
    {
        const int64_t reduced = value >> shift;
        if (reduced < m_sqrtCount)
            return static_cast<int64_t>(m_sqrtTable[reduced]) << (shift / 2);
    }
    return -1;
}

int32_t SLogicMath::Sqrt(int64_t value) const
{
    if (!m_sqrtTable)
        return 0;
    if (value < 1)
        return 0;
    if (value < m_sqrtCount)
        return m_sqrtTable[value];
    int64_t guess = TableGuess(value);
    if (guess < 0)
        guess = m_sqrtCount;
    // Only a table far smaller than the host's can give a guess of 0.
    if (guess <= 0)
        guess = 1;
    return SLogicArith::Low32(
        static_cast<int64_t>(static_cast<uint64_t>(value / guess + guess) >> 1));
}

uint32_t SLogicMath::SqrtWide(uint64_t value) const
{
    if (!m_sqrtTable)
        return 0;
    if (value < 1)
        return 0;
    if (value < static_cast<uint64_t>(m_sqrtCount))
        return static_cast<uint32_t>(m_sqrtTable[value]);
    const int64_t guess =
        value <= static_cast<uint64_t>(INT64_MAX) ? TableGuess(static_cast<int64_t>(value)) : -1;
    if (guess <= 0)
        return SLogicExactRoot(value);
    const uint64_t root =
        (value / static_cast<uint64_t>(guess) + static_cast<uint64_t>(guess)) >> 1;
    return root > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(root);
}

uint32_t SLogicMath::RootOf(const SLogicMath* math, uint64_t value)
{
    return math ? math->SqrtWide(value) : SLogicExactRoot(value);
}

int32_t SLogicMath::AngleACos(int32_t value) const
{
    if (!m_acosTable)
        return 0;
    if (value < -m_scale)
        return m_halfSteps;
    if (value >= m_scale)
        return 0;
    int32_t angle = m_acosTable[static_cast<int64_t>(value) + m_scale];
    return angle < 0 ? angle + m_angleSteps : angle;
}

int32_t SLogicMath::AngleASin(int32_t value) const
{
    if (!m_asinTable)
        return 0;
    if (value < -m_scale)
        return -(m_angleSteps / 4) + m_angleSteps;
    if (value >= m_scale)
        return m_angleSteps / 4;
    int32_t angle = m_asinTable[static_cast<int64_t>(value) + m_scale];
    return angle < 0 ? angle + m_angleSteps : angle;
}

int32_t SLogicMath::AngleAtan(int32_t slope) const
{
    if (!m_halfTurnTanTable)
        return 0;
    const int32_t* table = m_halfTurnTanTable;
    const int32_t count = m_halfSteps;
    const int32_t quarter = count / 2;
    if (slope < table[0])
        return m_angleSteps - quarter;
    if (slope > table[count - 1])
        return quarter;
    if (slope <= table[1])
        return -quarter + m_angleSteps;

    int32_t low = 0;
    int32_t high = count - 2;
    int32_t mid = 0;
    for (;;)
    {
        mid = low + (high - low) / 2;
        if (table[mid] > slope)
        {
            int32_t span = high - low;
            high = mid - 1;
            if (span < 2)
                break;
        }
        else if (table[mid + 1] >= slope)
        {
            break;
        }
        else
        {
            low = mid + 1;
            if (high < low)
                break;
        }
    }
    int32_t angle = mid - quarter;
    return angle < 0 ? angle + m_angleSteps : angle;
}

int32_t SLogicMath::AngleAtan(int32_t x, int32_t y) const
{
    if (!m_halfTurnTanTable)
        return 0;
    if (x == 0)
        return y > 0 ? m_angleSteps / 4 : m_angleSteps - m_angleSteps / 4 - 1;
    // The slope keeps its low 32 bits like every stored result: a slope too
    // steep for 32 bits may turn round, and the server computes the same.
    const int32_t slope = SLogicArith::Low32(static_cast<int64_t>(m_scale) * y / x);
    int32_t angle = AngleAtan(slope);
    if (x > 0)
        return angle;
    // Left half-plane: half a turn on, one step less below the axis. The sum
    // stays unreduced, as every client keeps it.
    return y > 0 ? angle + m_halfSteps : angle + m_halfSteps - 1;
}

int32_t SLogicMath::RotByZAxis(int32_t x, int32_t y) const
{
    if (!m_acosTable)
        return 0;
    if (y == 0)
        return x >= 0 ? 0 : m_halfSteps;
    // Far coordinates overflow the products: they wrap (see SLogicArith).
    // The divisor is at least 1 or wraps to the most negative value, never 0.
    const int64_t xx = static_cast<int64_t>(x) * x;
    const int64_t yy = static_cast<int64_t>(y) * y;
    const int64_t ratio = SLogicArith::Div(SLogicArith::Mul(m_scale, xx), SLogicArith::Add(xx, yy));
    int32_t cosine = Sqrt(SLogicArith::Mul(ratio, m_scale));
    if (x < 0)
        cosine = SLogicArith::Low32(-static_cast<int64_t>(cosine));
    int32_t angle = AngleACos(cosine);
    if (y < 0)
        angle = m_angleSteps - 1 - angle;
    return angle < 0 ? angle + m_angleSteps : angle;
}

int32_t SLogicMath::AngleBetweenLine(const SLogicVectorBase& a, const SLogicVectorBase& b) const
{
    const int64_t product = static_cast<int64_t>(Sqrt(SLogicArith::LengthSquared(a.x, a.y, a.z))) *
                            Sqrt(SLogicArith::LengthSquared(b.x, b.y, b.z));
    if (product == 0)
        return 0;
    const int64_t dot = SLogicArith::Dot(a.x, a.y, a.z, b.x, b.y, b.z);
    return AngleACos(SLogicArith::Low32(SLogicArith::Div(SLogicArith::Mul(m_scale, dot), product)));
}

void SLogicMath::TransDeltaLocalToWorld(int32_t x, int32_t y, int32_t angle, int32_t* outX,
                                        int32_t* outY) const
{
    const int64_t c = Cos(angle);
    const int64_t s = Sin(angle);
    const int32_t worldX = SLogicArith::Low32((c * x - s * y) / m_scale);
    const int32_t worldY = SLogicArith::Low32((s * x + c * y) / m_scale);
    *outX = worldX;
    *outY = worldY;
}

void SLogicMath::TransDeltaWorldToLocal(int32_t x, int32_t y, int32_t angle, int32_t* outX,
                                        int32_t* outY) const
{
    const int64_t c = Cos(angle);
    const int64_t s = Sin(angle);
    const int32_t localX = SLogicArith::Low32((c * x + s * y) / m_scale);
    const int32_t localY = SLogicArith::Low32((c * y - s * x) / m_scale);
    *outX = localX;
    *outY = localY;
}

void SLogicMath::TransDeltaLocalToWorld(int32_t x, int32_t y, int32_t z, int32_t yaw, int32_t pitch,
                                        int32_t roll, int32_t* outX, int32_t* outY,
                                        int32_t* outZ) const
{
    // About X by roll, about Y by pitch, about Z by yaw; every step is stored
    // in 32 bits before the next one.
    int64_t c = Cos(roll);
    int64_t s = Sin(roll);
    const int32_t y1 = SLogicArith::Low32((c * y - s * z) / m_scale);
    const int32_t z1 = SLogicArith::Low32((s * y + c * z) / m_scale);
    c = Cos(pitch);
    s = Sin(pitch);
    const int32_t z2 = SLogicArith::Low32((c * z1 - s * x) / m_scale);
    const int32_t x2 = SLogicArith::Low32((c * x + s * z1) / m_scale);
    c = Cos(yaw);
    s = Sin(yaw);
    *outX = SLogicArith::Low32((c * x2 - s * y1) / m_scale);
    *outY = SLogicArith::Low32((s * x2 + c * y1) / m_scale);
    *outZ = z2;
}

void SLogicMath::RotVectorByZAxis(const SLogicVectorBase& vector, int32_t angle,
                                  SLogicVectorBase* out) const
{
    const int32_t z = vector.z;
    TransDeltaLocalToWorld(vector.x, vector.y, angle, &out->x, &out->y);
    out->z = z;
}

void SLogicMath::ProjectVector(const SLogicVectorBase& a, const SLogicVectorBase& b,
                               SLogicVectorBase* out) const
{
    // Only the zero vector has a sum of squares of 0, wrapped or not.
    const int64_t divisor = SLogicArith::LengthSquared(a.x, a.y, a.z);
    if (divisor == 0)
    {
        *out = SLogicVectorBase{};
        return;
    }
    const int64_t dot = SLogicArith::Dot(a.x, a.y, a.z, b.x, b.y, b.z);
    const SLogicVectorBase source = a;
    out->x = SLogicArith::Low32(SLogicArith::Div(SLogicArith::Mul(source.x, dot), divisor));
    out->y = SLogicArith::Low32(SLogicArith::Div(SLogicArith::Mul(source.y, dot), divisor));
    out->z = SLogicArith::Low32(SLogicArith::Div(SLogicArith::Mul(source.z, dot), divisor));
}

SLogicVectorBase SLogicMath::ReflectDir(const SLogicVectorBase& direction,
                                        const SLogicVectorBase& normal) const
{
    if (normal.x == 0 && normal.y == 0 && normal.z == 0)
        return direction;
    // Single precision throughout, as every client computes it.
    const float nx = static_cast<float>(normal.x);
    const float ny = static_cast<float>(normal.y);
    const float nz = static_cast<float>(normal.z);
    const float inverse = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
    const float ux = nx * inverse;
    const float uy = ny * inverse;
    const float uz = nz * inverse;
    const float twice =
        2.0f * (ux * static_cast<float>(direction.x) + uy * static_cast<float>(direction.y) +
                uz * static_cast<float>(direction.z));
    SLogicVectorBase result;
    result.x = SLogicArith::Low32(static_cast<int64_t>(direction.x) - Truncate(ux * twice));
    result.y = SLogicArith::Low32(static_cast<int64_t>(direction.y) - Truncate(uy * twice));
    result.z = SLogicArith::Low32(static_cast<int64_t>(direction.z) - Truncate(uz * twice));
    return result;
}

int32_t SLogicMath::CaluLastSpeed(const SLogicVectorBase& from, const SLogicVectorBase& to,
                                  int32_t time, int32_t gravity) const
{
    if (time == 0)
        return 0;
    const int64_t dx = SLogicArith::Low32(static_cast<int64_t>(from.x) - to.x);
    const int64_t dy = SLogicArith::Low32(static_cast<int64_t>(from.y) - to.y);
    const int32_t distance = Sqrt(SLogicArith::Add(dx * dx, dy * dy));
    if (distance == 0)
        return 0;
    // 32-bit arithmetic throughout: each product and quotient wraps as a
    // 32-bit value would.
    const int32_t rise = SLogicArith::Low32(static_cast<int64_t>(to.z) - from.z);
    const int32_t climb = SLogicArith::Low32(static_cast<int64_t>(rise) * time);
    const int32_t twiceTime = SLogicArith::Low32(static_cast<int64_t>(time) * 2);
    const int32_t fall = SLogicArith::Low32(static_cast<int64_t>(distance) * gravity);
    // Only a time of -2^31 doubles to 0; it has no fall term to divide.
    const int32_t fallSpeed =
        twiceTime == 0 ? 0 : SLogicArith::Low32(static_cast<int64_t>(fall) / twiceTime);
    return SLogicArith::Low32(
        static_cast<int64_t>(SLogicArith::Low32(static_cast<int64_t>(climb) / distance)) -
        fallSpeed);
}
