/*
 * Loads the level tables of the professions and joins two 32-bit columns into one 64-bit
 * experience value. RegisterAll gives each profession's shared creator its file and then registers
 * it; Create later hands that path and the column declaration to a new table. Load turns down
 * negative experience, so GetLvExp joins the parts without a sign check.
 */
#include "client/logic/creature/SPlayerLvCfg.h"

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/SCfgColName.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCoreValues.h"

SPlayerLvCfg::SPlayerLvCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SPlayerLvCfg::~SPlayerLvCfg() = default;

int32_t SPlayerLvCfg::Load(ILogicCfg* previous)
{
    if (!STabConfigHelper::Load(previous))
        return 0;
    // The experience must be a non-negative 64-bit value; with a high part of 0 the low part
    // must also read as a non-negative 32-bit number.
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        // Above a high part of 0 the low part may read as negative, because its top bit is then
        // just bit 31 of the total: high 1 and low -1 give 8589934591.
        const int32_t high = GetInt(row, COL_EXP_HIGH);
        if (high < 0 || (high == 0 && GetInt(row, COL_EXP_LOW) < 0))
            return 0; // the registry logs the table's failed load
    }
    return 1;
}

int64_t SPlayerLvCfg::GetLvExp(const STabConfigRow& row)
{
    if (!row.IsValid())
        return 0;
    // Going through uint32_t keeps a negative low part from sign-extending over the high half in
    // the OR below.
    const uint32_t low = static_cast<uint32_t>(row.GetInt(COL_EXP_LOW));
    const int64_t high = row.GetInt(COL_EXP_HIGH);
    return static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
}

int32_t SPlayerLvCfg::RegisterAll()
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry)
        return 0;
    for (int32_t prof = 0; prof < PROF_COUNT; ++prof)
    {
        SPlayerLvCfgCreator* creator = SPlayerLvCfgCreator::GetInstance(prof);
        // The path is set ahead of Register because Create uses whatever path the creator holds at
        // that moment.
        creator->SetFilePath(
            SCfgColName("./settings/player/playerlv/levelup_%d_%d.txt", prof, 0).c_str());
        if (!registry->Register(SCfgColName("PlayerLv%d%d", prof, 0).c_str(), creator, 1))
            return 0;
    }
    return 1;
}

SPlayerLvCfgCreator::SPlayerLvCfgCreator() : STabConfigCreator("")
{
    // The names follow the order of the COL_ constants, which address the columns by position.
    for (const char* name :
         {"lv_lv", "lv_exp_low", "lv_exp_high", "lv_lifeuplimit", "lv_exploderesist", "lv_explode",
          "lv_ministun", "lv_ministunresist", "lv_attack", "lv_defense", "lv_magattack",
          "lv_magdefense", "lv_break", "lv_break_rst"})
        DecColInt(name);
    DecColStr("lv_tip", 128);
    DecColInt("lv_status");
}

ILogicCfg* SPlayerLvCfgCreator::Create()
{
    return new SPlayerLvCfg(m_path.c_str(), &m_dec);
}

SPlayerLvCfgCreator* SPlayerLvCfgCreator::GetInstance(int32_t prof)
{
    static SPlayerLvCfgCreator creators[SPlayerLvCfg::PROF_COUNT];
    return prof >= 0 && prof < SPlayerLvCfg::PROF_COUNT ? &creators[prof] : nullptr;
}
