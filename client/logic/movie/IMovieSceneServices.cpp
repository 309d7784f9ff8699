#include "client/logic/movie/IMovieSceneServices.h"

#include "client/logic/core/SLogicEnv.h"

int32_t IMovieSceneServices::Load(int32_t, int32_t, const SLogicVectorBase&)
{
    return 0;
}

void IMovieSceneServices::Play(int32_t)
{
}

void IMovieSceneServices::Stop()
{
}

void IMovieSceneServices::Unload()
{
}

int32_t IMovieSceneServices::IsLoaded()
{
    return 0;
}

int32_t IMovieSceneServices::IsPlaying()
{
    return 0;
}

int32_t IMovieSceneServices::GetCurMovieId()
{
    return 0;
}

SNpc* IMovieSceneServices::FindNpcRoleById(uint32_t)
{
    return nullptr;
}

int32_t IMovieSceneServices::GetMovieFlags(int32_t)
{
    return 0;
}

int32_t IMovieSceneServices::LoadFacing(int32_t, int32_t, const SLogicVectorBase&, int32_t)
{
    return 0;
}

SNpc* IMovieSceneServices::FindNpcRole(const char*)
{
    return nullptr;
}

int32_t IMovieSceneServices::FindNodeRole(const char*)
{
    return -1;
}

SMovieRole* IMovieSceneServices::FindRole(const char*)
{
    return nullptr;
}

int32_t IMovieSceneServices::IsCurLocal()
{
    return 0;
}

void IMovieSceneServices::MovieJump()
{
}

int32_t IMovieSceneServices::GetRoleFrame0(const char*, SMovieRoleFrame*)
{
    return 0;
}

void IMovieSceneServices::OnNpcFigureChged(int32_t, int32_t, int32_t)
{
}

IMovieSceneServices& SGetMovieSceneServices()
{
    static IMovieSceneServices none;
    IMovieSceneServices* installed = SLogicEnv::Get().movieSceneServices;
    return installed != nullptr ? *installed : none;
}
