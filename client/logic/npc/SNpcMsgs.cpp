// The server messages that drive one NPC: turns, placements, runs, casts, jumps, special
// actions, effects, figures and motions. The NPC set has found the NPC and checked the length.

#include "client/logic/npc/SNpc.h"

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
using SMsgBytes::ReadI16;
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU16;
using SMsgBytes::ReadU32;

// Placement modes of the model.
constexpr int32_t PLACE_AT_ONCE = 1;
constexpr int32_t PLACE_FORCED = 5;
// A cast placed from this far or farther jumps there; closer, it is forced there.
constexpr int64_t CAST_JUMP_DISTANCE = 300;
// An action correction for another action places the NPC only from this far.
constexpr int64_t ACT_SYNC_DISTANCE = 100;
// The special action's speed percent and the effect fade of a unit shown.
constexpr int32_t SPECIAL_SPEED = 100;
constexpr int32_t SHOW_FADE_MS = 1250;
// The flags of an action correction: replay the action (bit 1) and re-aim the motion (bit 0).
constexpr int32_t ACT_SYNC_FLAGS = 3;
constexpr int32_t BODY_EF_COUNT = 4;
constexpr uint32_t FIGURE_PAIRS_AT = 13;

SLogicVectorBase ReadPos(const uint8_t* at)
{
    return {ReadI32(at), ReadI32(at + 4), ReadI32(at + 8)};
}

// The distance of two positions: the logic math's root of the saturated square, or the exact
// root without the math, which gives the same comparisons.
int64_t Distance3(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicMath::RootOf(SGetMathUtil(), SLogicSquaredDistance(a, b));
}

int64_t Distance2(const SLogicVectorBase& a, int32_t x, int32_t y)
{
    return SLogicMath::RootOf(SGetMathUtil(), SLogicPlaneSquaredDistance(a, {x, y, 0}));
}

// The run distance above the flag byte of a run command's fourth parameter, held at the
// largest distance the parameter holds.
int32_t RunDistanceParam(int64_t distance)
{
    constexpr int64_t FLAG_SPAN = 256;
    constexpr int64_t MAX_DISTANCE = INT32_MAX / FLAG_SPAN;
    return static_cast<int32_t>((distance < MAX_DISTANCE ? distance : MAX_DISTANCE) * FLAG_SPAN);
}

// The run parameters p and q of the run messages: plain, 39/40 and 41/42.
void RunFlags(uint8_t id, int32_t* p, int32_t* q)
{
    *p = (id == 39 || id == 40) ? 1 : 0;
    *q = (id == 41 || id == 42) ? 1 : 0;
}
} // namespace

void SNpc::PlaceByCastDistance(const SLogicVectorBase& pos)
{
    const int32_t mode = Distance3(m_pos, pos) >= CAST_JUMP_DISTANCE ? PLACE_AT_ONCE : PLACE_FORCED;
    MoveToPos(pos, mode, 1);
}

void SNpc::OnMsgAction13(const uint8_t* packet, uint32_t)
{
    Turn(ReadU16(packet + 5), ROT_CHG_SYNC, 1, 1, 0);
    MoveToPos(ReadPos(packet + 9), PLACE_FORCED, 1);
    m_action->DoCmd(INpcAction::KIND_DODGE, packet[7], packet[8], packet[21], 0);
}

void SNpc::OnMsgAction15(const uint8_t* packet, uint32_t)
{
    MoveToPos(ReadPos(packet + 9), PLACE_FORCED, 1);
    m_action->DoCmd(INpcAction::KIND_TURN, ReadU16(packet + 5), packet[7], packet[8], 0);
}

void SNpc::OnMsgRun5(const uint8_t* packet, uint32_t)
{
    if (!GetMap())
        return;
    int32_t x = 0;
    int32_t y = 0;
    SLMap::UnpackPosShort(packet + 7, &x, &y, nullptr);
    int32_t p = 0;
    int32_t q = 0;
    RunFlags(packet[0], &p, &q);
    Turn(ReadU16(packet + 5), ROT_CHG_NORMAL, 1, 1, 0);
    m_action->DoCmd(INpcAction::KIND_RUN, x, y, p, q);
}

void SNpc::OnMsgRun6(const uint8_t* packet, uint32_t)
{
    if (!GetMap())
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    SLMap::UnpackPos(packet + 7, &x, &y, &w);
    int32_t p = 0;
    int32_t q = 0;
    RunFlags(packet[0], &p, &q);
    Turn(ReadU16(packet + 5), ROT_CHG_NORMAL, 1, 1, 0);
    m_action->DoCmd(INpcAction::KIND_RUN, x, y, p, q | (w << 8));
}

void SNpc::OnMsgStopRun(const uint8_t*, uint32_t)
{
    if (m_action->IsMoving() && m_action->GetCurKind() == INpcAction::KIND_RUN)
        m_action->ForceStand();
}

void SNpc::OnMsgCastFull(const uint8_t* packet, uint32_t)
{
    if (!GetMap())
        return;
    PlaceAndCast(packet + 21, ReadI32(packet + 17), ReadI32(packet + 5), ReadI32(packet + 9),
                 ReadI32(packet + 13));
}

void SNpc::OnMsgCastAtDir(const uint8_t* packet, uint32_t)
{
    // The aim form of a cast in a direction.
    constexpr int32_t AIM_DIRECTION = -2;
    if (!GetMap())
        return;
    // The height comes with 8 bits of fraction.
    PlaceAndCast(packet + 13, ReadI32(packet + 9) >> 8, AIM_DIRECTION, ReadU16(packet + 5),
                 ReadU16(packet + 7));
}

void SNpc::PlaceAndCast(const uint8_t* packedPos, int32_t z, int32_t aim, int32_t a, int32_t b)
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t skill = 0;
    SLMap::UnpackPos(packedPos, &x, &y, &skill);
    PlaceByCastDistance({x, y, z});
    if (m_action->IsAirAction())
        m_action->SetMotionVelocity({0, 0, 0}, {0, 0, 0});
    m_action->DoCmd(INpcAction::KIND_SKILL, skill, aim, a, b);
}

void SNpc::OnMsgCastWithAct(const uint8_t* packet, uint32_t)
{
    if (!GetMap())
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t skill = 0;
    SLMap::UnpackPos(packet + 28, &x, &y, &skill);
    PlaceByCastDistance({x, y, ReadI32(packet + 17)});
    if (!m_action->IsAirAction())
    {
        m_action->ForceStand();
        m_action->DoCmd(INpcAction::KIND_JUMP, ReadI16(packet + 21), ReadI16(packet + 23),
                        ReadI16(packet + 25), packet[27]);
    }
    m_action->DoCmd(INpcAction::KIND_SKILL, skill, ReadI32(packet + 5), ReadI32(packet + 9),
                    ReadI32(packet + 13));
}

void SNpc::OnMsgCastTurn(const uint8_t* packet, uint32_t)
{
    SyncTurn(ReadU16(packet + 5), ReadU16(packet + 7), -1);
}

void SNpc::OnMsgCastTurnAt(const uint8_t* packet, uint32_t length)
{
    if (!GetMap())
        return;
    MoveToPos(ReadPos(packet + 9), PLACE_FORCED, 1);
    OnMsgCastTurn(packet, length);
}

void SNpc::OnMsgSpecialAct(const uint8_t* packet, uint32_t)
{
    const int32_t direction = ReadU16(packet + 10);
    Turn(direction, ROT_CHG_SYNC, 1, 1, 0);
    MoveToPos(ReadPos(packet + 13), PLACE_FORCED, 1);
    // The special action's words: speed, mode and turn flag; interruptible and move-break
    // values; direction and play count.
    m_action->DoCmd(INpcAction::KIND_SPECIAL, packet[5],
                    (SPECIAL_SPEED << 16) | (packet[6] << 8) | packet[7],
                    packet[8] | (packet[9] << 16), (direction << 8) | packet[12]);
}

void SNpc::OnMsgAction9(const uint8_t* packet, uint32_t)
{
    m_action->DoCmd(INpcAction::KIND_ATTACH, static_cast<int32_t>(ReadU32(packet + 5)), packet[9],
                    packet[10], 0);
}

void SNpc::OnMsgAction11(const uint8_t* packet, uint32_t)
{
    MoveToPos(ReadPos(packet + 7), PLACE_FORCED, 1);
    // The own player's body keeps the facing its control gave it.
    if (!IsClientPlayer())
        Turn(ReadU16(packet + 5), ROT_CHG_SYNC, 1, 1, 0);
    const int32_t k = packet[25];
    m_action->DoCmd(INpcAction::KIND_JUMP, ReadI16(packet + 19), ReadI16(packet + 21),
                    ReadI16(packet + 23), (k >> 4) | ((k & 0x0F) << 8));
}

void SNpc::OnMsgTransTo(const uint8_t* packet, uint32_t)
{
    TransToPos(ReadPos(packet + 5), ReadU16(packet + 17), packet[19]);
}

void SNpc::OnMsgCastEF(const uint8_t* packet, uint32_t)
{
    const SNpcSet* set = SGetNpcSet();
    const uint32_t targetSerial = ReadU32(packet + 7);
    const SNpc* target = set && targetSerial != 0 ? set->FindNpcByID(targetSerial) : nullptr;
    const int32_t unit = target ? target->GetRepresent().GetRPID() : 0;
    m_represent.CastImdEF(ReadU16(packet + 5), unit, 1);
}

void SNpc::OnMsgBodyEF(const uint8_t* packet, uint32_t)
{
    const int32_t effect = ReadU16(packet + 6);
    if (packet[5] != 0)
        m_represent.AddBodyEF(effect, 1, 1);
    else
        m_represent.RmvBodyEF(effect);
}

void SNpc::OnMsgRevive(const uint8_t*, uint32_t)
{
    m_action->Revive();
}

void SNpc::OnMsgShowUnitAt(const uint8_t* packet, uint32_t)
{
    m_represent.ShowMainUnitAt(ReadPos(packet + 5), SHOW_FADE_MS);
}

void SNpc::OnMsgFigure(const uint8_t* packet, uint32_t length)
{
    const int32_t index = m_poolIndex;
    const uint32_t pairs = (length - FIGURE_PAIRS_AT) / 2;
    for (uint32_t i = 0; i < pairs; ++i)
    {
        const uint8_t* pair = packet + FIGURE_PAIRS_AT + i * 2;
        SGetNpcServices().ChgFigure(index, pair[0], pair[1]);
    }
    for (int32_t i = 0; i < BODY_EF_COUNT; ++i)
        m_represent.AddBodyEF(ReadU16(packet + 5 + i * 2), 1, 1);
}

void SNpc::OnMsgMotion(const uint8_t* packet, uint32_t)
{
    const int32_t distance = ReadI16(packet + 5);
    const SLogicVectorBase point{ReadI16(packet + 8), ReadI16(packet + 10), ReadI16(packet + 12)};
    const SLogicVectorBase triple{static_cast<int8_t>(packet[14]), static_cast<int8_t>(packet[15]),
                                  ReadI32(packet + 16)};
    m_action->GetMotion().SetSlot(packet[7], point, triple, distance != 0 ? 1 : 0, distance, 0);
}

void SNpc::OnMsgMoveTo(const uint8_t* packet, uint32_t)
{
    const SLogicVectorBase pos = ReadPos(packet + 5);
    if (m_action->CanBreakForMove() && !IsClientPlayer())
    {
        const int64_t distance = Distance2(m_pos, pos.x, pos.y);
        m_action->DoCmd(INpcAction::KIND_RUN, pos.x, pos.y, 0, RunDistanceParam(distance));
        return;
    }
    const int32_t own = IsClientPlayer();
    MoveToPos(pos, PLACE_AT_ONCE, 1);
    // The automatic path led elsewhere: the control plans it again from here.
    if (own)
        SGetPlayerCtrServices().ResetState();
}

void SNpc::OnMsgActSync(const uint8_t* packet, uint32_t)
{
    const SLogicVectorBase pos = ReadPos(packet + 7);
    if (m_action->GetCurAct() == packet[5])
    {
        MoveToPos(pos, PLACE_FORCED, 1);
        const SLogicVectorBase vector{ReadI16(packet + 19), ReadI16(packet + 21),
                                      ReadI16(packet + 23)};
        m_action->SetMotionSlot0(packet[6], vector, {0, 0, 0}, ACT_SYNC_FLAGS);
        return;
    }
    if (Distance3(m_pos, pos) >= ACT_SYNC_DISTANCE)
        MoveToPos(pos, PLACE_AT_ONCE, 1);
}

void SNpc::OnMsgSetLevel(const uint8_t* packet, uint32_t)
{
    SetLevel(packet[5]);
}
