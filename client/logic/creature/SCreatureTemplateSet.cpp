/*
 * Describes a tab file with one row per creature and maps creature ids, which start at 1, to row
 * numbers, which start at 0. The creator declares the columns once, and each table it creates is
 * given that same declaration. Readers address cells by the COL_ constants, so the declaration
 * order here and those positions must change together.
 */
#include "client/logic/creature/SCreatureTemplateSet.h"

#include "client/logic/config/SCfgColName.h"
#include "client/logic/config/STabConfigRow.h"

namespace
{
constexpr int32_t TEXT_WIDTH = 64;

void Numbered(STabConfigCreator& creator, const char* format, int32_t count)
{
    // The name object is a temporary that lives until the end of the statement, so its c_str() is
    // valid only during the call.
    for (int32_t n = 0; n < count; ++n)
        creator.DecColInt(SCfgColName(format, n).c_str());
}
} // namespace

SCreatureTemplateSet::SCreatureTemplateSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SCreatureTemplateSet::~SCreatureTemplateSet() = default;

int32_t SCreatureTemplateSet::GetRow(STabConfigRow* handle, int32_t creatureId) const
{
    if (!handle)
        return 0;
    // Creature 0 would be row -1: no creature.
    if (creatureId < 1)
    {
        // Clearing keeps a reused handle from still showing the creature it was bound to before.
        handle->Clear();
        return 0;
    }
    // Id 1 binds row 0; ids past the last row are left to the base lookup to refuse.
    return STabConfigHelper::GetRow(handle, creatureId - 1);
}

SCreatureTemplateSetCreator::SCreatureTemplateSetCreator()
    : STabConfigCreator("./settings/npc/creature.txt")
{
    DecColInt("creature_attr_id");
    for (const char* name : {"creature_attr_name", "creature_attr_desc", "creature_attr_intro",
                             "creature_attr_square_icon"})
        DecColStr(name, TEXT_WIDTH);
    for (const char* name : {"creature_attr_npc_tmp_id", "creature_attr_type",
                             "creature_attr_color", "creature_attr_level"})
        DecColInt(name);
    Numbered(*this, "creature_attr_skillid_%d", 5);
    Numbered(*this, "creature_attr_attr_base%d", 10);
    Numbered(*this, "creature_attr_attr_append%d", 10);
    for (const char* name :
         {"creature_attr_gain_type", "creature_attr_sell_price", "creature_attr_illustrate_bshow",
          "creature_attr_log_event", "creature_attr_log_event_param", "creature_attr_use_type"})
        DecColInt(name);
    // Eleven columns from position 40 to 50, which completes the 51 of COL_COUNT.
    Numbered(*this, "creature_attr_quality%d_attrid", 11);
}

ILogicCfg* SCreatureTemplateSetCreator::Create()
{
    return new SCreatureTemplateSet(m_path.c_str(), &m_dec);
}

SCreatureTemplateSetCreator* SCreatureTemplateSetCreator::GetInstance()
{
    static SCreatureTemplateSetCreator creator;
    return &creator;
}
