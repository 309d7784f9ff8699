#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The staged NPC dialogues of the cut-scenes ("MovieDialog"): dialogue id N is data row
/// N - 1; fifteen stages of eight columns each follow the five leading columns. The dialogue
/// module reads the cells by column index. Read without locks once loaded.
class SMovieDialogCfg : public STabConfigHelper
{
public:
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_PROF_TRANS0 = 1;
    static constexpr int32_t PROF_COUNT = 3;
    static constexpr int32_t COL_END_SCRIPT = 4;
    static constexpr int32_t STAGE_COUNT = 15;
    static constexpr int32_t STAGE_COLS = 8;
    static constexpr int32_t COL_STAGE0 = 5;
    /// The columns of a stage, counted from its first.
    static constexpr int32_t STAGE_MOVIE_ID = 0;
    static constexpr int32_t STAGE_SUBTITLE = 1;
    static constexpr int32_t STAGE_NPC_TMPID = 2;
    static constexpr int32_t STAGE_ACTION_IDX = 3;
    static constexpr int32_t STAGE_OTHER_NPC_TMPID = 4;
    static constexpr int32_t STAGE_DIALOG_TYPE = 5;
    static constexpr int32_t STAGE_DIALOG_FLAG = 6;
    static constexpr int32_t STAGE_DIALOG_FUNCID = 7;
    static constexpr int32_t COL_COUNT = COL_STAGE0 + STAGE_COUNT * STAGE_COLS;

    /// The column of field `field` (STAGE_...) of stage `stage`.
    static constexpr int32_t StageCol(int32_t stage, int32_t field)
    {
        return COL_STAGE0 + STAGE_COLS * stage + field;
    }

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMovieDialogCfg(const char* path, const STabConfigDec* dec);

    /// True when `id` names a data row.
    bool HasDialog(int32_t id) const { return id >= 1 && id <= GetRowNum(); }

protected:
    ~SMovieDialogCfg() override;
};

/// The creator of "MovieDialog": "./settings/other/moviedialog.txt", 125 columns.
class SMovieDialogCreator : public STabConfigCreator
{
public:
    SMovieDialogCreator();
    /// A new, empty SMovieDialogCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "MovieDialog".
    static SMovieDialogCreator* GetInstance();
};

/// The loaded "MovieDialog" table of the core's reader record, or null before it is taken.
SMovieDialogCfg* SGetMovieDialogCfg();
