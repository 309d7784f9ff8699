#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SNpc;
class SMovieRole;

/// The frame-0 key frame of a scene role: its position and its three angles.
struct SMovieRoleFrame
{
    SLogicVectorBase pos{0, 0, 0};
    int32_t rot[3] = {0, 0, 0};
};

/// What the logic modules ask of the cut-scene module (SMovieSceneMgr). The
/// composition root installs the module once its Init succeeded and removes
/// it after its UnInit; the start fails without it. Logic thread only.
class IMovieSceneServices
{
public:
    virtual ~IMovieSceneServices() = default;

    /// Loads cut-scene `movieId` at `pos`; 1 when loaded.
    virtual int32_t Load(int32_t movieId, int32_t flag, const SLogicVectorBase& pos) = 0;
    /// Plays the loaded cut-scene.
    virtual void Play(int32_t flag) = 0;
    /// Stops the current cut-scene.
    virtual void Stop() = 0;
    /// Ends the current cut-scene.
    virtual void Unload() = 0;
    /// 1 while a cut-scene is loaded.
    virtual int32_t IsLoaded() = 0;
    /// 1 while a cut-scene plays.
    virtual int32_t IsPlaying() = 0;
    /// The id of the current cut-scene, 0 when none is loaded (the login asks it).
    virtual int32_t GetCurMovieId() = 0;
    /// The NPC of the role that stands for the NPC of serial id `serial`, null when none.
    virtual SNpc* FindNpcRoleById(uint32_t serial) = 0;
    /// The movie table's flag word of `movieId`; 0 when the movie has no row.
    virtual int32_t GetMovieFlags(int32_t movieId) = 0;
    /// Loads cut-scene `movieId` with `flags` at `pos` facing `direction`; 1 when loaded.
    virtual int32_t LoadFacing(int32_t movieId, int32_t flags, const SLogicVectorBase& pos,
                               int32_t direction) = 0;
    /// The NPC of the current cut-scene's role `name`, null when none.
    virtual SNpc* FindNpcRole(const char* name) = 0;
    /// The represent id of the current cut-scene's node role `name`, -1 when none.
    virtual int32_t FindNodeRole(const char* name) = 0;
    /// The current cut-scene's role `name`, null when none.
    virtual SMovieRole* FindRole(const char* name) = 0;

    // What the player control asks of the cut-scenes.
    /// 1 when the playing cut-scene is a local one.
    virtual int32_t IsCurLocal() = 0;
    /// Jumps over the playing cut-scene.
    virtual void MovieJump() = 0;
    /// The key frame at frame 0 of the loaded scene's role `name` into `out`: 1, or 0 when
    /// the role or that key frame is missing.
    virtual int32_t GetRoleFrame0(const char* name, SMovieRoleFrame* out) = 0;

    // Notices from the NPCs.
    /// Figure slot `slot` of the NPC of pool index `npcIndex` became `value`.
    virtual void OnNpcFigureChged(int32_t npcIndex, int32_t slot, int32_t value) = 0;
};

/// The installed services; only while the environment holds them.
IMovieSceneServices& SGetMovieSceneServices();
