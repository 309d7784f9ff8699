// SCombatMgr: side centres and the camera.

#include "client/logic/combat/SCombatMgr.h"

#include <algorithm>
#include <climits>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/STime.h"

namespace
{
// Side centres are refreshed at most this often.
constexpr uint32_t CENTRE_REFRESH_MS = 200;
constexpr int32_t KEY_CAMERA_MINRATE = 11;
constexpr int32_t KEY_CAMERA_MAXRATE = 12;
// The camera set is applied over this time.
constexpr int32_t CAMERA_SET_MS = 2000;
// The focus NPC's smooth move.
constexpr int32_t FOCUS_MOVE_MODE = 4;
constexpr int32_t FOCUS_MOVE_SPEED = 600;
// The focus NPC's action while the camera follows it.
constexpr int32_t FOCUS_ACTION = 1;

// Yields -1 when the combat config is not loaded, so callers need no null check of their own.
int32_t CombatCfg(int32_t key)
{
    const SCombatCfgCfg* cfg = SGetCombatCfgCfg();
    return cfg ? cfg->GetComVar(key) : -1;
}
} // namespace

// Any side other than 1 or 2 falls back to the overall centre, which also keeps the index inside
// the array. The result refers to the member itself, so a held reference sees later refreshes.
const SLogicVector& SCombatMgr::GetSidePos(int32_t side) const
{
    return side == 1 || side == 2 ? m_sidePos[side - 1] : m_centerPos;
}

int32_t SCombatMgr::GetSideRadius(int32_t side) const
{
    return side == 1 || side == 2 ? m_sideRadius[side - 1] : 0;
}

// Averages the positions of the side's living NPCs and derives the radius from the box around them
// in x and y. When no NPC counts, it returns false and leaves both outputs untouched.
bool SCombatMgr::CalcSideCentre(int32_t side, SLogicVectorBase* centre, int32_t* radius) const
{
    const SLogicMath* math = SGetMathUtil();
    int64_t sum[3] = {0, 0, 0};
    int64_t count = 0;
    // The running maximum starts at 0 and the minimum at the largest value.
    int64_t maxX = 0;
    int64_t maxY = 0;
    int64_t minX = INT32_MAX;
    int64_t minY = INT32_MAX;
    for (const SCombatUnit* unit : GetSideUnits(side))
    {
        const SNpc* npc = unit ? unit->GetCurNpc() : nullptr;
        if (!npc || npc->IsDead())
            continue;
        const SLogicVectorBase& pos = npc->GetPosition();
        const int64_t r = npc->GetR();
        sum[0] += pos.x;
        sum[1] += pos.y;
        sum[2] += pos.z;
        ++count;
        // The box grows by each NPC's own radius. One NPC at (1000, 2000) with radius 50 spans 100
        // by 100; the diagonal is about 141, so the side's radius becomes 70.
        maxX = std::max<int64_t>(maxX, pos.x + r);
        maxY = std::max<int64_t>(maxY, pos.y + r);
        minX = std::min<int64_t>(minX, pos.x - r);
        minY = std::min<int64_t>(minY, pos.y - r);
    }
    if (count == 0)
        return false;
    centre->x = static_cast<int32_t>(sum[0] / count);
    centre->y = static_cast<int32_t>(sum[1] / count);
    centre->z = static_cast<int32_t>(sum[2] / count);
    // NPCs placed by a server may span more than 32 bits: the square saturates and the root
    // answers in the unsigned range, whose half still fits the radius.
    const uint64_t diagonal = SLogicSquaredLength(maxX - minX, maxY - minY, 0);
    *radius = math ? static_cast<int32_t>(math->SqrtWide(diagonal) / 2) : 0;
    return true;
}

// The side must be 1 or 2, since it is used as an index unchecked. If the side has no living NPC,
// the last stored centre and radius stay in force.
void SCombatMgr::StoreSideCentre(int32_t side)
{
    SLogicVectorBase centre;
    int32_t radius = 0;
    if (!CalcSideCentre(side, &centre, &radius))
        return;
    // The OR is positive only when no coordinate is negative and at least one is non-zero: (5, 0,
    // 0) is stored, while (0, 0, 0) and (5, -1, 0) leave the old centre.
    if ((centre.x | centre.y | centre.z) > 0)
        m_sidePos[side - 1] = SLogicVector(centre);
    if (radius != 0)
        m_sideRadius[side - 1] = radius;
}

void SCombatMgr::RefreshSideCentres()
{
    const uint32_t now = SGetMilliSecondes();
    // The unsigned difference stays right when the millisecond clock wraps: a last refresh 100 ms
    // before the wrap and a now of 100 give 200, so the refresh runs.
    if (now - m_lastCentreRefresh < CENTRE_REFRESH_MS)
        return;
    StoreSideCentre(1);
    StoreSideCentre(2);
    m_lastCentreRefresh = now;
}

float SCombatMgr::CalcCameraRate() const
{
    const SLogicMath* math = SGetMathUtil();
    if ((m_selfSide != 1 && m_selfSide != 2) || !math)
        return 0.0f;
    const SLogicVector& own = m_sidePos[m_selfSide - 1];
    // Picks the opposite side's slot: side 1 reads index 1 and side 2 reads index 0.
    const SLogicVector& other = m_sidePos[2 - m_selfSide];
    // Widened before subtracting, because the difference of two 32-bit coordinates may not fit in
    // 32 bits.
    const int64_t dx = static_cast<int64_t>(own.x) - other.x;
    const int64_t dy = static_cast<int64_t>(own.y) - other.y;
    const int64_t dz = static_cast<int64_t>(own.z) - other.z;
    const float rate = static_cast<float>(math->Sqrt(dx * dx + dy * dy + dz * dz)) / 1000.0f;
    const float low = static_cast<float>(CombatCfg(KEY_CAMERA_MINRATE)) / 1000.0f;
    const float high = static_cast<float>(CombatCfg(KEY_CAMERA_MAXRATE)) / 1000.0f;
    // The distance and both limits are in thousandths by now: a distance of 2500 gives 2.5, and a
    // maximum of 1800 cuts it to 1.8. The lower limit is applied last and wins if the two cross.
    return std::max(low, std::min(high, rate));
}

void SCombatMgr::ApplyCamera(int32_t immediate)
{
    INpcServices& npcs = SGetNpcServices();
    // Must come before the pool lookup below, whose result is dereferenced without a null check.
    if (!npcs.IsValid(m_focusNpc))
        return;
    SGetPlayerCtrServices().ApplyCurCameraSet(CAMERA_SET_MS, CalcCameraRate());
    SNpcRepresent& represent = SNpcPool::Get().GetNpc(m_focusNpc)->GetRepresent();
    represent.SetAction(FOCUS_ACTION, 0, -1, 2, 0, 0, 1.0f);
    npcs.PlaceAt(m_focusNpc, m_centerPos, immediate, 0, 1);
    if (immediate == 0)
        represent.SetPos(m_centerPos, FOCUS_MOVE_MODE, 1, FOCUS_MOVE_SPEED, -1, -1);
}

// A non-zero value forces fresh side centres before the camera rate is worked out from them, and
// places the focus NPC without the smooth move.
void SCombatMgr::RefreshCamera(int32_t immediate)
{
    // Cleared: the next side-centre refresh is due at once.
    if (immediate != 0)
        m_lastCentreRefresh = SGetMilliSecondes() - CENTRE_REFRESH_MS;
    RefreshSideCentres();
    ApplyCamera(immediate);
}
