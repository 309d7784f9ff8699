/*
 * Adapts the math object, logic vectors and direction helpers to what scripts pass and expect
 * back. Arithmetic done here goes through unsigned or 64-bit values and is narrowed by Wrap32 or
 * Wrap64, while roots, rotations and projections are left to the SLogicMath passed in. Two angle
 * scales meet here: the table look-ups and ClampAngle divide by GetAngleSteps, whereas AngleDiff,
 * AngleNagtive, SFixAngle and SIsDestDirRightSide work with a fixed half turn of 32768. An angle
 * count other than 65536 therefore makes the two groups disagree about the same number.
 */
#include "client/scriptapi/SLogicMathBinding.h"

#include <cmath>
#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicVector.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
constexpr int32_t HALF_TURN = 32768;
// The turn constants are 64 bits wide so that sums and differences with them cannot overflow
// before Wrap32 narrows the result.
constexpr int64_t FULL_TURN = 65536;
constexpr int64_t FIXED_FULL_TURN = 65535;
constexpr uint32_t LARGEST_COUNT = 0x7FFFFFFFu;

// The 32 bits as a signed number (two's complement), without relying on
// the compiler's conversion of out-of-range values.
int32_t Wrap32(uint32_t bits)
{
    if (bits <= 0x7FFFFFFFu)
        return static_cast<int32_t>(bits);
    // The upper half is shifted down first so that the cast stays in range: 0xFFFFFFFF becomes
    // 0x7FFFFFFF - 0x7FFFFFFF - 1 = -1, and 0x80000000 becomes -2147483648. Subtracting 2147483648
    // in one step would need a constant that int32_t cannot hold.
    return static_cast<int32_t>(bits - 0x80000000u) - 0x7FFFFFFF - 1;
}

int32_t Wrap32(int64_t value)
{
    return Wrap32(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int64_t Wrap64(uint64_t bits)
{
    if (bits <= 0x7FFFFFFFFFFFFFFFull)
        return static_cast<int64_t>(bits);
    return static_cast<int64_t>(bits - 0x8000000000000000ull) - 0x7FFFFFFFFFFFFFFFll - 1;
}

// A coordinate difference of 32 bits, wrapping beyond that range.
int64_t Delta(int32_t a, int32_t b)
{
    return Wrap32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

uint64_t Square(int64_t v)
{
    // Callers pass only Delta results, which fit 32 bits, so the product is at most 2^62 and fits
    // int64_t. The result is unsigned because adding such squares can pass the signed range.
    return static_cast<uint64_t>(v * v);
}

int64_t SquareSum2D(const SLogicVectorBase& u, const SLogicVectorBase& v)
{
    return Wrap64(Square(Delta(u.x, v.x)) + Square(Delta(u.y, v.y)));
}

int64_t SquareSum(const SLogicVectorBase& u, const SLogicVectorBase& v)
{
    // Three squares can reach 3 x 2^62, which still fits uint64_t but reads as a negative number
    // after Wrap64. This needs differences in the billions on the axes.
    return Wrap64(Square(Delta(u.x, v.x)) + Square(Delta(u.y, v.y)) + Square(Delta(u.z, v.z)));
}

// The table entry of an angle: the remainder, one entry further on for a
// negative angle (so -1 reads the entry before the last); 0 without table.
int32_t Entry(const SLogicMath* math, const int32_t* table, int32_t angle)
{
    const int64_t count = math->GetAngleSteps();
    if (!table || count <= 0)
        return 0;
    const int64_t rest = static_cast<int64_t>(angle) % count;
    // The remainder takes the sign of the angle, so a negative one lies in -(count - 1) to 0 and
    // the shift by count - 1 keeps the index in 0 to count - 1. With 360 steps, -359 reads entry 0
    // and -360 reads entry 359; a shift by the full count would give index 360 for -360.
    return table[angle >= 0 ? rest : rest + count - 1];
}
} // namespace

int32_t SLogicMathScriptInit(SLogicMath* self, uint32_t sqrtCount, uint32_t angleCount,
                             uint32_t factor)
{
    // Counts the tables cannot work with leave the current tables in place:
    // Sqrt needs two roots for a first guess, the angle tables a quarter turn.
    if (sqrtCount < 2 || angleCount < 4 || factor == 0 || sqrtCount > LARGEST_COUNT ||
        angleCount > LARGEST_COUNT || factor > LARGEST_COUNT)
        return 0;
    // The casts keep the values, since anything above 0x7FFFFFFF was turned away by the check.
    return self->Init(static_cast<int32_t>(sqrtCount), static_cast<int32_t>(angleCount),
                      static_cast<int32_t>(factor));
}

int32_t SLogicMathScriptClamp(SLogicMath*, int32_t v, int32_t low, int32_t high)
{
    // The lower bound is tested first, which decides the result when low is above high: with low
    // 10 and high 5, a v of 7 gives 10 and a v of 12 gives 5.
    if (v < low)
        return low;
    return v < high ? v : high;
}

int32_t SLogicMathScriptAbs(SLogicMath*, int32_t v)
{
    return v < 0 ? Wrap32(0u - static_cast<uint32_t>(v)) : v;
}

int32_t SLogicMathScriptAngleCos(SLogicMath* self, int32_t& angle)
{
    return Entry(self, self->GetCosTable(), angle);
}

int32_t SLogicMathScriptAngleSin(SLogicMath* self, int32_t& angle)
{
    return Entry(self, self->GetSinTable(), angle);
}

int32_t SLogicMathScriptAngleTan(SLogicMath* self, int32_t& angle)
{
    return Entry(self, self->GetTanTable(), angle);
}

int32_t SLogicMathScriptRotByZAxis(SLogicMath* self, const SLogicVectorBase& v)
{
    return self->RotByZAxis(v.x, v.y);
}

void SLogicMathScriptRotVectorByZAxis(SLogicMath* self, const SLogicVectorBase& v, int32_t& angle,
                                      SLogicVectorBase* out)
{
    if (out)
        self->RotVectorByZAxis(v, angle, out);
}

int32_t SLogicMathScriptAngleDiff(SLogicMath*, int32_t a, int32_t b)
{
    const int32_t difference = Wrap32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    const int32_t d = difference < 0 ? Wrap32(0u - static_cast<uint32_t>(difference)) : difference;
    // Takes the shorter way round: 65000 and 1000 differ by 64000, which becomes 1536. The inputs
    // are not reduced to one turn first, so the result is within 0 to 32768 only for angles at
    // most a turn apart; a difference of 100000 gives -34464.
    return d > HALF_TURN ? Wrap32(FULL_TURN - d) : d;
}

double SLogicMathScriptDistanceSquare2D(SLogicMath*, const SLogicVectorBase& u,
                                        const SLogicVectorBase& v)
{
    // A double holds integers exactly up to 2^53, so larger squares are rounded.
    return static_cast<double>(SquareSum2D(u, v));
}

int32_t SLogicMathScriptDistance2D(SLogicMath* self, const SLogicVectorBase& u,
                                   const SLogicVectorBase& v)
{
    return self->Sqrt(SquareSum2D(u, v));
}

double SLogicMathScriptDistanceSquare(SLogicMath*, const SLogicVectorBase& u,
                                      const SLogicVectorBase& v)
{
    return static_cast<double>(SquareSum(u, v));
}

int32_t SLogicMathScriptDistance(SLogicMath* self, const SLogicVectorBase& u,
                                 const SLogicVectorBase& v)
{
    return self->Sqrt(SquareSum(u, v));
}

double SLogicMathScriptDotProduct(SLogicMath*, const SLogicVectorBase& u, const SLogicVectorBase& v)
{
    // Each product is formed in 64 bits, where it cannot overflow, and the three are added as
    // unsigned numbers so that a sum past the signed range wraps.
    const uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(u.x) * v.x) +
                         static_cast<uint64_t>(static_cast<int64_t>(u.y) * v.y) +
                         static_cast<uint64_t>(static_cast<int64_t>(u.z) * v.z);
    return static_cast<double>(Wrap64(sum));
}

int32_t SLogicMathScriptLength(SLogicMath* self, const SLogicVectorBase& v)
{
    // The length is the distance to a default-built vector, so it depends on SLogicVectorBase{}
    // being (0, 0, 0).
    return self->Sqrt(SquareSum(v, SLogicVectorBase{}));
}

int32_t SLogicMathScriptLength2D(SLogicMath* self, const SLogicVectorBase& v)
{
    return self->Sqrt(SquareSum2D(v, SLogicVectorBase{}));
}

int32_t SLogicMathScriptClampAngle(SLogicMath* self, int32_t angle)
{
    const int64_t count = self->GetAngleSteps();
    if (count <= 0)
        return 0;
    const int64_t rest = static_cast<int64_t>(angle) % count;
    // Unlike Entry, this adds the full count, so negative angles land in 1 to count: with 360
    // steps, -1 gives 359 and -360 gives 360, not 0.
    return Wrap32(angle < 0 ? rest + count : rest);
}

void SLogicMathScriptTransDelta2D(SLogicMath* self, int32_t x, int32_t y, int32_t angle,
                                  int32_t& outX, int32_t& outY)
{
    self->TransDeltaLocalToWorld(x, y, angle, &outX, &outY);
}

void SLogicMathScriptTransDelta3D(SLogicMath* self, int32_t x, int32_t y, int32_t z, int32_t yaw,
                                  int32_t pitch, int32_t roll, int32_t& outX, int32_t& outY,
                                  int32_t& outZ)
{
    self->TransDeltaLocalToWorld(x, y, z, yaw, pitch, roll, &outX, &outY, &outZ);
}

int32_t SLogicMathScriptShapeIntersetShape(SLogicMath*, const SNavBaseShape&, const SNavBaseShape&)
{
    return 0;
}

int32_t SLogicMathScriptGetFactor(SLogicMath* self)
{
    return self->GetScale();
}

double SLogicMathScriptPowIntExponent(SLogicMath*, double base, int32_t exponent)
{
    return std::pow(base, static_cast<double>(exponent));
}

double SLogicMathScriptPowIntBase(SLogicMath*, int32_t base, double exponent)
{
    // A negative base with a fractional exponent gives NaN, as std::pow defines it.
    return std::pow(static_cast<double>(base), exponent);
}

void SLogicMathScriptProjectVector(SLogicMath* self, const SLogicVectorBase& u,
                                   const SLogicVectorBase& v, SLogicVectorBase* out)
{
    if (out)
        self->ProjectVector(u, v, out);
}

int32_t SLogicMathScriptAngleNagtive(SLogicMath*, int32_t angle)
{
    // Turns by half a turn without reducing the input: 0 gives 32768, 40000 gives 7232, and 32768
    // itself gives 65536 rather than 0.
    return Wrap32(angle <= HALF_TURN ? static_cast<int64_t>(angle) + HALF_TURN
                                     : static_cast<int64_t>(angle) - HALF_TURN);
}

int32_t SLogicVectorScriptIsValidPos(SLogicVector* self)
{
    return self->x >= 0 && self->y >= 0 && self->z >= 0 ? 1 : 0;
}

int32_t SLogicVectorScriptIsZero(SLogicVector* self)
{
    return self->x == 0 && self->y == 0 && self->z == 0 ? 1 : 0;
}

void SLogicVectorScriptClear(SLogicVector* self)
{
    // The cleared vector fails both IsValidPos and IsZero, whereas one set by
    // SLogicVectorScriptZero passes both.
    self->x = self->y = self->z = -1;
}

void SLogicVectorScriptZero(SLogicVector* self)
{
    self->x = self->y = self->z = 0;
}

int32_t SFixAngle(int32_t target, int32_t current, int32_t step)
{
    const int64_t t = target;
    const int64_t c = current;
    const int64_t s = step;
    if (t == c)
        return current;
    if (c > t)
    {
        // Less than half a turn apart, the direction moves straight toward the target. The step is
        // not cut to the gap: current 110, target 100 and step 50 give 60.
        if (c - t < HALF_TURN)
            return Wrap32(c - s);
        // Otherwise the shorter way leads up through zero: from 65500 toward 100, a step of 50
        // reaches 65550, which becomes 15.
        const int64_t turned = c + s;
        return Wrap32(turned >= FULL_TURN ? turned - FIXED_FULL_TURN : turned);
    }
    if (t - c < HALF_TURN)
        return Wrap32(c + s);
    // The mirrored case goes down through zero: from 10 toward 65000, a step of 50 reaches -40,
    // which becomes 65495.
    const int64_t turned = c - s;
    return Wrap32(turned < 0 ? turned + FIXED_FULL_TURN : turned);
}

int32_t SIsDestDirRightSide(int32_t target, int32_t current)
{
    const int64_t t = target;
    const int64_t c = current;
    const int64_t opposite = c <= HALF_TURN ? c + HALF_TURN : c - HALF_TURN;
    if (t == c || t == opposite)
        return 1;
    // Below 32768 the half turn is one plain interval: for current 10000 it runs from 10000 to
    // 42768.
    if (c < HALF_TURN)
        return c <= t && t <= opposite ? 1 : 0;
    // Here the half turn runs on past zero, so two ranges are joined: for current 50000 a target
    // matches from 50000 up or down to 17232 and below.
    return t >= c || t <= opposite ? 1 : 0;
}

int32_t SAngleToSI32(int32_t& angle)
{
    return angle;
}

int32_t SSI32ToAngle(int32_t v)
{
    return v;
}

SLogicMathInstanceRef::operator SLogicMath*() const
{
    return SGetMathUtil();
}

// Assignment can be const because the reference object holds no state; the pointer is kept behind
// SSetMathUtil, which is what lets the constexpr instance be assigned to.
const SLogicMathInstanceRef& SLogicMathInstanceRef::operator=(SLogicMath* math) const
{
    if (math != nullptr)
        SSetMathUtil(math);
    return *this;
}
