#pragma once

/// One speed key of an effect's own time: from `time` seconds of the effect's undilated time on,
/// its particles run at `factor` times the normal speed. A list grown without values gets keys of
/// (1.0, 0.0).
struct SEffectDilation
{
    float factor = 1.0f;
    float time = 0.0f;
};
