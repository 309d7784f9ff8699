// The NPC's action operations: the figure's motions, the skill motion index, run distances, the
// ground tilt and the commands that go on to the action component.

#include "client/logic/npc/SNpc.h"

#include <array>
#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/npc/SNpcMotion.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
constexpr int32_t SKILL_MOTION_COUNT = 67;
constexpr int32_t SKILL_MOTION_FIRST = 43;
constexpr int32_t SKILL_MOTION_MAPPED = 32;
// Figure values above this count in 1/1024 units.
constexpr int64_t RAW_DISTANCE = 1024;
// A shift by 10 divides by the 1024 of RAW_DISTANCE; the two must change together.
constexpr int32_t RAW_SHIFT = 10;
// Off the facing by more than this a move counts as backward.
constexpr int32_t FORWARD_SPAN = 20481;
// The backward run and walk animations.
constexpr int32_t ANI_RUN_BACK = 4;
constexpr int32_t ANI_WALK_BACK = 25;
constexpr int32_t MODE_WALK = 1;
constexpr int32_t MAX_JUMP_LEVEL = 2;

std::array<int32_t, SKILL_MOTION_COUNT> BuildSkillMotionIndex()
{
    // Indices 0 to 31 map to motions 43 to 74; the remaining 35 keep the 0 of the value
    // initialisation.
    std::array<int32_t, SKILL_MOTION_COUNT> table{};
    for (int32_t i = 0; i < SKILL_MOTION_MAPPED; ++i)
        table[static_cast<size_t>(i)] = SKILL_MOTION_FIRST + i;
    return table;
}

const std::array<int32_t, SKILL_MOTION_COUNT>& SkillMotionTable()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::array<int32_t, SKILL_MOTION_COUNT> table = BuildSkillMotionIndex();
    return table;
}

// v x speed / 100 x scale / 1000, in this order, saturated to the 32-bit range.
int32_t Distance(const SNpc& npc, int32_t column, int32_t speedAttr, int32_t raw)
{
    constexpr int64_t SCALE_UNIT = 1000;
    SNpcFigureRow row;
    row.Fetch(npc.GetResId());
    // A missing figure row counts as distance 0. With `raw` 0 the size of the value decides its
    // unit: 1024 stays 1024, while 2048 becomes 2.
    int64_t v = row.IsValid() ? row.GetInt(column) : 0;
    if (!raw && v > RAW_DISTANCE)
        v >>= RAW_SHIFT;
    // The 64-bit product leaves room before the final saturation. Each division truncates, so the
    // order matters: v 1, speed 150 and scale 2000 give 1, then 2, where a single division at the
    // end would give 3.
    int64_t result = v * npc.GetCompoundAttr(speedAttr) / 100;
    result = result * npc.GetScaleP() / SCALE_UNIT;
    return SNpcMotion::Saturate(result);
}
} // namespace

SMotionRecord* SNpc::GetMotion(int32_t n) const
{
    const SNpcMotionSet* motions = SGetNpcMotionSet();
    return motions ? motions->GetMotion(GetResId(), n) : nullptr;
}

void SNpc::InitAttrIndexTable()
{
    // Called only to build the table ahead of the first lookup; a repeated call changes nothing.
    SkillMotionTable();
}

int32_t SNpc::SkillMotionIndex(int32_t i)
{
    // -1 marks an index outside the table, while 32 to 66 are inside it and give 0, so callers
    // have to tell the two apart.
    if (i < 0 || i >= SKILL_MOTION_COUNT)
        return -1;
    return SkillMotionTable()[static_cast<size_t>(i)];
}

int32_t SNpc::RunDist(int32_t forward, int32_t raw) const
{
    return Distance(*this,
                    forward ? SNpcFigureCol::NPC_FIGURE_RUN_DISTANCE
                            : SNpcFigureCol::NPC_FIGURE_RUNBACK_DISTANCE,
                    CA_RUNSPEED, raw);
}

int32_t SNpc::WalkDist(int32_t forward, int32_t raw) const
{
    return Distance(*this,
                    forward ? SNpcFigureCol::NPC_FIGURE_WALK_DISTANCE
                            : SNpcFigureCol::NPC_FIGURE_WALKBACK_DISTANCE,
                    CA_WALKSPEED, raw);
}

int32_t SNpc::GetRunDistType(int32_t mode) const
{
    // Every mode other than walking gives the forward run distance.
    return mode == MODE_WALK ? WalkDist(1, 0) : RunDist(1, 0);
}

int32_t SNpc::GetRunDistDir(int32_t direction, int32_t mode, int32_t raw) const
{
    constexpr int32_t ANGLE_HALF = 0x8000;
    constexpr int32_t ANGLE_FULL = 0x10000;
    // The difference is taken in 64 bits so that it cannot overflow, then folded to the shorter
    // way round a circle of 65536 units. Direction 65000 against facing 500 gives 64500, folded to
    // 1036, which is forward.
    int64_t d = int64_t{direction} - static_cast<int64_t>(m_direction);
    if (d < 0)
        d = -d;
    d %= ANGLE_FULL;
    if (d > ANGLE_HALF)
        d = ANGLE_FULL - d;
    int32_t forward = d < FORWARD_SPAN ? 1 : 0;
    // A backward move falls back to the forward distance when the figure lacks the backward
    // motion, so distance and animation agree. The run check applies to mode 0 only; a mode other
    // than 0 and 1 keeps the backward run distance.
    if (!forward)
    {
        if (mode == 0 && !GetMotion(ANI_RUN_BACK))
            forward = 1;
        else if (mode == MODE_WALK)
            return WalkDist(GetMotion(ANI_WALK_BACK) ? 0 : 1, raw);
    }
    if (forward && mode == MODE_WALK)
        return WalkDist(1, raw);
    return RunDist(forward, raw);
}

void SNpc::SetGroundTilt(int32_t angle, int32_t flag)
{
    m_groundTilt = angle;
    m_action->SetBodyAngle(angle, flag);
}

void SNpc::StopRun(int32_t flag)
{
    (void)flag;
    if (GetDoing() == INpcAction::KIND_RUN)
        m_action->ForceStand();
}

void SNpc::ForceDodge(int32_t direction, int32_t side, int32_t type)
{
    // The serial is taken before Turn and compared after it, so the dodge is dropped if the record
    // changed its serial meanwhile.
    const uint32_t serial = m_serial;
    Turn(direction, ROT_CHG_SYNC, 1, 1, 0);
    if (m_serial == serial)
        m_action->Dodge(side, type);
}

void SNpc::ForceJump(int32_t direction, int32_t turnDirection, int32_t directed, int32_t level,
                     int32_t d, int32_t e)
{
    constexpr int32_t TABLE_SHIFT = 16;
    // As unsigned numbers negative levels become huge, so this one comparison lets only 0 to 2
    // through.
    if (static_cast<uint32_t>(level) > static_cast<uint32_t>(MAX_JUMP_LEVEL))
        return;
    const uint32_t serial = m_serial;
    if (m_action->CanTurn(0))
    {
        Turn(turnDirection, ROT_CHG_SYNC, 1, 1, 0);
        if (m_serial != serial)
            return;
    }
    // A cast that does not permit movement still jumps, but passes -1, -1 in place of an offset.
    if (IsCasting() && !m_action->IsCastMovePermitted())
    {
        m_action->Jump(-1, -1, d, level, e);
        return;
    }
    const SLogicMath* math = SGetMathUtil();
    if (!directed || !math)
    {
        m_action->Jump(0, 0, d, level, e);
        return;
    }
    // Taken after the turn, because GetRunDistDir measures `direction` against m_direction. The
    // cosine and sine carry 16 fraction bits: distance 300 with a cosine of 32768 gives 150.
    const int64_t distance = GetRunDistDir(direction, 0, 0);
    m_action->Jump(SNpcMotion::Saturate((distance * math->Cos(direction)) >> TABLE_SHIFT),
                   SNpcMotion::Saturate((distance * math->Sin(direction)) >> TABLE_SHIFT), d, level,
                   e);
}

void SNpc::StartWait(int32_t frames)
{
    m_action->StartWait(m_pos.x, m_pos.y, m_pos.z, frames);
}
