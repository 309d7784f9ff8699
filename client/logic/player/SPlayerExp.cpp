/*
 * Answers whether the own player can level up by holding the stored experience against the level
 * table. Profession, series and level are asked of the player services at each question, through
 * the pool index that Attach binds, so a change of level shows in the next answer.
 */
#include "client/logic/player/SPlayerExp.h"

#include <algorithm>

#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/creature/SPlayerLvSet.h"
#include "client/logic/services/IPlayerServices.h"

void SPlayerExp::Attach(int32_t playerIndex)
{
    m_exp = 0;
    m_playerIndex = playerIndex;
}

int64_t SPlayerExp::GetLvMaxExp() const
{
    return GetSelLvMaxExp(SGetPlayerServices().GetLevel(m_playerIndex));
}

int64_t SPlayerExp::GetSelLvMaxExp(int32_t level) const
{
    IPlayerServices& players = SGetPlayerServices();
    return SPlayerLvCfg::GetLvExp(
        SGetPlayerLvRow(players.GetProf(m_playerIndex), players.GetSeries(m_playerIndex), level));
}

uint32_t SPlayerExp::IsLvAvailable() const
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t level = players.GetLevel(m_playerIndex);
    // A level at the top of the int range has no next level to look up.
    if (level == INT32_MAX)
        return 0;
    // Both tests must pass: at level 50 with 60 rows and a limit of 50, row 51 exists but 50 > 50
    // fails, giving 0.
    const STabConfigRow next = SGetPlayerLvRow(players.GetProf(m_playerIndex),
                                               players.GetSeries(m_playerIndex), level + 1);
    return next.IsValid() && GetMaxLv() > level ? 1 : 0;
}

int32_t SPlayerExp::GetMaxLv() const
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t rows =
        SGetPlayerMaxLv(players.GetProf(m_playerIndex), players.GetSeries(m_playerIndex));
    const SPlayerCfg* common = SPlayerComVar();
    const int32_t limit = common ? common->GetInt(0, player_max_lv) : -1;
    return std::min(rows, limit);
}

uint32_t SPlayerExp::CanLevelUp() const
{
    if (!IsLvAvailable())
        return 0;
    const int64_t need = GetLvMaxExp();
    // A missing level row gives a need of 0, which even zero experience would reach; need >= 1
    // rules that out.
    return need >= 1 && m_exp >= need ? 1 : 0;
}
