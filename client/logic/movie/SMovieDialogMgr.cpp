/*
 * Runs one staged dialogue at a time from two values, the dialogue id and the stage counter.
 * PlayMovieDialog sets both and shows the first stage; each later call of GotoNextMovieDialog
 * shows the stage at the counter and then advances it, until an empty spoken stage leads to
 * StopMovieDialog. Table cells are looked up afresh through StageInt and StageStr, which turn an
 * absent table, row or stage into -1 or "". Scripts are called along the way and may call back
 * into this object, so the state is changed in a deliberate order around those calls.
 */
#include "client/logic/movie/SMovieDialogMgr.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogCfg.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"

namespace
{
constexpr int32_t PROFILE_COUNTER = 1;

// Runs UserFunc[id]() and leaves the stack as found.
void RunUserFunc(int32_t id)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    const int32_t top = env->GetTop();
    if (env->GetFunction("UserFunc", 0, nullptr)) // UserFunc
    {
        // For id 7 the key 7 is pushed and GetTable replaces it with UserFunc[7], leaving that
        // value on top, where the helper's index -1 finds it.
        env->PushInt(id);  // UserFunc id
        env->GetTable(-2); // UserFunc UserFunc[id]
        SScriptCallHelper call(env, -1, 0);
        if (call.IsPrepared())
            call.Call();
    }
    env->SetTop(top); //
}
} // namespace

SMovieDialogMgr::~SMovieDialogMgr()
{
    // The slot is cleared only while it still points here, so a service registered by another
    // object survives this destructor.
    if (SLogicEnv::Get().movieDialogServices == this)
        SLogicEnv::Get().movieDialogServices = nullptr;
}

int32_t SMovieDialogMgr::Init()
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    // The global is set only if the object was pushed; SetTop then restores the stack on success
    // and failure alike.
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SMovieDialogMgr")) && // this
                              env->SetGlobalByPath("MovieDialogMgr");                    //
    env->SetTop(top);
    if (!published)
        return 0;
    m_dialogId = 0;
    m_stage = 0;
    return 1;
}

void SMovieDialogMgr::UnInit()
{
    // Nothing to undo: the composition root removes the module's services.
}

uint32_t SMovieDialogMgr::DumpMemory(SOutput* stream)
{
    const uint32_t size = static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SMovieDialogMgr:").WriteUInt32(size).EndLine(0);
    return size;
}

// Ids count from 1 and rows from 0: field 0 of stage 2 in dialogue 3 is row 2, column 5 + 8 * 2 +
// 0 = 21. Callers rely on -1 for an absent cell, which counts as "no movie" and "no function".
int32_t SMovieDialogMgr::StageInt(int32_t stage, int32_t field) const
{
    const SMovieDialogCfg* table = SGetMovieDialogCfg();
    const int32_t id = static_cast<int32_t>(m_dialogId);
    if (!table || !table->HasDialog(id) || stage < 0 || stage >= SMovieDialogCfg::STAGE_COUNT)
        return -1;
    return table->GetInt(id - 1, SMovieDialogCfg::StageCol(stage, field));
}

const char* SMovieDialogMgr::StageStr(int32_t stage, int32_t field) const
{
    const SMovieDialogCfg* table = SGetMovieDialogCfg();
    const int32_t id = static_cast<int32_t>(m_dialogId);
    if (!table || !table->HasDialog(id) || stage < 0 || stage >= SMovieDialogCfg::STAGE_COUNT)
        return "";
    const char* text = table->GetStr(id - 1, SMovieDialogCfg::StageCol(stage, field));
    return text ? text : "";
}

std::string SMovieDialogMgr::RowEndScript(uint32_t id) const
{
    const SMovieDialogCfg* table = SGetMovieDialogCfg();
    if (!table || !table->HasDialog(static_cast<int32_t>(id)))
        return std::string();
    const char* text = table->GetStr(static_cast<int32_t>(id) - 1, SMovieDialogCfg::COL_END_SCRIPT);
    return text ? text : "";
}

// Starting over a running dialogue replaces it without running its end script. A non-zero id
// without a row is still accepted: its first stage reads as empty, so the dialogue stops at once.
void SMovieDialogMgr::PlayMovieDialog(int32_t id)
{
    if (id == 0)
        return;
    m_dialogId = static_cast<uint32_t>(id);
    m_stage = 0;
    // Cleared before the first stage, because that stage may already stop the dialogue, and
    // StopMovieDialog would then run text left from the previous one.
    m_endScript.clear();
    GotoNextMovieDialog();
}

void SMovieDialogMgr::GotoNextMovieDialog()
{
    if (!m_dialogId)
        return;
    const int32_t stage = m_stage;
    const int32_t movie = StageInt(stage, SMovieDialogCfg::STAGE_MOVIE_ID);
    // Past the last stage this path also ends the dialogue: at counter 15 the movie reads -1 and
    // the subtitle "", so StopMovieDialog is called.
    if (movie < 1)
    {
        const std::string subtitle = StageStr(stage, SMovieDialogCfg::STAGE_SUBTITLE);
        const int32_t speaker = StageInt(stage, SMovieDialogCfg::STAGE_NPC_TMPID);
        const int32_t action = StageInt(stage, SMovieDialogCfg::STAGE_ACTION_IDX);
        const int32_t type = StageInt(stage, SMovieDialogCfg::STAGE_DIALOG_TYPE);
        if (subtitle.empty())
        {
            StopMovieDialog();
            return;
        }
        Speak(speaker, action);
        SEfStatScope profile(PROFILE_COUNTER);
        SClientCallScriptUntimed("OnPlayerEvent", "OnShowNpcDlg", 0, speaker, subtitle.c_str(),
                                 type);
    }
    else
    {
        // The stage's function runs before its movie is started, so whatever the function sets up
        // is in place when DirectPlay is called.
        const int32_t function = StageInt(stage, SMovieDialogCfg::STAGE_DIALOG_FUNCID);
        if (function > 0)
            RunUserFunc(function);
        if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
            movies->DirectPlay(static_cast<uint32_t>(movie));
    }
    // Counted last, so a script called above still reads the stage being shown through the
    // GetCur... methods; afterwards they read the next one. The stopping path returns earlier and
    // keeps the counter at 0.
    ++m_stage;
}

void SMovieDialogMgr::PlayNextMovieDialog()
{
    if (m_dialogId)
        GotoNextMovieDialog();
}

void SMovieDialogMgr::StopMovieDialog()
{
    if (!m_dialogId)
        return;
    // The id is kept aside and the state cleared before any script runs. A script that calls
    // StopMovieDialog again then finds no dialogue and returns, and one that starts another does
    // not have its id and counter reset on return.
    const uint32_t id = m_dialogId;
    m_dialogId = 0;
    m_stage = 0;
    NtyStopNpcDialog();
    // Text built by AddAppendEndScript already begins with the row's script, so the row is read
    // only when nothing was built.
    if (m_endScript.empty())
        m_endScript = RowEndScript(id);
    if (m_endScript.empty())
        return;
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        // A copy: the script may start another dialogue, which clears the end script.
        const std::string text = m_endScript;
        env->DoString(text.c_str());
    }
}

void SMovieDialogMgr::AddAppendEndScript(const char* text)
{
    if (!m_dialogId)
        return;
    // Built from the row each time, so a second call replaces the first addition: with "A()" in
    // the row, adding "B()" gives "A();B()", and then adding "C()" gives "A();C()".
    m_endScript = RowEndScript(m_dialogId);
    if (!m_endScript.empty())
        m_endScript += ';';
    m_endScript += text ? text : "";
}

void SMovieDialogMgr::NtyStopNpcDialog()
{
    SEfStatScope profile(PROFILE_COUNTER);
    SClientCallScriptUntimed("OnPlayerEvent", "OnNpcDlgStop", 0);
}

uint32_t SMovieDialogMgr::GetPreMovieDialogMovieId() const
{
    if (m_stage < 1)
        return 0;
    // GotoNextMovieDialog has already counted the shown stage, hence the step back by one.
    const int32_t movie = StageInt(m_stage - 1, SMovieDialogCfg::STAGE_MOVIE_ID);
    const SMovieCfg* table = SGetMovieCfg();
    if (!table)
        return static_cast<uint32_t>(movie);
    const int32_t end = table->GetEndMovieId(movie);
    // The end movie comes first, then the profession's replacement of that result: movie 12 with
    // end movie 15 gives 15, or 31 if movie 15 has replacement 31 for the own profession.
    const int32_t shown = end != 0 ? end : movie;
    const int32_t other = table->GetMovieChgByProf(shown, OwnProfession());
    return static_cast<uint32_t>(other >= 1 ? other : shown);
}

int32_t SMovieDialogMgr::GetCurMovieDialogMovieId() const
{
    return StageInt(m_stage, SMovieDialogCfg::STAGE_MOVIE_ID);
}

const char* SMovieDialogMgr::GetCurMovieDialogSubTitle() const
{
    return StageStr(m_stage, SMovieDialogCfg::STAGE_SUBTITLE);
}

int32_t SMovieDialogMgr::GetCurDialogNpcTmpId() const
{
    return StageInt(m_stage, SMovieDialogCfg::STAGE_NPC_TMPID);
}

int32_t SMovieDialogMgr::GetCurDialogNpcActionId() const
{
    return StageInt(m_stage, SMovieDialogCfg::STAGE_ACTION_IDX);
}

int32_t SMovieDialogMgr::GetCurDialogOtherNpcTmpId() const
{
    return StageInt(m_stage, SMovieDialogCfg::STAGE_OTHER_NPC_TMPID);
}

int32_t SMovieDialogMgr::GetCurDialogNpcDialogType() const
{
    return StageInt(m_stage, SMovieDialogCfg::STAGE_DIALOG_TYPE);
}

int32_t SMovieDialogMgr::GetCurDialogNpcDialogFuncID() const
{
    return StageInt(m_stage, SMovieDialogCfg::STAGE_DIALOG_FUNCID);
}

int32_t SMovieDialogMgr::ChkCurDialogNpcDialogFlag(int32_t mask) const
{
    const int32_t flag = StageInt(m_stage, SMovieDialogCfg::STAGE_DIALOG_FLAG);
    // The sign test keeps the -1 of an absent stage, which has all bits set, from matching any
    // mask. Flag 6 matches mask 2 but not mask 1.
    return flag > 0 && (flag & mask) ? 1 : 0;
}

void SMovieDialogMgr::Speak(int32_t templateId, int32_t action)
{
    SGetMovieWorld().NpcSpeak(templateId, action);
}

int32_t SMovieDialogMgr::OwnProfession()
{
    return SGetMovieWorld().GetOwnPlayerProfession();
}

int32_t SMovieDialogMgr::GetClientDlgModelID()
{
    return SGetMovieWorld().DressDialogModel();
}
