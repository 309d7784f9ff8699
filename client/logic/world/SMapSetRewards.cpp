// The map module's instance rewards and random drops. Every draw goes through
// SLogicRandBySeed on the caller's seed, in the order the server draws, so
// that both compute the same rewards.

#include "client/logic/world/SMapSet.h"

#include <algorithm>
#include <numeric>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/creature/SNpcDropSet.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SMapTemplateSet.h"

namespace
{
// Gift k's id, count and rate are in columns COL_GIFT_ID_0 + 3k + 0, 1, 2.
constexpr int32_t GIFT_STRIDE = 3;
// Gift rates are out of this.
constexpr int32_t RATE_SCALE = 20000;
// The gift methods.
constexpr int32_t METHOD_JURGE = 0;
constexpr int32_t METHOD_MULTI = 1;
constexpr int32_t METHOD_ALL = 2;

// One gift of a drop row.
struct SGift
{
    int32_t id;
    int32_t count;
    int32_t rate;
};

// The row of drop id `dropId` of the NPC drop table: a row index that is -1
// (reading -1 in every cell) for an id outside the rows.
int32_t DropRow(int32_t dropId)
{
    return dropId >= 1 ? dropId - 1 : -1;
}

SGift GiftOf(const STabConfigHelper& drops, int32_t row, int32_t k)
{
    const int32_t col = SNpcDropSet::COL_GIFT_ID_0 + GIFT_STRIDE * k;
    return SGift{drops.GetInt(row, col), drops.GetInt(row, col + 1), drops.GetInt(row, col + 2)};
}

// Adds a selected gift to the rewarder; false when the walk ends here (the
// gift has no id or the rewarder is full).
bool Give(const SGift& gift, SDefPlayerRwder* rwder)
{
    // A count outside 0 .. MAX_ITEMS (the record is the scripts' too) counts as full.
    if (rwder->ItemCount < 0 || rwder->ItemCount >= SDefPlayerRwder::MAX_ITEMS || gift.id < 1)
        return false;
    if (gift.count >= 1)
    {
        rwder->Items[rwder->ItemCount][0] = gift.id;
        rwder->Items[rwder->ItemCount][1] = gift.count;
        ++rwder->ItemCount;
    }
    return true;
}

// a + b with the 32-bit wrap of the record's fields.
int32_t AddWrapped(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
} // namespace

SDefPlayerRwder* SMapSet::GetInstRwder()
{
    m_instRwder = SDefPlayerRwder{};
    return &m_instRwder;
}

SDefPlayerRwder* SMapSet::GetNpcRwder()
{
    m_npcRwder = SDefPlayerRwder{};
    return &m_npcRwder;
}

SDefPlayerRwder* SMapSet::GetResultRwder()
{
    m_resultRwder = SDefPlayerRwder{};
    return &m_resultRwder;
}

void SMapSet::CombineNpcRwd()
{
    SGetPlayerServices().MergeRewardInfo(&m_instRwder, m_npcRwder);
}

void SMapSet::CombineResultRwd()
{
    SGetPlayerServices().MergeRewardInfo(&m_instRwder, m_resultRwder);
}

void SMapSet::GetNpcCommonRwd(int32_t dropId, int32_t* seed, SDefPlayerRwder* rwder) const
{
    FillNpcDrop(dropId, rwder, seed, 1);
}

void SMapSet::FillNpcDrop(int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed,
                          int32_t addMoney) const
{
    const STabConfigHelper* drops = SGetNpcDropSet();
    if (!drops || !rwder || dropId < 1 || dropId > drops->GetRowNum())
        return;
    const int32_t row = dropId - 1;
    rwder->CreatureExp = drops->GetInt(row, SNpcDropSet::COL_CREATURE_EXP);
    rwder->Exp = drops->GetInt(row, SNpcDropSet::COL_EXP);
    if (addMoney)
        rwder->Money = AddWrapped(rwder->Money, drops->GetInt(row, SNpcDropSet::COL_MONEY));
    FillGifts(drops->GetInt(row, SNpcDropSet::COL_METHORD), dropId, rwder, seed);
}

void SMapSet::FillGifts(int32_t method, int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed) const
{
    switch (method)
    {
    case METHOD_JURGE:
        GenItemJurgeRwd(dropId, rwder, seed);
        break;
    case METHOD_MULTI:
        GenItemMultiRwd(dropId, rwder, seed);
        break;
    case METHOD_ALL:
        GenItemAllRwd(dropId, rwder);
        break;
    default:
        break;
    }
}

void SMapSet::GenItemJurgeRwd(int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed) const
{
    const STabConfigHelper* drops = SGetNpcDropSet();
    if (!drops || !rwder)
        return;
    const int32_t row = DropRow(dropId);
    const int32_t r = SLogicRandBySeed(RATE_SCALE, seed);
    // The sum of table rates is kept wide: five of them may pass 32 bits.
    int64_t sum = 0;
    for (int32_t k = 0; k < SNpcDropSet::GIFT_COUNT; ++k)
    {
        const SGift gift = GiftOf(*drops, row, k);
        sum += gift.rate;
        if (r < sum && !Give(gift, rwder))
            return;
    }
}

void SMapSet::GenItemMultiRwd(int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed) const
{
    const STabConfigHelper* drops = SGetNpcDropSet();
    if (!drops || !rwder)
        return;
    const int32_t row = DropRow(dropId);
    for (int32_t k = 0; k < SNpcDropSet::GIFT_COUNT; ++k)
    {
        const SGift gift = GiftOf(*drops, row, k);
        if (SLogicRandBySeed(RATE_SCALE, seed) < gift.rate && !Give(gift, rwder))
            return;
    }
}

void SMapSet::GenItemAllRwd(int32_t dropId, SDefPlayerRwder* rwder) const
{
    const STabConfigHelper* drops = SGetNpcDropSet();
    if (!drops || !rwder)
        return;
    const int32_t row = DropRow(dropId);
    for (int32_t k = 0; k < SNpcDropSet::GIFT_COUNT; ++k)
    {
        if (!Give(GiftOf(*drops, row, k), rwder))
            return;
    }
}

bool SMapSet::ChkRandomResult(int32_t mapId, int32_t lv, int32_t r, int32_t round, int32_t* seed)
{
    STabConfigRow row;
    if (lv < 0 || lv > MAX_INSTANCE_LEVEL || r < 0 || r >= RAND_ROUNDS ||
        !SGetMapTemplateRow(&row, mapId))
        return false;
    const int32_t rounds = GetMapInstRandTimes(mapId, lv, r);
    if (rounds <= 0)
        return false;
    const int32_t cycle = std::min(rounds, RAND_CYCLE_MAX);
    // A new mask is drawn only at the start of each cycle.
    if (round % cycle != 0)
        return false;
    const int32_t drops = GetMapInstRandDropTimes(mapId, lv, r);
    uint32_t mask = 0;
    if (drops >= cycle)
    {
        mask = 0xFFFFFFFFu;
    }
    else if (drops > 0)
    {
        // The first `drops` entries of a partial shuffle of the rounds.
        int32_t order[RAND_CYCLE_MAX];
        std::iota(order, order + cycle, 0);
        for (int32_t k = 0; k < drops; ++k)
        {
            const int32_t i = SLogicRandBySeed(cycle, seed);
            if (i != k)
                std::swap(order[k], order[i]);
        }
        for (int32_t k = 0; k < drops; ++k)
            mask |= 1u << (order[k] & 31);
    }
    m_randomMask = mask;
    return true;
}

int32_t* SMapSet::GetRandPSeed()
{
    // The draws step a seed as signed 32 bits; the module keeps it unsigned. Both name the
    // same bits.
    return reinterpret_cast<int32_t*>(&m_randSeed);
}
