#pragma once

#include <cstdint>

/// What the logic modules ask of the movie-dialogue manager (SMovieDialogMgr).
/// The cut-scene module installs the one implementation when it starts; until
/// then (and in this base class) a call does nothing and a query answers as
/// for no current dialogue. Logic thread only.
class IMovieDialogServices
{
public:
    virtual ~IMovieDialogServices() = default;

    /// Makes movie dialogue `id` the current one and starts it; 0 does nothing (an earlier
    /// current dialogue stays current).
    virtual void PlayMovieDialog(int32_t id);
    /// With a current dialogue, its end script becomes the dialogue's own end text, ";" when
    /// that is not empty, and `text`; without one nothing happens.
    virtual void AddAppendEndScript(const char* text);
    /// The current dialogue's id, 0 when none.
    virtual int32_t GetCurDialogId();
};

/// The installed services, or the base class that does nothing.
IMovieDialogServices& SGetMovieDialogServices();
