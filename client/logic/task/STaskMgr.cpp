#include "client/logic/task/STaskMgr.h"

#include <limits>

#include "client/logic/actor/IPlayerServices.h"
#include "client/logic/config/SClientCfgReaders.h"
#include "client/logic/core/SClientModules.h"
#include "client/logic/core/SCoreTimeFuncs.h"
#include "client/logic/task/SActivityCfg.h"
#include "client/logic/task/SPlayerTask.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskOpenRule.h"
#include "client/logic/task/STaskScriptCall.h"
#include "engine/base/io/SOutput.h"

namespace STaskMgrImpl
{
// The counter entry of the first-guide flag.
constexpr int32_t FIRST_GUIDE = 3;
// The value the change counter never takes.
constexpr uint32_t SKIPPED_VER = 0xFFFFFFFFu;

// The application icon of a recommended task's `apptype`, 0 for none.
int32_t AppOfType(int32_t type)
{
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
} // namespace STaskMgrImpl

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
    m_appCounters[STaskMgrImpl::FIRST_GUIDE] = 1;
}

int32_t STaskMgr::Init()
{
    Reset();
    return 1;
}

void STaskMgr::UnInit()
{
}

uint32_t STaskMgr::DumpMemory(SOutput* stream)
{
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
    return next == STaskMgrImpl::SKIPPED_VER ? 0 : next;
}

void STaskMgr::IncProcTaskVer()
{
    m_procTaskVer = NextProcTaskVer(m_procTaskVer);
}

int32_t STaskMgr::GetScheduleVal(uint32_t t) const
{
    return STaskMgrImpl::TaskInt(t, STaskCol::SCHEDULEVAL);
}

int32_t STaskMgr::GetTaskDoneLimit(uint32_t t) const
{
    return STaskMgrImpl::TaskInt(t, STaskCol::TASKDONELIMIT);
}

void STaskMgr::AddRecommand(uint32_t t)
{
    using namespace STaskMgrImpl;
    m_recommands.insert(t);
    const int32_t type = TaskInt(t, STaskCol::APPTYPE);
    const int32_t app = AppOfType(type);
    if (app == 0 || m_appCounters[type]++ != 0)
        return;
    AddApp(app, -1);
    if (m_appCounters[FIRST_GUIDE])
    {
        m_appCounters[FIRST_GUIDE] = 0;
        STaskCallScript("OnAppEvent", "Guid", app);
    }
}

void STaskMgr::RmvRecommand(uint32_t t)
{
    using namespace STaskMgrImpl;
    const int32_t type = TaskInt(t, STaskCol::APPTYPE);
    const int32_t app = AppOfType(type);
    if (app != 0 && m_appCounters[type]-- == 1)
        RmvApp(app);
    m_recommands.erase(t);
}

void STaskMgr::RestartIterRecommand()
{
    m_recommandFromStart = true;
    m_recommandAfter = 0;
}

uint32_t STaskMgr::NextRecommand()
{
    auto next = m_recommandFromStart ? m_recommands.begin()
                                     : m_recommands.upper_bound(m_recommandAfter);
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
    STaskCallScript("OnAppEvent", "Add", app, value);
}

void STaskMgr::RmvApp(int32_t app)
{
    STaskCallScript("OnAppEvent", "Rmv", app);
}

void STaskMgr::NtyActivityChg()
{
    STaskCallScript("OnPlayerEvent", "ActivityChg");
}

SItem* STaskMgr::GetCondItem(uint32_t t)
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    const SPlayerTask* tasks = own >= 0 ? players.GetPlayerTask(own) : nullptr;
    const SPlayerTaskNote* note = tasks ? tasks->GetProcTaskNote(t) : nullptr;
    if (!note)
        return nullptr;
    for (const auto& [id, usable] : note->itemConds)
    {
        if (usable == 0)
            continue;
        m_condItem.InitFromTemplate(-1, 0, id, 1); // the item comes back whatever it says
        return &m_condItem;
    }
    return nullptr;
}

int32_t STaskMgr::IsTaskEnable(uint32_t t) const
{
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
    const uint32_t now = SSvrUnixTimeStamp();
    if (const SActivityCfg* activities = SGetActivityCfg())
        return activities->GetActivityStartTime(a, now);
    SDATETIME today;
    SToDataTime(now, &today);
    today.Hour = 0;
    today.Minute = 0;
    today.Second = 0;
    return static_cast<uint32_t>(SFromDataTime(&today));
}

STaskMgr* SGetTaskMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetTaskMgr() : nullptr;
}
