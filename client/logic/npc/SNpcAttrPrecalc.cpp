// The attribute pre-calculation (what an NPC's attributes would be under a
// set of changes, on the NPC set's scratch NPCs) and the combat helpers
// around an NPC's life and run speed.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"

namespace
{
constexpr int32_t CURRENT = SCompoundVar::compound_current_idx;
constexpr int32_t APPEND = SCompoundVar::compound_append_idx;
constexpr int32_t BASE = SCompoundVar::compound_base_idx;
// Compound attributes the parameter blocks feed.
constexpr int32_t CA_EXPLODE = 5;
constexpr int32_t CA_EXPLODE_RESIST = 6;
constexpr int32_t CA_MINISTUN = 11;
constexpr int32_t CA_MINISTUN_RESIST = 12;
constexpr int32_t CA_DAMAGE0 = 1;
constexpr int32_t CA_DAMAGE1 = 2;
constexpr int32_t CA_DEFENSE0 = 3;
constexpr int32_t CA_DEFENSE1 = 4;
// The run-distance reads of the comparison and of the speed match.
constexpr int32_t RUN_DIST_A = 1;
constexpr int32_t RUN_DIST_B_COMPARE = 0;
constexpr int32_t RUN_DIST_B_MATCH = 1;
// EqualRunSpeed: scale (thousandths) times run distance below this changes nothing.
constexpr int64_t MATCH_MIN = 1000;
// CombatModLifeP: products beyond these saturate.
constexpr int32_t DELTA_LIMIT = 2147483647;
// ComModLife kinds.
constexpr int32_t KIND_DAMAGE = 1;
constexpr int32_t KIND_PERCENT = 2;
// The fight switch request: unqueued, requesting, 30 s to answer.
constexpr const char* SWITCH_FIGHT_CALL = "ReqSwFight";
constexpr int32_t REQ_UNQUEUED = 0;
constexpr int32_t STATE_RES = 3;

// -value without the overflow of the smallest integer.
int32_t Negate(int32_t value)
{
    // INT32_MIN has no positive counterpart in 32 bits, so it gives INT32_MAX, one short of the
    // exact result.
    return value == INT32_MIN ? INT32_MAX : -value;
}

// The caller chooses what a missing NPC means: CombatModLifeV falls back to the NPC itself,
// ComModLife to -1.
int32_t PoolIndexOf(const SNpc* npc, int32_t fallback)
{
    return npc ? npc->GetPoolIndex() : fallback;
}
} // namespace

void SNpc::CopyPrecalcAttr(const SNpc* other)
{
    if (!other || other == this)
        return;
    for (int32_t i = 0; i < SYNC_STATE_COUNT; ++i)
        m_syncStates[i] = other->m_syncStates[i];
    // Only the compound and range attributes are copied. The clamp switch stays as the target had
    // it, which PreCompAttr relies on when it turns clamping off before the copy.
    m_attrs.CopyCompoundsFrom(other->m_attrs);
}

void SNpc::ApplyAttrParam(SNpc* target, const SNpcAttrParam& param) const
{
    constexpr int32_t PERCENT = SCompoundVar::compound_percent_idx;
    // Starting from a fresh copy keeps the changes of an earlier calculation from adding up on the
    // scratch NPC. This NPC itself is only read.
    target->CopyPrecalcAttr(this);
    // The block must hold at least 28 values, as indices up to 27 are read below.
    const int32_t* v = param.values;
    // Each pair: the first value to the percent member, the second to the append member.
    target->ModCompoundAttr(CA_RUNSPEED, PERCENT, v[0]);
    target->ModCompoundAttr(CA_RUNSPEED, APPEND, v[1]);
    target->ModCompoundAttr(CA_ATTACKSPEED, PERCENT, v[2]);
    target->ModCompoundAttr(CA_ATTACKSPEED, APPEND, v[3]);
    target->ModLifeUpLimit(PERCENT, v[4]);
    target->ModLifeUpLimit(APPEND, v[5]);
    // Values 6 and 7 feed nothing.
    target->ModCompoundAttr(CA_EXPLODE_RESIST, PERCENT, v[8]);
    target->ModCompoundAttr(CA_EXPLODE_RESIST, APPEND, v[9]);
    target->ModExplode(PERCENT, v[10]);
    target->ModExplode(APPEND, v[11]);
    target->ModCompoundAttr(CA_MINISTUN, PERCENT, v[12]);
    target->ModCompoundAttr(CA_MINISTUN, APPEND, v[13]);
    target->ModCompoundAttr(CA_MINISTUN_RESIST, PERCENT, v[14]);
    target->ModCompoundAttr(CA_MINISTUN_RESIST, APPEND, v[15]);
    // Damage 0 and damage 1 take two pairs each, as the scripts' blocks are laid out.
    target->ModDotDamage(0, PERCENT, v[16]);
    target->ModDotDamage(0, APPEND, v[17]);
    target->ModDotDamage(0, PERCENT, v[18]);
    target->ModDotDamage(0, APPEND, v[19]);
    target->ModDotDefense(0, PERCENT, v[20]);
    target->ModDotDefense(0, APPEND, v[21]);
    target->ModDotDamage(1, PERCENT, v[22]);
    target->ModDotDamage(1, APPEND, v[23]);
    target->ModDotDamage(1, PERCENT, v[24]);
    target->ModDotDamage(1, APPEND, v[25]);
    target->ModDotDefense(1, PERCENT, v[26]);
    target->ModDotDefense(1, APPEND, v[27]);
}

SNpc* SNpc::GetPreModResult() const
{
    // The result lives on one shared scratch NPC, which the next PreModAttr or PreCompAttr
    // overwrites, whichever NPC it is called on. Null without an NPC set.
    const SNpcSet* set = SGetNpcSet();
    return set ? set->GetPreCalcNpc() : nullptr;
}

void SNpc::PreModAttr(const SNpcAttrParam* param)
{
    SNpc* target = GetPreModResult();
    if (!param || !target)
        return;
    ApplyAttrParam(target, *param);
}

// Applies `param` to scratch NPC a and `other` to scratch NPC b, takes b minus a for each compared
// attribute, then empties b and stores the differences there. GetPreModResult then gives the
// differences instead of full attributes, while a keeps the full attributes under `param`.
void SNpc::PreCompAttr(const SNpcAttrParam* param, const SNpcAttrParam* other)
{
    SNpcSet* set = SGetNpcSet();
    if (!param || !other || !set)
        return;
    SNpc* a = set->GetDescNpc(m_templateId);
    SNpc* b = set->GetPreCalcNpc();
    if (!a || !b)
        return;
    // Clamping stays off until the differences are stored. With it on, a current value below 0
    // would be raised to 0, so a loss of 30 would show as no change.
    a->m_attrs.SetClampNegative(0);
    ApplyAttrParam(a, *param);
    b->m_attrs.SetClampNegative(0);
    ApplyAttrParam(b, *other);

    // The attributes compared, in the order of their modifiers below.
    constexpr int32_t COMPARED[] = {
        CA_ATTACKSPEED,     CA_LIFEUPLIMIT, CA_EXPLODE_RESIST, CA_EXPLODE, CA_MINISTUN,
        CA_MINISTUN_RESIST, CA_DAMAGE0,     CA_DEFENSE0,       CA_DAMAGE1, CA_DEFENSE1};
    constexpr int32_t COUNT = static_cast<int32_t>(sizeof(COMPARED) / sizeof(COMPARED[0]));
    INpcServices& npcs = SGetNpcServices();
    // Runs are compared by distance, not by the run speed attribute. This has to be read while b
    // still holds its full attributes.
    const int32_t runDiff = npcs.GetRunDist(b->m_poolIndex, RUN_DIST_A, RUN_DIST_B_COMPARE) -
                            npcs.GetRunDist(a->m_poolIndex, RUN_DIST_A, RUN_DIST_B_COMPARE);
    int32_t diff[COUNT] = {};
    // The whole set of differences is gathered before b is cleared, since b is both an operand and
    // the place of the result. An attack speed of 120 under `other` and 100 under `param` gives
    // +20.
    for (int32_t i = 0; i < COUNT; ++i)
        diff[i] =
            b->GetCompoundAttr(COMPARED[i], CURRENT) - a->GetCompoundAttr(COMPARED[i], CURRENT);

    // States and values both go to 0, so that b carries nothing but the differences written next.
    for (uint32_t& state : b->m_syncStates)
        state = 0;
    b->m_attrs.ClearValues();

    // The run speed slot receives the distance difference here, so readers of the result must not
    // take it for a speed.
    b->ModCompoundAttr(CA_RUNSPEED, CURRENT, runDiff);
    // The diff indices follow the order of COMPARED; a change to that list needs the same change
    // here.
    b->ModCompoundAttr(CA_ATTACKSPEED, CURRENT, diff[0]);
    b->ModLifeUpLimit(CURRENT, diff[1]);
    b->ModCompoundAttr(CA_EXPLODE_RESIST, CURRENT, diff[2]);
    b->ModExplode(CURRENT, diff[3]);
    b->ModCompoundAttr(CA_MINISTUN, CURRENT, diff[4]);
    b->ModCompoundAttr(CA_MINISTUN_RESIST, CURRENT, diff[5]);
    b->ModDotDamage(0, CURRENT, diff[6]);
    b->ModDotDefense(0, CURRENT, diff[7]);
    b->ModDotDamage(1, CURRENT, diff[8]);
    b->ModDotDefense(1, CURRENT, diff[9]);
    // Clamping comes back on for later users of the scratch NPCs. It acts when an attribute is
    // written, so the negative differences already stored remain readable.
    a->m_attrs.SetClampNegative(1);
    b->m_attrs.SetClampNegative(1);
}

int32_t SNpc::GetCombatForwardRunP() const
{
    SNpcFigureRow row;
    row.Fetch(static_cast<int32_t>(m_syncStates[STATE_RES]));
    // Without a figure row for the resource in state 3 the result is 0.
    return row.IsValid() ? row.GetInt(SNpcFigureCol::NPC_FIGURE_COMBATFORWARD_RUN_P) : 0;
}

int32_t SNpc::GetCombatBackwardRunP() const
{
    SNpcFigureRow row;
    row.Fetch(static_cast<int32_t>(m_syncStates[STATE_RES]));
    return row.IsValid() ? row.GetInt(SNpcFigureCol::NPC_FIGURE_COMBATBACKWARD_RUN_P) : 0;
}

// Sets the run speed's append member so that base plus append is the percentage at which this NPC
// covers the other's run distance. With scale 1000, own distance 10, other's distance 15 and base
// 100, k is 10, v is 150 and the append becomes 50.
void SNpc::EqualRunSpeed(const SNpc* other)
{
    constexpr int64_t SCALE_UNIT = 1000;
    if (!other)
        return;
    SNpcFigureRow row;
    row.Fetch(static_cast<int32_t>(m_syncStates[STATE_RES]));
    if (!row.IsValid())
        return;
    const int64_t product =
        static_cast<int64_t>(GetScaleP()) * row.GetInt(SNpcFigureCol::NPC_FIGURE_RUN_DISTANCE);
    // Products from -999 to 999 would make k 0 and the division below fail.
    if (product > -MATCH_MIN && product < MATCH_MIN)
        return;
    const int64_t k = product / SCALE_UNIT;
    const int64_t v = static_cast<int64_t>(SGetNpcServices().GetRunDist(
                          other->m_poolIndex, RUN_DIST_A, RUN_DIST_B_MATCH)) *
                      100 / k;
    SetCompoundAttr(CA_RUNSPEED, APPEND,
                    static_cast<int32_t>(v - GetCompoundAttr(CA_RUNSPEED, BASE)));
}

void SNpc::CombatModLifeV(int32_t value, const SNpc* source, int32_t b, int32_t c, int32_t d,
                          int32_t ignored, int32_t e, int32_t f)
{
    (void)ignored;
    // The sign is turned round: a life change of -50 goes to OnDamaged as 50. Without a source the
    // NPC is named as its own.
    SGetNpcServices().OnDamaged(m_poolIndex, PoolIndexOf(source, m_poolIndex), Negate(value), b, b,
                                c, d, f, 0, 0, e);
}

void SNpc::CombatModLifeP(int32_t percent, const SNpc* source, int32_t b, int32_t c, int32_t d,
                          int32_t ignored, int32_t e, int32_t f)
{
    // CombatModLifeP: products beyond these saturate.
    constexpr int64_t PRODUCT_LIMIT = 214748364799LL;
    const int32_t maximum = GetLifeUpLimit();
    if (percent == 0 || maximum <= 0)
        return;
    // In 64 bits the product cannot overflow. A maximum of 2000 at -15 percent gives -300; a
    // maximum of 50 at 1 percent truncates to 0 and is still passed on.
    const int64_t product = static_cast<int64_t>(maximum) * percent;
    int32_t delta = static_cast<int32_t>(product / 100);
    // The limit is 2147483647 x 100 + 99, the largest product whose hundredth fits 32 bits. Beyond
    // it the narrowed delta above is meaningless and gets replaced.
    if (product > PRODUCT_LIMIT)
        delta = DELTA_LIMIT;
    else if (product < -PRODUCT_LIMIT)
        delta = -DELTA_LIMIT;
    CombatModLifeV(delta, source, b, c, d, ignored, e, f);
}

void SNpc::ComModLife(int32_t kind, int32_t value, const SNpc* source, int32_t c, int32_t d)
{
    (void)c;
    (void)d;
    // The percent kind drops `source`, so the NPC counts as the source of its own change. Kinds
    // other than the two handled here do nothing.
    if (kind == KIND_PERCENT)
        CombatModLifeP(value, nullptr, 0, 1, 0, 2, 1, -2);
    else if (kind == KIND_DAMAGE)
        // The hit's unread third value carries the source's pool index (-1 without one).
        SGetNpcServices().OnDamaged(m_poolIndex, m_poolIndex, Negate(value),
                                    PoolIndexOf(source, -1), 0, 1, 0, -2, 0, 0, 1);
}

int32_t SNpc::ReqSwFight() const
{
    constexpr int32_t REQ_TIMEOUT_MS = 30000;
    constexpr int32_t REQ_REQUESTING = 1;
    // Only the client's own player may ask; for another NPC the result is 0 and no request is
    // sent.
    if (!IsClientPlayer())
        return 0;
    SC2SRPCCaller<SRPC_NATIVE_SIZE> call(SWITCH_FIGHT_CALL);
    return call.DoCall(REQ_UNQUEUED, REQ_TIMEOUT_MS, REQ_REQUESTING);
}

void SNpc::FaceLastDlger()
{
    if (m_kind != npc_type_player)
        return;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = GetPlayerIndex();
    if (player < 0 || !players.IsValid(player))
        return;
    // The partner is looked up again by index, so one that has since left the pool is simply not
    // greeted.
    if (SNpc* partner = SNpcPool::Get().GetValidNpc(players.GetLastDlger(player)))
        GreetAndFace(partner);
}
