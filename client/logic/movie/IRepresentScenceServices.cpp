#include "client/logic/movie/IRepresentScenceServices.h"

#include "client/logic/core/SLogicEnv.h"

void IRepresentScenceServices::SwitchMapMusic(const char*, int32_t, int32_t)
{
}

void IRepresentScenceServices::SetWeather(const char*)
{
}

void IRepresentScenceServices::EnableMapMusic(int32_t)
{
}

void IRepresentScenceServices::EnableFog(int32_t)
{
}

void IRepresentScenceServices::EnableBlur(int32_t)
{
}

const char* IRepresentScenceServices::GetCurSceneName()
{
    return "";
}

void IRepresentScenceServices::PlayMusic(const char*, int32_t, int32_t, int32_t, int32_t)
{
}

void IRepresentScenceServices::StopMusic(const char*)
{
}

void IRepresentScenceServices::Fade(int32_t, int32_t)
{
}

void IRepresentScenceServices::PickUnits(int32_t, int32_t, int32_t, int32_t,
                                         const SLogicVectorBase*, SScenePickResult* out)
{
    *out = SScenePickResult{};
}

int32_t IRepresentScenceServices::FindUnitOwner(uint32_t, int32_t*, int32_t*)
{
    return 0;
}

int32_t IRepresentScenceServices::HasScene(const char*)
{
    return 0;
}

void IRepresentScenceServices::OpenSceneOnce(const char*)
{
}

int32_t IRepresentScenceServices::LoadScene(const char*)
{
    return 0;
}

void IRepresentScenceServices::DropScene(const char*)
{
}

void IRepresentScenceServices::ActivateScene(const char*)
{
}

void IRepresentScenceServices::SetMapMusicName(const char*)
{
}

IRepresentScenceServices& SGetRepresentScenceServices()
{
    static IRepresentScenceServices none;
    IRepresentScenceServices* installed = SLogicEnv::Get().representScenceServices;
    return installed != nullptr ? *installed : none;
}
