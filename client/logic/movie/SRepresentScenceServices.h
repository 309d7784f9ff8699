#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentScenceServices.h"

class SRepresentScence;

/// The scene services of the logic modules over a scene (the installed instance: the one
/// scene, SGetGRepresentScence) and the unit map: each call maps onto the scene's own
/// operation. Logic thread only.
class SRepresentScenceServices : public IRepresentScenceServices
{
public:
    /// Over `scene` (borrowed; it outlives the services).
    explicit SRepresentScenceServices(SRepresentScence& scene) : m_scene(scene) {}

    /// The process's one instance, which the composition root installs.
    static SRepresentScenceServices& Get();

    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override;
    void SetWeather(const char* name) override;
    void EnableMapMusic(int32_t on) override;
    void EnableFog(int32_t on) override;
    void EnableBlur(int32_t on) override;
    const char* GetCurSceneName() override;
    void PlayMusic(const char* name, int32_t a, int32_t c, int32_t unit, int32_t d) override;
    void StopMusic(const char* name) override;
    void Fade(int32_t a, int32_t b) override;
    void PickUnits(int32_t x, int32_t y, int32_t mask, int32_t mode,
                   const SLogicVectorBase* reference, SScenePickResult* out) override;
    int32_t FindUnitOwner(uint32_t unit, int32_t* kind, int32_t* index) override;
    int32_t HasScene(const char* name) override;
    int32_t OpenSceneOnce(const char* name) override;
    int32_t LoadScene(const char* name) override;
    void DropScene(const char* name) override;
    void ActivateScene(const char* name) override;
    void SetMapMusicName(const char* name) override;

private:
    SRepresentScence& m_scene;
};
