/*
 * Passes the logic modules' scene requests on to the one scene object, so that callers work with
 * an interface and with names instead of the scene itself. Get builds the single instance on first
 * use and binds it to the scene by reference; the calls then go through m_scene. FindUnitOwner
 * differs: it asks the unit map and not the scene.
 */
#include "client/logic/movie/SRepresentScenceServices.h"

#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"

namespace
{
SRepresentScenceServices& TheScenceServices()
{
    // A function-local static is built on the first call, so the scene must exist by then; the
    // reference is bound once and not looked up again.
    static SRepresentScenceServices services(*SGetGRepresentScence());
    return services;
}
} // namespace

SRepresentScenceServices& SRepresentScenceServices::Get()
{
    return TheScenceServices();
}

void SRepresentScenceServices::SwitchMapMusic(const char* name, int32_t a, int32_t b)
{
    m_scene.SwitchMapMusic(name, a, b);
}

void SRepresentScenceServices::SetWeather(const char* name)
{
    m_scene.SetWeather(name);
}

void SRepresentScenceServices::EnableMapMusic(int32_t on)
{
    m_scene.EnableMapMusic(on);
}

void SRepresentScenceServices::EnableFog(int32_t on)
{
    m_scene.EnableFog(on);
}

void SRepresentScenceServices::EnableBlur(int32_t on)
{
    m_scene.EnableBlur(on);
}

const char* SRepresentScenceServices::GetCurSceneName()
{
    return m_scene.GetCurSceneName();
}

void SRepresentScenceServices::PlayMusic(const char* name, int32_t a, int32_t c, int32_t unit,
                                         int32_t d)
{
    m_scene.PlayMusic(name, a, c, unit, d);
}

void SRepresentScenceServices::StopMusic(const char* name)
{
    m_scene.StopMusic(name);
}

void SRepresentScenceServices::Fade(int32_t a, int32_t b)
{
    m_scene.Fade(a, b);
}

// The scene takes the mask first and the result pointer before the mode, and the option after the
// mode is fixed at 0.
void SRepresentScenceServices::PickUnits(int32_t x, int32_t y, int32_t mask, int32_t mode,
                                         const SLogicVectorBase* reference, SScenePickResult* out)
{
    // Nothing picked unless the pick runs and fills it.
    *out = SScenePickResult{};
    m_scene.PickUnits(static_cast<uint32_t>(mask), x, y, out, mode, 0, reference);
}

int32_t SRepresentScenceServices::FindUnitOwner(uint32_t unit, int32_t* kind, int32_t* index)
{
    // An id of -1 or of no unit in the map answers 0 and leaves both outputs as they were.
    const SRepresentUnit* found = SRepresentUnitMap::Find(unit);
    if (!found)
        return 0;
    *kind = found->GetType();
    *index = found->GetUserIndex();
    return 1;
}

int32_t SRepresentScenceServices::HasScene(const char* name)
{
    return m_scene.IsSceneHeld(name);
}

int32_t SRepresentScenceServices::OpenSceneOnce(const char* name)
{
    return m_scene.OpenSceneOnce(name);
}

int32_t SRepresentScenceServices::LoadScene(const char* name)
{
    return m_scene.OpenScene(name);
}

void SRepresentScenceServices::DropScene(const char* name)
{
    m_scene.DropScene(name);
}

void SRepresentScenceServices::ActivateScene(const char* name)
{
    m_scene.SwitchScene(name);
}

void SRepresentScenceServices::SetMapMusicName(const char* name)
{
    m_scene.SetMapMusic(name);
}
