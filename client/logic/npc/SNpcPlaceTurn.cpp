// How an NPC turns.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpcMotion.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
constexpr int32_t MAX_DIRECTION = 65535;
// A point this close on both axes gives no direction worth turning to.
constexpr int64_t TURN_TO_MIN = 8;
// CanTurn's argument for the turns the NPC makes by itself.
constexpr int32_t TURN_OWN = 0;
} // namespace

void SNpc::Turn(int32_t direction, int32_t mode, int32_t now, int32_t keep, int32_t c)
{
    constexpr int32_t FULL_TURN = 65536;
    // One wrap only: a direction beyond one turn stays outside 0..65535; every table lookup by
    // a direction takes it modulo the turn.
    if (direction < 0)
        direction += FULL_TURN;
    else if (direction > MAX_DIRECTION)
        direction -= FULL_TURN;
    if (keep)
        m_wantedDirection = static_cast<uint32_t>(direction);
    if (now)
    {
        if (m_action->GetCurKind() == INpcAction::KIND_SKILL)
            TurnWhileCasting(direction, m_action->GetCastTurnMode(), -1, 0);
        else
            SetDirection(direction, mode, c);
    }
    ApplyPendingTurn();
}

void SNpc::SetDirection(int32_t direction, int32_t mode, int32_t c)
{
    if (!m_canTurn)
        return;
    const uint32_t wanted = static_cast<uint32_t>(direction);
    if (wanted == m_direction)
    {
        m_action->Reface(direction, mode, c);
        return;
    }
    const uint32_t old = m_direction;
    m_direction = wanted;
    m_mapBody.facing = wanted;
    const uint32_t serial = m_serial;
    m_followers.TurnAll(*this, static_cast<int32_t>(wanted - old));
    if (m_serial != serial)
        return;
    m_modelUpdate = 1;
    m_action->Reface(direction, mode, c);
    if (IsClientPlayer())
        SClientCallScript("OnPlayerEvent", "Turn", 0, direction);
}

void SNpc::TurnWhileCasting(int32_t direction, int32_t mode, int32_t c, int32_t d)
{
    if (m_action->GetCurKind() != INpcAction::KIND_SKILL)
        return;
    if (m_action->AcceptCastTurn(direction, mode, c))
        return;
    SetDirection(direction, ROT_CHG_SYNC, d);
}

void SNpc::SyncTurn(int32_t direction, int32_t mode, int32_t c)
{
    if (m_action->GetCurKind() != INpcAction::KIND_SKILL)
        return;
    if (IsClientPlayer() && !m_action->CanTurn(TURN_OWN))
        return;
    m_wantedDirection = static_cast<uint32_t>(direction);
    TurnWhileCasting(direction, mode, c, 0);
}

void SNpc::ApplyPendingTurn()
{
    if (m_direction == m_wantedDirection || !m_action->CanTurn(TURN_OWN))
        return;
    const int32_t wanted = static_cast<int32_t>(m_wantedDirection);
    if (m_action->GetCurKind() != INpcAction::KIND_SKILL)
        SetDirection(wanted, m_action->GetTurnMode(), 0);
    else
        TurnWhileCasting(wanted, m_action->GetCastTurnMode(), -1, 0);
}

void SNpc::TurnTo(const SLogicVectorBase& point, int32_t mode, int32_t c)
{
    const auto Abs64 = [](int64_t value) -> int64_t { return value < 0 ? -value : value; };
    const SLogicMath* math = SGetMathUtil();
    const int64_t dx = int64_t{point.x} - m_pos.x;
    const int64_t dy = int64_t{point.y} - m_pos.y;
    if (!math || (Abs64(dx) <= TURN_TO_MIN && Abs64(dy) <= TURN_TO_MIN))
        return;
    const int32_t angle = math->RotByZAxis(SNpcMotion::Saturate(dx), SNpcMotion::Saturate(dy));
    // Kept as the wanted direction: otherwise the pending-turn step that ends every turn would
    // turn an NPC free to turn straight back to its old facing.
    Turn(angle, mode, 1, 1, c);
}

void SNpc::TurnToPos(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t c)
{
    TurnTo(SLogicVectorBase{x, y, z}, mode, c);
}
