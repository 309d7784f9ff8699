#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"
#include "client/logic/config/STabConfigRow.h"

/// Positions of the NPC template columns. A numbered family is given by its
/// first column; its members follow in declaration order.
struct SNpcTemplateCol
{
    static constexpr int32_t NPCTA_ID = 0;
    static constexpr int32_t NPCTA_MAPID = 1;
    static constexpr int32_t NPCTA_NAME = 2;
    static constexpr int32_t NPCTA_TYPE = 3;
    static constexpr int32_t NPCTA_NPC_COMBATTYPE = 4;
    static constexpr int32_t NPCTA_NPC_COMBATACTVAL = 5;
    /// npcta_cate_0 .. 2.
    static constexpr int32_t NPCTA_CATE_0 = 6;
    static constexpr int32_t NPCTA_NPC_QUALITY = 9;
    static constexpr int32_t NPCTA_HEADIMAGE = 10;
    static constexpr int32_t NPCTA_RES = 11;
    static constexpr int32_t NPCTA_RADIUS = 12;
    static constexpr int32_t NPCTA_EXTEND_H = 13;
    static constexpr int32_t NPCTA_BUFFID_ONREVIVE = 14;
    static constexpr int32_t NPCTA_BUFFID_ONDEATH = 15;
    static constexpr int32_t NPCTA_DROP = 16;
    /// npcta_instance_drop_0 .. 2.
    static constexpr int32_t NPCTA_INSTANCE_DROP_0 = 17;
    static constexpr int32_t NPCTA_DLGTIME = 20;
    static constexpr int32_t NPCTA_DLGSTYLE = 21;
    static constexpr int32_t NPCTA_DLGID = 22;
    /// npcta_dlg_content0 .. 4.
    static constexpr int32_t NPCTA_DLG_CONTENT_0 = 23;
    /// npcta_dlg_sound0 .. 4.
    static constexpr int32_t NPCTA_DLG_SOUND_0 = 28;
    static constexpr int32_t NPCTA_FUNCTION = 33;
    static constexpr int32_t NPCTA_FUNCTION_PARAM = 34;
    static constexpr int32_t NPCTA_RUNSPEED = 35;
    static constexpr int32_t NPCTA_ATTACKSPEED = 36;
    static constexpr int32_t NPCTA_SPECIAL_FLAG = 37;
    static constexpr int32_t NPCTA_SUMMON_COUNT = 38;
    static constexpr int32_t NPCTA_REVIVEFRAME = 39;
    static constexpr int32_t NPCTA_DEATHLIEFRAME = 40;
    static constexpr int32_t NPCTA_DEATHMOVIEID = 41;
    static constexpr int32_t NPCTA_AITYPE = 42;
    static constexpr int32_t NPCTA_SERVER_AIFLAGS = 43;
    static constexpr int32_t NPCTA_AI_ATKATTR = 44;
    /// npcta_ai_param_0 .. 19.
    static constexpr int32_t NPCTA_AI_PARAM_0 = 45;
    /// The level attributes, twelve columns each: three groups of four (factor, square term,
    /// linear term, constant).
    static constexpr int32_t NPCTA_KILLEXP_0 = 65;
    static constexpr int32_t NPCTA_LIFE_0 = 77;
    static constexpr int32_t NPCTA_MINISTUN_0 = 89;
    static constexpr int32_t NPCTA_MINISTUNRESIST_0 = 101;
    static constexpr int32_t NPCTA_EXPLODE_0 = 113;
    static constexpr int32_t NPCTA_EXPLODERIST_0 = 125;
    static constexpr int32_t NPCTA_BREAK_0 = 137;
    static constexpr int32_t NPCTA_BREAKRIST_0 = 149;
    /// npcta_dot0_damage_low_0 .. 11, then the same of dot 1.
    static constexpr int32_t NPCTA_DOT0_DAMAGE_LOW_0 = 161;
    static constexpr int32_t NPCTA_DOT1_DAMAGE_LOW_0 = 173;
    /// npcta_dot0_defense_0 .. 11, then the same of dot 1.
    static constexpr int32_t NPCTA_DOT0_DEFENSE_0 = 185;
    static constexpr int32_t NPCTA_DOT1_DEFENSE_0 = 197;
    static constexpr int32_t NPCTA_SPEED_0 = 209;
    static constexpr int32_t NPCTA_SAVE_UUID = 221;
    static constexpr int32_t NPCTA_CANSAVE = 222;
    static constexpr int32_t NPCTA_NPC_AUTOPATH = 223;
    /// npcta_skill_0 .. 9.
    static constexpr int32_t NPCTA_SKILL_0 = 224;
    static constexpr int32_t NPCTA_SKILL_PASSIVE = 234;
    static constexpr int32_t NPCTA_BARRIER = 235;
    static constexpr int32_t NPCTA_BARRIER_AUTOFLAG = 236;
    /// npcta_ignore_resist_0 .. 11.
    static constexpr int32_t NPCTA_IGNORE_RESIST_0 = 237;
    /// npcta_dec_dmg_0 .. 11.
    static constexpr int32_t NPCTA_DEC_DMG_0 = 249;
    static constexpr int32_t NPCTA_FORCE_USE_FIGUREFLAG = 261;
    static constexpr int32_t NPCTA_FIGURE_FLAG = 262;
    static constexpr int32_t NPCTA_DEFENCE_FLAG = 263;
    static constexpr int32_t NPCTA_TASKSTEP_EF = 264;
    static constexpr int32_t NPCTA_DELTA_HEATED_PAUSE = 265;
    static constexpr int32_t NPCTA_FORCE_MINISTUN_TYPE = 266;
    static constexpr int32_t NPCTA_FORCE_MINISTUN_PARAM = 267;
    /// npcta_healthbar_size_0 .. 2.
    static constexpr int32_t NPCTA_HEALTHBAR_SIZE_0 = 268;
    static constexpr int32_t NPCTA_HURTSTATE_BLOODPERC = 271;
    static constexpr int32_t NPCTA_INTRODUCE = 272;
    static constexpr int32_t NPCTA_SPAWN_FLAG = 273;
    static constexpr int32_t NPCTA_NPC_AUTOPATH_FIX = 274;
    static constexpr int32_t NPCTA_RPSCALE = 275;
    /// npcta_drop_<group><slot>: group 0 .. 2, slot 0 .. 3, column 276 + 4 * group + slot.
    static constexpr int32_t NPCTA_DROP_00 = 276;
    static constexpr int32_t NPCTA_MONEYDROP_WEIGHT = 288;
    /// The number of columns.
    static constexpr int32_t COUNT = 289;
};

/// The NPC template table ("NpcTemplate"): one row per kind of NPC, template
/// id t in row t - 1 (the `npcta_id` column is not consulted). After the load
/// a positive `npcta_reviveframe` holds frames of 50 ms instead of
/// milliseconds. Read without locks once loaded.
class SNpcTemplateSet : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SNpcTemplateSet(const char* path, const STabConfigDec* dec);

    /// The table's load, then every positive `npcta_reviveframe` divided by 50 (truncated); 0,
    /// converting nothing, when the load fails.
    int32_t Load(ILogicCfg* previous) override;

protected:
    ~SNpcTemplateSet() override;
};

/// The creator of "NpcTemplate": "./settings/npc/npctemplate.txt" with its 289 columns.
class SNpcTemplateSetCreator : public STabConfigCreator
{
public:
    SNpcTemplateSetCreator();
    /// A new, empty SNpcTemplateSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcTemplate".
    static SNpcTemplateSetCreator* GetInstance();
};

/// A row of the NPC template table bound by template id, with the id it was
/// fetched for. Cells read through the row handle: -1 or "" while invalid.
/// Valid while the table it was fetched from lives.
class SNpcTemplateRow : public STabConfigRow
{
public:
    /// Remembers the id and binds row templateId - 1 of the loaded table (SGetNpcTemplateSet);
    /// the row stays invalid for an id outside the rows or without a table.
    SNpcTemplateRow& Fetch(int32_t templateId);
    /// The id of the last Fetch, 0 before.
    int32_t GetTemplateId() const { return m_templateId; }
    /// The integer in `column` of the row of templateId, 0 for an id without a row.
    static int32_t ReadInt(int32_t templateId, int32_t column);

private:
    int32_t m_templateId = 0;
};

/// The NPC template table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SNpcTemplateSet* SGetNpcTemplateSet();
