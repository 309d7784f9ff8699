#include "client/logic/movie/IMovieDialogServices.h"

namespace
{
// Installed by the cut-scene module; read on the logic thread only.
IMovieDialogServices* g_movieDialogServices = nullptr;
} // namespace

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
    g_movieDialogServices = services;
}

IMovieDialogServices& SGetMovieDialogServices()
{
    static IMovieDialogServices none;
    IMovieDialogServices* installed = g_movieDialogServices;
    return installed ? *installed : none;
}
