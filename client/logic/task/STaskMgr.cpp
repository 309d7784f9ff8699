/*
 * Holds the task state shared by the whole client and answers the scripts' questions about tasks.
 * Init publishes the object to Lua, registers the tick, resets the state and only then runs the
 * task scripts. The table readers go through TaskInt, TaskStr and HasTask, which fetch the table
 * on every call and turn a missing one into -1, "" or false. Recommendations live in an ordered id
 * set, while separate counters per application type decide when an icon event goes to Lua.
 * Opening-time questions are passed to an STaskOpenRule built for each call.
 */
#include "client/logic/task/STaskMgr.h"

#include <cstring>
#include <limits>
#include <string>

#include "client/logic/common/SCoreScriptFuncs.h"
#include "client/logic/common/SCoreTimeFuncs.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/STableTextFormat.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcTaskServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/task/SActivityCfg.h"
#include "client/logic/task/SPlayerTask.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskOpenRule.h"
#include "client/logic/task/STaskSeriesCfg.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"

namespace
{
// The counter entry of the first-guide flag.
constexpr int32_t FIRST_GUIDE = 3;
// The value the change counter never takes.
constexpr uint32_t SKIPPED_VER = 0xFFFFFFFFu;
// The task texts of the sign-up messages (SStringRes::TaskStrIdByIndex).
constexpr int32_t SIGNUP_TEXT_INDEX = 2;
constexpr int32_t SIGNUP_END_TEXT_INDEX = 3;
// The sign-up end that shows no message.
constexpr int32_t QUIET_SIGNUP_END = 3;
// SSysMessage's channel arguments of the sign-up messages.
constexpr uint32_t SIGNUP_MSG_KIND = 2;
constexpr uint32_t SIGNUP_END_MSG_KIND = 3;
constexpr uint32_t SIGNUP_MSG_CHANNEL = 10;
// `enabled` of a task with opening times.
constexpr int32_t ENABLED_TIMED = 2;
constexpr int32_t DATETYPE_DETAILED = 3;
constexpr int32_t AUTORUN_RCV = 1;
constexpr int32_t AUTORUN_RWD = 4;
constexpr const char* TEAM_SEARCH_CALL = "ReqSearchTA";
constexpr int32_t REQUEST_TIMEOUT_MS = 30000;

// The application icon of a recommended task's `apptype`, 0 for none.
int32_t AppOfType(int32_t type)
{
    // AddRecommand and RmvRecommand also rely on a nonzero result as proof that the type is 1 or 2
    // and so a valid index into m_appCounters. A new type needs a counter entry of its own, and
    // entry 3 is already the guide flag.
    if (type == 1)
        return STaskApp::RECOMMAND_TYPE1;
    if (type == 2)
        return STaskApp::RECOMMAND_TYPE2;
    return 0;
}

int32_t TaskInt(uint32_t t, int32_t col)
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    return tasks ? tasks->GetTaskInt(t, col) : -1;
}

const char* TaskStr(uint32_t t, int32_t col)
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    const char* text = tasks ? tasks->GetTaskStr(t, col) : nullptr;
    // Null becomes "", so callers can compare the text or hand it on without a check of their own.
    return text ? text : "";
}

bool HasTask(uint32_t t)
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    return tasks && tasks->HasTask(t);
}

// 1 when task t's column has none of `bits`; 0 outside the table.
int32_t LacksBits(uint32_t t, int32_t col, int32_t bits)
{
    return HasTask(t) && (TaskInt(t, col) & bits) == 0 ? 1 : 0;
}

// 1 when task t's column has any of `bits`; 0 outside the table.
int32_t HasBits(uint32_t t, int32_t col, int32_t bits)
{
    // The table check matters: an unknown task reads as -1, which has every bit set and would
    // match any nonzero mask.
    return HasTask(t) && (TaskInt(t, col) & bits) != 0 ? 1 : 0;
}

// The StringRes text of task text `index` filled with `name`, as the sign-up messages show it.
std::string SignupText(int32_t index, const char* name)
{
    const SStringRes* texts = SGetStringRes();
    // Without the string table the format is empty rather than null.
    const char* format = texts ? SIdToString(texts->TaskStrIdByIndex(index)) : "";
    return STableTextFormat::Format(format, {name}, STaskMgr::SIGNUP_TEXT_SIZE);
}

SDATETIME Now()
{
    SDATETIME now;
    SGetDateTime(&now);
    return now;
}
} // namespace

STaskMgr::STaskMgr()
{
    Reset();
}

STaskMgr::~STaskMgr() = default;

void STaskMgr::Reset()
{
    m_procTaskVer = 0;
    m_perSecondFlag = 0;
    m_curSignupTaskId = 0;
    m_curGuardNpcId = 0;
    m_appCounters[1] = 0;
    m_appCounters[2] = 0;
    // The guide flag starts at 1, meaning the guide event is still to be raised; AddRecommand
    // clears it on first use.
    m_appCounters[FIRST_GUIDE] = 1;
}

int32_t STaskMgr::Init()
{
    constexpr int32_t TICK_PHASE = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    // The stack height is remembered so that a failed publish can drop whatever the two calls left
    // behind.
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "STaskMgr")) || // this
        !env->SetGlobalByPath("TaskMgr"))                    //
    {
        env->SetTop(top);
        return 0;
    }
    if (!SRegTimeTrigger(STTL_1FPS, &STaskMgr::TimeTrigger1FPSInvoker, this, TICK_PHASE))
        return 0;
    // The state must be reset before the scripts run, since they can already reach this object
    // through the global and change it.
    Reset();
    return LoadScripts();
}

int32_t STaskMgr::LoadScripts()
{
    constexpr const char* PRELOAD_SCRIPT = "./scripts/task/preload_c.lua";
    IScriptEnv* env = SGetClientScriptEnv();
    const SPakfileMgr* files = SPakfileMgr::GetInstance();
    const bool localFirst = files && files->IsLocalFirst();
    // When the preload script fails, neither the refresh below nor the change of script loader
    // takes place.
    if (!env || !env->DoFile(PRELOAD_SCRIPT))
        return 0;
    SClientCallScript("TaskEnv", "Refresh", 0);
    // Past the task scripts the chunks come from the packages again, unless
    // local files are meant to win.
    if (!localFirst)
        env->SetScriptLoader(nullptr);
    return 1;
}

void STaskMgr::TimeTrigger1FPSInvoker(void* object)
{
    // The scheduler is given a plain static function, so the module arrives as the untyped pointer
    // that Init registered.
    if (object)
        static_cast<STaskMgr*>(object)->m_perSecondFlag = 0;
}

void STaskMgr::UnInit()
{
}

uint32_t STaskMgr::DumpMemory(SOutput* stream)
{
    // This counts the object itself, not the heap nodes of the recommendation set.
    const auto size = static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("STaskMgr:").WriteUInt32(size).EndLine(0);
    return size;
}

void STaskMgr::OnExit()
{
    Reset();
}

uint32_t STaskMgr::NextProcTaskVer(uint32_t ver)
{
    const uint32_t next = ver + 1;
    // An input of 0xFFFFFFFF has already wrapped to 0 in the addition, so no input leads to the
    // skipped value.
    return next == SKIPPED_VER ? 0 : next;
}

void STaskMgr::IncProcTaskVer()
{
    m_procTaskVer = NextProcTaskVer(m_procTaskVer);
}

int32_t STaskMgr::GetScheduleVal(uint32_t t) const
{
    return TaskInt(t, STaskCol::SCHEDULEVAL);
}

int32_t STaskMgr::GetTaskDoneLimit(uint32_t t) const
{
    return TaskInt(t, STaskCol::TASKDONELIMIT);
}

const char* STaskMgr::GetTaskSeriesName(uint32_t s) const
{
    const STaskSeriesCfg* series = SGetTaskSeriesCfg();
    const char* text = series ? series->GetSeriesName(s) : nullptr;
    return text ? text : "";
}

const char* STaskMgr::GetTaskSeriesImage(uint32_t s) const
{
    const STaskSeriesCfg* series = SGetTaskSeriesCfg();
    const char* text = series ? series->GetSeriesImage(s) : nullptr;
    return text ? text : "";
}

const char* STaskMgr::GetTaskSignupImage(uint32_t t) const
{
    return TaskStr(t, STaskCol::SINGUPIMAGE);
}

int32_t STaskMgr::GetTaskRecommandLv(uint32_t t) const
{
    const int32_t level = TaskInt(t, STaskCol::RECOMMANDLV);
    // An unknown task also reads as -1, so it too is answered with the own player's level.
    if (level != -1)
        return level;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    return own >= 0 ? players.GetLevel(own) : -1;
}

int32_t STaskMgr::GetTaskDateType(uint32_t t) const
{
    return TaskInt(t, STaskCol::DATETYPE);
}

const char* STaskMgr::GetTaskDate(uint32_t t) const
{
    return TaskStr(t, STaskCol::DATEPARAM);
}

const char* STaskMgr::GetTaskTime(uint32_t t) const
{
    return TaskStr(t, STaskCol::TIMEPARAM);
}

int32_t STaskMgr::IsEnabled(uint32_t t) const
{
    return TaskInt(t, STaskCol::ENABLED) != 0 ? 1 : 0;
}

int32_t STaskMgr::HasTimeLimit(uint32_t t) const
{
    return TaskInt(t, STaskCol::ENABLED) == ENABLED_TIMED ? 1 : 0;
}

int32_t STaskMgr::HasTimeDetailLimit(uint32_t t) const
{
    constexpr const char* WHOLE_DAY = "00:00-00:00";
    if (!HasTimeLimit(t))
        return 0;
    // A timed task open "00:00-00:00" with date type 1 gives 0, as only its days are limited;
    // "19:00-21:00" gives 1 for any date type.
    return std::strcmp(GetTaskTime(t), WHOLE_DAY) != 0 ||
                   TaskInt(t, STaskCol::DATETYPE) == DATETYPE_DETAILED
               ? 1
               : 0;
}

const char* STaskMgr::GetTaskClickScripts(uint32_t t) const
{
    return TaskStr(t, STaskCol::CLICKSCRIPTS);
}

int32_t STaskMgr::GetTaskColor(uint32_t t) const
{
    return TaskInt(t, STaskCol::TASK_COLOR);
}

const char* STaskMgr::GetTaskSimpDesc(uint32_t t) const
{
    return TaskStr(t, STaskCol::TASK_SIMP_DESC);
}

int32_t STaskMgr::GetTaskDialogType(uint32_t t) const
{
    return TaskInt(t, STaskCol::TASK_DIALOG_TYPE);
}

int32_t STaskMgr::ChkTaskDialogFlag(uint32_t t, int32_t mask) const
{
    return (TaskInt(t, STaskCol::TASK_DIALOG_FLAG) & mask) != 0 ? 1 : 0;
}

int32_t STaskMgr::GetTaskRwdExp(uint32_t t) const
{
    return TaskInt(t, STaskCol::TASK_RWD_EXP);
}

int32_t STaskMgr::GetTaskRwdMoney(uint32_t t) const
{
    return TaskInt(t, STaskCol::TASK_RWD_MONEY);
}

const char* STaskMgr::GetTaskRwdDesc(uint32_t) const
{
    return "";
}

int32_t STaskMgr::RcvGuardable(uint32_t t) const
{
    return LacksBits(t, STaskCol::FLAGS, STaskFlag::NOT_GUARDABLE);
}

int32_t STaskMgr::GetRcvGuideAutoRun(uint32_t t) const
{
    return LacksBits(t, STaskCol::FLAGS, STaskFlag::NO_AUTO_RECV_GUIDE);
}

int32_t STaskMgr::GetRwdGuideAutoRun(uint32_t t) const
{
    return LacksBits(t, STaskCol::FLAGS, STaskFlag::NO_AUTO_RWD_GUIDE);
}

int32_t STaskMgr::NeedRcvAutorun(uint32_t t) const
{
    return HasBits(t, STaskCol::AUTORUNMASK, AUTORUN_RCV);
}

int32_t STaskMgr::NeedRwdAutorun(uint32_t t) const
{
    return HasBits(t, STaskCol::AUTORUNMASK, AUTORUN_RWD);
}

int32_t STaskMgr::GetCurYear() const
{
    // The clock is read anew here and in each getter below, so values fetched by separate calls
    // may lie on both sides of midnight or of a full hour.
    return Now().Year;
}

int32_t STaskMgr::GetCurMonth() const
{
    return Now().Month;
}

int32_t STaskMgr::GetCurDay() const
{
    return Now().Day;
}

int32_t STaskMgr::GetCurDayHour() const
{
    return Now().Hour;
}

int32_t STaskMgr::GetCurMinitue() const
{
    return Now().Minute;
}

int32_t STaskMgr::GetCurWeakDay() const
{
    return Now().WeekDay;
}

int32_t STaskMgr::GetCurLeftTimeTo(int32_t h, int32_t m) const
{
    const int64_t now = SGetTime();
    SDATETIME then;
    SToDataTime(now, &then);
    // Date and second are kept and only hour and minute replaced. At 12:30:20, asking for 13:00
    // compares with 13:00:20 and gives 1800; asking for 12:00 gives -1800.
    then.Hour = h;
    then.Minute = m;
    const int64_t target = SFromDataTime(&then);
    return static_cast<int32_t>(target - now);
}

int32_t STaskMgr::IsDayTaskCanGaned(int32_t a, int32_t b, int32_t c) const
{
    if (a == 0 || c == 0)
        return 0;
    // In 64 bits: script numbers near the 32-bit limits must not overflow.
    const int64_t day = Now().Day;
    // With a = 7, b = 3 and c = 2 the step s is 3. On day 14, r is 17 mod 7 = 3, a multiple of 3,
    // so the answer is 1; on day 15, r is 4 and the answer is 0.
    const int64_t r = (int64_t{b} + day) % int64_t{a};
    int64_t s = int64_t{a} / int64_t{c};
    // When a is smaller in size than c the quotient is 0. A step of 1 avoids dividing by zero
    // below and makes every day match.
    if (s == 0)
        s = 1;
    return r % s == 0 ? 1 : 0;
}

void STaskMgr::AddRecommand(uint32_t t)
{
    m_recommands.insert(t);
    const int32_t type = TaskInt(t, STaskCol::APPTYPE);
    const int32_t app = AppOfType(type);
    // The order of the two tests matters: the counter may be indexed only once app is known to be
    // nonzero. The increment yields the old count, so only the step from 0 to 1 goes on to raise
    // the icon.
    if (app == 0 || m_appCounters[type]++ != 0)
        return;
    AddApp(app, -1);
    if (m_appCounters[FIRST_GUIDE])
    {
        // The flag is cleared before the script runs, so a handler that recommends another task
        // from inside the call does not raise the guide twice.
        m_appCounters[FIRST_GUIDE] = 0;
        SClientCallScript("OnAppEvent", "Guid", 0, app);
    }
}

void STaskMgr::RmvRecommand(uint32_t t)
{
    const int32_t type = TaskInt(t, STaskCol::APPTYPE);
    const int32_t app = AppOfType(type);
    // The decrement yields the old count: going from 2 to 1 keeps the icon, going from 1 to 0
    // removes it.
    if (app != 0 && m_appCounters[type]-- == 1)
        RmvApp(app);
    m_recommands.erase(t);
}

void STaskMgr::RestartIterRecommand()
{
    // The flag is needed besides the id, because a search for ids above 0 could not return an
    // entry with id 0.
    m_recommandFromStart = true;
    m_recommandAfter = 0;
}

uint32_t STaskMgr::NextRecommand()
{
    // The position is looked up again by id on each call. With 3, 7 and 9 in the list and 3 just
    // returned, removing 7 makes the next answer 9. A task added meanwhile turns up in this pass
    // only if its id is above the last one returned.
    auto next =
        m_recommandFromStart ? m_recommands.begin() : m_recommands.upper_bound(m_recommandAfter);
    m_recommandFromStart = false;
    if (next == m_recommands.end())
    {
        // Stays at the end until restarted.
        m_recommandAfter = std::numeric_limits<uint32_t>::max();
        return 0;
    }
    m_recommandAfter = *next;
    return *next;
}

void STaskMgr::AddApp(int32_t app, int32_t value)
{
    SClientCallScript("OnAppEvent", "Add", 0, app, value);
}

void STaskMgr::RmvApp(int32_t app)
{
    SClientCallScript("OnAppEvent", "Rmv", 0, app);
}

void STaskMgr::NtyActivityChg()
{
    SClientCallScript("OnPlayerEvent", "ActivityChg", 0);
}

void STaskMgr::Signup(uint32_t t, int32_t reason)
{
    // Signing up again for the current task skips the messages and only raises the change event at
    // the end. Moving straight from one task to another shows the new task's sign-up message, but
    // neither the leaving message nor the icon removal.
    if (t != m_curSignupTaskId)
    {
        const STaskCfgSet* tasks = SGetTaskCfgSet();
        if (t != 0)
        {
            const char* name = tasks ? tasks->GetTaskName(t) : "";
            // The formatted string is a temporary that lives until the end of this statement, so
            // its pointer is valid only during the call.
            if (name && *name)
                SSysMessage(SignupText(SIGNUP_TEXT_INDEX, name).c_str(), SIGNUP_MSG_KIND,
                            SIGNUP_MSG_CHANNEL, 0);
        }
        else
        {
            // The member still holds the task being left, which is why it is overwritten only
            // after this branch.
            const char* name = tasks ? tasks->GetTaskName(m_curSignupTaskId) : "";
            if (reason != QUIET_SIGNUP_END && name && *name)
                SSysMessage(SignupText(SIGNUP_END_TEXT_INDEX, name).c_str(), SIGNUP_END_MSG_KIND,
                            SIGNUP_MSG_CHANNEL, 0);
            // The icon goes even when the message is held back by the reason or by an empty name.
            RmvApp(STaskApp::SIGNUP);
        }
    }
    // The new id is stored before the event, so a handler that asks for the current sign-up
    // already gets it.
    m_curSignupTaskId = t;
    NtyActivityChg();
}

void STaskMgr::ResCurGuardNpcId(uint32_t templateId)
{
    // Setting the same guard again does nothing, not even a refresh.
    if (templateId == m_curGuardNpcId)
        return;
    if (m_curGuardNpcId != 0)
        RefreshGuardNpc(m_curGuardNpcId);
    m_curGuardNpcId = templateId;
    if (m_curGuardNpcId != 0)
        RefreshGuardNpc(m_curGuardNpcId);
}

void STaskMgr::RefreshGuardNpc(uint32_t templateId)
{
    const SNpcSet* npcs = SGetNpcSet();
    const SNpc* npc = npcs ? npcs->FindNpcByTemplateID(static_cast<int32_t>(templateId)) : nullptr;
    // A template for which no NPC is found is simply skipped; the guard id is kept all the same.
    if (npc)
        SGetNpcTaskServices().RefreshHeadInfo(npc->GetPoolIndex());
}

void STaskMgr::ReqTaskTeamSearch(uint32_t t)
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> call(TEAM_SEARCH_CALL);
    // If the task id cannot be pushed, no request is sent and the caller is not told.
    if (call.PushUInt(t))
        call.DoCall(0, REQUEST_TIMEOUT_MS, 1);
}

SItem* STaskMgr::GetCondItem(uint32_t t)
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    // Each link of this chain passes null on, so a missing player, task record or process task all
    // end in the one check below.
    const SPlayerTask* tasks = own >= 0 ? players.GetPlayerTask(own) : nullptr;
    const SPlayerTaskNote* note = tasks ? tasks->GetProcTaskNote(t) : nullptr;
    if (!note)
        return nullptr;
    for (const auto& [id, usable] : note->itemConds)
    {
        if (usable == 0)
            continue;
        // All calls share this one item: a pointer returned earlier refers to the same object,
        // which is set up again here.
        m_condItem.InitFromTemplate(-1, 0, id, 1); // the item comes back whatever it says
        return &m_condItem;
    }
    return nullptr;
}

int32_t STaskMgr::IsTaskEnable(uint32_t t) const
{
    // The rule is built afresh from the task for every question, here and in the three methods
    // below, so nothing has to be invalidated in this class.
    return STaskOpenRule::FromTask(t).IsEnable();
}

int32_t STaskMgr::GetTaskDayTime(uint32_t t) const
{
    return static_cast<int32_t>(STaskOpenRule::FromTask(t).SecondsUntil(1));
}

int32_t STaskMgr::GetTaskDayState(uint32_t t) const
{
    return STaskOpenRule::FromTask(t).GetDayState();
}

int32_t STaskMgr::GetTaskWeakState(uint32_t t) const
{
    return STaskOpenRule::FromTask(t).GetWeakState();
}

uint32_t STaskMgr::GetActivityStartTime(uint32_t a) const
{
    // The server's clock is used here, unlike the date getters above, which go by the device's.
    const uint32_t now = SSvrUnixTimeStamp();
    if (const SActivityCfg* activities = SGetActivityCfg())
        return activities->GetActivityStartTime(a, now);
    SDATETIME today;
    SToDataTime(now, &today);
    // Without the table only the time of day is cleared and the date kept, so 15:42:10 becomes
    // 00:00:00 of the same day.
    today.Hour = 0;
    today.Minute = 0;
    today.Second = 0;
    return static_cast<uint32_t>(SFromDataTime(&today));
}
