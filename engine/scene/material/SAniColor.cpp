/*
 * Stores two colours with their timing and mixes them by the material time whenever the colour is
 * asked for.
 */
#include "engine/scene/material/SAniColor.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SColorI.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/material/SMaterialServices.h"

S_IMPLEMENT_CLASS(SAniColor, SColorArgument);

namespace
{
constexpr float ANI_COLOR_HALF_PI = 1.5707964f;
} // namespace

void SAniColor::Serialize(SArchive& archive)
{
    // The base class's data comes first, and the fields follow in the same order for saving and
    // loading.
    SColorArgument::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(ColorA);
        archive.WriteUInt32(ColorB);
        archive.WriteFloat(Period);
        archive.WriteFloat(TimeOffset);
        archive.WriteUInt32(SmoothBlend);
        return;
    }
    archive.ReadUInt32(ColorA);
    archive.ReadUInt32(ColorB);
    archive.ReadFloat(Period);
    archive.ReadFloat(TimeOffset);
    archive.ReadUInt32(SmoothBlend);
}

uint32_t SAniColor::GetColor()
{
    // A period of 0 has no phase: the first colour stands, rather than a division by zero.
    if (Period == 0.0f)
        return ColorA;
    const float x = (SMaterialTime() + TimeOffset) / Period;
    float f = 0.0f;
    // `f` is the share of ColorA. In the linear case even periods are flipped: x = 0.25 gives
    // 0.75, 1 gives 0 and 1.25 gives 0.25. The smooth case is a cosine: 1 at x = 0, 0.5 at 1 and 0
    // at 2.
    if (SmoothBlend == 0)
    {
        const float whole = std::trunc(x);
        f = x - whole;
        if (std::fmod(whole, 2.0f) == 0.0f)
            f = 1.0f - f;
    }
    else
        f = 0.5f + 0.5f * SFastSin(x * ANI_COLOR_HALF_PI + ANI_COLOR_HALF_PI);
    return (SColorI::FromWord(ColorA) * f + SColorI::FromWord(ColorB) * (1.0f - f)).ToWord();
}
