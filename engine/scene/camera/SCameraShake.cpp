/*
 * Turns the time a shake has run into a rotation and a translation. Update lets the base class
 * step first, then fades both amplitudes, samples one sine per axis and uses that same sample for
 * turning and moving. The result goes to the matrix, and for a world-space shake the translation
 * goes to worldOffset instead.
 */
#include "engine/scene/camera/SCameraShake.h"

#include <algorithm>

#include "engine/base/math/SMath.h"
#include "engine/base/system/SRandom.h"

namespace
{
constexpr float SHAKE_TWO_PI = 6.2831855f;
constexpr float SHAKE_DEGREES_TO_RADIANS = 0.017453292f;
// rand() draws below 2^31 become a fraction of one.
constexpr float SHAKE_RANDOM_SCALE = 1.0f / 2147483648.0f;
} // namespace

void SCameraShake::Update(float seconds)
{
    SCameraFX::Update(seconds);
    // A shake of no duration has run through: a step of 0 would give 0 / 0 and a NaN camera.
    const float progress = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
    // With decay 10 the factor c is 1 at the start, 1/36 halfway (k = 6) and 1/121 at the end (k =
    // 11), so the fade is steep at first and never quite reaches 0.
    const float k = 1.0f + decay * progress;
    const float c = 1.0f / (k * k);
    currentAngular = angularAmplitude * c;
    currentPositional = positionalAmplitude * c;

    // Phase is a time shift in seconds, added before scaling: frequency 2 and phase 0 peak at
    // 0.125 s.
    const SVector3 s{SFastSin(SHAKE_TWO_PI * frequency.x * (phase.x + elapsed)),
                     SFastSin(SHAKE_TWO_PI * frequency.y * (phase.y + elapsed)),
                     SFastSin(SHAKE_TWO_PI * frequency.z * (phase.z + elapsed))};
    const float pitch = s.x * currentAngular.x * SHAKE_DEGREES_TO_RADIANS;
    const float yaw = s.y * currentAngular.y * SHAKE_DEGREES_TO_RADIANS;
    const float roll = s.z * currentAngular.z * SHAKE_DEGREES_TO_RADIANS;
    // SetRotationRows fills just the 3x3 part, so last frame's translation would stay without this
    // reset.
    matrix = SMatrix4::IDENTITY;
    SetRotationRows(yaw, pitch, roll, &matrix);

    const SVector3 translation{s.x * currentPositional.x, s.y * currentPositional.y,
                               s.z * currentPositional.z};
    if (cameraSpace != 0)
    {
        matrix.m[12] = translation.x;
        matrix.m[13] = translation.y;
        matrix.m[14] = translation.z;
    }
    else
        worldOffset = translation;
}

void SCameraShake::RandomizePhase()
{
    // The frequency must be set, and not 0, before the draw. Frequency 2 gives a phase from 0 up
    // to pi seconds.
    phase.x = (SHAKE_TWO_PI / frequency.x) * (static_cast<float>(SRand()) * SHAKE_RANDOM_SCALE);
    phase.y = (SHAKE_TWO_PI / frequency.y) * (static_cast<float>(SRand()) * SHAKE_RANDOM_SCALE);
    phase.z = (SHAKE_TWO_PI / frequency.z) * (static_cast<float>(SRand()) * SHAKE_RANDOM_SCALE);
}

void SCameraShake::SetRotationRows(float yaw, float pitch, float roll, SMatrix4* matrix)
{
    float sy = 0.0f;
    float cy = 0.0f;
    float sp = 0.0f;
    float cp = 0.0f;
    float sr = 0.0f;
    float cr = 0.0f;
    SFastSinCos(yaw, &sy, &cy);
    SFastSinCos(pitch, &sp, &cp);
    SFastSinCos(roll, &sr, &cr);
    float* m = matrix->m;
    // Roll is applied first, then pitch, then yaw. The third row is the forward axis: (0, 0, 1) at
    // zero angles, and a positive pitch tips it towards -y.
    m[0] = cy * cr + sr * sy * sp;
    m[1] = sr * cp;
    m[2] = sr * cy * sp - cr * sy;
    m[4] = sp * cr * sy - cy * sr;
    m[5] = cr * cp;
    m[6] = sy * sr + cr * cy * sp;
    m[8] = sy * cp;
    m[9] = -sp;
    m[10] = cy * cp;
}
