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
/// cut-scene module installs the one implementation when it starts; until
/// then (and in this base class) a call does nothing and a query answers as
/// for no cut-scene. Logic thread only.
class IMovieSceneServices
{
public:
    virtual ~IMovieSceneServices() = default;

    /// Loads cut-scene `movieId` at `pos`; 1 when loaded.
    virtual int32_t Load(int32_t movieId, int32_t flag, const SLogicVectorBase& pos);
    /// Plays the loaded cut-scene.
    virtual void Play(int32_t flag);
    /// Stops the current cut-scene.
    virtual void Stop();
    /// Ends the current cut-scene.
    virtual void Unload();
    /// 1 while a cut-scene is loaded.
    virtual int32_t IsLoaded();
    /// 1 while a cut-scene plays.
    virtual int32_t IsPlaying();
    /// The id of the current cut-scene, 0 when none is loaded (the login asks it).
    virtual int32_t GetCurMovieId();
    /// The NPC of the role that stands for the NPC of serial id `serial`, null when none.
    virtual SNpc* FindNpcRoleById(uint32_t serial);
    /// The movie table's flag word of `movieId`; 0 when the movie has no row.
    virtual int32_t GetMovieFlags(int32_t movieId);
    /// Loads cut-scene `movieId` with `flags` at `pos` facing `direction`; 1 when loaded.
    virtual int32_t LoadFacing(int32_t movieId, int32_t flags, const SLogicVectorBase& pos,
                               int32_t direction);
    /// The NPC of the current cut-scene's role `name`, null when none.
    virtual SNpc* FindNpcRole(const char* name);
    /// The represent id of the current cut-scene's node role `name`, -1 when none.
    virtual int32_t FindNodeRole(const char* name);
    /// The current cut-scene's role `name`, null when none.
    virtual SMovieRole* FindRole(const char* name);

    // What the player control asks of the cut-scenes.
    /// 1 when the playing cut-scene is a local one.
    virtual int32_t IsCurLocal();
    /// Jumps over the playing cut-scene.
    virtual void MovieJump();
    /// The key frame at frame 0 of the loaded scene's role `name` into `out`: 1, or 0 when
    /// the role or that key frame is missing.
    virtual int32_t GetRoleFrame0(const char* name, SMovieRoleFrame* out);

    // Notices from the NPCs.
    /// Figure slot `slot` of the NPC of pool index `npcIndex` became `value`.
    virtual void OnNpcFigureChged(int32_t npcIndex, int32_t slot, int32_t value);
};

/// The installed services, or the base class that does nothing.
IMovieSceneServices& SGetMovieSceneServices();
