/*
 * Reads per-movie settings from a tab table. SMovieCreator declares the column names and types and
 * builds SMovieCfg from the path and that declaration; the getters then turn a movie id into a row
 * and read one column.
 */
#include "client/logic/movie/SMovieCfg.h"

#include <string>

SMovieCfg::SMovieCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SMovieCfg::~SMovieCfg() = default;

int32_t SMovieCfg::GetMovieChgByProf(int32_t id, int32_t prof) const
{
    if (!HasMovie(id) || prof < 0 || prof >= PROF_COUNT)
        return 0;
    // Ids start at 1 and rows at 0: id 3 with prof 2 reads row 2, column COL_PROF_CHG0 + 2.
    return GetInt(id - 1, COL_PROF_CHG0 + prof);
}

int32_t SMovieCfg::GetFlag(int32_t id) const
{
    return GetIntAttr(id, COL_FLAG);
}

int32_t SMovieCfg::GetIntAttr(int32_t id, int32_t col) const
{
    // An unknown id gives 0, which callers cannot tell from a stored 0.
    return HasMovie(id) ? GetInt(id - 1, col) : 0;
}

int32_t SMovieCfg::GetFadeType(int32_t id) const
{
    return GetIntAttr(id, COL_FADE_TYPE);
}

int32_t SMovieCfg::GetEndMovieId(int32_t id) const
{
    return GetIntAttr(id, COL_END_MOVIE);
}

const char* SMovieCfg::GetShowSpecailUI(int32_t id) const
{
    return HasMovie(id) ? GetStr(id - 1, COL_SHOW_SPECIAL_UI) : "";
}

const char* SMovieCfg::GetShowSpecaiRoleName(int32_t id) const
{
    return HasMovie(id) ? GetStr(id - 1, COL_SHOW_SPECIAL_ROLE) : "";
}

const char* SMovieCfg::GetName(int32_t id) const
{
    return GetStr(id - 1, COL_NAME);
}

SMovieCreator::SMovieCreator() : STabConfigCreator("./settings/other/movie.txt")
{
    constexpr int32_t LONG_TEXT = 128;
    constexpr int32_t SHORT_TEXT = 64;
    DecColInt("movie_cfg_id");
    DecColStr("movie_cfg_name", LONG_TEXT);
    // These columns must stay consecutive and in order, because GetMovieChgByProf adds prof to the
    // first one's index.
    for (int32_t prof = 0; prof < SMovieCfg::PROF_COUNT; ++prof)
        DecColInt(("movie_prof_chg_" + std::to_string(prof)).c_str());
    DecColInt("movie_cfg_flag");
    DecColInt("movie_cfg_fadtype");
    DecColStr("movie_cfg_desc", LONG_TEXT);
    for (const char* name :
         {"movie_endmovie_id", "movie_cfg_playchgpos", "movie_cfg_endmainrole_x",
          "movie_cfg_endmainrole_y", "movie_cfg_endmainrole_z", "movie_cfg_endmainrol",
          "movie_cfg_endmainpitch", "movie_cfg_endmainyaw", "movie_cfg_spawn_exchage_id",
          "movie_cfg_webnouse"})
        DecColInt(name);
    for (const char* name : {"movie_cfg_jump_action", "movie_cfg_end_action",
                             "movie_cfg_showspecailui", "movie_cfg_showspecail_rolename"})
        DecColStr(name, SHORT_TEXT);
}

ILogicCfg* SMovieCreator::Create()
{
    // Each call allocates a new table object, handed over as a raw pointer.
    return new SMovieCfg(m_path.c_str(), &m_dec);
}

SMovieCreator* SMovieCreator::GetInstance()
{
    // Built on the first call and shared afterwards; callers must not delete it.
    static SMovieCreator creator;
    return &creator;
}
