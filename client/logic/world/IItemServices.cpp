#include "client/logic/world/IItemServices.h"

namespace IItemServicesImpl
{
// Installed by the item module; read on the logic thread only.
IItemServices* g_itemServices = nullptr;
} // namespace IItemServicesImpl

SItem* IItemServices::GetTaskScratchItem()
{
    return nullptr;
}

int32_t IItemServices::InitFromTemplate(SItem*, int32_t, int32_t, const SItemTemplateId&, int32_t)
{
    return 0;
}

void SSetItemServices(IItemServices* services)
{
    IItemServicesImpl::g_itemServices = services;
}

IItemServices& SGetItemServices()
{
    static IItemServices none;
    IItemServices* installed = IItemServicesImpl::g_itemServices;
    return installed ? *installed : none;
}
