#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/services/INpcSkillListServices.h"

class SNpcSkillList;

/// The skill module: the handlers of the server messages 74 to 84 (the own
/// player's skill list, cast results, skill attribute values; the missile
/// messages 77 to 82 go on to the missile set), 32 description skills handed out
/// round-robin to the UI, the damage-key iteration state, the tip text
/// buffer, the attribute-change guard, and the script helpers over the skill
/// template table. It is the Lua global `G_SkillMgr`, and while initialised
/// it answers the NPC records' skill-list services. Main thread only.
class SSkillMgr : public IClientLogicModule, public INpcSkillListServices
{
public:
    static constexpr int32_t MSG_FIRST = 74;
    static constexpr int32_t MSG_LAST = 84;
    static constexpr int32_t DESC_SKILL_COUNT = 32;
    /// Cast-result codes with a text: 0 .. MAX_ERROR_CODE.
    static constexpr int32_t MAX_ERROR_CODE = 14;

    SSkillMgr();
    ~SSkillMgr() override;
    SSkillMgr(const SSkillMgr&) = delete;
    SSkillMgr& operator=(const SSkillMgr&) = delete;

    /// Creates the skill pool (the core's start-up, before the modules); 1, or 0 when it exists
    /// already or cannot be made.
    static int32_t InitPool();
    /// Releases the skill pool and the attribute pool (after the modules are gone).
    static void UnInitPool();

    // IClientLogicModule.
    /// Zeroes the description cursor, the damage-key iteration and the guard, publishes
    /// G_SkillMgr and starts answering the skill-list services; 0 without a script environment
    /// or when the global cannot be set.
    int32_t Init() override;
    void UnInit() override;
    /// "SSkillMgr:" and the bytes of the skill pool plus the module's own.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Messages 74 to 84 by id.
    void OnMsg(const uint8_t* message, uint32_t length) override;

    // INpcSkillListServices.
    /// Adds the skill at `level` to the skill list of the NPC of `npcIndex`
    /// (SNpcSkillList::AddSkill).
    void AddSkill(int32_t npcIndex, int32_t skillId, int32_t level) override;
    int32_t GetAttrChangeGuard() const override { return m_attrGuard; }
    /// The skill list of the NPC of `npcIndex` becomes a copy of that of the NPC of
    /// `sourceIndex` (SNpcSkillList::CopySkillsOf); nothing unless both are there.
    void CopyFrom(int32_t npcIndex, int32_t sourceIndex) override;

    // Script methods.
    /// The next description skill initialised as `skillId` at its template level; null (cursor
    /// kept) for an id without a template row, or when no attribute block is available. Valid
    /// until 32 further calls.
    SSkill* GetDescSkill(int32_t skillId);
    /// An editor tool: in an editor build (TOLVEK_EDITOR) changes skill-damage key frame `index`
    /// of animation `animation` of figure `figure` (start frame from `b`, end frame from `a`,
    /// parameter `value`) and repeats the command to the chat room; nothing for an unknown
    /// animation or index. In every other build it does nothing.
    void ModifySkillDmgParam(const char* figure, const char* animation, int32_t index,
                             int32_t value, float a, float b);
    /// The command text ModifySkillDmgParam repeats, cut to fit `size` bytes (with its zero
    /// byte); `'` and `\` in the names are escaped with `\`, and a null name reads as "".
    static void FormatDmgParamCommand(char* out, size_t size, const char* figure,
                                      const char* animation, int32_t index, int32_t value, float a,
                                      float b);
    /// A skill from the skill pool initialised as `skillId`, null when that fails. The caller
    /// gives it back with DestorySkill.
    SSkill* CreateSkill(int32_t skillId);
    /// Gives back a skill of CreateSkill not given back yet; any other skill (one a skill list
    /// owns, a description skill, one given back already) and null are refused and nothing is
    /// freed.
    void DestorySkill(SSkill* skill);
    /// Fixes the attribute count once (at least 3); 1, or 0 with nothing changed.
    int32_t AllocateAttr(int32_t count);
    /// Integer cell of the skill's template row: 0 without the row, -1 for a column that is
    /// not an integer.
    int32_t GetTemplateInt(int32_t skillId, int32_t column) const;
    /// Text cell of the skill's template row; "" without the row or column.
    const char* GetTemplateStr(int32_t skillId, int32_t column) const;
    int32_t GetCtrlDmgP(int32_t, int32_t) const { return 0; }
    const char* GetCtrlAtkEf(int32_t skillId, int32_t index) const;
    const char* GetCtrlDefEf(int32_t skillId, int32_t index) const;
    const char* GetCtrlCallbackEf(int32_t skillId, int32_t index) const;
    /// 1 when one of the skill's three categories is `category`.
    int32_t IsCate(int32_t skillId, int32_t category) const;
    /// The level of the skill in the own player's list; 1 when the player has no NPC or no
    /// such skill.
    int32_t GetClientDsplySkillLv(int32_t skillId) const;
    /// A description skill of the id with the own player's attribute values and level when
    /// the player owns it, then at `level`.
    SSkill* GetClientDsplySkill(int32_t skillId, int32_t level);
    SSkill* GetClientDsplyOrgLvSkill(int32_t skillId, int32_t level)
    {
        return GetClientDsplySkill(skillId, level);
    }

    // Engine side.
    /// Shows the text of a cast-result code as a system message (code, 6, 0).
    void ShowCastError(int32_t code);
    /// The string-table id of a cast-result code; 0 for a code without a text.
    static int32_t CastErrorTextId(int32_t code);
    /// The damage-key iteration state of the skill control data.
    SSkillDmgKeyIter& GetDmgKeyIter() { return m_dmgKeyIter; }
    /// The text buffer of the last tip a script produced.
    std::string& GetTipBuffer() { return m_tipBuffer; }
    int32_t GetDescCursor() const { return m_descCursor; }

private:
    void OnSkillList(const uint8_t* message, uint32_t length);
    void OnCastResult(const uint8_t* message, uint32_t length);
    void OnSkillAttrs(const uint8_t* message, uint32_t length);
    /// The skill list of the own player's NPC, null without the player or its NPC.
    static SNpcSkillList* ClientSkillList();
    /// Gives the description skills' attribute blocks back to the pool.
    void ReleaseDescSkills();

    SSkill m_descSkills[DESC_SKILL_COUNT];
    int32_t m_descCursor = 0;
    SSkillDmgKeyIter m_dmgKeyIter;
    // The skills CreateSkill handed out and DestorySkill has not taken back (borrowed from the
    // skill pool).
    std::set<SSkill*> m_freeSkills;
    std::string m_tipBuffer;
    int32_t m_attrGuard = 0;
};

/// The skill module of the core's container, or null while no container is set.
SSkillMgr* SGetSkillMgr();
