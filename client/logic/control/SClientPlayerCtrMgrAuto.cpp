// SClientPlayerCtrMgr: the auto-goto core. A goto walks the own body leg by
// leg towards a point of this or another map; every step plans what is not
// planned yet, runs for the next way point and, at the end, carries out the
// arrival action of the goto's kind.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdlib>
#include <cstring>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// Body effect that marks a running goto.
constexpr int32_t AUTORUN_BODY_EFFECT = 6;
// A predicted position farther than this (squared) from the way point turns the body first.
constexpr uint64_t TURN_FIRST_SQ = 4096;
// A run to a point farther than this (squared) is a far run.
constexpr uint64_t FAR_RUN_SQ = 90000;
// Ticks of the 24-per-second trigger between two steps of an act.
constexpr int32_t ACT_STEP_WAIT = 3;

// Height is left out, so results are compared with squared plane limits: 300 units apart along x
// gives 90000, which equals FAR_RUN_SQ and so is not yet a far run.
uint64_t PlaneDistSq(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredDelta(a.x, b.x) + SLogicSquaredDelta(a.y, b.y);
}

// All zeros mark a point that is not planned yet. AutoGotoCore refuses given coordinates below 1,
// so a point asked for cannot be mistaken for the marker.
bool IsUnset(const SLogicVectorBase& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Copies a text into a script buffer of SCRIPT_SIZE bytes; a longer text is refused (the buffer
// emptied) with a log line, as a cut Lua chunk would run something else than it says.
void CopyScript(char* to, const char* text, const char* what)
{
    // Emptied before any check, so a null or refused text leaves an empty line, which later tests
    // take as nothing to run.
    to[0] = '\0';
    if (!text)
        return;
    const size_t length = std::strlen(text);
    // The length leaves out the terminator, so a text of exactly SCRIPT_SIZE bytes is already one
    // too long.
    if (length >= static_cast<size_t>(SClientPlayerCtrMgr::SCRIPT_SIZE))
    {
        SClientLogLine(std::string("SClientPlayerCtrMgr: ") + what +
                       " longer than 255 bytes, not kept");
        return;
    }
    std::memcpy(to, text, length + 1);
}
} // namespace

// Starting and ending ---------------------------------------------------------------------

int32_t SClientPlayerCtrMgr::AutoGotoCore(int32_t mapId, int32_t x, int32_t y, int32_t z,
                                          int32_t kind, const uint8_t* record)
{
    SNpc* npc = OwnNpc();
    SLMap* map = npc ? npc->GetMap() : nullptr;
    // Needs an own body on a map. Coordinates start at 1 because zeros mean unset and negative
    // values mean no point.
    if (!map || x < 1 || y < 1 || z < 1)
        return 0;
    SLogicVectorBase target{x, y, z};
    if (kind == GOTO_NPC)
    {
        // The camera point beside an NPC is where the player looks at it from.
        if (const SMapReviveCfg* points = SGetMapReviveCfg(map->GetTemplateID()))
        {
            const int32_t id = points->FindNearestPosId(target, SMapReviveCfg::NEAREST_TYPED_ONLY);
            SLogicVectorBase camera;
            // Just under 500 units: a camera point 300 and 400 off gives 250000 and is passed
            // over, one 300 and 399 off gives 249201 and becomes the target.
            constexpr uint64_t CAMERA_POINT_SQ = 249999;
            if (id > 0 && points->GetPos(id, &camera) &&
                PlaneDistSq(camera, target) <= CAMERA_POINT_SQ)
                target = camera;
        }
    }
    // A running goto whose target is less than 100 off on both axes is kept and reported as
    // started: 99 off keeps its path, 100 off plans anew. A caller such as AutoFollowTeamMemb can
    // thus repeat its call while the member moves a little.
    if (m_autoRunOn != 0 && std::abs(target.x - m_targetPos.x) < 100 &&
        std::abs(target.y - m_targetPos.y) < 100)
        return 1;
    // Runs before the new goto's fields are written, because it ends the act and resets state that
    // still belongs to the old goto.
    StopAutoAct();
    m_gotoKind = kind;
    // Zeros make the coming step plan: an unset destination sends AutoRunStep to PlanDestination,
    // and an unset way point makes WayPointStep take the path's first point.
    m_curDest = SLogicVectorBase{0, 0, 0};
    m_curWayPoint = SLogicVectorBase{0, 0, 0};
    m_autoRunShown = 0;
    m_targetMapId = static_cast<uint32_t>(mapId);
    m_targetPos = target;
    // Stays negative until PlanLeg has a path; OnUnctrl moves the body to this point when no
    // coordinate is negative.
    m_lastWayPoint = SLogicVectorBase{-1, -1, -1};
    m_pathFollower.Stop();
    // Without a record the old bytes stay. The gotos started that way, plain and to the instance
    // guide, use nothing from it on arrival.
    if (record)
        std::memcpy(m_arrivalRecord, record, sizeof(m_arrivalRecord));
    // Set before the first step, because both StopAutoPath and the BeginAutoRun call in the step
    // depend on it. A result of 0 does not prove that the goto ended: a playing movie or a failed
    // path search leaves it on for a later step.
    m_autoRunOn = 1;
    return AutoRunStep() == 1 ? 1 : 0;
}

void SClientPlayerCtrMgr::StopAutoPath()
{
    SNpc* npc = OwnNpc();
    // The flag makes a second call harmless to the scripts: once the goto is off, no further
    // EndAutoRun or position report goes out from here.
    if (!npc || m_autoRunOn == 0)
        return;
    npc->GetRepresent().RmvBodyEF(AUTORUN_BODY_EFFECT);
    SClientCallScript("OnPlayerEvent", "EndAutoRun", 0);
    m_autoRunOn = 0;
    StopTheRun();
    ReportPosition();
}

void SClientPlayerCtrMgr::StopAutoAct()
{
    // Clears the act with its target and attack values, so a method that sets up an act calls this
    // first and fills in the fields afterwards.
    m_actKind = ACT_NONE;
    m_actTarget = 0;
    std::memset(m_attackCast, 0, sizeof(m_attackCast));
    m_attackExtra = 0;
    // The goto goes on, planned afresh from where the body stands.
    ResetState();
}

void SClientPlayerCtrMgr::OnUnctrl()
{
    SNpc* npc = OwnNpc();
    if (!npc)
        return;
    // Losing control in the middle of a goto finishes it at once: the body is put to the end of
    // its planned path, turned to the NPC if there is one, and the goto is ended without its
    // arrival action.
    if (m_autoRunOn != 0)
    {
        if (m_lastWayPoint.x >= 0 && m_lastWayPoint.y >= 0 && m_lastWayPoint.z >= 0)
        {
            npc->MoveToPos(m_lastWayPoint, 1, 1);
            if (m_gotoKind == GOTO_NPC || m_gotoKind == GOTO_MAIL)
            {
                // The first four bytes of the record hold the NPC's template id for both kinds;
                // MakeRecord writes them with the same plain byte copy.
                uint32_t templateId = 0;
                std::memcpy(&templateId, m_arrivalRecord, sizeof(templateId));
                const SNpcSet* npcs = SGetNpcSet();
                if (const SNpc* other =
                        npcs ? npcs->FindNpcByTemplateID(static_cast<int32_t>(templateId))
                             : nullptr)
                    npc->TurnTo(other->GetPosition(), SNpc::ROT_CHG_SYNC, 0);
            }
        }
        StopAutoPath();
    }
    OnSetVisible();
    // StopAutoPath halts the body just for a running goto, so this call covers a run ordered
    // without one.
    StopTheRun();
}

int32_t SClientPlayerCtrMgr::TriggerAutoActScript()
{
    // The line is the link name PlanLeg took from the path. It runs while the goto is on and at
    // most once per planned leg, as a second call finds it empty and returns 0.
    if (m_autoRunOn == 0 || m_arrivalScript[0] == '\0')
        return 0;
    // Emptied first: the line may start another goto.
    char text[SCRIPT_SIZE];
    std::memcpy(text, m_arrivalScript, sizeof(text));
    m_arrivalScript[0] = '\0';
    RunLua(text);
    return 1;
}

int32_t SClientPlayerCtrMgr::CalcCurAutoPathTime(int32_t speed)
{
    const SNpc* npc = OwnNpc();
    return npc ? m_pathFollower.CalcCurAutoPathTime(npc->GetPosition(), speed) : 0;
}

// The step ------------------------------------------------------------------------------------

int64_t SClientPlayerCtrMgr::ArrivalThreshold() const
{
    // The value is compared with squared distances. It is -1 while the settings are missing:
    // AutoRunStep then skips its arrival test, and WayPointStep treats every way point as still
    // ahead.
    const SPlayerCfg* common = SPlayerComVar();
    if (!common)
        return -1;
    return common->GetInt(0, m_gotoKind == GOTO_PLAIN ? player_autorun_offsetdist
                                                      : player_autorun_dlg_offsetdist);
}

void SClientPlayerCtrMgr::EndShownAutoRun()
{
    // The shown flag pairs this call with BeginAutoRun. The goto itself stays on, so a later step
    // that finds a way point announces the begin again.
    if (m_autoRunShown == 0)
        return;
    SClientCallScript("OnPlayerEvent", "EndAutoRun", 0);
    m_autoRunShown = 0;
}

int32_t SClientPlayerCtrMgr::PlanDestination(SNpc* npc)
{
    // Both lines belong to the leg planned before; a leftover one would run at the wrong exit or
    // trap.
    m_arrivalScript[0] = '\0';
    m_transferScript[0] = '\0';
    if (static_cast<uint32_t>(npc->GetMapId()) == m_targetMapId)
    {
        if (IsUnset(m_targetPos))
        {
            EndShownAutoRun();
            StopAutoPath();
            return 0;
        }
        m_curDest = m_targetPos;
    }
    else
    {
        SLogicVectorBase exit{-1, -1, -1};
        char text[SCRIPT_SIZE] = {};
        // A 0 means either that no way was found or that PlanExit has asked the server for a
        // direct transfer. Nothing is left to walk in both cases, so the goto ends.
        if (!PlanExit(m_targetMapId, &exit, text))
        {
            StopAutoPath();
            return 0;
        }
        CopyScript(m_transferScript, text, "transfer script");
        m_curDest = exit;
        // The old path led to another destination; with the way point unset and the follower
        // stopped, the next step has to search a path to the exit.
        m_curWayPoint = SLogicVectorBase{0, 0, 0};
        m_pathFollower.Stop();
    }
    SClientCallScript("OnPlayerEvent", "RefreshAutoRun", 0, m_curDest.x, m_curDest.y, m_curDest.z);
    return 1;
}

int32_t SClientPlayerCtrMgr::AutoRunStep()
{
    if (SGetMovieSceneServices().IsPlaying())
        return 0;
    SNpc* npc = OwnNpc();
    if (!npc || !npc->GetMap())
        return 0;
    // Planned once per leg: the destination stays set until something zeroes it again, such as a
    // new goto.
    if (IsUnset(m_curDest) && !PlanDestination(npc))
        return 0;

    const int64_t threshold = ArrivalThreshold();
    // Arrival is strict and in the plane: with a threshold of 2500, a body 30 and 40 off stands at
    // exactly 2500 and still runs on.
    if (threshold > 0 && PlaneDistSq(npc->GetRPPos(), m_curDest) < static_cast<uint64_t>(threshold))
    {
        if (static_cast<uint32_t>(npc->GetMapId()) != m_targetMapId)
        {
            // At the exit: the transfer line runs, the body waits for the map to change.
            if (m_transferScript[0] != '\0')
            {
                char text[SCRIPT_SIZE];
                std::memcpy(text, m_transferScript, sizeof(text));
                // Emptied before it runs, so the steps made while waiting for the map change do
                // not send the transfer again.
                m_transferScript[0] = '\0';
                RunLua(text);
            }
            // The line may have moved or replaced the body.
            npc = OwnNpc();
            if (npc && (npc->IsRunning() || npc->IsCasting()))
                StopTheRun();
            return 1;
        }
        ReportPosition();
        // Kind and record are copied because the script calls below may start another goto, which
        // overwrites both members.
        const int32_t kind = m_gotoKind;
        uint8_t record[RECORD_SIZE];
        std::memcpy(record, m_arrivalRecord, sizeof(record));
        // The goto is off before the arrival scripts run. Otherwise a goto they start to a nearby
        // point would be taken for the running one in AutoGotoCore and not begin.
        StopAutoPath();
        SClientCallScript("G_PlayerSet", "AutorunDone", 1);
        RunArrivalAction(kind, record);
        return 1;
    }

    // The path in hand is used first; a new search is made when it is empty, invalid or used up.
    if (!WayPointStep(*npc) && !PlanLeg(npc))
        return 0;
    if (m_autoRunOn != 0 && m_autoRunShown == 0)
    {
        SClientCallScript("OnPlayerEvent", "BeginAutoRun", 0, m_curDest.x, m_curDest.y);
        m_autoRunShown = 1;
    }
    RunToWayPoint(npc);
    return 1;
}

int32_t SClientPlayerCtrMgr::PlanLeg(SNpc* npc)
{
    // On failure the goto flag stays set, so each later step searches again until a path is found
    // or the goto is ended.
    if (!m_pathFollower.Prepare(npc->GetPosition(), m_curDest))
    {
        // The goto waits and tries again; the scripts may end it.
        EndShownAutoRun();
        return 0;
    }
    if (const SLogicVectorBase* last = m_pathFollower.GetLastPoint())
    {
        // The path's own end replaces the wanted point, so arrival is measured where the body can
        // really get to. The same point is kept for OnUnctrl.
        m_curDest = *last;
        m_lastWayPoint = *last;
    }
    m_curWayPoint = SLogicVectorBase{0, 0, 0};
    if (m_pathFollower.GetLinkName()[0] != '\0')
        CopyScript(m_arrivalScript, m_pathFollower.GetLinkName(), "trap script");
    SLogicVector position(npc->GetPosition());
    SLogicVector destination(m_curDest);
    {
        // The positions are copies for the call only.
        const SClientLentHandle lentPosition(&position, "SLogicVector");
        const SClientLentHandle lentDestination(&destination, "SLogicVector");
        SClientCallScript("G_PlayerSet", "OnAutoRun", 1, SSCRIPTOBJARG(&position, "SLogicVector"),
                          SSCRIPTOBJARG(&destination, "SLogicVector"));
    }
    // A new path can still hold no point beyond reach. Then nothing is run for and the begin is
    // taken back from the scripts.
    if (WayPointStep(*npc))
        return 1;
    EndShownAutoRun();
    return 0;
}

int32_t SClientPlayerCtrMgr::WayPointStep(const SNpc& npc)
{
    // Answers 1 when m_curWayPoint is a point to run for, and 0 when the caller has to plan a new
    // leg.
    if (m_pathFollower.GetCount() == 0)
        return 0;
    if (m_curWayPoint.x == 0 && m_curWayPoint.y == 0)
    {
        m_pathFollower.NextPoint(&m_curWayPoint);
        if (m_curWayPoint.x == 0 && m_curWayPoint.y == 0)
            return 0;
    }
    if (!m_pathFollower.IsTargetValid())
        return 0;
    const int64_t threshold = ArrivalThreshold();
    // Without a threshold the reach is 0, and since no squared distance is below 0 the current way
    // point is kept.
    const uint64_t reach = threshold > 0 ? static_cast<uint64_t>(threshold) : 0;
    if (PlaneDistSq(npc.GetPosition(), m_curWayPoint) >= reach)
        return 1;
    // Passes over points the body has as good as reached. With a reach of 2500 and points 30, 45
    // and 80 units away, the squares 900 and 2025 are skipped and 6400 is taken.
    while (m_pathFollower.GetCursor() < m_pathFollower.GetCount() && m_pathFollower.IsTargetValid())
    {
        m_pathFollower.NextPoint(&m_curWayPoint);
        if (PlaneDistSq(npc.GetPosition(), m_curWayPoint) >= reach)
            return 1;
    }
    return 0;
}

void SClientPlayerCtrMgr::RunToWayPoint(SNpc* npc)
{
    // The frames the body's position is predicted ahead.
    constexpr int32_t PREDICT_FRAMES = 2;
    // Starts as the present position, so the distance below has a meaningful value even if the
    // prediction writes nothing.
    SLogicVectorBase predicted = npc->GetPosition();
    npc->PredictPos(PREDICT_FRAMES, &predicted);
    // The limit is 64 units squared. Closer than that the turn is left out and the run order alone
    // steers the body.
    if (PlaneDistSq(predicted, m_curWayPoint) > TURN_FIRST_SQ)
    {
        const SLogicMath* math = SGetMathUtil();
        if (math)
        {
            const int32_t angle = math->RotByZAxis(SLogicDelta(m_curWayPoint.x, predicted.x),
                                                   SLogicDelta(m_curWayPoint.y, predicted.y));
            npc->Turn(angle, SNpc::ROT_CHG_NORMAL, 1, 1, 0);
        }
    }
    // A body held by its current action gets no run order; the way point stays set and the next
    // step tries again.
    if (npc->CanBreakForMove())
        RunToPoint(m_curWayPoint, 0);
}

// Arrival -------------------------------------------------------------------------------------

void SClientPlayerCtrMgr::RunArrivalAction(int32_t kind, const uint8_t* record)
{
    // The record is a four-byte id followed by the text, as MakeRecord lays it out. Kinds without
    // a case here, such as plain, mail and player gotos, end with no action.
    uint32_t id = 0;
    std::memcpy(&id, record, sizeof(id));
    const char* text = reinterpret_cast<const char*>(record + sizeof(id));
    SNpc* npc = OwnNpc();
    SPlayer* player = SGetClientPlayer();
    const SNpcSet* npcs = SGetNpcSet();
    switch (kind)
    {
    case GOTO_INSTANCE:
        if (player)
            player->ReqInstStep(0);
        break;
    case GOTO_TEAM_MEMBER:
        if (npc && !npc->IsDead())
        {
            // First, because it clears the act fields that the next two lines set. The follow act
            // then takes over from the finished goto.
            StopAutoAct();
            m_actKind = ACT_FOLLOW_PLAYER;
            m_actTarget = static_cast<int32_t>(id);
        }
        break;
    case GOTO_NPC:
    {
        SNpc* other = npcs ? npcs->FindNpcByTemplateID(static_cast<int32_t>(id)) : nullptr;
        // A text takes the place of the talk, and it runs even when the NPC is not found; just the
        // turn needs the NPC.
        if (text[0] != '\0')
        {
            if (other && npc)
                npc->TurnTo(other->GetPosition(), SNpc::ROT_CHG_SYNC, 0);
            char line[SCRIPT_SIZE];
            std::memcpy(line, text, sizeof(line));
            // Ends the line even if the record's text fills the whole buffer.
            line[SCRIPT_SIZE - 1] = '\0';
            RunLua(line);
        }
        else if (other && npc && !npc->IsDead() && other->GetKind() == npc_type_dialoger)
        {
            StopAutoAct();
            m_actKind = ACT_TALK;
            // The serial is kept rather than the template id, because StepTalk looks this one NPC
            // up again at each step.
            m_actTarget = static_cast<int32_t>(other->GetSerial());
        }
        break;
    }
    default:
        break;
    }
}

void SClientPlayerCtrMgr::RunLua(const char* text)
{
    if (IScriptEnv* env = SGetClientScriptEnv())
        env->DoString(text);
}

// Running -------------------------------------------------------------------------------------

void SClientPlayerCtrMgr::StopTheRun()
{
    SNpc* npc = OwnNpc();
    if (!npc)
        return;
    // A remembered run counts as running, with -1 as the mark for none. It is dropped too, or the
    // next tick could set the body going again.
    if (npc->IsRunning() ||
        (m_pendingRunTarget.x >= 0 && m_pendingRunTarget.y >= 0 && m_pendingRunTarget.z >= 0))
    {
        m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
        m_pendingRun = 0;
        npc->StopRun(0);
    }
}

void SClientPlayerCtrMgr::ReportPosition()
{
    const SPlayer* player = SGetClientPlayer();
    const SNpc* npc = OwnNpc();
    const SLMap* map = player ? player->GetMap() : nullptr;
    const SMapReviveCfg* points = map ? SGetMapReviveCfg(map->GetTemplateID()) : nullptr;
    if (!npc || !points)
        return;
    // The server gets the id of the nearest listed point and the body's direction, not
    // coordinates. Without such a point nothing is sent.
    const int32_t id = points->FindNearestPosId(npc->GetPosition(), 0);
    if (id <= 0)
        return;
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("ReqRecPos");
    if (caller.PushVal(static_cast<uint32_t>(id), static_cast<int32_t>(npc->GetDirection())))
        caller.DoCall(0, REQ_TIMEOUT_MS, 1);
}

int32_t SClientPlayerCtrMgr::RunToPoint(const SLogicVectorBase& point, int32_t shorten)
{
    SNpc* npc = OwnNpc();
    if (!npc || npc->ChkPlayerFlag0() != 0)
        return 0;
    SLogicVector to(point);
    if (shorten != 0)
    {
        const SLogicVectorBase& body = npc->GetPosition();
        const SLogicVectorBase along{SLogicDelta(point.x, body.x), SLogicDelta(point.y, body.y),
                                     SLogicDelta(point.z, body.z)};
        // A negative length pulls the goal back towards the body: from x 1000 to a point at x
        // 2000, a shortening of 276 aims at 1724.
        to.Extend(along, -shorten);
    }
    // A direct order replaces a remembered one, which would otherwise still be carried out later.
    m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
    m_pendingRun = 0;
    // Measured to the full point, not the shortened one; more than 300 units makes a far run.
    const int32_t far = PlaneDistSq(npc->GetPosition(), point) > FAR_RUN_SQ ? 1 : 0;
    npc->GetAction().RunTo(to.x, to.y, 0, 0, far);
    return 1;
}

void SClientPlayerCtrMgr::StepTowards(const SLogicVectorBase& point, int32_t shorten)
{
    SNpc* npc = OwnNpc();
    if (!npc || !npc->CanBreakForMove())
        return;
    RunToPoint(point, shorten);
    // Three ticks of the 24-per-second trigger are an eighth of a second between run orders. The
    // wait is not set when the body could not move.
    m_actCountdown = ACT_STEP_WAIT;
}

int32_t SClientPlayerCtrMgr::Goto(const SLogicVectorBase& point, int32_t a, int32_t b)
{
    SNpc* npc = OwnNpc();
    if (!npc || npc->IsActDead() || !npc->CanBreakForMove())
        return 0;
    // With a at zero this is a single run order that also drops any remembered run.
    if (a == 0)
        return RunToPoint(point, 0);
    if (npc->ChkPlayerFlag0() == 0)
        npc->GetAction().RunTo(point.x, point.y, 0, 0, 1);
    // Looked at after the order above, so a run that has just begun is remembered as well. The
    // result tells the caller whether one is.
    if (b != 0 || npc->IsRunning())
    {
        // Remembered until the next 24-per-second tick.
        m_pendingRunTarget = point;
        m_pendingRun = 1;
    }
    else
    {
        m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
        m_pendingRun = 0;
    }
    return static_cast<int32_t>(m_pendingRun);
}

int32_t SClientPlayerCtrMgr::CoordGoto(int32_t x, int32_t y, int32_t z, int32_t a, int32_t b)
{
    return Goto(SLogicVectorBase{x, y, z}, a, b);
}
