#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

/// What a pick of the scene at a screen point found: the hit kind (0 a
/// unit, 1 and 2 a ground hit with a position, 3 nothing), the position and
/// the represent id of the unit.
struct SScenePickResult
{
    int32_t kind = 3;
    SLogicVectorBase pos{0, 0, 0};
    uint32_t unit = 0xFFFFFFFFu;
};

/// What the logic modules ask of the representation scene (SRepresentScence):
/// the map music and the weather. The composition root installs the one
/// implementation with the engine side, before the client core and its modules
/// exist, and removes it after them. Logic thread only.
class IRepresentScenceServices
{
public:
    virtual ~IRepresentScenceServices() = default;

    /// Switches the map music to `name` ("" for none).
    virtual void SwitchMapMusic(const char* name, int32_t a, int32_t b) = 0;
    /// Sets the scene weather `name`.
    virtual void SetWeather(const char* name) = 0;

    // Around a combat.
    /// Lets the map music play (1) or keeps it silent (0).
    virtual void EnableMapMusic(int32_t on) = 0;
    virtual void EnableFog(int32_t on) = 0;
    virtual void EnableBlur(int32_t on) = 0;
    /// The name of the current scene, "" when none.
    virtual const char* GetCurSceneName() = 0;

    // What the player control asks of the scene.
    /// Plays music or sound `name`, placed at represent unit `unit` (-1: none).
    virtual void PlayMusic(const char* name, int32_t a, int32_t c, int32_t unit, int32_t d) = 0;
    virtual void StopMusic(const char* name) = 0;
    virtual void Fade(int32_t a, int32_t b) = 0;
    /// Picks the units at screen point (x, y) with the pick-flag `mask`; `reference` (may be
    /// null) is the point the pick measures from. The result into `out` (kind 3: nothing).
    virtual void PickUnits(int32_t x, int32_t y, int32_t mask, int32_t mode,
                           const SLogicVectorBase* reference, SScenePickResult* out) = 0;
    /// The owner of a represent unit (SRepresentUnitMap::Find): 1 with the owner kind (1 an
    /// NPC, 2 a world object) and its pool index in the outs, 0 for a unit not known.
    virtual int32_t FindUnitOwner(uint32_t unit, int32_t* kind, int32_t* index) = 0;

    // The scene switch of the player control.
    /// 1 when a map scene named `name` is held already (opened or current), else 0.
    virtual int32_t HasScene(const char* name) = 0;
    /// Starts loading the map scene `name` through the graphics facade unless it is held; the
    /// facade reports the end of the load with its event 1 (2 when it failed). 1 when the scene
    /// is held, 0 when it cannot be opened (nothing loads then; the cause is logged).
    virtual int32_t OpenSceneOnce(const char* name) = 0;
    /// Loads the map scene `name`, closing the previous map scene and its music; 1, or 0 when
    /// it could not be opened.
    virtual int32_t LoadScene(const char* name) = 0;
    /// Forgets the map scene `name`, which failed to load, and closes it.
    virtual void DropScene(const char* name) = 0;
    /// Makes the map scene `name` current (the facade's SwitchMap) and resets the unit map.
    virtual void ActivateScene(const char* name) = 0;
    /// Sets the map music name and restarts the map music.
    virtual void SetMapMusicName(const char* name) = 0;
};

/// The installed services; only while the environment holds them.
IRepresentScenceServices& SGetRepresentScenceServices();
