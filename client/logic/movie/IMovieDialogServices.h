#pragma once

#include <cstdint>

/// What the logic modules ask of the movie-dialogue manager (SMovieDialogMgr).
/// The composition root installs the one implementation once the module's
/// Init succeeded; the start fails without it. Logic thread only.
class IMovieDialogServices
{
public:
    virtual ~IMovieDialogServices() = default;

    /// Makes movie dialogue `id` the current one and starts it; 0 does nothing (an earlier
    /// current dialogue stays current).
    virtual void PlayMovieDialog(int32_t id) = 0;
    /// With a current dialogue, its end script becomes the dialogue's own end text, ";" when
    /// that is not empty, and `text`; without one nothing happens.
    virtual void AddAppendEndScript(const char* text) = 0;
    /// The current dialogue's id, 0 when none.
    virtual int32_t GetCurDialogId() = 0;
};

/// The installed services; only while the environment holds them.
IMovieDialogServices& SGetMovieDialogServices();
