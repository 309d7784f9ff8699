// An NPC's special actions (packed parameters, repeats and chains), its attachment to another NPC
// (carried or riding) and its named normal acts.

#include "client/logic/action/SNpcAction.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/represent/SNpcRepresent.h"

namespace
{
constexpr int32_t MODE_MAX = 2;
// Both seek modes end a start in SeekAction, with different values; only mode 2 may replace an
// action that is not interruptible.
constexpr int32_t MODE_SEEK_FREE = 1;
constexpr int32_t MODE_SEEK_CTRL = 2;
constexpr uint32_t BYTE = 0xFF;
constexpr uint32_t WORD = 0xFFFF;
constexpr int32_t COUNT_ENDLESS = 255;
// The chained special: speed 100 %, turn flag 1, interruptible, the current direction.
constexpr int32_t CHAIN_PARAM2 = 0x00640001;
constexpr int32_t CHAIN_PARAM3 = 1;
// The three upper bytes read back as direction -1, the current one; the low byte is left clear for
// the play count.
constexpr uint32_t CHAIN_PARAM4 = 0xFFFFFF00u;
// The attach pose of a carried NPC is this animation plus the slot.
constexpr int32_t ANI_ATTACH_POSE = 37;
// Detach and IsAttached compare the hold with a literal -1, so this value has to stay equal to
// theirs.
constexpr int32_t HOLD_UNLIMITED = -1;
constexpr int32_t PICK_NONE = 0;
constexpr size_t TAG_SIZE = 256;
// A normal act's countdown, the action channel its loop is switched off in, and its rate unit.
constexpr int32_t ACT_COUNTDOWN = 8;
constexpr int32_t ACT_LOOP_CHANNEL = 1;

// Seeks the action under control on both model units at the NPC's position.
void SeekAction(const SNpc& npc, int32_t actionId, int32_t a, int32_t c)
{
    const char* name = SNpcRepresent::GetAniName(actionId);
    if (!name || !*name)
        return;
    const SLogicVectorBase& pos = npc.GetPosition();
    SPosParameter at;
    at.nX = pos.x;
    at.nY = pos.y;
    at.nZ = pos.z;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const SNpcRepresent& rp = npc.GetRepresent();
    units.SeekCtrlAction(rp.GetMainUnit(), name, a, 0, at, c, c);
    units.SeekCtrlAction(rp.GetSecondUnit(), name, a, 0, at, c, c);
}
} // namespace

// Special actions.

int32_t SNpcAction::Special(int32_t actionId, int32_t mode, int32_t count, int32_t direction,
                            int32_t moveBreak, int32_t interruptValue, int32_t speedPercent,
                            int32_t turnFlag, int32_t firstPlay, int32_t chained,
                            int32_t chainedCount)
{
    // A mode outside 0..2 would not survive the packing as itself; refuse it here.
    if (!GetNpc() || mode < 0 || mode > MODE_MAX)
        return 0;
    // Packs the turn flag in bits 0-7, the mode in 8-15 and the speed above them: mode 1, flag 1
    // and speed 150 give 0x00960101. A speed keeps only its low 16 bits.
    const uint32_t p2 = (static_cast<uint32_t>(mode) << 8) |
                        (static_cast<uint32_t>(turnFlag) & BYTE) |
                        (static_cast<uint32_t>(speedPercent) << 16);
    // CanBreakForMove reads bit 16 alone, so only the lowest bit of `moveBreak` counts.
    const uint32_t p3 =
        (static_cast<uint32_t>(moveBreak) << 16) | (static_cast<uint32_t>(interruptValue) & WORD);
    // Direction 64 with count 3 gives 0x00004003. The count keeps one byte, so 256 would arrive as
    // 0.
    const uint32_t p4 =
        (static_cast<uint32_t>(direction) << 8) | (static_cast<uint32_t>(count) & BYTE);
    m_newCmd = SNpcActionCmd{KIND_SPECIAL,
                             actionId,
                             static_cast<int32_t>(p2),
                             static_cast<int32_t>(p3),
                             static_cast<int32_t>(p4),
                             ""};
    const int32_t result = StartSpecial(firstPlay, chained, chainedCount);
    m_newCmd.kind = KIND_NONE;
    return result;
}

// Expects the packed words in m_newCmd; the caller clears its kind afterwards. A refusal before
// BeginOwnKind returns 0 and leaves the current action running.
int32_t SNpcAction::StartSpecial(int32_t firstPlay, int32_t chained, int32_t chainedCount)
{
    constexpr int32_t ACTION_MAX = 139;
    SNpc* npc = GetNpc();
    if (!npc)
        return 0;
    const int32_t id = m_newCmd.param1;
    const int32_t mode = static_cast<int32_t>((static_cast<uint32_t>(m_newCmd.param2) >> 8) & BYTE);
    // Negative ids from scripts would index the animation tables: refused with the rest.
    if ((mode != MODE_SEEK_CTRL && m_interruptible != 1) || id < 0 || id > ACTION_MAX ||
        mode > MODE_MAX)
        return 0;
    BeginOwnKind(KIND_SPECIAL);
    // The whole low word is kept, not just a flag: with 2, IsBusy reports free, yet CanPlay and a
    // further special outside mode 2 refuse, because they ask for exactly 1.
    m_interruptible = static_cast<uint32_t>(m_curCmd.param3) & WORD;
    // LeaveAction still reads idleAni and specialBaseAni of the kind being left, so the state may
    // be cleared only after the kind has changed.
    m_state = SNpcActionState{};
    m_state.specialChained = chained;
    m_state.specialChainedCount = chainedCount;
    // With ANI_NONE here, LeaveAction has no base loop to switch off when the special ends.
    m_state.specialBaseAni = ANI_NONE;
    // The unsigned shift keeps speeds from 32768 up positive; 150 becomes a rate of 1.5.
    m_state.specialSpeed =
        static_cast<float>(static_cast<uint32_t>(m_curCmd.param2) >> 16) / 100.0f;
    SNpcRepresent& represent = npc->GetRepresent();
    const uint32_t p4 = static_cast<uint32_t>(m_curCmd.param4);
    const int32_t count = static_cast<int32_t>(p4 & BYTE);
    // In a seek mode an action the model already reports as played is not set again, only given
    // its rate and sought. A finite count is set as a single play, since UpdateSpecial starts the
    // repeats itself.
    if (!(represent.IsActionPlayed(id) && mode != 0))
        represent.SetAction(id, firstPlay, count == COUNT_ENDLESS ? -1 : 1, 0, 0, 0, 1.0f);
    represent.SetActionRate(id, m_state.specialSpeed);
    // A direction of -1 fills the upper 24 bits, so a non-zero top byte means "keep the current
    // one". Directions 0 to 65535 come back unchanged.
    const int32_t direction = (p4 >> 24) != 0 ? -1 : static_cast<int32_t>((p4 >> 8) & WORD);
    FaceSpecial(GetDirCtrl(), direction);
    if (!GetNpc())
        return 0;
    m_motion.SetModelDriven(1);
    if (mode == MODE_SEEK_CTRL)
        SeekAction(*npc, id, -1, 1);
    else if (mode == MODE_SEEK_FREE)
        SeekAction(*npc, id, 0, 0);
    return 1;
}

void SNpcAction::FaceSpecial(int32_t strafe, int32_t direction)
{
    SNpc* npc = GetNpc();
    if (!npc || m_curCmd.kind != KIND_SPECIAL)
        return;
    PlayIdleTurn(m_curCmd.param1, strafe, direction == -1 ? npc->GetDirection() : direction, 0);
}

// The count includes the play now running: 3 restarts with 2, then with 1, and after that play
// nothing is restarted. While the model is still playing, only the facing is refreshed.
void SNpcAction::UpdateSpecial()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(m_curCmd.param4) & BYTE);
    if (count == COUNT_ENDLESS)
        return;
    if (!npc->GetRepresent().IsActionDone())
    {
        FaceSpecial(0, -1);
        return;
    }
    // Copied first, because FinishSpecial may begin another action and overwrite m_curCmd.
    const SNpcActionCmd played = m_curCmd;
    FinishSpecial();
    npc = GetNpc();
    if (!npc || count == 1)
        return;
    // Played once more: a count of 0 becomes 255, endless from now on.
    const uint32_t p4 = (static_cast<uint32_t>(npc->GetDirection()) << 8) |
                        (static_cast<uint32_t>(count - 1) & BYTE);
    m_newCmd = SNpcActionCmd{
        KIND_SPECIAL, played.param1, played.param2, played.param3, static_cast<int32_t>(p4), ""};
    StartSpecial(1, ANI_NONE, 0);
    m_newCmd.kind = KIND_NONE;
}

// Starts the chained special if both its id and its count are set, otherwise ends the action. The
// chained start is given no chain of its own, so a chain is one link long.
void SNpcAction::FinishSpecial()
{
    if (m_state.specialChained != ANI_NONE && m_state.specialChainedCount != 0)
    {
        // A chained count of 3 gives 0xFFFFFF03: three plays in the current direction. A count of
        // 255 makes the chained action endless.
        const uint32_t p4 =
            CHAIN_PARAM4 | (static_cast<uint32_t>(m_state.specialChainedCount) & BYTE);
        m_newCmd = SNpcActionCmd{KIND_SPECIAL, m_state.specialChained,   CHAIN_PARAM2,
                                 CHAIN_PARAM3, static_cast<int32_t>(p4), ""};
        StartSpecial(0, ANI_NONE, 0);
        m_newCmd.kind = KIND_NONE;
        return;
    }
    EndAction();
}

// Attachments.

void SNpcAction::FormatTagName(const char* format, int32_t value, char* out, size_t size)
{
    // A missing or zero-sized buffer is left untouched; a null format gives an empty name.
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (!format)
        return;
    // The names come from a settings file: only a text with exactly one %d (and otherwise only
    // %%) is used as a format; any other text is the name itself.
    int32_t numbers = 0;
    bool plain = true;
    for (const char* at = format; *at; ++at)
    {
        if (*at != '%')
            continue;
        if (at[1] == '%')
        {
            // Skipping the second sign makes "%%d" a literal percent followed by a letter, not a
            // number.
            ++at;
            continue;
        }
        if (at[1] == 'd')
        {
            ++numbers;
            ++at;
            continue;
        }
        // Any other conversion, even "%02d" or a lone % at the end, rules the text out as a
        // format.
        plain = false;
        break;
    }
    // "hand%d" with value 2 becomes "hand2". A text with two %d is copied as it stands, since only
    // one value is passed. Either way the result is cut to `size`.
    if (plain && numbers == 1)
        std::snprintf(out, size, format, value);
    else
        std::snprintf(out, size, "%s", format);
}

// Only enters the kind; the model is joined later by UpdateAttach. In the command, param1 is the
// other NPC's serial, param2 the slot, and a non-zero param3 means riding instead of being
// carried.
int32_t SNpcAction::StartAttach()
{
    SNpc* npc = GetNpc();
    if (!npc || !npc->GetMap() || npc->IsDead())
        return 0;
    BeginOwnKind(KIND_ATTACH);
    m_interruptible = 0;
    m_state = SNpcActionState{};
    m_state.attachOther = -1;
    m_state.attachHold = HOLD_UNLIMITED;
    // Slot 2 plays animation 39, looping until the attach ends. A rider gets no pose here.
    if (m_curCmd.param3 == 0)
        npc->GetRepresent().SetAction(ANI_ATTACH_POSE + m_curCmd.param2, 1, -1, 2, 0, 0, 1.0f);
    // Paired with the RegisterBody in LeaveAction, which puts the body back when the attach is
    // left.
    npc->UnregisterBody();
    return 1;
}

void SNpcAction::UpdateAttach()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SNpc* other = SNpcPool::Get().GetValidNpc(m_state.attachOther);
    if (m_state.attachHold != HOLD_UNLIMITED)
    {
        // Tested before it is decremented: Detach sets 1, so the next update still follows the
        // other NPC and the one after it ends the action.
        if (m_state.attachHold-- == 0)
        {
            EndAction();
            return;
        }
    }
    else if (!other)
    {
        // Searched again on each update until the other NPC exists and its model has a unit, so an
        // attach may begin before its partner is ready.
        const SNpcSet* set = SGetNpcSet();
        const int32_t index =
            set ? set->FindIndexBySerial(static_cast<uint32_t>(m_curCmd.param1)) : -1;
        other = SNpcPool::Get().GetValidNpc(index);
        if (!other || other->GetRepresent().GetRPID() < 0)
            return;
        MakeAttachment(npc, other);
        // Remembering the index keeps later updates from attaching again; they only follow. If
        // that NPC stops being valid, the search by serial resumes.
        m_state.attachOther = index;
    }
    if (other)
        npc->MoveToPos(other->GetPosition(), 1);
}

void SNpcAction::MakeAttachment(SNpc* npc, SNpc* other)
{
    const SNpcResSet* res = SGetNpcResSet();
    static const SNpcResCommon none{};
    const SNpcResCommon& common = res ? res->GetCommon() : none;
    char tag[TAG_SIZE];
    char seat[TAG_SIZE];
    int32_t target = 0;
    const int32_t slot = m_curCmd.param2;
    // Ride tags count from 1, so slot 0 uses number 1, while the seat is formatted with 0. Catch
    // names use the slot unchanged for both. A rider hangs on the other's second unit, a carried
    // NPC on its main unit.
    if (m_curCmd.param3 != 0)
    {
        FormatTagName(common.commonRideTagName, slot + 1, tag, sizeof(tag));
        FormatTagName(common.commonRideSeatName, 0, seat, sizeof(seat));
        target = other->GetRepresent().GetSecondUnit();
    }
    else
    {
        FormatTagName(common.catchTagFmt, slot, tag, sizeof(tag));
        FormatTagName(common.catchedTagFmt, slot, seat, sizeof(seat));
        target = other->GetRepresent().GetMainUnit();
    }
    SNpcRepresent& represent = npc->GetRepresent();
    represent.AttachTo(tag, seat, target);
    if (npc->IsClientPlayer())
        represent.ResetPickFlag(PICK_NONE);
}

// Normal acts.

void SNpcAction::NormalAct(const char* name, int32_t p1, int32_t p2, int32_t p3)
{
    if (!GetNpc())
        return;
    m_newCmd = SNpcActionCmd{KIND_NORMAL_ACT, p1, p2, p3, 0, name ? name : ""};
    StartNormalAct();
    m_newCmd.kind = KIND_NONE;
}

void SNpcAction::StartNormalAct()
{
    constexpr float ACT_RATE_UNIT = 1000.0f;
    SNpc* npc = GetNpc();
    if (!npc || npc->IsDead())
        return;
    // The parameters are zeroed before the kind begins, so the loop flag and the rate live on only
    // in this copy. The text and param1 are put back into m_curCmd below, because UpdateNormalAct
    // needs them.
    const SNpcActionCmd cmd = m_newCmd;
    m_newCmd.param1 = m_newCmd.param2 = m_newCmd.param3 = m_newCmd.param4 = 0;
    BeginOwnKind(KIND_NORMAL_ACT);
    m_interruptible = 1;
    // Inside a cut-scene the act starts at once; otherwise it fades in.
    const int32_t fade = SGetMovieSceneServices().IsPlaying() ? 1 : 0;
    const int32_t loop = cmd.param2 != 0 ? -1 : 1;
    // The rate comes in thousandths: 1500 plays at 1.5.
    const float rate = static_cast<float>(cmd.param3) / ACT_RATE_UNIT;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const SNpcRepresent& rp = npc->GetRepresent();
    units.ExportSetAction(rp.GetMainUnit(), cmd.text.c_str(), fade, loop, 2, cmd.param1, 1, 0, rate,
                          0);
    if (rp.GetSecondUnit() >= 0)
        units.ExportSetAction(rp.GetSecondUnit(), cmd.text.c_str(), fade, loop, 2, cmd.param1, 1, 0,
                              rate, 0);
    m_motion.SetModelDriven(1);
    m_curCmd.text = cmd.text;
    m_curCmd.param1 = cmd.param1;
    m_state.actCountdown = ACT_COUNTDOWN;
    m_state.actLoopEnded = 0;
}

// Even an act played once goes on until ClientEndNormalActLoop has set actLoopEnded. The countdown
// of 8 holds the check back for eight updates, so the ninth is the earliest that can end the act.
void SNpcAction::UpdateNormalAct()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    const int32_t before = m_state.actCountdown;
    // An act left looping keeps counting below zero; stopping at INT32_MIN avoids signed overflow.
    if (before > INT32_MIN)
        --m_state.actCountdown;
    if (before > 0 || !m_state.actLoopEnded)
        return;
    if (SGetRepresentUnitServices().IsActionInSlot(npc->GetRepresent().GetMainUnit(),
                                                   m_curCmd.text.c_str(), m_curCmd.param1))
        EndAction();
}

void SNpcAction::ClientEndNormalActLoop()
{
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t unit = npc->GetRepresent().GetActiveUnit();
    const char* loopName = units.GetActionPartName(unit, ACT_LOOP_CHANNEL);
    if (loopName)
        units.EnalbeActLoop(unit, loopName, 0);
    // Set even when no loop name was found, since UpdateNormalAct waits for this flag before it
    // can end the act.
    m_state.actLoopEnded = 1;
}
