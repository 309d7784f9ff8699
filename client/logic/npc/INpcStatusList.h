#pragma once

#include <cstdint>

class SNpcStatusList;
class SStatus;

/// An NPC's status list as the NPC record holds it. The record owns it and adds
/// the statuses of its deaths and of its casts on others; the status module
/// binds, steps and empties it through INpcStatusListServices, and the layers
/// that know the list's class reach it through Full (SNpc::GetStatusList). Made
/// by the installed INpcPartFactory when the record is constructed, destroyed
/// with the record.
class INpcStatusList
{
public:
    /// The lifetime override that keeps the template's lifetime.
    static constexpr int32_t KEEP_PERSIST = -2;

    virtual ~INpcStatusList() = default;

    /// Adds status `templateId` cast by the NPC of pool slot `launcher` with the parameters
    /// `a`, `b`, values 0 to 3 and the lifetime override; the new or piled status into `out`
    /// (may be null); the instance id, or 0 (SNpcStatusList::AddStatus).
    virtual uint32_t AddStatus(int32_t launcher, int32_t templateId, int32_t a, int32_t b,
                               int32_t value0, int32_t value1, int32_t value2, int32_t value3,
                               int32_t persistOverride, SStatus** out) = 0;
    /// The list itself.
    virtual SNpcStatusList& Full() = 0;
};
