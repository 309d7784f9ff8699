// The task module's descriptors: objective texts, automatic-path targets,
// reward NPC marks and profession limits.

#include "client/logic/task/STaskMgr.h"

#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/task/SPlayerTask.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskDescParser.h"
#include "client/logic/task/STaskTextScan.h"
#include "client/logic/world/SMapReviveCfg.h"

namespace
{
// `autorunmask` bit of a task that runs to its process target by itself.
constexpr int32_t AUTORUN_PROCESS = 2;
// Every scan here passes a separator text with one character fewer than its number count, since
// STaskScanInts stops once it runs out of separators. Raising one of these counts therefore also
// needs a longer separator text.
constexpr int32_t POS_NUMBERS = 4;
constexpr int32_t REVIVE_NUMBERS = 2;
constexpr int32_t PROF_NUMBERS = 6;
constexpr int32_t NO_PROF_LIMIT = -1;

// The stored auto-find target of the own player's process task t: 1 with
// `map` and `pos` filled when there is one with a map id other than 0.
int32_t OwnAutoFindTarget(uint32_t t, int32_t* map, int32_t* pos)
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    // A negative index means there is no own player. Each lookup that comes back null ends the
    // chain with 0, which sends the caller to its text instead.
    SPlayerTask* tasks = own >= 0 ? players.GetPlayerTask(own) : nullptr;
    const SProcTaskQueryer* query = tasks ? tasks->GetProcTaskQuery(t) : nullptr;
    return query ? query->GetAutoFindInfo(map, pos) : 0;
}

// A revive point: the map and point ids, its position when the point id is not 0.
int32_t FindRevivePoint(uint32_t t, const char* text, SAutoPathDesc* out)
{
    int32_t ids[REVIVE_NUMBERS] = {0, 0};
    // The target stored with the running task wins. The text, "map,point", is read only when the
    // task has none.
    if (!OwnAutoFindTarget(t, &ids[0], &ids[1]))
        STaskScanInts(text, ",", ids, REVIVE_NUMBERS);
    out->MapId = static_cast<uint32_t>(ids[0]);
    out->PosId = static_cast<uint32_t>(ids[1]);
    // Both ids are already in the record at this point, so a failed lookup leaves them there and
    // only the return value tells the failure.
    const SMapReviveCfg* points = SGetMapReviveCfg(ids[0]);
    if (!points)
        return 0;
    // Point 0 names just the map: the search succeeds and the position keeps its reset values.
    if (ids[1] == 0)
        return 1;
    SLogicVectorBase pos{0, 0, 0};
    if (!points->GetPos(ids[1], &pos))
        return 0;
    out->PosX = pos.x;
    out->PosY = pos.y;
    out->PosZ = pos.z;
    return 1;
}

// Where the NPC module places an NPC template.
int32_t FindNpcTemplate(const char* text, SAutoPathDesc* out)
{
    int32_t templateId = 0;
    // One number needs no separator. Unreadable text leaves the template id at 0, which is still
    // looked up.
    STaskScanInts(text, "", &templateId, 1);
    const SNpcSet* npcs = SGetNpcSet();
    SNpcTemplateTarget target;
    if (!npcs || !npcs->ChkTemplateTarget(templateId, &target))
        return 0;
    out->MapId = static_cast<uint32_t>(target.mapId);
    out->PosX = target.pos.x;
    out->PosY = target.pos.y;
    out->PosZ = target.pos.z;
    out->NpcId = static_cast<uint32_t>(templateId);
    return 1;
}
} // namespace

// The four ObjDescTo functions each parse into a member record of their own kind and return its
// address. The result is never null, stays owned by the manager and is overwritten by the next
// call of the same kind, so a caller that needs it longer must copy it.
STaskKillNpcDesc* STaskMgr::ObjDescToKillCount(const char* text)
{
    STaskDescParser::ParseKillCount(text, &m_killDesc);
    return &m_killDesc;
}

STaskTimeDesc* STaskMgr::ObjDescToTimer(const char* text)
{
    STaskDescParser::ParseTimer(text, &m_timeDesc);
    return &m_timeDesc;
}

SComplexCondDesc* STaskMgr::ObjDescToComplex(const char* text)
{
    STaskDescParser::ParseComplex(text, &m_complexDesc);
    return &m_complexDesc;
}

STaskDlgNpcDesc* STaskMgr::SObjDescToDlgNpc(const char* text)
{
    STaskDescParser::ParseDlgNpc(text, &m_dlgNpcDesc);
    return &m_dlgNpcDesc;
}

int32_t STaskMgr::FindPathTarget(uint32_t t, int32_t type, const char* text, SAutoPathDesc* out)
{
    *out = SAutoPathDesc();
    // The record was reset above, so nothing of an earlier target survives an unknown type or a
    // failed search.
    switch (type)
    {
    case task_autofind_pos:
    {
        int32_t values[POS_NUMBERS] = {0, 0, 0, 0};
        // Missing numbers stay 0 and the result is 1 all the same: "12,300" gives map 12, x 300, y
        // 0 and z 0. NeedProcessAutorun does its own check for such gaps.
        STaskScanInts(text, ",,,", values, POS_NUMBERS);
        out->MapId = static_cast<uint32_t>(values[0]);
        out->PosX = values[1];
        out->PosY = values[2];
        out->PosZ = values[3];
        return 1;
    }
    case task_autofind_revpos:
        return FindRevivePoint(t, text, out);
    case task_autofind_npc:
        return FindNpcTemplate(text, out);
    default:
        return 0;
    }
}

SAutoPathDesc* STaskMgr::PathDescToDetail(uint32_t t, int32_t type, const char* text)
{
    // The reset comes before the search, so even a call that returns null wipes the record an
    // earlier caller may still be holding.
    return FindPathTarget(t, type, text, &m_pathDesc) ? &m_pathDesc : nullptr;
}

int32_t STaskMgr::NeedProcessAutorun(uint32_t t, int32_t type, const char* text) const
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    // The mask is tested by bit: 3 & 2 is 2 and goes on, 1 & 2 is 0 and ends here.
    if (!tasks || !tasks->HasTask(t) ||
        (tasks->GetTaskInt(t, STaskCol::AUTORUNMASK) & AUTORUN_PROCESS) == 0)
        return 0;
    // A record of its own: the scripts' PathDescToDetail result stays as it is.
    SAutoPathDesc target;
    if (!FindPathTarget(t, type, text, &target) || target.MapId == 0)
        return 0;
    // A 0 in any coordinate counts as no position, which rejects texts with fewer than four
    // numbers.
    if (type == task_autofind_pos)
        return target.PosX != 0 && target.PosY != 0 && target.PosZ != 0 ? 1 : 0;
    if (type == task_autofind_npc)
        return target.NpcId != 0 ? 1 : 0;
    return 1;
}

int32_t STaskMgr::GetTaskRwdNpcId(const char* text) const
{
    return STaskDescParser::ParseRwdNpcId(text);
}

int32_t STaskMgr::IsSuitItemProfLmt(const char* text) const
{
    if (!text)
        return 0;
    int32_t values[PROF_NUMBERS] = {0, 0, 0, 0, 0, NO_PROF_LIMIT};
    // The limit is the sixth number. With "1,1,0" the scan returns 3, so no limit applies and the
    // answer is 1; with "1,1,0,0,0,4" only an own player of profession 4 gets 1. A null text has
    // already been answered with 0.
    if (STaskScanInts(text, ",,,,,", values, PROF_NUMBERS) < PROF_NUMBERS)
        values[PROF_NUMBERS - 1] = NO_PROF_LIMIT;
    const int32_t limit = values[PROF_NUMBERS - 1];
    if (limit == NO_PROF_LIMIT)
        return 1;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    // Without an own player a real limit is never met.
    return own >= 0 && players.GetProf(own) == limit ? 1 : 0;
}
