/*
 * Declares the columns of the dialogue table in the creator's constructor, then hands that
 * declaration to each empty table that Create makes. Cells are read by index, so the order of the
 * declarations must match the COL_ and STAGE_ constants.
 */
#include "client/logic/movie/SMovieDialogCfg.h"

#include <string>

namespace
{
// The name of a stage column: "moviedialog_stage<stage>_<field>".
std::string StageColName(int32_t stage, const char* field)
{
    return "moviedialog_stage" + std::to_string(stage) + "_" + field;
}
} // namespace

SMovieDialogCfg::SMovieDialogCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SMovieDialogCfg::~SMovieDialogCfg() = default;

SMovieDialogCreator::SMovieDialogCreator() : STabConfigCreator("./settings/other/moviedialog.txt")
{
    constexpr int32_t LONG_TEXT = 128;
    constexpr int32_t SHORT_TEXT = 64;
    DecColInt("moviedialog_id");
    for (int32_t prof = 0; prof < SMovieDialogCfg::PROF_COUNT; ++prof)
        DecColInt(("moviedialog_prof" + std::to_string(prof) + "_trans_id").c_str());
    DecColStr("moviedialog_endscript", LONG_TEXT);
    for (int32_t stage = 0; stage < SMovieDialogCfg::STAGE_COUNT; ++stage)
    {
        // The eight fields keep the order of the STAGE_ constants, so StageCol finds them: the
        // subtitle of stage 2 is column 5 + 8 * 2 + 1 = 22. A field added here shifts the columns
        // of every later stage.
        DecColInt(StageColName(stage, "movieid").c_str());
        DecColStr(StageColName(stage, "subtitle").c_str(), SHORT_TEXT);
        for (const char* field : {"npc_tmpid", "action_idx", "othernpc_tmpid", "dialog_type",
                                  "dialog_flag", "dialog_funcid"})
            DecColInt(StageColName(stage, field).c_str());
    }
}

ILogicCfg* SMovieDialogCreator::Create()
{
    return new SMovieDialogCfg(m_path.c_str(), &m_dec);
}

SMovieDialogCreator* SMovieDialogCreator::GetInstance()
{
    static SMovieDialogCreator creator;
    return &creator;
}
