// The action chains, atom operations and action selection of the NPC AI.

#include "client/logic/ai/SNpcAI.h"

#include "client/logic/action/SNpcAction.h"
#include "client/logic/ai/SNpcAIEvent.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicVectorBase.h"
#include "engine/base/system/STime.h"

namespace
{
// The nil a script action's follow-up ExeDefFunc call passes for each text.
SSCRIPTOBJARG Nil()
{
    return SSCRIPTOBJARG(nullptr, nullptr);
}

bool IsChainKind(int32_t kind)
{
    // The unsigned cast turns a negative kind into a huge number, so one comparison rejects both
    // ends of the range.
    return static_cast<uint32_t>(kind) <= static_cast<uint32_t>(SNpcAIAction::KIND_ATOM);
}

SNpcAIAction MakeAction(uint32_t id, int32_t kind, int32_t param)
{
    SNpcAIAction action;
    action.id = id;
    action.kind = kind;
    action.param = param;
    return action;
}
} // namespace

// Building and running chains.

void SNpcAI::CreateActChain(uint32_t chainId, int32_t force, int32_t interruptible, uint32_t a1,
                            int32_t k1, int32_t p1, uint32_t a2, int32_t k2, int32_t p2,
                            uint32_t a3, int32_t k3, int32_t p3, uint32_t a4, int32_t k4,
                            int32_t p4)
{
    if (chainId == 0)
        return;
    // A running chain gives way only to a forced one or when it was marked interruptible. A chain
    // that is built but not started is replaced freely.
    if (!force && m_chainRunning && !(m_chainFlags & CHAIN_INTERRUPTIBLE))
        return;
    // DropChain also clears the flags, so the new ones have to be written after it.
    DropChain();
    m_chainId = chainId;
    const SNpcAIAction triples[] = {MakeAction(a1, k1, p1), MakeAction(a2, k2, p2),
                                    MakeAction(a3, k3, p3), MakeAction(a4, k4, p4)};
    for (const SNpcAIAction& action : triples)
    {
        // Unusable entries are skipped and later ones move up: ids 5, 0, 7 and 0 with valid kinds
        // give a chain of two actions.
        if (action.id != 0 && IsChainKind(action.kind))
            m_chainActions.push_back(action);
    }
    m_chainCount = static_cast<int32_t>(m_chainActions.size());
    m_chainFlags = (force ? CHAIN_FORCED : 0) | (interruptible ? CHAIN_INTERRUPTIBLE : 0);
}

// Opens an empty chain under the same replacement rule as CreateActChain. PushOneAct then fills it
// and StartActChain runs it.
void SNpcAI::BegCrtActChain(uint32_t chainId, int32_t force, int32_t interruptible)
{
    if (chainId == 0)
        return;
    if (!force && m_chainRunning && !(m_chainFlags & CHAIN_INTERRUPTIBLE))
        return;
    DropChain();
    m_chainId = chainId;
    m_chainFlags = (force ? CHAIN_FORCED : 0) | (interruptible ? CHAIN_INTERRUPTIBLE : 0);
}

void SNpcAI::PushOneAct(uint32_t id, int32_t kind, int32_t param, const char* t1, const char* t2,
                        const char* t3)
{
    // A running chain cannot grow, and pushes beyond the maximum are dropped without a report.
    if (m_chainRunning || m_chainActions.size() >= static_cast<size_t>(MAX_CHAIN_ACTIONS))
        return;
    if (id == 0 || !IsChainKind(kind))
        return;
    SNpcAIAction action = MakeAction(id, kind, param);
    // A null text is stored as an empty one, because a string must not be built from a null
    // pointer.
    action.texts[0] = t1 ? t1 : "";
    action.texts[1] = t2 ? t2 : "";
    action.texts[2] = t3 ? t3 : "";
    m_chainActions.push_back(action);
    m_chainCount = static_cast<int32_t>(m_chainActions.size());
}

void SNpcAI::StartActChain()
{
    // An empty chain ends at once with result 0, so the script still gets its end event.
    if (m_chainCount < 1)
    {
        EndChain(0);
        return;
    }
    m_chainRunning = 1;
    // AdvanceChain increments the index first, so -1 makes it begin with action 0.
    m_chainIndex = -1;
    AdvanceChain();
}

// Stops without raising OnActChainEnd, unlike EndChain.
void SNpcAI::StopActChain()
{
    DropChain();
}

void SNpcAI::SetActChainFlag(int32_t reportAtomEnds, int32_t forceMark, int32_t interruptible)
{
    // Replaces the whole flag set, including what the building call stored. Building a chain
    // clears the flags, so this has to follow the build.
    m_chainFlags = (reportAtomEnds ? CHAIN_REPORT_ATOM_ENDS : 0) | (forceMark ? CHAIN_FORCED : 0) |
                   (interruptible ? CHAIN_INTERRUPTIBLE : 0);
}

void SNpcAI::DropChain()
{
    m_chainActions.clear();
    m_chainFlags = 0;
    m_chainRunning = 0;
    m_chainCount = 0;
    m_chainIndex = -1;
}

void SNpcAI::AdvanceChain()
{
    ++m_chainIndex;
    // Moving past the last action is the successful end, reported with result 1.
    if (m_chainIndex >= m_chainCount || m_chainIndex >= static_cast<int32_t>(m_chainActions.size()))
    {
        EndChain(1);
        return;
    }
    // A copy: the script may rebuild the chain while it runs.
    const SNpcAIAction action = m_chainActions[static_cast<size_t>(m_chainIndex)];
    // Taken before the script call, which may destroy the NPC; the check after it compares against
    // these values before any member is used again.
    const int32_t ownerIndex = m_ownerIndex;
    const uint32_t serial = OwnerSerial();
    const int32_t ran = RaiseEvent("ExeDefFunc", action.id, action.texts[0].c_str(),
                                   action.texts[1].c_str(), action.texts[2].c_str());
    if (!IsOwnerKept(ownerIndex, serial))
        return;
    // A call that ran leaves the chain waiting in the action.
    if (!ran)
        EndChain(0);
}

void SNpcAI::EndChain(int32_t result)
{
    const uint32_t chainId = m_chainId;
    // The chain is dropped before the event, so a handler can build and start a new chain without
    // being refused or having it wiped afterwards.
    DropChain();
    if (IsEnabled())
        RaiseEvent("OnActChainEnd", chainId, result);
}

void SNpcAI::StepChainScriptAction()
{
    if (!m_chainRunning || m_chainIndex < 0 ||
        m_chainIndex >= static_cast<int32_t>(m_chainActions.size()))
        return;
    const SNpcAIAction& action = m_chainActions[static_cast<size_t>(m_chainIndex)];
    // Atom actions are not polled here; ReportAtomEnd moves the chain on when their operation
    // ends.
    if (action.kind != SNpcAIAction::KIND_SCRIPT)
        return;
    const int32_t ownerIndex = m_ownerIndex;
    const uint32_t serial = OwnerSerial();
    // The follow-up call asks with the action's parameter whether it is done; it is tried again
    // a second later until it runs.
    const int32_t ran = RaiseEvent("ExeDefFunc", action.param, Nil(), Nil(), Nil());
    if (!IsOwnerKept(ownerIndex, serial))
        return;
    // The call itself may have stopped the chain, so the running mark is read again. If the call
    // did not run, the index stays and the same action is asked again.
    if (ran && m_chainRunning)
        AdvanceChain();
}

// Atom operations.

void SNpcAI::SetAtomOpLmtTime(int32_t limitMs, int32_t result, int32_t onlyByTime)
{
    // The time counts from the start of the operation. AtomRunToRevPos resets the limit to -1, so
    // a limit must be set after that call.
    m_atomLimitMs = limitMs;
    m_atomLimitFlags = (result ? LIMIT_RESULT : 0) | (onlyByTime ? LIMIT_ONLY_BY_TIME : 0);
}

int32_t SNpcAI::CanBreakForMove(const SNpc& npc)
{
    return npc.GetAction().CanBreakForMove();
}

void SNpcAI::AtomRunToRevPos(uint32_t opId, int32_t pointIndex)
{
    SNpc* npc = Owner();
    const SLMap* map = npc ? npc->GetMap() : nullptr;
    SLogicVectorBase point{-1, -1, -1};
    // A missing map, table or row, or a point with a negative coordinate, is no destination.
    const bool onMap = map && map->GetRevivePos(pointIndex, &point);
    if (!npc || npc->IsPendingDestroy() || npc->IsDead() || !onMap || !CanBreakForMove(*npc))
    {
        // The failure is only noted here with result 0; the next StepAtomOp reports it, so the
        // script gets no end event from inside its own call.
        m_atomPendingId = opId;
        m_atomPendingResult = 0;
        return;
    }
    // A running operation is replaced without an end report, but its run type settings are undone
    // first.
    if (m_atomKind != 0)
        ResetRunTypeAfterAtom();
    m_atomLimitMs = -1;
    m_atomKind = ATOM_RUN_TO_POS;
    m_atomId = opId;
    m_atomDestX = point.x;
    m_atomDestY = point.y;
    m_atomStartMs = SGetMilliSecondes();
    // MoveTo takes its first step at once, so the operation's fields are filled before it.
    MoveTo(point, TURN_TO_DEST, MOVE_STRAIGHT, 0, 0, 1);
}

void SNpcAI::StepAtomOp()
{
    if (m_atomPendingId != 0)
    {
        const uint32_t opId = m_atomPendingId;
        const int32_t result = static_cast<int32_t>(m_atomPendingResult);
        // The pending state is cleared before the report, since the handler may start an operation
        // that leaves a new pending result.
        m_atomKind = 0;
        m_atomPendingId = 0;
        m_atomPendingResult = 0;
        ReportAtomEnd(opId, result);
        return;
    }
    StepAtomKind();
}

bool SNpcAI::IsAtomOpTimeOut(int32_t* result) const
{
    // The result is written whether or not the time is up, so the return value has to be checked
    // too.
    if (result)
        *result = static_cast<int32_t>(m_atomLimitFlags & LIMIT_RESULT);
    return m_atomKind != 0 && m_atomLimitMs != -1 &&
           static_cast<int64_t>(SGetMilliSecondes() - m_atomStartMs) >=
               static_cast<int64_t>(m_atomLimitMs);
}

void SNpcAI::EndAtomOp(uint32_t opId, int32_t result)
{
    if (opId == 0)
        return;
    // With this flag, an end that comes before the time-out is ignored and the operation goes on.
    if ((m_atomLimitFlags & LIMIT_ONLY_BY_TIME) && !IsAtomOpTimeOut(nullptr))
        return;
    m_atomPendingId = 0;
    m_atomPendingResult = 0;
    if (m_atomKind != 0)
        ResetRunTypeAfterAtom();
    // Cleared before the report, so an operation started by the handler is not wiped.
    ClearAtomOp();
    ReportAtomEnd(opId, result);
}

void SNpcAI::ReportAtomEnd(uint32_t opId, int32_t result)
{
    if (!IsEnabled())
        return;
    // Only 1 is a success: a result of 2 gives success 0, while the event still receives the 2
    // itself.
    const int32_t success = result == 1 ? 1 : 0;
    const bool chainWaits =
        m_chainRunning && m_chainIndex >= 0 &&
        m_chainIndex < static_cast<int32_t>(m_chainActions.size()) &&
        m_chainActions[static_cast<size_t>(m_chainIndex)].kind == SNpcAIAction::KIND_ATOM;
    if (!chainWaits)
    {
        RaiseEvent("OnAtomOpEnd", opId, success, result);
        return;
    }
    // Inside a chain, atom ends reach the script only when this flag asks for them.
    if (m_chainFlags & CHAIN_REPORT_ATOM_ENDS)
    {
        const int32_t ownerIndex = m_ownerIndex;
        const uint32_t serial = OwnerSerial();
        RaiseEvent("OnAtomOpEnd", opId, success, result);
        // The handler may have destroyed the NPC or stopped the chain.
        if (!IsOwnerKept(ownerIndex, serial) || !m_chainRunning)
            return;
    }
    // Success starts the chain's next action; any other result ends the whole chain with 0.
    if (result == 1)
        AdvanceChain();
    else
        EndChain(0);
}

void SNpcAI::ResetRunTypeAfterAtom()
{
    if (!(m_aiFlags & FLAG_KEEP_RUN_TYPE_ATOM))
        m_runType = DEFAULT_RUN_TYPE;
    // The walk mark is cleared even when the run type is kept.
    m_aiFlags &= ~FLAG_WALK_NEAR_DEST;
}

// Leaves the pending result and the limit flags alone; EndAtomOp clears the pending fields itself.
void SNpcAI::ClearAtomOp()
{
    m_atomKind = 0;
    m_atomId = 0;
    m_atomDestX = 0;
    m_atomDestY = 0;
    m_atomStartMs = 0;
    m_atomLimitMs = -1;
}

// Action selection.

int32_t SNpcAI::DoActSel()
{
    // A selection that needs no draw is answered directly and uses up no random number.
    if (!m_actSel.NeedsDraw())
        return m_actSel.TrivialPick();
    return m_actSel.Pick(Rand(m_actSel.GetTotal()));
}
