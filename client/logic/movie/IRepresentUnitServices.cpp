/*
 * Reaches the unit services through the logic environment and ties one unit object's life to its
 * holder.
 */
#include "client/logic/movie/IRepresentUnitServices.h"

#include "client/logic/core/SLogicEnv.h"

IRepresentUnitServices& SGetRepresentUnitServices()
{
    return *SLogicEnv::Get().representUnitServices;
}

SRepresentUnitHolder::SRepresentUnitHolder(SKind kind)
    : m_unit(kind == MESH_UNIT ? SGetRepresentUnitServices().NewMeshUnit()
                               : SGetRepresentUnitServices().NewEffectUnit())
{
}

SRepresentUnitHolder::~SRepresentUnitHolder()
{
    // With -1 the services are not even looked up; any other handle needs them still installed
    // here.
    if (m_unit != -1)
        SGetRepresentUnitServices().DeleteUnit(m_unit);
}
