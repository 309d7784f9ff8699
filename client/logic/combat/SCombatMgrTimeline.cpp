// SCombatMgr: the command timelines and the tick.

#include "client/logic/combat/SCombatMgr.h"

#include <climits>
#include <utility>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/world/SCombatCfgCfg.h"

namespace
{
constexpr int32_t KEY_ENABLE_CHKRP = 18;
// States above this run the timelines.
constexpr int32_t LAST_QUIET_STATE = 3;

// A null text is stored as an empty one, so CallProcess can pass the text on without a test.
SUnitCommand MakeCommand(SCombatUnit* unit, int32_t kind, int32_t precalc, int32_t p1, int32_t p2,
                         int32_t p3, const char* text)
{
    SUnitCommand command;
    command.Unit = unit;
    command.Kind = kind;
    command.Precalc = precalc;
    command.P1 = p1;
    command.P2 = p2;
    command.P3 = p3;
    command.Text = text ? text : "";
    return command;
}
} // namespace

void SCombatMgr::PushCommand(int32_t frame, SCombatUnit* unit, int32_t kind, int32_t precalc,
                             int32_t p1, int32_t p2, int32_t p3, const char* text)
{
    m_commands.Push(frame, m_procFrame, MakeCommand(unit, kind, precalc, p1, p2, p3, text));
}

// The Ex timeline has its own queue and frame counter, so the frame given here is measured against
// m_procExFrame. Ex commands carry no third parameter; it is stored as 0.
void SCombatMgr::PushExCommand(int32_t frame, SCombatUnit* unit, int32_t kind, int32_t precalc,
                               int32_t p1, int32_t p2, const char* text)
{
    m_exCommands.Push(frame, m_procExFrame, MakeCommand(unit, kind, precalc, p1, p2, 0, text));
}

// Drops pre-calculated commands that have no unit or whose unit is not triggering. Those of a
// triggering unit stay, since its action is already under way.
void SCombatMgr::ErasePrecalcCmd()
{
    m_commands.EraseMatching(m_procFrame, m_procFrame,
                             [](const SUnitCommand& command) {
                                 return command.Precalc != 0 &&
                                        (!command.Unit || command.Unit->IsTriggering() == 0);
                             });
}

// With all at 0 only pre-calculated commands of this kind go; any other value removes the rest of
// that kind too.
void SCombatMgr::EraseCmdByKind(int32_t kind, int32_t all)
{
    m_commands.EraseMatching(INT32_MIN, m_procFrame,
                             [kind, all](const SUnitCommand& command) {
                                 return command.Kind == kind && (all != 0 || command.Precalc != 0);
                             });
}

// An unknown id returns early. Otherwise the null unit would match every command that was pushed
// without one.
void SCombatMgr::EraseCmdByUnit(int32_t unitId, int32_t all)
{
    const SCombatUnit* unit = FindCombatUnit(unitId);
    if (!unit)
        return;
    m_commands.EraseMatching(INT32_MIN, m_procFrame,
                             [unit, all](const SUnitCommand& command) {
                                 return command.Unit == unit && (all != 0 || command.Precalc != 0);
                             });
}

// Both timelines reach the script through here. The third parameter comes after the text, so the
// script function must take its arguments in that order.
void SCombatMgr::CallProcess(const char* function, const SUnitCommand& command)
{
    SClientCallScript("G_CombatMgr", function, 1, SSCRIPTOBJARG(this, "SCombatMgr"),
                      SSCRIPTOBJARG(command.Unit, "SCombatUnit"), command.Kind, command.P1,
                      command.P2, command.Text.c_str(), command.P3);
}

void SCombatMgr::ProcCommand(int32_t frame)
{
    m_commands.Perform(frame,
                       [this](const SUnitCommand& command) { CallProcess("ProcessCmd", command); });
}

void SCombatMgr::ProcExCommand(int32_t frame)
{
    m_exCommands.Perform(frame, [this](const SUnitCommand& command)
                         { CallProcess("ProcessExCmd", command); });
}

void SCombatMgr::ProcFrame(int32_t n)
{
    if (n <= 0)
        return;
    // Added as unsigned so that the counter wraps instead of overflowing a signed value. It moves
    // before the units step, so they already see the new frame.
    m_procFrame =
        static_cast<int32_t>(static_cast<uint32_t>(m_procFrame) + static_cast<uint32_t>(n));
    for (std::vector<SCombatUnit*>& side : m_sides)
    {
        // The size is read again on each pass and empty slots are skipped, because a unit's step
        // may alter the list.
        for (size_t i = 0; i < side.size(); ++i)
        {
            if (side[i])
                side[i]->ProcFrame(n);
        }
    }
}

// Moves forward only: an earlier frame is ignored, and the current one ends as a step of 0. The
// whole distance goes to the units as a single step, so from 10 to 25 they get 15.
void SCombatMgr::ProcToFrame(int32_t frame)
{
    if (frame >= m_procFrame)
        ProcFrame(frame - m_procFrame);
}

// Old Ex commands are cleared before the flag lets Tick run that timeline.
void SCombatMgr::BeginCombatEx()
{
    m_exCommands.Clear();
    m_isCombatExing = 1;
}

// Moves only the Ex counter; the units are not stepped.
void SCombatMgr::ProcExFrame(int32_t n)
{
    if (n > 0)
        m_procExFrame =
            static_cast<int32_t>(static_cast<uint32_t>(m_procExFrame) + static_cast<uint32_t>(n));
}

// Runs the commands due, then advances the frame, then updates the camera and finally ticks the
// units. The units tick even in quiet states or while paused, but nothing happens without a map.
void SCombatMgr::Tick()
{
    if (!GetMap())
        return;
    if (m_state > LAST_QUIET_STATE)
    {
        // A positive count holds the command timeline for that many ticks: 3 skips three and the
        // fourth runs. -1 matches neither branch, so it holds until the value is changed
        // elsewhere.
        if (m_pauseFrames == 0 || m_pauseFrames < -1)
        {
            // Commands run before the frame advances, so those pushed for the current frame still
            // take effect on it.
            if (!m_commands.IsEmpty() && m_commands.GetFirstFrame() == m_procFrame)
                ProcCommand(m_procFrame);
            ProcFrame(1);
        }
        else if (m_pauseFrames > 0)
        {
            --m_pauseFrames;
        }
        // The Ex timeline runs whether the command timeline is paused or not.
        if (m_isCombatExing)
        {
            if (!m_exCommands.IsEmpty() && m_exCommands.GetFirstFrame() == m_procExFrame)
                ProcExCommand(m_procExFrame);
            ProcExFrame(1);
        }
    }
    const SCombatCfgCfg* cfg = SGetCombatCfgCfg();
    // The map is tested again because the timelines have run script and unit code since the first
    // test.
    if (cfg && cfg->GetComVar(KEY_ENABLE_CHKRP) != 0 && m_state == STATE_PLAYING && GetMap())
    {
        // Centres come first, since the camera rate is computed from them. The 0 asks for the
        // smooth move of the focus NPC.
        RefreshSideCentres();
        ApplyCamera(0);
    }
    // A unit's step may change the sides: every slot is read afresh.
    for (std::vector<SCombatUnit*>& side : m_sides)
    {
        for (size_t i = 0; i < side.size(); ++i)
        {
            if (SCombatUnit* unit = side[i])
                unit->Tick();
        }
    }
}
