#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentScenceServices.h"

// The representation scene of a client without a graphics facade: nothing plays, loads or is
// held, a pick finds nothing and the current scene has no name. The tests' scene fakes derive
// from it and answer or record what their test asks.
class TNoRepresentScenceServices : public IRepresentScenceServices
{
public:
    void SwitchMapMusic(const char*, int32_t, int32_t) override {}
    void SetWeather(const char*) override {}
    void EnableMapMusic(int32_t) override {}
    void EnableFog(int32_t) override {}
    void EnableBlur(int32_t) override {}
    const char* GetCurSceneName() override { return ""; }
    void PlayMusic(const char*, int32_t, int32_t, int32_t, int32_t) override {}
    void StopMusic(const char*) override {}
    void Fade(int32_t, int32_t) override {}
    void PickUnits(int32_t, int32_t, int32_t, int32_t, const SLogicVectorBase*,
                   SScenePickResult* out) override
    {
        *out = SScenePickResult{};
    }
    int32_t FindUnitOwner(uint32_t, int32_t*, int32_t*) override { return 0; }
    int32_t HasScene(const char*) override { return 0; }
    // Held at once, so that a switch goes on; no load reports its end.
    int32_t OpenSceneOnce(const char*) override { return 1; }
    int32_t LoadScene(const char*) override { return 0; }
    void DropScene(const char*) override {}
    void ActivateScene(const char*) override {}
    void SetMapMusicName(const char*) override {}
};
