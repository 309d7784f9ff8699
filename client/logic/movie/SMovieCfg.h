#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The cut-scene table ("Movie"): movie id N is data row N - 1 (the id column only informs);
/// an id of 0 or beyond the rows is absent. Read without locks once loaded.
class SMovieCfg : public STabConfigHelper
{
public:
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_PROF_CHG0 = 2;
    static constexpr int32_t PROF_COUNT = 4;
    static constexpr int32_t COL_FLAG = 6;
    static constexpr int32_t COL_FADE_TYPE = 7;
    static constexpr int32_t COL_DESC = 8;
    static constexpr int32_t COL_END_MOVIE = 9;
    static constexpr int32_t COL_WEB_NO_USE = 18;
    static constexpr int32_t COL_JUMP_ACTION = 19;
    static constexpr int32_t COL_END_ACTION = 20;
    static constexpr int32_t COL_SHOW_SPECIAL_UI = 21;
    static constexpr int32_t COL_SHOW_SPECIAL_ROLE = 22;
    static constexpr int32_t COL_COUNT = 23;

    /// Bits of the flag column.
    static constexpr int32_t FLAG_LOCAL_AUDIO = 0x01;
    static constexpr int32_t FLAG_NO_SECOND_START_ARG = 0x04;
    static constexpr int32_t FLAG_FORCE_OPTION2 = 0x08;
    static constexpr int32_t FLAG_NO_EDGE = 0x10;
    static constexpr int32_t FLAG_LOCAL = 0x20;
    static constexpr int32_t FLAG_FADE = 0x40;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMovieCfg(const char* path, const STabConfigDec* dec);

    /// The replacement movie of profession `prof` (0 to 3); 0 when absent or another
    /// profession.
    int32_t GetMovieChgByProf(int32_t id, int32_t prof) const;
    int32_t GetFlag(int32_t id) const;
    /// The int column `col` of movie `id`; 0 when the id is absent (-1 for a column that is not
    /// an int column).
    int32_t GetIntAttr(int32_t id, int32_t col) const;
    int32_t GetFadeType(int32_t id) const;
    int32_t GetEndMovieId(int32_t id) const;
    const char* GetShowSpecailUI(int32_t id) const;
    const char* GetShowSpecaiRoleName(int32_t id) const;
    /// The name column, read without the absence test ("" outside the table).
    const char* GetName(int32_t id) const;
    int32_t GetMovieNum() const { return GetRowNum(); }
    /// True when `id` names a data row.
    bool HasMovie(int32_t id) const { return id >= 1 && id <= GetRowNum(); }

protected:
    ~SMovieCfg() override;
};

/// The creator of "Movie": "./settings/other/movie.txt", 23 columns.
class SMovieCreator : public STabConfigCreator
{
public:
    SMovieCreator();
    /// A new, empty SMovieCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "Movie".
    static SMovieCreator* GetInstance();
};

/// The loaded "Movie" table of the core's reader record, or null before it is taken.
SMovieCfg* SGetMovieCfg();
