/*
 * Turns texture coordinates by three angles that are fixed, grow with time or swing back and
 * forth. UpdateFilter picks the angles by RotateMode, converts them to radians where needed and
 * has MakeRotation build the matrix. The returned pointer is to the filter's own matrix, which the
 * next update may overwrite.
 */
#include "engine/scene/material/SRotatorFilter.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/material/SMaterialServices.h"

S_IMPLEMENT_CLASS(SRotatorFilter, STexCoordFilter);

namespace
{
constexpr float ROTATOR_DEGREES = 0.017453292f;
constexpr float ROTATOR_TWO_PI = 6.2831855f;

// The phase counts in whole periods, not radians. With amplitude 0.5, rate 2, phase 0 and time
// 0.625, x is 1.25, its fraction 0.25, and the sine at its peak gives 0.5.
float Swing(float amplitude, float rate, float phase, float time)
{
    const float x = time * rate;
    return amplitude * SFastSin(ROTATOR_TWO_PI * ((x - std::floor(x)) + phase));
}
} // namespace

void SRotatorFilter::Serialize(SArchive& archive)
{
    STexCoordFilter::Serialize(archive);
    float* fields[] = {&RotateB,  &RotateC,  &WaveRateA,  &WaveRateB,  &WaveRateC, &WaveAmpA,
                       &WaveAmpB, &WaveAmpC, &WavePhaseA, &WavePhaseB, &WavePhaseC};
    if (archive.IsSaving())
    {
        archive.WriteFloat(RotateA);
        // The repeated write matches the two reads below; without it each later field would be
        // read one float out of place.
        archive.WriteFloat(RotateA);
        for (float* field : fields)
            archive.WriteFloat(*field);
        archive.WriteUInt32(RotateMode);
        return;
    }
    // Files hold RotateA twice: the second copy is the one that counts.
    archive.ReadFloat(RotateA);
    archive.ReadFloat(RotateA);
    for (float* field : fields)
        archive.ReadFloat(*field);
    archive.ReadUInt32(RotateMode);
}

// Combines a turn by c about the third axis, then b about the first, then a about the second, for
// row vectors. With a and b zero, only c turns U and V within their plane: a quarter turn gives
// entries 0, 1, -1, 0 at 0, 1, 4 and 5.
SMatrix4 SRotatorFilter::MakeRotation(float a, float b, float c)
{
    float sa = 0.0f;
    float ca = 0.0f;
    float sb = 0.0f;
    float cb = 0.0f;
    float sc = 0.0f;
    float cc = 0.0f;
    SFastSinCos(a, &sa, &ca);
    SFastSinCos(b, &sb, &cb);
    SFastSinCos(c, &sc, &cc);
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = ca * cc + sc * sa * sb;
    m.m[1] = sc * cb;
    m.m[2] = sc * ca * sb - cc * sa;
    m.m[4] = sb * cc * sa - ca * sc;
    m.m[5] = cc * cb;
    m.m[6] = sa * sc + cc * ca * sb;
    m.m[8] = sa * cb;
    m.m[9] = -sb;
    m.m[10] = ca * cb;
    return m;
}

const SMatrix4* SRotatorFilter::UpdateFilter()
{
    const float t = SMaterialTime();
    switch (RotateMode)
    {
    case MODE_FIXED:
        TexMatrix = MakeRotation(RotateA * ROTATOR_DEGREES, RotateB * ROTATOR_DEGREES,
                                 RotateC * ROTATOR_DEGREES);
        break;
    case MODE_TURNING:
        // The angle is the rate times the running time, so 45 degrees per second is 90 degrees
        // after two seconds.
        TexMatrix = MakeRotation(t * RotateA * ROTATOR_DEGREES, t * RotateB * ROTATOR_DEGREES,
                                 t * RotateC * ROTATOR_DEGREES);
        AroundCentre(&TexMatrix);
        break;
    case MODE_SWINGING:
        // Swing already returns radians, so no degree factor is applied here.
        TexMatrix = MakeRotation(Swing(WaveAmpA, WaveRateA, WavePhaseA, t),
                                 Swing(WaveAmpB, WaveRateB, WavePhaseB, t),
                                 Swing(WaveAmpC, WaveRateC, WavePhaseC, t));
        break;
    default:
        // An unknown mode keeps whatever the filter held (the identity for a new one).
        break;
    }
    return &TexMatrix;
}
