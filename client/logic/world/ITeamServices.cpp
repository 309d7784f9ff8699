#include "client/logic/world/ITeamServices.h"

namespace
{
// Installed by the team module; read on the logic thread only.
ITeamServices* g_teamServices = nullptr;
} // namespace

int32_t ITeamServices::GetOwnRole()
{
    return 0;
}

void ITeamServices::NtyMembLeave(int32_t)
{
}

void ITeamServices::ApplyMemberMark(int32_t)
{
}

void SSetTeamServices(ITeamServices* services)
{
    g_teamServices = services;
}

ITeamServices& SGetTeamServices()
{
    static ITeamServices none;
    ITeamServices* installed = g_teamServices;
    return installed ? *installed : none;
}
