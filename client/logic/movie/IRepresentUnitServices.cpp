#include "client/logic/movie/IRepresentUnitServices.h"

namespace
{
// Installed by the representation layer; read on the logic thread only.
IRepresentUnitServices* g_representUnitServices = nullptr;

constexpr uint32_t NO_NODE = 0xFFFFFFFFu;
} // namespace

int32_t IRepresentUnitServices::NewMeshUnit()
{
    return -1;
}

int32_t IRepresentUnitServices::NewEffectUnit()
{
    return -1;
}

void IRepresentUnitServices::DeleteUnit(int32_t)
{
}

uint32_t IRepresentUnitServices::GetRepresentID(int32_t)
{
    return NO_NODE;
}

int32_t IRepresentUnitServices::SetPosition(int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t IRepresentUnitServices::ChgPosition(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t IRepresentUnitServices::GetPosition(int32_t, int32_t*, int32_t*, int32_t*)
{
    return 0;
}

void IRepresentUnitServices::ChgScale(int32_t, int32_t, float)
{
}

void IRepresentUnitServices::SetFade(int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::ShowHide(int32_t, int32_t, int32_t, int32_t)
{
}

int32_t IRepresentUnitServices::Move(int32_t, const SMoveToPosDesc&)
{
    return 0;
}

int32_t IRepresentUnitServices::Move(int32_t, const SFlyToScreenDesc&)
{
    return 0;
}

void IRepresentUnitServices::Destory(int32_t)
{
}

void IRepresentUnitServices::SetRotation(int32_t, int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::ForcePosition(int32_t, int32_t, int32_t, int32_t, const char*, int32_t)
{
}

void IRepresentUnitServices::Vanish(int32_t)
{
}

int32_t IRepresentUnitServices::MeshCreate(int32_t, int32_t, const SRepresentUserData*, int32_t)
{
    return 0;
}

void IRepresentUnitServices::ResetRes(int32_t, int32_t, const char*)
{
}

void IRepresentUnitServices::ExportSetAction(int32_t, const char*, int32_t, int32_t, int32_t,
                                             int32_t, int32_t, int32_t, float, int32_t)
{
}

uint32_t IRepresentUnitServices::PlayAttachedEF(int32_t, int32_t, const char*, int32_t,
                                                const SRepresentEFParam*)
{
    return NO_NODE;
}

void IRepresentUnitServices::StopAttachedEF(int32_t, int32_t, uint32_t)
{
}

int32_t IRepresentUnitServices::IsActionInSlot(int32_t, const char*, int32_t)
{
    return 1;
}

int32_t IRepresentUnitServices::EffectCreate(int32_t, const char*, int32_t, int32_t, int32_t,
                                             const SRepresentEFParam*, int32_t,
                                             const SRepresentUserData*, int32_t)
{
    return 0;
}

int32_t IRepresentUnitServices::PlayOneTimeEffect(const char*, int32_t, int32_t, int32_t, int32_t,
                                                  int32_t, int32_t, const SRepresentEFParam*)
{
    return 0;
}

void SSetRepresentUnitServices(IRepresentUnitServices* services)
{
    g_representUnitServices = services;
}

IRepresentUnitServices& SGetRepresentUnitServices()
{
    static IRepresentUnitServices none;
    return g_representUnitServices ? *g_representUnitServices : none;
}

SRepresentUnitHolder::SRepresentUnitHolder(SKind kind)
    : m_unit(kind == MESH_UNIT ? SGetRepresentUnitServices().NewMeshUnit()
                               : SGetRepresentUnitServices().NewEffectUnit())
{
}

SRepresentUnitHolder::~SRepresentUnitHolder()
{
    if (m_unit != -1)
        SGetRepresentUnitServices().DeleteUnit(m_unit);
}
