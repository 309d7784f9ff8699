#include "client/logic/movie/IMovieDialogServices.h"

namespace IMovieDialogServicesImpl
{
// Installed by the cut-scene module; read on the logic thread only.
IMovieDialogServices* g_movieDialogServices = nullptr;
} // namespace IMovieDialogServicesImpl

void IMovieDialogServices::PlayMovieDialog(int32_t)
{
}

void IMovieDialogServices::AddAppendEndScript(const char*)
{
}

int32_t IMovieDialogServices::GetCurDialogId()
{
    return 0;
}

void SSetMovieDialogServices(IMovieDialogServices* services)
{
    IMovieDialogServicesImpl::g_movieDialogServices = services;
}

IMovieDialogServices& SGetMovieDialogServices()
{
    static IMovieDialogServices none;
    IMovieDialogServices* installed = IMovieDialogServicesImpl::g_movieDialogServices;
    return installed ? *installed : none;
}
