/*
 * Tracks one server-driven movie for the own player with two flags, watching and stop requested,
 * which decide what each step may do. PlayMovie sets the first and clears the second; ReqStopMovie
 * sends its request only in that state and then sets the second, so one movie gets one request.
 * StopMovie clears both.
 */
#include "client/logic/player/SPlayerMovieState.h"

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieSceneMgr.h"

namespace
{
// The web application leaves out the movies it cannot show.
bool IsSkippedOnWeb(uint32_t id)
{
    if (SGAppType() != TVK_APP_WEB)
        return false;
    if (id == SPlayerMovieState::WEB_SKIPPED_MOVIE_A ||
        id == SPlayerMovieState::WEB_SKIPPED_MOVIE_B)
        return true;
    const SMovieCfg* table = SGetMovieCfg();
    // Without a table no row can exclude the movie, so it counts as playable.
    return table && table->GetIntAttr(static_cast<int32_t>(id), SMovieCfg::COL_WEB_NO_USE) == 1;
}
} // namespace

void SPlayerMovieState::Attach(uint32_t id)
{
    m_active = 0;
    m_stopRequested = 0;
    m_owner = static_cast<int32_t>(id);
}

void SPlayerMovieState::Detach()
{
    m_owner = -1;
    m_active = 1;
    m_stopRequested = 0;
}

int32_t SPlayerMovieState::PlayMovie(uint32_t id)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (!IsSkippedOnWeb(id))
    {
        if (movies)
            movies->DirectPlay(id);
    }
    else
    {
        // Refused: the server hears of it for the movie it asked before.
        ReqStopMovie();
    }
    m_active = 1;
    m_stopRequested = 0;
    // The flags are set before this test because ReqStopMovie returns at once unless a movie is
    // watched with no request out yet.
    if (!movies || !movies->IsLoaded())
        ReqStopMovie();
    return 1;
}

void SPlayerMovieState::StopMovie()
{
    if (!m_active)
        return;
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
        movies->Unload();
    m_active = 0;
    m_stopRequested = 0;
}

void SPlayerMovieState::ReqStopMovie()
{
    if (!m_active || m_stopRequested)
        return;
    m_stopRequested = 1;
    SC2SRPCCaller<SRPC_NATIVE_SIZE> call("ReqStopMovie");
    call.DoCall(1, STOP_TIMEOUT_MS, 1);
}

void SPlayerMovieState::ReqStopOnce()
{
    if (!m_stopRequested)
        ReqStopMovie();
}
