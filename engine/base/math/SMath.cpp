/*
 * Looks up sines and tangents in two tables filled once at start-up, and does the plane, angle and
 * row-vector matrix arithmetic. SFastAngleIndex turns an angle into a table entry through
 * StepsModulo, and the table functions, SMatrixTurnZ included, all go through it, so a change to
 * its rounding shifts every table-based result at once. The tables are the only shared state and
 * are written only during static initialisation; the rest works on its arguments alone.
 */
#include "engine/base/math/SMath.h"

#include <cmath>
#include <cstring>

namespace
{
// 2 pi and 65,536 / 2 pi as single floats; the table arithmetic is single
// precision throughout, since the index rounding is behaviour (pi / 2 must
// land on entry 16,384, which a double product misses).
constexpr float MATH_TWO_PI = 6.2831855f;
constexpr float STEPS_PER_RADIAN = 10430.378f;
constexpr float ONE_STEP = 1.0f / 65536.0f;
// Beyond this angle the product no longer fits a 32-bit integer.
constexpr float INT32_PATH_LIMIT = 200000.0f;
constexpr float INT64_LIMIT = 9223372036854775808.0f;

float g_sinTable[SMATH_TABLE_SIZE];
float g_tanTable[SMATH_TABLE_SIZE];

// The constructor fills both tables as a side effect; the object itself holds nothing. A lookup
// made during another file's static initialisation may run first and read zeros, so lookups belong
// after start-up.
struct STableBuilder
{
    STableBuilder()
    {
        for (int32_t i = 0; i < SMATH_TABLE_SIZE; ++i)
        {
            // Entry 16,384 gets 16,384 / 65,536 of a turn, 1.5707964. That float lies just above
            // the real quarter turn, so its tangent entry is a huge negative number rather than an
            // infinity.
            float angle = static_cast<float>(i) * MATH_TWO_PI * ONE_STEP;
            g_sinTable[i] = std::sin(angle);
            g_tanTable[i] = std::tan(angle);
        }
    }
};

const STableBuilder g_tableBuilder;

// truncate(product) modulo 65,536 for a product >= 0.
int32_t StepsModulo(float product, bool int32Path)
{
    // At the limit, 200,000 x 10,430.378 is about 2.086e9, still under the 2,147,483,647 an
    // int32_t can hold.
    if (int32Path)
        return static_cast<int32_t>(product) & 0xFFFF;
    // A float of 2^63 or more is a multiple of 2^40, so its remainder is 0;
    // the test also keeps infinities and NaN away from the conversion.
    if (!(product < INT64_LIMIT))
        return 0;
    // From 2^39 up, neighbouring floats lie at least 65,536 apart, so the mask already yields 0
    // there.
    return static_cast<int32_t>(static_cast<int64_t>(product) & 0xFFFF);
}

SVector3 SubVector(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void TransformPoint(const float* m, const float* p, float* out)
{
    // An element of out is written while p is still needed for the next one, so the two must not
    // overlap.
    for (int j = 0; j < 3; ++j)
        out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
}
} // namespace

// The result lies in 0 to 65,535 for any input. The angle 1.5707964 gives 16,384, and its negative
// gives 65,535 - 16,384 = 49,151.
int32_t SFastAngleIndex(float angle)
{
    bool int32Path = std::fabs(angle) <= INT32_PATH_LIMIT;
    // NaN fails this test and takes the negative path, where StepsModulo answers 0 and the index
    // becomes 65,535.
    if (angle >= 0.0f)
        return StepsModulo(angle * STEPS_PER_RADIAN, int32Path);
    // A negative angle maps one step further on than its mirror: 65,535, not
    // 65,536, minus the steps.
    return 65535 - StepsModulo(-angle * STEPS_PER_RADIAN, int32Path);
}

float SFastSin(float angle)
{
    return g_sinTable[SFastAngleIndex(angle)];
}

void SFastSinCos(float angle, float* sine, float* cosine)
{
    int32_t index = SFastAngleIndex(angle);
    if (sine)
        *sine = g_sinTable[index];
    // The mask wraps the quarter-turn offset at the table's end: 49,152 + 16,384 = 65,536 becomes
    // entry 0. A caller that needs one value passes null for the other.
    if (cosine)
        *cosine = g_sinTable[(index + 16384) & 0xFFFF];
}

float SFastTan(float angle)
{
    return g_tanTable[SFastAngleIndex(angle)];
}

float SWrapAngle(float angle)
{
    // trunc drops whole turns towards zero, so the rest keeps the angle's sign and one added turn
    // is enough: -7 leaves -0.7168, which becomes 5.5664.
    float rest = angle - MATH_TWO_PI * std::trunc(angle / MATH_TWO_PI);
    if (rest < 0.0f)
        rest += MATH_TWO_PI;
    return rest;
}

SVector3 SPlaneNormalFrom3Points(const SVector3& p1, const SVector3& p2, const SVector3& p3)
{
    SVector3 a = SubVector(p2, p1);
    SVector3 b = SubVector(p3, p1);
    // The order of the points sets the side: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives (0, 0, 1), and
    // swapping the last two flips it.
    SVector3 cross{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    float length = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
    // The length is twice the triangle's area, so coincident or collinear points end here instead
    // of being divided by nearly 0.
    if (length < 1e-8f)
        return SVector3::ZERO;
    return {cross.x / length, cross.y / length, cross.z / length};
}

void STransformPointsProjected(const SMatrix4& matrix, SVector3* out, const SVector3* in,
                               int32_t count)
{
    const float* m = matrix.m;
    for (int32_t i = 0; i < count; ++i)
    {
        const SVector3& p = in[i];
        // All four sums are taken before out[i] is written, so out may be the same array as in.
        // Each point needs a w other than 0, since the divide is not guarded.
        float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
        float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
        float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
        out[i] = {x / w, y / w, z / w};
    }
}

SMatrix4 SMatrixTurnZ(float degrees)
{
    constexpr float RADIANS_PER_DEGREE = 0.017453292f;
    float sine = 0.0f;
    float cosine = 1.0f;
    // The table resolves 360 / 65,536, about 0.0055 degrees. A negated angle lands one entry off
    // its mirror, so a turn by -a does not exactly undo a turn by a.
    SFastSinCos(degrees * RADIANS_PER_DEGREE, &sine, &cosine);
    SMatrix4 turn = SMatrix4::IDENTITY;
    turn.m[0] = cosine;
    turn.m[1] = sine;
    turn.m[4] = -sine;
    turn.m[5] = cosine;
    return turn;
}

SMatrix4 SMatrixMultiply(const SMatrix4& a, const SMatrix4& b)
{
    SMatrix4 product;
    for (int32_t row = 0; row < 4; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k)
                sum += a.m[row * 4 + k] * b.m[k * 4 + column];
            product.m[row * 4 + column] = sum;
        }
    }
    return product;
}

SVector3 STransformDirection(const SMatrix4& matrix, const SVector3& direction)
{
    const float* m = matrix.m;
    const SVector3& d = direction;
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}

void STransformPoints(const SMatrix4& matrix, void* out, int32_t outStride, const void* in,
                      int32_t inStride, int32_t count)
{
    // Strided vertex data need not be float-aligned: copy through locals.
    const char* source = static_cast<const char*>(in);
    char* target = static_cast<char*>(out);
    for (int32_t i = 0; i < count; ++i)
    {
        float p[3];
        float result[3];
        std::memcpy(p, source, sizeof(p));
        TransformPoint(matrix.m, p, result);
        // Only 12 bytes are written per point, so other fields within a wider output stride keep
        // their values.
        std::memcpy(target, result, sizeof(result));
        source += inStride;
        target += outStride;
    }
}

int32_t SMatrixInverse(const SMatrix4& matrix, SMatrix4* out)
{
    // Cofactor expansion by 2 x 2 sub-determinants, in double so that the
    // wide range of a projection (near 15, far 100000) keeps its precision.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = matrix.m[i];
    // s0 to s5 are the minors of the first two rows and c0 to c5 those of the last two; the
    // determinant and all sixteen cofactors are built from these twelve.
    const double s0 = a[0] * a[5] - a[4] * a[1];
    const double s1 = a[0] * a[6] - a[4] * a[2];
    const double s2 = a[0] * a[7] - a[4] * a[3];
    const double s3 = a[1] * a[6] - a[5] * a[2];
    const double s4 = a[1] * a[7] - a[5] * a[3];
    const double s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11];
    const double c4 = a[9] * a[15] - a[13] * a[11];
    const double c3 = a[9] * a[14] - a[13] * a[10];
    const double c2 = a[8] * a[15] - a[12] * a[11];
    const double c1 = a[8] * a[14] - a[12] * a[10];
    const double c0 = a[8] * a[13] - a[12] * a[9];
    // For a scale by 2 with a last element of 1, s0 = 4 and c5 = 2 give 8; the first element of
    // the inverse is then 2 * 2 / 8 = 0.5.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact 0, an infinity or NaN is refused; a nearly singular matrix still gets an
    // inverse, possibly with very large elements.
    if (det == 0.0 || !std::isfinite(det))
        return 0;
    const double k = 1.0 / det;
    const double r[16] = {
        (a[5] * c5 - a[6] * c4 + a[7] * c3) * k,     (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
        (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,  (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
        (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k,    (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
        (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
        (a[4] * c4 - a[5] * c2 + a[7] * c0) * k,     (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
        (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,  (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
        (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k,    (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
        (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k,
    };
    for (int i = 0; i < 16; ++i)
        out->m[i] = static_cast<float>(r[i]);
    return 1;
}
