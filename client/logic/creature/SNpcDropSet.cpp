/*
 * Declares the columns of the drop file and creates tables over them; reading is left entirely to
 * the base class. The single creator builds the declaration once and shares it with each table it
 * makes.
 */
#include "client/logic/creature/SNpcDropSet.h"

#include "client/logic/config/SCfgColName.h"

SNpcDropSet::SNpcDropSet(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SNpcDropSet::~SNpcDropSet() = default;

SNpcDropSetCreator::SNpcDropSetCreator() : STabConfigCreator("./settings/npc/npcdrop.txt")
{
    DecColInt("npc_drop_id");
    DecColStr("npc_drop_desc", 64);
    for (const char* name :
         {"npc_drop_methord", "npc_drop_exp", "npc_drop_creature_exp", "npc_drop_money"})
        DecColInt(name);
    // Each gift's three columns stand side by side, not grouped by kind: gift 2 has its id at 6 +
    // 3 * 2 = 12, its count at 13 and its rate at 14.
    for (int32_t gift = 0; gift < SNpcDropSet::GIFT_COUNT; ++gift)
    {
        for (const char* format :
             {"npc_drop_gift_id%d", "npc_drop_gift_count%d", "npc_drop_gift_rate%d"})
            DecColInt(SCfgColName(format, gift).c_str());
    }
}

ILogicCfg* SNpcDropSetCreator::Create()
{
    return new SNpcDropSet(m_path.c_str(), &m_dec);
}

SNpcDropSetCreator* SNpcDropSetCreator::GetInstance()
{
    static SNpcDropSetCreator creator;
    return &creator;
}
