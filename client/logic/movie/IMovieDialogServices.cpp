#include "client/logic/movie/IMovieDialogServices.h"

#include "client/logic/core/SLogicEnv.h"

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

IMovieDialogServices& SGetMovieDialogServices()
{
    static IMovieDialogServices none;
    IMovieDialogServices* installed = SLogicEnv::Get().movieDialogServices;
    return installed != nullptr ? *installed : none;
}
