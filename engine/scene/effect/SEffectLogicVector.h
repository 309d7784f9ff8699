#pragma once

#include <cstdint>

/// The 24-byte position record the graphics facade takes from the map's navigation and hands to
/// an effect; the effect keeps it as given.
struct SEffectLogicVector
{
    int32_t words[6] = {0, 0, 0, 0, 0, 0};
};
