/*
 * Builds a texture matrix that slides, stretches or jumps the coordinates, with U and V handled
 * separately. UpdateFilter resets the matrix, runs Oscillate once per axis with that axis's
 * settings and matrix entries, then applies the centre offset. The jitter state lives in the
 * filter and is changed by the update, so it carries over between calls and is also saved with the
 * file.
 */
#include "engine/scene/material/SOscillatorFilter.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SMath.h"
#include "engine/base/system/SRandom.h"
#include "engine/scene/material/SMaterialServices.h"

S_IMPLEMENT_CLASS(SOscillatorFilter, STexCoordFilter);

namespace
{
constexpr float OSCILLATOR_TWO_PI = 6.2831855f;
constexpr float OSCILLATOR_HALF_PI = 1.5707964f;
// rand() draws below 2^31 become a fraction of one.
constexpr float OSCILLATOR_RANDOM_SCALE = 1.0f / 2147483648.0f;

// One axis: its mode, rate, phase, amplitude and jitter state; the translation entry and the
// scale entry it writes.
struct SOscillatorAxis
{
    uint32_t mode;
    float rate;
    float phase;
    float amplitude;
    // These two point back into the filter's own members, so a drawn offset outlasts the temporary
    // axis description.
    float* jitterBase;
    float* jitterValue;
    int translation;
    int scale;
};

void Oscillate(const SOscillatorAxis& axis, float time, SMatrix4* matrix)
{
    // The fraction stays in [0, 1), which keeps the sine's angle small however long the clock
    // runs. At time 2.5 and rate 0.5, x is 1.25 and the fraction 0.25; a pan with phase 0 and
    // amplitude 0.1 then gives an offset of 0.1.
    const float x = time * axis.rate;
    const float fraction = x - std::floor(x);
    switch (axis.mode)
    {
    case SOscillatorFilter::MODE_PAN:
        matrix->m[axis.translation] = axis.amplitude * SFastSin(OSCILLATOR_TWO_PI * fraction +
                                                                OSCILLATOR_TWO_PI * axis.phase);
        break;
    case SOscillatorFilter::MODE_STRETCH:
        matrix->m[axis.scale] = axis.amplitude * SFastSin(OSCILLATOR_TWO_PI * fraction +
                                                          OSCILLATOR_TWO_PI * axis.phase) +
                                1.0f;
        break;
    // The angle covers only a quarter turn in each period and then starts again, while the phase
    // still counts in full turns.
    case SOscillatorFilter::MODE_STRETCH_QUARTER:
        matrix->m[axis.scale] = axis.amplitude * SFastSin(OSCILLATOR_HALF_PI * fraction +
                                                          OSCILLATOR_TWO_PI * axis.phase) +
                                1.0f;
        break;
    case SOscillatorFilter::MODE_JITTER:
        // A new offset is drawn once the time has run a period past the last draw.
        if (*axis.jitterBase < 1.0f || *axis.jitterBase > x + 1.0f)
            *axis.jitterBase = axis.phase + std::floor(x);
        // With rate 1 and phase 0, the base is 1 at x = 1.2, so the first draw comes once x passes
        // 2. A draw at x = 2.1 moves the base to 2, and the next waits until x passes 3.
        if (x - *axis.jitterBase > 1.0f)
        {
            *axis.jitterValue =
                axis.amplitude * (static_cast<float>(SRand()) * OSCILLATOR_RANDOM_SCALE);
            *axis.jitterBase = axis.phase + std::floor(x);
        }
        // Written on every call, drawn or not, because UpdateFilter has just reset the matrix.
        matrix->m[axis.translation] = *axis.jitterValue;
        break;
    default:
        break;
    }
}
} // namespace

void SOscillatorFilter::Serialize(SArchive& archive)
{
    STexCoordFilter::Serialize(archive);
    // The order of this list is the order in the file, for reading and writing alike.
    float* fields[] = {&OscRateU, &OscRateV,    &OscPhaseU,   &OscPhaseV,    &OscAmpU,
                       &OscAmpV,  &JitterBaseU, &JitterBaseV, &JitterValueU, &JitterValueV};
    if (archive.IsSaving())
    {
        archive.WriteUInt32(OscModeU);
        archive.WriteUInt32(OscModeV);
        for (float* field : fields)
            archive.WriteFloat(*field);
        return;
    }
    archive.ReadUInt32(OscModeU);
    archive.ReadUInt32(OscModeV);
    for (float* field : fields)
        archive.ReadFloat(*field);
}

const SMatrix4* SOscillatorFilter::UpdateFilter()
{
    const float t = SMaterialTime();
    TexMatrix = SMatrix4::IDENTITY;
    // U writes entry 8 to move and 0 to stretch; V writes 9 and 5. The axes share no entry, so
    // each can have its own mode.
    Oscillate({OscModeU, OscRateU, OscPhaseU, OscAmpU, &JitterBaseU, &JitterValueU, 8, 0}, t,
              &TexMatrix);
    Oscillate({OscModeV, OscRateV, OscPhaseV, OscAmpV, &JitterBaseV, &JitterValueV, 9, 5}, t,
              &TexMatrix);
    if (OffsetU != 0.0f || OffsetV != 0.0f)
        AroundCentre(&TexMatrix);
    return &TexMatrix;
}
