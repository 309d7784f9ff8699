/*
 * Declares the columns of the NPC template table, loads it and gives access to its rows by
 * template id. The creator builds the declaration once, in its constructor, and passes its address
 * to each table it makes. Cells are later read by position, so the order of the declarations must
 * agree with SNpcTemplateCol. Load adjusts one column after the base class has read the file, and
 * SNpcTemplateRow then binds single rows of the table that SGetNpcTemplateSet returns.
 */
#include "client/logic/creature/SNpcTemplateSet.h"

#include "client/logic/config/SCfgColName.h"

namespace
{
// Text widths, the terminator included.
constexpr int32_t NAME_WIDTH = 32;
constexpr int32_t SHORT_WIDTH = 64;
constexpr int32_t LONG_WIDTH = 128;
constexpr int32_t CONTENT_WIDTH = 256;
// Holds 32 characters and the terminator.
constexpr int32_t UUID_WIDTH = 33;
// Each level attribute: three groups of four columns.
constexpr int32_t LEVEL_COLS = 12;
// Milliseconds per action frame.
constexpr int32_t FRAME_MS = 50;

// Declares `count` integer columns by putting 0 to count - 1 into the format, so a family takes
// consecutive positions: "npcta_cate_%d" with 3 fills columns 6 to 8.
void Ints(STabConfigCreator& creator, const char* format, int32_t count)
{
    for (int32_t n = 0; n < count; ++n)
        creator.DecColInt(SCfgColName(format, n).c_str());
}

void Strs(STabConfigCreator& creator, const char* format, int32_t count, int32_t width)
{
    for (int32_t n = 0; n < count; ++n)
        creator.DecColStr(SCfgColName(format, n).c_str(), width);
}

// Declares the columns in file order; the positions are those of SNpcTemplateCol.
void Declare(STabConfigCreator& creator)
{
    creator.DecColInt("npcta_id");
    creator.DecColInt("npcta_mapid");
    creator.DecColStr("npcta_name", NAME_WIDTH);
    creator.DecColInt("npcta_type");
    creator.DecColInt("npcta_npc_combattype");
    creator.DecColInt("npcta_npc_combatactval");
    Ints(creator, "npcta_cate_%d", 3);
    creator.DecColInt("npcta_npc_quality");
    creator.DecColStr("npcta_headimage", SHORT_WIDTH);
    for (const char* name : {"npcta_res", "npcta_radius", "npcta_extend_h", "npcta_buffid_onrevive",
                             "npcta_buffid_ondeath", "npcta_drop"})
        creator.DecColInt(name);
    Ints(creator, "npcta_instance_drop_%d", 3);
    for (const char* name : {"npcta_dlgtime", "npcta_dlgstyle", "npcta_dlgid"})
        creator.DecColInt(name);
    Strs(creator, "npcta_dlg_content%d", 5, CONTENT_WIDTH);
    Strs(creator, "npcta_dlg_sound%d", 5, SHORT_WIDTH);
    for (const char* name :
         {"npcta_function", "npcta_function_param", "npcta_runspeed", "npcta_attackspeed",
          "npcta_special_flag", "npcta_summon_count", "npcta_reviveframe", "npcta_deathlieframe",
          "npcta_deathmovieid", "npcta_aitype", "npcta_server_aiflags", "npcta_ai_atkattr"})
        creator.DecColInt(name);
    Ints(creator, "npcta_ai_param_%d", 20);
    // Each format adds twelve columns before the next begins, so the families start at 65, 77, 89
    // and so on up to 149.
    for (const char* format :
         {"npcta_killexp_%d", "npcta_life_%d", "npcta_ministun_%d", "npcta_ministunresist_%d",
          "npcta_explode_%d", "npcta_exploderist_%d", "npcta_break_%d", "npcta_breakrist_%d"})
        Ints(creator, format, LEVEL_COLS);
    for (const char* format : {"npcta_dot%d_damage_low_%d", "npcta_dot%d_defense_%d"})
    {
        // The dot number varies inside the format, so both damage families come before both
        // defense families. For example, npcta_dot1_defense_3 lands at 185 + 12 + 3 = 200.
        for (int32_t dot = 0; dot < 2; ++dot)
        {
            for (int32_t n = 0; n < LEVEL_COLS; ++n)
                creator.DecColInt(SCfgColName(format, dot, n).c_str());
        }
    }
    Ints(creator, "npcta_speed_%d", LEVEL_COLS);
    creator.DecColStr("npcta_save_uuid", UUID_WIDTH);
    creator.DecColInt("npcta_cansave");
    creator.DecColStr("npcta_npc_autopath", SHORT_WIDTH);
    Ints(creator, "npcta_skill_%d", 10);
    for (const char* name : {"npcta_skill_passive", "npcta_barrier", "npcta_barrier_autoflag"})
        creator.DecColInt(name);
    Ints(creator, "npcta_ignore_resist_%d", LEVEL_COLS);
    Ints(creator, "npcta_dec_dmg_%d", LEVEL_COLS);
    for (const char* name : {"npcta_force_use_figureflag", "npcta_figure_flag",
                             "npcta_defence_flag", "npcta_taskstep_ef", "npcta_delta_heated_pause",
                             "npcta_force_ministun_type", "npcta_force_ministun_param"})
        creator.DecColInt(name);
    Ints(creator, "npcta_healthbar_size_%d", 3);
    creator.DecColInt("npcta_hurtstate_bloodperc");
    creator.DecColStr("npcta_introduce", LONG_WIDTH);
    creator.DecColInt("npcta_spawn_flag");
    creator.DecColStr("npcta_npc_autopath_fix", LONG_WIDTH);
    creator.DecColInt("npcta_rpscale");
    // The two digits are group and slot, with the slot running fastest: npcta_drop_12 is column
    // 276 + 4 * 1 + 2 = 282.
    for (int32_t group = 0; group < 3; ++group)
    {
        for (int32_t slot = 0; slot < 4; ++slot)
            creator.DecColInt(SCfgColName("npcta_drop_%d%d", group, slot).c_str());
    }
    creator.DecColInt("npcta_moneydrop_weight");
}
} // namespace

SNpcTemplateSet::SNpcTemplateSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SNpcTemplateSet::~SNpcTemplateSet() = default;

int32_t SNpcTemplateSet::Load(ILogicCfg* previous)
{
    // The conversion below needs the rows in place, so the base load comes first and its failure
    // ends the call.
    if (!STabConfigHelper::Load(previous))
        return 0;
    // The table gives milliseconds; the NPCs count action frames.
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        const int32_t ms = GetInt(row, SNpcTemplateCol::NPCTA_REVIVEFRAME);
        // Integer division drops the remainder: 1020 ms gives 20 frames, and 1 to 49 ms give 0.
        // Zero and negative cells stay as they were read.
        if (ms > 0)
            SetInt(row, SNpcTemplateCol::NPCTA_REVIVEFRAME, ms / FRAME_MS);
    }
    return 1;
}

SNpcTemplateSetCreator::SNpcTemplateSetCreator()
    : STabConfigCreator("./settings/npc/npctemplate.txt")
{
    Declare(*this);
}

ILogicCfg* SNpcTemplateSetCreator::Create()
{
    return new SNpcTemplateSet(m_path.c_str(), &m_dec);
}

SNpcTemplateSetCreator* SNpcTemplateSetCreator::GetInstance()
{
    static SNpcTemplateSetCreator creator;
    return &creator;
}

SNpcTemplateRow& SNpcTemplateRow::Fetch(int32_t templateId)
{
    // Drops the earlier binding first, so a reused row whose new id has no table or row does not
    // keep showing the previous template.
    Clear();
    m_templateId = templateId;
    const SNpcTemplateSet* table = SGetNpcTemplateSet();
    // Template 0 would be row -1, which no table has.
    if (table && templateId >= 1)
        table->GetRow(this, templateId - 1);
    return *this;
}

int32_t SNpcTemplateRow::ReadInt(int32_t templateId, int32_t column)
{
    SNpcTemplateRow row;
    row.Fetch(templateId);
    // Tests the row because an invalid one would read -1, while callers of this shortcut get 0 for
    // a missing template. A cell that itself holds -1 is still returned as -1.
    return row.IsValid() ? row.GetInt(column) : 0;
}
