#pragma once

#include <cstdint>

/// The own player's side of a movie the server makes it watch: whether one is being watched
/// and whether the server was told it may stop waiting ("ReqStopMovie", sent once). A member of
/// SPlayer. Logic thread only.
class SPlayerMovieState
{
public:
    /// The movie the web application never plays beside the rows that say so.
    static constexpr uint32_t WEB_SKIPPED_MOVIE_A = 135;
    static constexpr uint32_t WEB_SKIPPED_MOVIE_B = 137;
    static constexpr int32_t STOP_TIMEOUT_MS = 30000;

    /// The player `id` entered the world: nothing watched, nothing requested.
    void Attach(uint32_t id);
    /// The player left the world: no owner, the record marked watching with no request sent.
    void Detach();

    /// Plays movie `id` for the server as a script-started movie; the web application skips the
    /// movies it does not play and tells the server at once, as it does when no scene was
    /// built. 1.
    int32_t PlayMovie(uint32_t id);
    /// Ends the server's movie; nothing when none is being watched.
    void StopMovie();
    /// Sends "ReqStopMovie" when a movie is watched and no request went out for it yet.
    void ReqStopMovie();
    /// ReqStopMovie unless the request went out already.
    void ReqStopOnce();

    int32_t IsActive() const { return m_active; }
    int32_t IsStopRequested() const { return m_stopRequested; }
    int32_t GetOwner() const { return m_owner; }

private:
    int32_t m_active = 0;
    int32_t m_stopRequested = 0;
    int32_t m_owner = -1;
};
