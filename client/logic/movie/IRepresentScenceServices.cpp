#include "client/logic/movie/IRepresentScenceServices.h"

namespace
{
// Installed by the representation layer; read on the logic thread only.
IRepresentScenceServices* g_representScenceServices = nullptr;
} // namespace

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

void SSetRepresentScenceServices(IRepresentScenceServices* services)
{
    g_representScenceServices = services;
}

IRepresentScenceServices& SGetRepresentScenceServices()
{
    static IRepresentScenceServices none;
    return g_representScenceServices ? *g_representScenceServices : none;
}
