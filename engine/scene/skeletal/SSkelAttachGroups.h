#pragma once

#include <cstdint>

/// The three fixed attach groups of a skeletal configuration, by the CRC-32 of their names:
/// "OwnerStatic", "Effect" and "AttachedTo". Computed once at start-up.
struct SSkelAttachGroups
{
    static const uint32_t OWNER_STATIC_KEY;
    static const uint32_t EFFECT_KEY;
    static const uint32_t ATTACHED_TO_KEY;
};
