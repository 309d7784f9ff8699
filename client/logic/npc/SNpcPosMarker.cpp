/*
 * Keeps the stored point and the marker's mesh unit in step by writing both in one call.
 */
#include "client/logic/npc/SNpcPosMarker.h"

SNpcPosMarker::SNpcPosMarker() : m_unit(SRepresentUnitHolder::MESH_UNIT)
{
}

void SNpcPosMarker::Place(const SLogicVectorBase& pos)
{
    m_pos = pos;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ShowHide(m_unit.Get(), 1, 1, FADE_MS);
    units.SetPosition(m_unit.Get(), pos.x, pos.y, pos.z);
}
