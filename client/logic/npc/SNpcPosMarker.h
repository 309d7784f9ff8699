#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "engine/base/math/SLogicVectorBase.h"

/// A position marker an NPC keeps: a point (-1 each until placed), a unit
/// that would show it and a value. The unit is never given a model here, so
/// placing a marker shows and moves nothing until one is. Logic thread only.
class SNpcPosMarker
{
public:
    static constexpr int32_t FADE_MS = 1250;

    SNpcPosMarker();
    SNpcPosMarker(const SNpcPosMarker&) = delete;
    SNpcPosMarker& operator=(const SNpcPosMarker&) = delete;

    /// Stores the point, shows the unit (faded in over 1250 ms) and moves it there.
    void Place(const SLogicVectorBase& pos);
    const SLogicVectorBase& GetPos() const { return m_pos; }
    int32_t GetUnit() const { return m_unit.Get(); }
    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }

private:
    SLogicVectorBase m_pos{-1, -1, -1};
    SRepresentUnitHolder m_unit;
    int32_t m_value = 0;
};
