#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/SRepresentUnit.h"

/// A representation unit whose node is an effect played through the facade. Logic thread only.
class SEffectUnit : public SRepresentUnit
{
public:
    SEffectUnit() = default;
    ~SEffectUnit() override;

    /// Plays effect `name` as the unit's node at (x, y, z) (a node held before is destroyed
    /// first); `param` and `userData` may be null, `e` (when not -1) goes into the request's
    /// last value. 1 with the node id in `id` (may be null), or 0 for an empty name, a name
    /// longer than 63 characters, no facade or no node made.
    int32_t Create(const char* name, int32_t x, int32_t y, int32_t z,
                   const SRepresentEFParam* param, uint32_t pickFlags,
                   const SRepresentUserData* userData, int32_t e = -1, uint32_t* id = nullptr);
    void Destory() override;
    /// Stops the effect's emission and forgets the node, which finishes on its own.
    void Vanish();
    const char* GetEFName() const { return m_effectName.c_str(); }

    /// Plays a one-shot effect that no unit keeps, turned to {r1, r2, r3}; 1 when the facade
    /// started it, else 0 (also for a name longer than 63 characters). `param` may be null.
    static int32_t PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z, int32_t r1,
                                     int32_t r2, int32_t r3, const SRepresentEFParam* param);
    /// Fills the request's destination, scale and shake from `param`, or their defaults when
    /// it is null.
    static void FillRequest(SPlayEffectRecord& request, const SRepresentEFParam* param);

private:
    std::string m_effectName;
};
