#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/core/SLogicVector.h"
#include "client/logic/npc/INpcAI.h"
#include "client/logic/npc/INpcAction.h"
#include "client/logic/npc/INpcSkillList.h"
#include "client/logic/npc/INpcStatusList.h"
#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SNpcAttrs.h"
#include "client/logic/npc/SNpcFollowers.h"
#include "client/logic/npc/SNpcHeadInfo.h"
#include "client/logic/npc/SNpcMapBody.h"
#include "client/logic/npc/SNpcNumeric.h"
#include "client/logic/npc/SNpcPendingDrops.h"
#include "client/logic/npc/SNpcPosMarker.h"
#include "client/logic/npc/SNpcRef.h"
#include "client/logic/npc/SNpcScriptMarks.h"
#include "client/logic/npc/SNpcTexts.h"
#include "client/logic/npc/SNpcType.h"
#include "client/logic/npc/SNpcVitals.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "engine/base/math/SLogicVectorBase.h"

class SCombatUnit;
class SDamageHelper;
class SDmgPreData;
struct SMotionRecord;
class SNpcAI;
class SNpcAction;
class INpcCombatEF;
class SNpcCombatEFHelper;
class SNpcSkillList;
class SNpcStatusList;
class SSkill;
class SPlayer;
struct SNpcAttrParam;
class SNpcTemplateRow;
class SLMap;
class SLMapCell;

/// The logic object of every actor the client shows: monsters, dialog NPCs,
/// creatures, scene objects, other players and the own player's body. Records
/// live in the fixed NPC pool (SNpcPool) and never move; the pool constructs
/// one in place when it hands out a slot, the NPC set fills it (Init or
/// InitWithParams), releases it and destroys it when it frees the slot. Other
/// NPCs are reached by pool index and serial id (SNpcRef), never by a bare
/// pointer. The AI, the skill and status lists, the representation and the
/// combat-effect part are reached through their modules' services by the
/// record's pool index. Main thread only.
class SNpc
{
public:
    static constexpr int32_t NAME_SIZE = SNpcTexts::NAME_SIZE;
    static constexpr int32_t DESCRIBE_SIZE = SNpcTexts::DESCRIBE_SIZE;
    static constexpr uint32_t MIN_LEVEL = 1;
    static constexpr uint32_t MAX_LEVEL = 255;
    static constexpr int32_t BUFF_COUNT = SNpcAttrs::BUFF_COUNT;
    static constexpr int32_t SYNC_STATE_COUNT = 8;
    static constexpr int32_t COMPOUND_COUNT = SNpcAttrs::COMPOUND_COUNT;
    static constexpr int32_t RANGE_COUNT = SNpcAttrs::RANGE_COUNT;
    static constexpr int32_t FIGURE_COUNT = 6;
    static constexpr int32_t FIGURE_COMMON_COUNT = 4;
    static constexpr int32_t TITLE_COUNT = SNpcTexts::TITLE_COUNT;
    /// Compound attribute indexes set at Init.
    static constexpr int32_t CA_LIFEUPLIMIT = 0;
    static constexpr int32_t CA_RUNSPEED = 13;
    static constexpr int32_t CA_WALKSPEED = 14;
    static constexpr int32_t CA_ATTACKSPEED = 15;
    /// Synchronised state 1 bits set from the template.
    static constexpr uint32_t STATE1_BLOCKING = 0x8;
    static constexpr uint32_t STATE1_UNATTACKABLE = 0x2000;
    /// The template's special flag bit that makes the NPC unattackable.
    static constexpr int32_t SPECIAL_UNATTACKABLE = 0x200000;

    /// Serial id 0 (not in use), every part built (those of the higher layers by the installed
    /// INpcPartFactory, which the NPC pool requires), the references empty.
    SNpc();
    ~SNpc();
    SNpc(const SNpc&) = delete;
    SNpc& operator=(const SNpc&) = delete;

    /// Resets the record for a new use in pool slot `poolIndex` with serial id `serial`; 1.
    int32_t Init(int32_t poolIndex, uint32_t serial);
    /// Init, then fills the record from template row `templateId` at `level` (0: no level
    /// attributes and no template skills) of level group `levelGroup`; with `withRP` the
    /// representation is made. 0 for a level above 255 or a template without a row (the record
    /// is then initialised but not filled).
    int32_t InitWithParams(int32_t poolIndex, uint32_t serial, int32_t templateId, uint32_t level,
                           int32_t levelGroup, int32_t resFlag, int32_t withRP);
    /// The template step of InitWithParams alone (without Init); 0 as InitWithParams.
    int32_t ApplyTemplate(int32_t templateId, uint32_t level, int32_t levelGroup, int32_t resFlag,
                          int32_t withRP);
    /// Gives back everything the NPC holds and raises its removal events; the record is then
    /// not valid (serial 0, pool, player and map indexes -1).
    void Release();
    /// Release of a record that never entered the world (a failed initialisation): its parts
    /// and attribute block go back without the removal events.
    void ReleaseUnshown();
    /// 1 while the serial id is non-zero.
    int32_t IsValid() const { return m_serial != 0 ? 1 : 0; }
    /// The NPC's step, 20 a second (half of the NPCs on each call of the set's 40-a-second tick).
    void TimeTrigger20FPS();
    /// The 5-a-second hook: does nothing.
    void TimeTrigger5FPS() {}

    // Identity.
    int32_t GetPoolIndex() const { return m_poolIndex; }
    uint32_t GetSerial() const { return m_serial; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetTemplateId() const { return m_templateId; }
    const char* GetName() const { return m_texts.GetName(); }
    uint32_t GetLevel() const { return m_level; }
    int32_t GetPlayerIndex() const { return m_playerIndex; }
    void SetPlayerIndex(int32_t playerIndex) { m_playerIndex = playerIndex; }
    /// 1 when the NPC embodies the own player (player index 0).
    int32_t IsClientPlayer() const { return m_playerIndex == 0 ? 1 : 0; }
    /// The player name: the empty text for every NPC.
    const char* GetPlayerName() const { return ""; }
    int32_t GetProfession() const { return m_profession; }
    uint32_t GetPlayerSex() const { return m_playerSex; }
    uint32_t GetTickCount() const { return m_tickCount; }
    /// The role id of a player NPC: the key of the NPC set's player map and of the team's
    /// member list; 0 none.
    uint32_t GetPlayerRoleId() const { return m_playerRoleId; }
    void SetPlayerRoleId(uint32_t id) { m_playerRoleId = id; }

    // Flags of the NPC set.
    uint32_t IsPendingDestroy() const { return m_pendingDestroy; }
    void SetPendingDestroy(uint32_t on) { m_pendingDestroy = on; }
    int32_t GetCamp() const { return m_camp; }
    void SetCamp(int32_t camp) { m_camp = camp; }
    uint32_t IsHideAction() const { return m_hideAction; }
    SCombatUnit* GetCombatUnit() const { return m_combatUnit; }
    /// Binds the NPC to its combat unit (borrowed): the fight state bit of state 1 is set with
    /// its change reaction and the model stops fading.
    void SetCombatUnit(SCombatUnit* unit);
    /// Unbinds the combat unit; nothing else changes.
    void ClearCombatUnit() { m_combatUnit = nullptr; }
    /// The combat dead flag.
    uint32_t IsDead() const { return m_combatDead; }
    /// Sets the combat dead flag and death type; clearing the flag clears the represented-dead
    /// mark too.
    void SetCombatUnitDead(uint32_t dead, int32_t type)
    {
        m_combatDead = dead;
        m_combatDeadType = type;
        if (dead == 0)
            m_combatRpDead = 0;
    }
    /// The mark that the combat display has shown the NPC's death.
    uint32_t IsCombatUnitRpDead() const { return m_combatRpDead; }
    void SetCombatUnitRpDead(uint32_t dead) { m_combatRpDead = dead; }

    // Place.
    int32_t GetMapIndex() const { return m_mapIndex; }
    void SetMapIndex(int32_t mapIndex) { m_mapIndex = mapIndex; }
    int32_t GetCellIndex() const { return m_cellIndex; }
    void SetCellIndex(int32_t cellIndex) { m_cellIndex = cellIndex; }
    /// The live map of the map index, null when none.
    SLMap* GetMap() const;
    const SLogicVectorBase& GetPosition() const { return m_pos; }
    /// Stores the logic position as it is, without the placement's hooks.
    void StorePosition(const SLogicVectorBase& pos) { m_pos = pos; }
    const SLogicVectorBase& GetSpawnPos() const { return m_spawnPos; }
    void SetSpawnPos(const SLogicVectorBase& pos) { m_spawnPos = pos; }
    const std::string& GetSpawnGroupName() const { return m_spawnGroupName; }
    void SetSpawnGroupName(const char* name) { m_spawnGroupName = name ? name : ""; }
    SNpcMapBody& GetMapBody() { return m_mapBody; }

    // State and relations.
    /// Synchronised state word `index` (0 to 7); 0 for another index.
    uint32_t GetSyncState(int32_t index) const;
    /// The template's `npcta_function`, 0 without a row.
    int32_t GetFunctionType() const;
    /// 1 when `mask` and the function type share a bit.
    int32_t ChkFunctionType(int32_t mask) const;
    /// The template's `npcta_special_flag`, 0 without a row.
    int32_t GetTemplateFlags() const;
    /// The squared plane distance to the NPC of pool slot `npcIndex`: 0 when that slot is not
    /// valid; INT64_MAX when the two stand in different maps (or one in none).
    int64_t GetDistSqToNpc(int32_t npcIndex) const;
    /// 1 in no map or a map of type 0, 1, 4 or 5 (no fights between players), else 0.
    int32_t IsRelationFreeMap() const;
    /// 1 in a map of type 2.
    int32_t IsInMapType2() const;
    /// The owner while the owner reference resolves in this NPC's map, else null.
    SNpc* GetOwner() const;

    // Attributes and parts.
    /// Display dirty flag bits.
    static constexpr uint32_t DIRTY_ATTRS = 0x1;
    static constexpr uint32_t DIRTY_LIFE = 0x4;
    static constexpr uint32_t DIRTY_MANA = 0x8;
    uint32_t GetDirtyFlags() const { return m_dirtyFlags; }

    // The attribute values (SNpcAttrs); a change of a current value the own player's display
    // shows marks it.
    uint32_t GetClampNegative() const { return m_attrs.GetClampNegative(); }
    void SetClampNegative(uint32_t on) { m_attrs.SetClampNegative(on); }
    int32_t GetCompoundAttr(int32_t attr, int32_t member = SCompoundVar::compound_current_idx) const
    {
        return m_attrs.GetCompoundAttr(attr, member);
    }
    /// For the own player's NPC a changed current value sets the attributes dirty bit and, for
    /// the life maximum, raises OnPlayerEvent.LifeChged.
    void SetCompoundAttr(int32_t attr, int32_t member, int32_t value);
    void ModCompoundAttr(int32_t attr, int32_t member, int32_t delta);
    /// The current value of attribute n / 2; 0 when n is negative or n / 2 is above 15.
    int32_t GetUICompoundAttr(int32_t n) const;
    int32_t GetRunSpeed(int32_t member = 3) const { return GetCompoundAttr(13, member); }
    int32_t GetAttackSpeed(int32_t member = 3) const { return GetCompoundAttr(15, member); }
    int32_t GetMiniStun(int32_t member = 3) const { return GetCompoundAttr(11, member); }
    int32_t GetMiniStunRist(int32_t member = 3) const { return GetCompoundAttr(12, member); }
    int32_t GetBreak(int32_t member = 3) const { return GetCompoundAttr(9, member); }
    int32_t GetBreakResist(int32_t member = 3) const { return GetCompoundAttr(10, member); }
    int32_t GetExplode(int32_t member = 3) const { return GetCompoundAttr(5, member); }
    int32_t GetExplodeRist(int32_t member = 3) const { return GetCompoundAttr(6, member); }
    int32_t GetIgnoreRst() const { return GetCompoundAttr(7); }
    int32_t GetDecreaseDmg() const { return GetCompoundAttr(8); }
    int32_t GetIgnoreDefDamage(int32_t member = 3) const { return GetCompoundAttr(7, member); }
    int32_t GetFinalDecDamage(int32_t member = 3) const { return GetCompoundAttr(8, member); }
    int32_t GetPhyDamage() const { return GetCompoundAttr(1); }
    int32_t GetMagDamage() const { return GetCompoundAttr(2); }
    int32_t GetPhyDefense() const { return GetCompoundAttr(3); }
    int32_t GetMagDefense() const { return GetCompoundAttr(4); }
    int32_t GetLifeUpLimit(int32_t member = 3) const { return GetCompoundAttr(0, member); }
    void ModRunSpeed(int32_t member, int32_t delta) { ModCompoundAttr(13, member, delta); }
    void ModAttackSpeed(int32_t member, int32_t delta) { ModCompoundAttr(15, member, delta); }
    void ModMiniStun(int32_t member, int32_t delta) { ModCompoundAttr(11, member, delta); }
    void ModMiniStunRist(int32_t member, int32_t delta) { ModCompoundAttr(12, member, delta); }
    void ModBreak(int32_t member, int32_t delta) { ModCompoundAttr(9, member, delta); }
    void ModBreakResist(int32_t member, int32_t delta) { ModCompoundAttr(10, member, delta); }
    void ModExplodeRist(int32_t member, int32_t delta) { ModCompoundAttr(6, member, delta); }
    void ModIgnoreRst(int32_t delta)
    {
        ModCompoundAttr(7, SCompoundVar::compound_append_idx, delta);
    }
    void ModDecreaseDmg(int32_t delta)
    {
        ModCompoundAttr(8, SCompoundVar::compound_append_idx, delta);
    }
    void SetLifeUpLimit(int32_t member, int32_t value) { SetCompoundAttr(0, member, value); }
    /// Member of damage attribute 1 + damage (damage 0, 1); 0 otherwise.
    int32_t GetDotDamage(int32_t damage, int32_t member = 3) const;
    /// Member of defence attribute 3 + defence (defence 0..12); 0 otherwise.
    int32_t GetDotDefense(int32_t defence, int32_t member = 3) const;
    /// Guarded modifiers: refused while the skill manager's attribute guard is above 0; kinds
    /// other than 0 and 1 change nothing.
    void ModDotDamage(int32_t damage, int32_t member, int32_t delta);
    void ModDotDefense(int32_t defence, int32_t member, int32_t delta);
    void ModExplode(int32_t member, int32_t delta);
    void ModLifeUpLimit(int32_t member, int32_t delta);
    /// Changes the life maximum; the life follows a growth and is cut by a fall.
    void CombatModLifeUpLimit(int32_t member, int32_t delta);

    int32_t GetExCompoundAttr(int32_t n, int32_t member = 3) const
    {
        return m_attrs.GetExCompoundAttr(n, member);
    }
    void SetExCompoundAttr(int32_t n, int32_t member, int32_t value)
    {
        m_attrs.SetExCompoundAttr(n, member, value);
    }
    void ModExCompoundAttr(int32_t n, int32_t member, int32_t delta)
    {
        m_attrs.ModExCompoundAttr(n, member, delta);
    }
    /// Range attribute 0 only; the own player's NPC marks its attributes dirty.
    void SetPairAttr(int32_t rangeAttr, int32_t group, int32_t member, int32_t value);
    const SCompoundVar* GetRangeAttr(int32_t group) const { return m_attrs.GetRangeAttr(group); }

    /// The smaller of life and the life maximum.
    int32_t GetLife() const { return m_vitals.GetLife(GetLifeUpLimit()); }
    /// The stored life, which may stand above the maximum.
    int32_t GetLifeValue() const { return m_vitals.GetLifeValue(); }
    void SetLife(int32_t value);
    void ModLife(int32_t delta);
    void ModLifeP(int32_t percent);
    int32_t GetLifePercent() const { return m_vitals.GetLifePercent(GetLifeUpLimit()); }
    void SetLifePercent(int32_t percent);
    /// Marks a life change for the display (and the own player's attribute event).
    void OnLifeChged();
    void ForceNoDmgDead(int32_t on) { m_vitals.ForceNoDmgDead(on); }
    /// The no-damage-death count: while it is not 0 the life does not fall to 0.
    int32_t GetNoDmgDeadCount() const { return m_vitals.GetNoDmgDeadCount(); }
    /// The smaller of mana and its maximum 0: a stored mana never shows.
    int32_t GetMana() const { return m_vitals.GetMana(); }
    /// The stored mana.
    int32_t GetManaValue() const { return m_vitals.GetManaValue(); }
    int32_t GetManaUpLimit() const { return 0; }
    int32_t GetManaPercent() const { return m_playerIndex == 0 ? 0 : 100; }
    void SetMana(int32_t value);
    /// Does nothing: mana is only ever set.
    void ModMana(int32_t) {}
    /// For the own player's NPC with the attributes dirty bit set: OnPlayerEvent.SelfAttrChged
    /// and the bit cleared.
    void NotifySelfAttrChged();

    void SetValueBuffVal(int32_t n, int32_t value) { m_attrs.SetValueBuffVal(n, value); }
    void SetUnValueBuffVal(int32_t n, int32_t value) { m_attrs.SetUnValueBuffVal(n, value); }
    int32_t GetValueBuffVal(int32_t n) const { return m_attrs.GetValueBuffVal(n); }
    int32_t GetUnValueBuffVal(int32_t n) const { return m_attrs.GetUnValueBuffVal(n); }
    void ModValueBuffVal(int32_t n, int32_t delta) { m_attrs.ModValueBuffVal(n, delta); }
    /// Value n of the attribute value block (0 <= n < the NPC set's attribute count).
    void SetAttrVal(int32_t n, int32_t value);
    int32_t GetAttrVal(int32_t n) const;
    void ModAttrVal(int32_t n, int32_t delta);
    /// Loads the level attributes of level group `levelGroup` from the template (or from
    /// G_NpcSet.LoadLevelAttrCircle when it answers handled), then G_NpcSet.LoadLevelAttr.
    void LoadLevelAttr(int32_t levelGroup);
    uint32_t GetKillExp() const { return m_killExp; }
    const SCompoundVar* GetCompound(int32_t index) const { return m_attrs.GetCompound(index); }
    const std::vector<SCompoundVar>& GetExCompounds() const { return m_attrs.GetExCompounds(); }
    /// Figure slot `index` (0 to 5), 0 for another index.
    uint32_t GetFigure(int32_t index) const;
    /// The attribute value block from the NPC set, null when none.
    int32_t* GetAttrValues() const { return m_attrValues; }
    /// The AI part as the record's AI services drive it.
    INpcAI& GetAIPart() { return *m_ai; }
    /// The AI, whole: its class is the AI module's (include its header to use it).
    SNpcAI& GetAICtrl() { return m_ai->Full(); }
    const SNpcAI& GetAICtrl() const { return m_ai->Full(); }
    /// The action part as the record and its layer drive it.
    INpcAction& GetActionPart() { return *m_action; }
    const INpcAction& GetActionPart() const { return *m_action; }
    /// The action, whole: its class is the action module's (include its header to use it).
    SNpcAction& GetAction() { return m_action->Full(); }
    const SNpcAction& GetAction() const { return m_action->Full(); }
    /// The action component's damage set (scripts read and clear it).
    SDamageHelper& GetDamageHelper() { return m_action->GetDamageHelper(); }
    SNpcNumeric& GetNumeric() { return m_numeric; }
    /// The skill list, whole: its class is the skill module's (include its header to use it).
    SNpcSkillList& GetSkillList() { return m_skillList->Full(); }
    const SNpcSkillList& GetSkillList() const { return m_skillList->Full(); }
    /// The status list, whole: its class is the status module's (include its header to use it).
    SNpcStatusList& GetStatusList() { return m_statusList->Full(); }
    uint32_t GetBloodShowTime() const { return m_head.GetBloodShowTime(); }

    // Combat copies and the return home (attributes).
    /// Makes this NPC a combat copy of `source` (G_NpcSet.CombatCpyFrom may take it over): its
    /// fighting attributes, skills, body effects and name; then it may attack and be attacked.
    void CombatCpyFrom(SNpc* source);
    /// For an NPC of a spawn point: out of the fight state, every addition of the attributes and
    /// range values dropped, the run speed addition of the template back.
    void ResetAppendAttrs();

    // Template readers (0 without a template row).
    static constexpr int32_t AI_PARAM_COUNT = 20;
    static constexpr int32_t TEMPLATE_SKILL_SLOTS = 10;
    static constexpr int32_t DROP_GROUP_COUNT = 3;
    static constexpr int32_t DROP_SLOT_COUNT = 4;
    /// The sex of the profession (player NPCs).
    int32_t GetSex() const;
    int32_t IsGamerType() const { return 0; }
    int32_t IsCombatPlayer() const { return 0; }
    int32_t CalcCombatVal() const { return 0; }
    int32_t GetCombatType() const;
    int32_t GetCombatDefType() const;
    int32_t GetQuality() const;
    int32_t GetDiaId() const;
    /// 1 when `cate` is one of the template's three categories.
    int32_t IsCate(int32_t cate) const;
    /// AI parameter i (0..19); 0 for another i.
    int32_t GetAIParam(int32_t i) const;
    /// Template skill column i (0..9); 0 for another i.
    int32_t GetTemplateSkillId(int32_t i) const;
    /// The drop of group 0..2, slot 0..3; 0 for other numbers.
    int32_t GetNpcDropId(int32_t group, int32_t slot) const;
    /// The model scale in thousandths: the override, else the template's scale row, else 1000.
    int32_t GetScaleP() const;
    /// The scale override in thousandths (0: the template's scale again); the model is not
    /// refreshed.
    void SetScaleP(int32_t scale) { m_scaleOverride = scale; }
    /// Radius and height of the figure of the resource id, scaled; 0 without a figure row.
    int32_t GetR() const;
    int32_t GetH() const;
    /// The backward move kind of the figure of GetResId.
    int32_t GetMoveBackType() const;
    /// The figure id the NPC shows: for a player NPC on a mount the mount's figure, else the
    /// resource id (state 3).
    int32_t GetResId() const;
    /// The action group of a player NPC's figure 2 (0 when none; 0 for other NPCs).
    int32_t GetFigureValue() const;
    /// 1 when the life percent is at or below the template's hurt-state percent (no maximum:
    /// 1; a negative percent: 0).
    int32_t GetHurtStateOk() const;
    int32_t GetTemplateRadius() const;
    int32_t GetDeathMovieId() const;
    int32_t GetDlgStyle() const;
    int32_t GetDeathLieFrame() const;
    int32_t GetBarrierAutoFlag() const;
    /// 0 without a row, 1 for a player NPC, else the template's barrier.
    int32_t GetBarrierKind() const;

    // Names and texts (SNpcTexts); a change shown again marks the head display.
    const char* GetAppendName() const { return m_texts.GetAppendName(); }
    const char* GetDescribe() const { return m_texts.GetDescribe(); }
    const char* GetMasterName() const { return m_texts.GetMasterName(); }
    /// Null or "" clears the name; a different name is stored (31 bytes) and shown.
    void SetName(const char* text) { MarkHeadIf(m_texts.SetName(text)); }
    /// As SetName; a player NPC's append name passes the text filter first.
    void SetAppendName(const char* text)
    {
        MarkHeadIf(m_texts.SetAppendName(text, m_kind == npc_type_player));
    }
    /// Stores up to 255 bytes; with `mark` a changed text is shown.
    void SetDescribe(const char* text, int32_t mark)
    {
        MarkHeadIf(m_texts.SetDescribe(text) && mark != 0);
    }
    /// Stores up to 31 bytes; null is ignored.
    void SetMasterName(const char* text) { m_texts.SetMasterName(text); }
    /// Title i (0..7); 0 for another i.
    int32_t GetTitle(int32_t i) const { return m_texts.GetTitle(i); }
    /// Stores title i (0..7) when it changes and shows it.
    void ChgTitle(int32_t id, int32_t i) { MarkHeadIf(m_texts.ChgTitle(id, i)); }
    uint32_t GetUserId() const { return m_userId; }
    void SetUserId(uint32_t id) { m_userId = id; }
    /// G_ChatMgr:ShowNpcMsg with the NPC and the text.
    void TalkAround(const char* text);
    /// G_ChatMgr:ShowNpcMsg with the NPC, the text of string id `textId` and `extra`.
    void TalkAroundID(int32_t textId, int32_t extra);

    // Level, kind and the synchronised state words.
    /// Stores `level` clamped to 1..255 when it differs and raises OnMapEvent.OnNpcLvUp.
    void SetLevel(uint32_t level);
    /// The NPC type becomes `kind`.
    void SetKind(int32_t kind) { m_kind = kind; }
    /// Stores state word `index` (0 to 7) when it changes and reacts to the change.
    void SetSyncState(int32_t index, uint32_t value);
    /// The reaction to a change of state word `index` from `oldValue`.
    void OnSyncStateChg(int32_t index, uint32_t oldValue);
    /// OnRepresentEvent.AngerStateChg with the NPC and the anger bit.
    void OnAngerStateChg();
    uint32_t GetColor() const { return m_syncStates[6]; }
    /// State 6 (no reaction); the head info is shown again.
    void SetColor(uint32_t colour);
    void SetCombatAction(uint32_t value) { SetSyncState(7, value); }
    uint32_t GetActAccPercent() const { return m_syncStates[2]; }
    void SetActAccPercent(uint32_t value) { SetSyncState(2, value); }
    /// State 2 changed by `delta` without the change reaction; the model's action rate follows.
    void ModActAccPercent(int32_t delta);
    /// State 2 clamped to 0..255: the pace of the action component.
    int32_t GetActSpeed() const;
    /// Sets or clears the fight state bit of state 1 with its change reaction.
    void SetFightState(uint32_t on, uint32_t ignored = 1);
    uint32_t IsFightState() const { return (m_syncStates[1] >> 2) & 1u; }
    /// Sets or clears `bits` of state 1 with its change reaction.
    void SetBroadcastFlag(uint32_t bits, uint32_t on);
    void SetVip(uint32_t level) { SetSyncState(5, level); }
    uint32_t GetVip() const { return m_syncStates[5]; }
    /// Sets or clears the blocking body bit of state 1 (nothing when it already has the value).
    void SetBarrier(uint32_t on);
    /// The NPC's collision class for its map's geometry: 0 none, 4 to 7.
    int32_t GetMarkState() const;
    /// The collision mask word while the NPC is in no map, 0 in a map.
    int32_t GetFuncMask() const;
    void SetFuncMask(int32_t mask) { m_collisionMask = mask; }
    /// Column 7 (the facing) of the NPC's spawn row in its map's spawn table; 0 without a map,
    /// a spawn table or a spawn point.
    int32_t GetSpawnRowValue7() const;

    // Relations.
    /// The target after CheckTarget, null when none.
    SNpc* GetTargetNpc();
    /// SetTargetIndex with the NPC's pool index (null: -1).
    void SetTargetNpc(SNpc* npc);
    SNpc* GetCurCombatTarget() const { return nullptr; }
    int32_t GetTargetIndex() const { return m_target.GetPoolIndex(); }
    uint32_t GetTargetSerial() const { return m_target.GetSerial(); }
    /// -1 clears; another index must name a valid NPC. A new target is stored and, for the own
    /// player's NPC, reported (OnTargetNpcEvent.TargetChged).
    void SetTargetIndex(int32_t index);
    /// Clears a target that no longer stands in this NPC's map.
    void CheckTarget();
    /// 1 when the owner is set: refused while the old owner lives in this NPC's map or when the
    /// new one stands in another map.
    int32_t SetOwner(SNpc* owner);
    int32_t SetOwnerIndex(int32_t index);
    /// The player this player NPC embodies, null for other NPCs.
    SPlayer* GetPlayer() const;
    /// A player NPC's player, else its owner's player.
    SPlayer* GetRltPlayer() const;
    /// Leaves the current leader and follows the NPC of `index` (-1: none) in the same map.
    void SetLeader(int32_t index);
    /// The leader's pool index while the reference resolves, else -1 (the reference reset).
    int32_t GetLeaderIndex();
    /// The leader reference as it is stored (GetLeaderIndex resolves it).
    const SNpcRef& GetLeaderRef() const { return m_leader; }
    const std::list<SNpcFollower>& GetFollowers() const { return m_followers.GetList(); }
    std::list<SNpcFollower>& GetFollowers() { return m_followers.GetList(); }
    /// 1 while the NPC's followers move or turn with it.
    uint32_t IsWalkingFollowers() const { return m_followers.IsWalking(); }
    /// The target of the last cast (reset, then set when `index` names a valid NPC).
    void SetCastTarget(int32_t index);
    const SNpcRef& GetCastTargetRef() const { return m_castTarget; }
    /// The squared plane distance to `npc`; INT64_MAX for null or another map.
    int64_t DistanceSquareTo(const SNpc* npc) const;
    /// 1 when `npc` stands closer than `r` on the plane; 0 for null or a released NPC.
    int32_t IsInRange(const SNpc* npc, int32_t r) const;
    /// 1 when the NPC stands `r` or farther from its spawn position on the plane.
    int32_t IsFarFromSpawn(int32_t r) const;
    /// 1 when the player's NPC stands within the template radius of this NPC.
    int32_t IsPlayerInRadius(int32_t playerIndex) const;
    /// 1 when this NPC may attack the NPC of `index` under the attack `flags`.
    int32_t ChkAttackable(int32_t index, int32_t flags) const;
    /// The nearest NPC of the map cells within `range` whose relation shares a bit of `mask`,
    /// filtered by owner (-1: any; 1 owned by this NPC; 0 not) and template (0: any); null when
    /// none.
    SNpc* SearchNearestNpc(int32_t mask, int32_t range, int32_t ownerFilter,
                           int32_t templateId) const;
    /// The AI of `npc`, when enabled, gets the interaction event of this NPC with the values.
    void SendInterActEvent(SNpc* npc, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

    // The own player's body.
    /// The greeting: special action GREET_SPECIAL with the animation of GREET_ACTION.
    static constexpr int32_t GREET_SPECIAL = 80;
    static constexpr int32_t GREET_ACTION = 140;
    /// Display dirty bits 0, 2 and 3, OnPlayerEvent.LifeChged(), OnPlayerEvent.ManaChged(), then
    /// NotifySelfAttrChged.
    void NotifyAllAttrChged();
    /// For a player NPC: GreetAndFace toward `other` (nothing for null).
    void FaceTarget(SNpc* other);
    /// By `other`'s dialogue style: `other` greets unless bit 8 is set; this NPC greets too when
    /// bit 2 is set, unless bit 4 is set both there and in its state 1; then this NPC turns
    /// toward `other`.
    void GreetAndFace(SNpc* other);
    /// 0 for non-player NPCs; for a player NPC bit 0 of its player's attribute 1, or 1 when the
    /// player is missing.
    int32_t ChkPlayerFlag0() const;

    // Casts, hurts, deaths and special actions started through the NPC.
    /// Killed by the NPC of pool slot `killerIndex`: unless already dying or being killed, a
    /// death starts and the life becomes 0.
    void Kill(int32_t killerIndex);
    /// A special action `actionId` (0..139) in `mode` (0..2) at speed 100 % without a chained
    /// action; an NPC alive and `standFirst` non-zero stands first. Ids and modes outside the
    /// ranges are ignored.
    void StartSpecial(int32_t actionId, int32_t mode, int32_t count, int32_t direction,
                      int32_t moveBreak, int32_t interruptValue, int32_t turnFlag,
                      int32_t firstPlay, int32_t standFirst);
    /// Ends a special action: an endless one at once, any other after one more play.
    void EndSpecial();
    /// SNpcAction::Hurt.
    int32_t Hurt(int32_t skillId, int32_t variant, int32_t attacker, int32_t turnMode)
    {
        return m_action->Hurt(skillId, variant, attacker, turnMode);
    }
    void SetCastMotion(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                       int32_t distance)
    {
        m_action->SetCastMotion(velocity, acceleration, distance);
    }

    // Placement, movement and turning.
    /// Turn modes (`rot_chg_normal`, `rot_chg_sync`, `rot_chg_null`).
    static constexpr int32_t ROT_CHG_NORMAL = 0;
    static constexpr int32_t ROT_CHG_SYNC = 1;
    static constexpr int32_t ROT_CHG_NULL = 2;
    /// Stores the position (and the body's copies) and hands it to the model by `moveFlag`;
    /// with `withHooks` a real move moves the followers, raises the own player's step events
    /// and runs the trap areas. A position with a negative coordinate is stored only.
    void PlaceAt(const SLogicVectorBase& pos, int32_t moveFlag, int32_t speedKind,
                 int32_t withHooks);
    /// PlaceAt (x, y, z) at once, with the hooks; also for an NPC in no cell.
    void SetPos(int32_t x, int32_t y, int32_t z);
    /// Moves the NPC within its map: nothing in no map or cell, or when the point has no cell;
    /// the NPC changes cell lists as it crosses, then PlaceAt (pos, a, b, with hooks).
    void MoveToPos(const SLogicVectorBase& pos, int32_t a = 1, int32_t b = 1);
    void MoveToPos(int32_t x, int32_t y, int32_t z, int32_t a = 1, int32_t b = 1);
    /// MoveToPos to revive point `reviveId` of the map; nothing without one.
    void MoveToRevivePos(int32_t reviveId, int32_t a = 1, int32_t b = 1);
    /// The teleport: the point must lie in the map and find its floor (unless the template keeps
    /// the height); the own player's NPC tells the player control and may play cut-scene
    /// `movieId`. 1 when moved, 0 when the map refuses the point.
    int32_t TransToPos(const SLogicVectorBase& pos, int32_t movieId, int32_t flag);
    /// TransToPos to revive point `reviveId` with flag 1; 0 without the point.
    int32_t TransToRevPos(int32_t reviveId, int32_t movieId);
    /// TurnTo revive point `reviveId` (mode `rot_chg_sync`); nothing without the point.
    void TurnToRevPos(int32_t reviveId);
    /// The revive point of the map nearest to the NPC; 0 without a map or a revive table.
    int32_t FindNearestPosId() const;
    /// 1 when the NPC stands in a map of template `mapId` within 3-D distance `r` of the point.
    int32_t ChkPos(int32_t mapId, int32_t x, int32_t y, int32_t z, int32_t r) const;
    /// The template id of the NPC's map, 0 without one.
    int32_t GetMapId() const;
    /// The environment push of motion slot `index`: the vertical offsets z1 and z2 tilted by
    /// `c` toward the directions dir1 and dir2 become its velocity and acceleration.
    void ChgEnvByDir(int32_t dir1, int32_t z1, int32_t dir2, int32_t z2, int32_t c, int32_t index);
    /// MoveToPos (mode 5) to the floor under the NPC.
    void DropToFloor();
    /// The height of the NPC above the floor found from its position raised by `raise`, the
    /// floor point into `out` (else the position); 0 without a map, on a body, without a floor
    /// or with the floor above the NPC.
    int32_t GetFallHeight(SLogicVectorBase* out, int32_t raise);
    /// The floor under the spawn position (the spawn position itself on a body) into `out`; 0
    /// without a map or a floor.
    int32_t GetSpawnFloorPos(SLogicVectorBase* out);
    /// The cached ground state (asked first when not yet known); 2 in no map.
    int32_t GetGroundState();
    /// Asks the map's geometry what the NPC stands on (0 air, 1 a body, 2 the floor) and caches
    /// it; 2 in no map.
    int32_t QueryGround();
    /// The map cells around the NPC within `range` into `out` (at most `count`); their number.
    int32_t ObjAround(SLMapCell** out, int32_t count, int32_t range) const;
    /// The trap-area test of a move: leaves the old area and enters the new one when they
    /// differ.
    void UpdateTrapArea(const SLogicVectorBase& from, const SLogicVectorBase& to,
                        int32_t speedKind);
    /// Builds the map body and registers it in the map's geometry when the NPC blocks (barrier
    /// kind and state-1 bit 3); nothing in no map or a map without bodies (flag 0x20).
    void RegisterBody();
    /// Takes a registered body out of the map's geometry.
    void UnregisterBody();
    /// A body shaped by the motion takes the height of the current act.
    void RefreshBodyMotion();
    uint32_t IsBodyRegistered() const { return m_bodyRegistered; }
    /// The NPC entered its map: the map's fight switch of a player NPC and the own player's
    /// notice.
    void OnEnterMap();
    /// The NPC leaves its map: its leader, its trap area and its held drops go.
    void LeaveMap();
    /// Holds world object `objectId` until the NPC dies or leaves its map.
    void AddPendingDrop(uint32_t objectId) { m_pendingDrops.Add(objectId); }
    /// Lets every held world object fly from the NPC to its landing point.
    void ReleasePendingDrops() { m_pendingDrops.Release(*this); }
    int32_t GetPendingDropCount() const { return m_pendingDrops.GetCount(); }
    int32_t GetDirection() const { return static_cast<int32_t>(m_direction); }
    int32_t GetWantedDirection() const { return static_cast<int32_t>(m_wantedDirection); }
    uint32_t CanTurnNow() const { return m_canTurn; }
    void SetCanTurn(uint32_t on) { m_canTurn = on; }
    uint32_t GetMapAreaId() const { return m_mapAreaId; }
    void SetMapAreaId(uint32_t id) { m_mapAreaId = id; }
    uint32_t IsModelUpdate() const { return m_modelUpdate; }
    /// Wraps the direction once into 0..65535 (from a negative one or one above); with `keep`
    /// it is the wanted direction; with `now` the NPC turns (a casting NPC through its cast);
    /// then a pending turn applies.
    void Turn(int32_t direction, int32_t mode = ROT_CHG_SYNC, int32_t now = 1, int32_t keep = 1,
              int32_t c = 0);
    /// Faces `direction` when the NPC may turn; a new direction turns the followers around the
    /// NPC and, for the own player's NPC, raises OnPlayerEvent.Turn.
    void SetDirection(int32_t direction, int32_t mode, int32_t c);
    /// A turn during a cast: the cast takes it, or the NPC turns itself.
    void TurnWhileCasting(int32_t direction, int32_t mode, int32_t c, int32_t d);
    /// The server's turn of a casting NPC.
    void SyncTurn(int32_t direction, int32_t mode, int32_t c);
    /// Turns to the wanted direction when it differs and the action component lets the NPC turn.
    void ApplyPendingTurn();
    /// Turns (now, not kept) toward the point unless it lies within 8 units on both axes.
    void TurnTo(const SLogicVectorBase& point, int32_t mode = ROT_CHG_SYNC, int32_t c = 0);
    void TurnToPos(int32_t x, int32_t y, int32_t z, int32_t mode = ROT_CHG_SYNC, int32_t c = 0);

    // Actions: the figure's motions, run distances and the action component's operations.
    /// The motion of animation `n` of the figure the NPC shows (GetResId); null when the figure
    /// has none.
    SMotionRecord* GetMotion(int32_t n) const;
    /// 1 when the figure has animation 11.
    int32_t HasMotion11() const { return GetMotion(11) ? 1 : 0; }
    /// Fills the skill motion index (entry i = 43 + i for i < 32, else 0); safe to repeat.
    static void InitAttrIndexTable();
    /// The motion number of a skill's motion column `i` (0..66); -1 for another i.
    static int32_t SkillMotionIndex(int32_t i);
    /// Units per frame of a run (forward or backward) at the run speed and scale; with `raw`
    /// a figure value above 1024 stays in 1/1024 units.
    int32_t RunDist(int32_t forward, int32_t raw) const;
    int32_t GetRunDist(int32_t forward, int32_t raw) const { return RunDist(forward, raw); }
    /// As RunDist with the walk columns and the walk speed.
    int32_t WalkDist(int32_t forward, int32_t raw) const;
    /// Mode 1: WalkDist(1, 0); else RunDist(1, 0).
    int32_t GetRunDistType(int32_t mode) const;
    /// The distance per frame of a move in `direction` (backward beyond 20480 off the facing).
    int32_t GetRunDistDir(int32_t direction, int32_t mode, int32_t raw) const;
    /// A move of the motion stopped; `landed` when it stopped a fall.
    void OnMoveResult(int32_t landed) { m_action->OnMoveResult(0, landed); }
    /// Stores the ground tilt and hands it to the action component (at once with `flag`).
    void SetGroundTilt(int32_t angle, int32_t flag);
    int32_t GetGroundTilt() const { return m_groundTilt; }
    /// The action component's current kind.
    int32_t GetDoing() const { return m_action->GetCurKind(); }
    int32_t IsCasting() const { return GetDoing() == INpcAction::KIND_SKILL ? 1 : 0; }
    int32_t IsActDead() const { return GetDoing() == INpcAction::KIND_DEATH ? 1 : 0; }
    int32_t IsRunning() const { return m_action->IsMoving(); }
    int32_t IsActionBusy() const { return m_action->IsInterruptible() ? 0 : 1; }
    int32_t IsDoSpecial(int32_t) const { return 1; }
    void ForceStand() { m_action->ForceStand(); }
    void PauseAction(int32_t frames) { m_action->PauseAction(frames); }
    void PosReact() { m_action->EndAction(); }
    /// Stands when running (`flag` is not read).
    void StopRun(int32_t flag);
    void RefreshStandAction(int32_t force) { m_action->PlayStandAni(0, -1, force); }
    /// Turns to `direction` at once, then dodges (`type` of distance) toward `side`.
    void ForceDodge(int32_t direction, int32_t side, int32_t type);
    /// A jump of `level` (0..2): turned to `turnDirection` when allowed, then in `direction` by
    /// the run distance when `directed`, else on the spot; `d` the vertical speed.
    void ForceJump(int32_t direction, int32_t turnDirection, int32_t directed, int32_t level,
                   int32_t d, int32_t e);
    int32_t CanBreakForMove() const { return m_action->CanBreakForMove(); }
    int32_t CanJump() const { return m_action->CanJump(); }
    int32_t CanPlay(int32_t n) const { return m_action->CanPlay(n); }
    int32_t GetMoveDir() const { return m_action->GetMoveDir(); }
    int32_t IsSettled() const { return m_action->IsSettled(); }
    int32_t IsAttached() const { return m_action->IsAttached(); }
    int32_t IsCastMovePermitted() const { return m_action->IsCastMovePermitted(); }
    int32_t PredictPos(int32_t frames, SLogicVectorBase* out)
    {
        return m_action->PredictPos(frames, out);
    }
    void Detach() { m_action->Detach(); }
    int32_t CanTurn(int32_t a) const { return m_action->CanTurn(a); }
    /// A wait of `frames` (above 0) at the NPC's position.
    void StartWait(int32_t frames);

    // The representation.
    static constexpr int32_t POS_MARKER_COUNT = 2;
    SNpcRepresent& GetRepresent() { return m_represent; }
    const SNpcRepresent& GetRepresent() const { return m_represent; }
    /// The represent id of the representation's main model; 0xFFFFFFFF without one.
    uint32_t GetRepresentID() const { return m_represent.GetMainUnitId(); }

    // The head display: what the scripts' OnRepresentEvent shows above the NPC.
    /// Representation flag word bits of the head display.
    static constexpr uint32_t RP_HEAD_INFO = 0x1;
    static constexpr uint32_t RP_NO_FADE_IN = 0x80;
    static constexpr uint32_t RP_NO_FADE_OUT = 0x100;
    static constexpr uint32_t DIRTY_HEAD = 0x2;
    /// The blood bar stays this long after the last life or mana change.
    static constexpr uint32_t BLOOD_SHOW_MS = SNpcHeadInfo::BLOOD_SHOW_MS;
    /// The head display decision: boss display, name and blood bar by what is wanted.
    void ShowHeadInfo();
    /// ShowHeadInfo while head display is enabled and the hide-action flag is clear, else
    /// HideHeadInfo.
    void RefreshHeadInfo();
    /// While the head is shown: the boss display cleared, OnRepresentEvent.HideHeadInfo.
    void HideHeadInfo();
    /// 0 while a combat unit holds the NPC; a dialog NPC only as the own player's last
    /// dialogue partner; else 1.
    int32_t IsNameWanted() const;
    /// The blood bar's wish: by combat unit and type, `flag` for the others.
    int32_t IsBloodWanted(int32_t flag) const;
    /// 1 for another player's or a creature NPC outside the own player's team and not owned by
    /// the own player's NPC.
    int32_t IsHideCandidate() const;
    void UpdateNameInfo();
    void HideNameInfo() { m_head.HideName(this); }
    void HeadUnSensitive() { m_head.HideBlood(this); }
    void ShowBloodInfo(int32_t value) { m_head.ShowBlood(this, value); }
    /// The NPC's class for the UI and the mini-map (15..19 by camp, 7 own, ...).
    int32_t GetUIShowType() const;
    /// Reports a changed UI show type to OnMapEvent.NpcInfoUpdate.
    void NpcInfoUpdate();
    /// NpcInfoUpdate, then OnRepresentEvent.NpcCommonUpdate.
    void OnNpcCommonUpdate();
    /// The task mark of the three task bits: its body effect and OnTaskEvent.UpdateNpcTaskState.
    void SetTaskState(uint32_t bits);
    uint32_t GetTaskState() const { return m_taskState; }
    void ClientCombatBlood(int32_t value);
    void RefreshAfterCombatInfo();
    int32_t IsUIStaticNpc() const;
    uint32_t CurNeedShowName() const { return m_head.IsHeadShown(); }
    int32_t NeedTabView() const;
    const char* GetIntro() const;
    const char* GetHeadImage() const;
    int32_t GetHealthBarSize() const;
    const char* GetDeathEF() const;
    int32_t IsHeadUIAf() const;
    const char* GetSaleStr() const;
    void EnableHeadInfo(int32_t on);
    void EnableChgResFaidin(int32_t on);
    void EnableChgResFaidout(int32_t on);
    uint32_t GetRPFlag() const { return m_rpFlag; }
    uint32_t IsHeadShown() const { return m_head.IsHeadShown(); }
    uint32_t IsRefreshRequested() const { return m_head.IsRefreshRequested(); }

    // Attribute pre-calculation and combat helpers.
    /// The pre-calculation NPC becomes this NPC's attributes under `param`.
    void PreModAttr(const SNpcAttrParam* param);
    SNpc* GetPreModResult() const;
    /// The pre-calculation NPC holds the differences of `other` against `param`.
    void PreCompAttr(const SNpcAttrParam* param, const SNpcAttrParam* other);
    SNpc* GetCompModResult() const { return GetPreModResult(); }
    /// Takes `other`'s synchronised states, compound and range attributes.
    void CopyPrecalcAttr(const SNpc* other);
    int32_t GetCombatForwardRunP() const;
    int32_t GetCombatBackwardRunP() const;
    /// This NPC's run speed made to cover `other`'s run distance.
    void EqualRunSpeed(const SNpc* other);
    void CombatModLifeV(int32_t value, const SNpc* source, int32_t b, int32_t c = 1, int32_t d = 0,
                        int32_t ignored = 2, int32_t e = 1, int32_t f = -2);
    /// CombatModLifeV by `percent` of the life maximum.
    void CombatModLifeP(int32_t percent, const SNpc* source, int32_t b, int32_t c = 1,
                        int32_t d = 0, int32_t ignored = 2, int32_t e = 1, int32_t f = -2);
    /// Mana has no maximum: these change nothing.
    void CombatModManaV(int32_t, const SNpc*, int32_t) {}
    void CombatModManaP(int32_t, const SNpc*, int32_t) {}
    void ComModLife(int32_t kind, int32_t value, const SNpc* source, int32_t c, int32_t d = 1);
    /// For the own player's NPC: the fight switch request; 1 when sent.
    int32_t ReqSwFight() const;
    /// A player NPC greets and faces its player's last dialogue partner.
    void FaceLastDlger();

    // The combat display and the client-side commands (SNpcClientCmd.cpp).

    /// The NPC's combat-effect part (borrowed), null while the NPC is in no pool slot.
    INpcCombatEF* GetCombatEFPart() const;
    /// The same part as the helper itself, for the layers that know its class.
    SNpcCombatEFHelper* GetCombatEFHelper() const;
    /// n steps of the NPC, each followed by 50 ms of its model's animation.
    void TickFrames(int32_t n);
    /// Stores the hide-action flag and lets a run start at once; on, the model stops fading.
    void SetHideAction(uint32_t on);
    /// Registers the NPC's map body again as a cylinder of its height and radius; nothing in no
    /// map.
    void ClientResetColFilterToNut();
    /// Attaches the model to the current cut-scene's node role `roleName` at tag `tag` and
    /// seat `seat`; nothing unless all three texts are given.
    void ClientAttachMovieRole(const char* roleName, const char* tag, const char* seat);
    void ClientChgFace(const char* faceAct, int32_t value);
    /// The model's scale in thousandths.
    void ClientChgScale(int32_t scale);
    /// Fades the main model in (`in` non-zero) or out over `ms`.
    void Fade(int32_t in, int32_t ms);
    /// Visibility vote `vote` of the model, faded over 1250 ms.
    void SetVisible(int32_t value, int32_t vote);
    void ResetSoundScale(int32_t ms);
    void ResetSoundType(int32_t type);
    /// 100: the model's own alpha; else `percent` / 100.
    void ResetAlpha(int32_t percent);
    /// Counts nested pause requests; the model's animation pauses while the count is above 0.
    void EnableResPause(int32_t on);
    int32_t GetResPauseCount() const { return m_resPauseCount; }

    // Marks and values the scripts keep on the NPC (SNpcScriptMarks); the NPC itself never
    // reads them.
    SDmgPreData* GetCurSkillFilterData() const { return m_marks.GetCurSkillFilterData(); }
    void SetCurSkillFilterData(SDmgPreData* data) { m_marks.SetCurSkillFilterData(data); }
    void ModSlowDown(int32_t delta) { m_marks.ModSlowDown(delta); }
    /// The slow-down count (0: not slowed).
    int32_t IsSlowdown() const { return m_marks.GetSlowDownCount(); }
    int32_t GetTotalCombatVal() const { return m_marks.GetTotalCombatVal(); }
    void SetTotalCombatValue(int32_t value) { m_marks.SetTotalCombatValue(value); }
    int32_t GetRank() const { return m_marks.GetRank(); }
    void SetRank(int32_t rank) { m_marks.SetRank(rank); }
    void MarkCombatUse(uint32_t mark) { m_marks.MarkCombatUse(mark); }
    uint32_t CombatUse() const { return m_marks.GetCombatUse(); }

    void ClientSleepTrigger(const char* aniName, const char* trigger);
    /// Turns trigger `trigger` of the animation of action `actionId` on or off.
    void ClientEnableTrigger(int32_t actionId, const char* trigger, int32_t on);
    /// ClientEnableTrigger for the animation of the action component's current action.
    void EnableActTrigger(const char* trigger, int32_t on);
    /// The position of the NPC's model; (-1, -1, -1) when it has none.
    SLogicVector GetRPPos() const;
    /// G_ChatMgr:ShowNpcMsg(npc, text, 0, seconds).
    void ClientTalk(const char* text, int32_t seconds);
    /// G_ChatMgr:HideNpcMsg(npc).
    void HideNpcMsg();
    /// The screen direction of a cast of `skill`: dir, pitch and fetch (16-bit angles, in and
    /// out; each may be null).
    void CalcFetchPos(const SSkill* skill, int32_t* dir, int32_t* pitch, int32_t* fetch);
    /// The facing of the NPC's model (of its model part 1).
    int32_t GetModelFacing() const;
    /// The callback effects of the combat unit's action (SCombatUnit::CastCallbackEF); nothing
    /// without a combat unit.
    void CastCallbackEF(int32_t group, const char* hitEf, const char* beatenEf,
                        const char* callbackEf, int32_t frame = 0);
    /// A one-time effect of the combat unit's action (SCombatUnit::CastEF); nothing without a
    /// combat unit.
    void CombatCastEF(int32_t posKind, int32_t dirKind, int32_t dist, const char* effect,
                      int32_t dz = 0);
    /// Runs (walks for `walk` non-zero) to (x, y, z): in `ms` >= 1 milliseconds (the speed
    /// attribute's current value is the distance x 100000 / ms, at most 2147483647), else at
    /// `speed` percent (100 below 1). Nothing at the NPC's own position. `w` and `keep` change
    /// nothing.
    void ClientRunTo(int32_t x, int32_t y, int32_t z, int32_t w = 0, int32_t walk = 0,
                     int32_t speed = 100, int32_t keep = 1, int32_t ms = -1);
    /// The editor's free act of the action component.
    void ClientEdFreeAct() { m_action->EdFreeAct(); }
    /// The editor unit; without an editor host, the NPC itself.
    SNpc* GetEditorNode() { return this; }
    /// The editor shapes: 0 without an editor host.
    int32_t ShowCuboidEdUnit(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
    {
        return 0;
    }
    int32_t ShowSphereEdUnit(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
    int32_t ShowFanCylinderEdUnit(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
    {
        return 0;
    }
    int32_t ShowFanrRangeFanRingEdUnit(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       int32_t)
    {
        return 0;
    }

    // Synchronisation records from the game server (messages 23 to 31).

    /// The full sync that comes with another player's arrival (message 24).
    void ProcessSync(const uint8_t* packet, uint32_t length);
    /// The short sync of an NPC made at a spawn point (message 25).
    void ProcessSyncTiny(const uint8_t* packet, uint32_t length);
    /// The own player's login data (message 23); `found`: the NPC existed before the message.
    void OnMsgLoginSync(const uint8_t* packet, uint32_t length, int32_t found);
    /// Life, then mana (message 27).
    void OnMsgLifeMana(int32_t life, int32_t mana);
    /// Batches of synchronised states, compound attributes and pair attributes (29 to 31).
    void OnMsgSyncStates(const uint8_t* packet, uint32_t length);
    void OnMsgCompoundAttrs(const uint8_t* packet, uint32_t length);
    void OnMsgPairAttrs(const uint8_t* packet, uint32_t length);
    /// Whether the NPC's spawn row keeps it visible while a cut-scene plays.
    int32_t IsSpawnAlwaysVisible() const;
    /// The sync flag word: bit 0 once the full or the short sync has run.
    uint32_t GetSyncFlags() const { return m_syncFlags; }

    // Server messages that name one NPC (SNpcMsgs.cpp). The NPC set has found the NPC by the
    // serial id at bytes 1-4 and checked that `packet` holds every field the handler reads.

    /// A message handler of the NPC.
    using MsgHandler = void (SNpc::*)(const uint8_t* packet, uint32_t length);
    /// Message 28: its three bytes change nothing.
    void OnMsgIgnore28(const uint8_t*, uint32_t) {}
    /// Message 35: turn, placed, dodge.
    void OnMsgAction13(const uint8_t* packet, uint32_t length);
    /// Message 36: placed, turn on the spot.
    void OnMsgAction15(const uint8_t* packet, uint32_t length);
    /// Messages 37, 39, 41: in a map, a turn and a run to the 5-byte target.
    void OnMsgRun5(const uint8_t* packet, uint32_t length);
    /// Messages 38, 40, 42: in a map, a turn and a run to the 6-byte target.
    void OnMsgRun6(const uint8_t* packet, uint32_t length);
    /// Message 43: a running NPC stands.
    void OnMsgStopRun(const uint8_t* packet, uint32_t length);
    /// Message 44: in a map, placed by the distance rule, then a cast.
    void OnMsgCastFull(const uint8_t* packet, uint32_t length);
    /// Message 45: in a map, placed by the distance rule, then a cast in a direction.
    void OnMsgCastAtDir(const uint8_t* packet, uint32_t length);
    /// Message 46: in a map, placed by the distance rule, a jump unless in the air, a cast.
    void OnMsgCastWithAct(const uint8_t* packet, uint32_t length);
    /// Message 47: the server's turn of a running cast.
    void OnMsgCastTurn(const uint8_t* packet, uint32_t length);
    /// Message 48: in a map, placed, then as message 47.
    void OnMsgCastTurnAt(const uint8_t* packet, uint32_t length);
    /// Message 53: turn, placed, special action.
    void OnMsgSpecialAct(const uint8_t* packet, uint32_t length);
    /// Message 54: attaches to another NPC.
    void OnMsgAction9(const uint8_t* packet, uint32_t length);
    /// Message 57: placed, turn (not the own player's NPC), jump.
    void OnMsgAction11(const uint8_t* packet, uint32_t length);
    /// Message 59: the teleport.
    void OnMsgTransTo(const uint8_t* packet, uint32_t length);
    /// Message 60: an effect on the model, aimed at a target NPC's model.
    void OnMsgCastEF(const uint8_t* packet, uint32_t length);
    /// Message 61: a body effect on or off.
    void OnMsgBodyEF(const uint8_t* packet, uint32_t length);
    /// Message 62: the revive action.
    void OnMsgRevive(const uint8_t* packet, uint32_t length);
    /// Message 63: the main model unit shown at a point.
    void OnMsgShowUnitAt(const uint8_t* packet, uint32_t length);
    /// Message 64: figure parts, then four body effects.
    void OnMsgFigure(const uint8_t* packet, uint32_t length);
    /// Message 69: a motion slot.
    void OnMsgMotion(const uint8_t* packet, uint32_t length);
    /// Message 70: a run to the point, or placed there.
    void OnMsgMoveTo(const uint8_t* packet, uint32_t length);
    /// Message 72: the correction of the current action.
    void OnMsgActSync(const uint8_t* packet, uint32_t length);
    /// Message 73: the level.
    void OnMsgSetLevel(const uint8_t* packet, uint32_t length);
    /// The serial id changes (the own player's body takes the server's at login); the NPC set
    /// keys its active set anew.
    void SetSerial(uint32_t serial) { m_serial = serial; }

    // Casts started through the NPC (SNpcCastHooks.cpp) and the client-side casts and acts
    // (SNpcClientCastCmd.cpp).

    /// 1 when skill `skillId` (held, else the skill module's description of it) finds its
    /// target `obj` (may be null), passes every cast check and the action component is not busy.
    int32_t CanCast(int32_t skillId, SNpc* obj);
    /// 1 unless the action component is busy.
    int32_t CanActSkill(int32_t skillId) const;
    /// Casts skill `skillId` at `obj` (may be null): a skill the NPC lacks is learnt at level 1
    /// first unless its template forbids it (column 97); 1 when the cast started.
    int32_t CastSkillTo(int32_t skillId, SNpc* obj);
    /// Does nothing.
    void ImeCastSkillTo(int32_t skillId, SNpc* obj) { (void)skillId, (void)obj; }
    /// Casting: the action component casts the skill again from the current aim; otherwise
    /// CastSkillTo (skillId, null).
    void ContiCastSkill(int32_t skillId);
    /// The held skill of the action component's current cast, null when none.
    SSkill* GetCurCastSkill() const;
    /// StartSpecial facing `obj`; nothing for null.
    void StartSpecialToNpc(SNpc* obj, int32_t actionId, int32_t mode, int32_t count,
                           int32_t moveBreak, int32_t interruptValue, int32_t turnFlag,
                           int32_t firstPlay, int32_t standFirst);
    /// The angle from the NPC toward `point` on the plane (16-bit); the facing without the math
    /// tables.
    int32_t AngleTo(const SLogicVectorBase& point) const;

    /// A cast of `skill` in the NPC's current facing.
    void ClientCastSkill(int32_t skill, int32_t ignored = 0);
    /// A cast of `skill` at `target` by the skill's style, whose results the client makes
    /// itself (`resultKind` as their base amount); nothing without a target or a description
    /// of the skill.
    void ClientCastSkillToNpc(SNpc* target, int32_t skill, int32_t resultKind);
    /// ClientCastSkillToNpc at the current cut-scene's role `roleName`; nothing without it.
    void ClientCastSkillToMovieRole(const char* roleName, int32_t skill, int32_t resultKind);
    /// The action component's cast as given; 0 when it started, 1 when refused.
    int32_t CastSkillNow(int32_t skill, int32_t a, int32_t b, int32_t c);
    /// Cancels the running cast (its animation stops; the cast runs on to its end).
    void StopAction();
    /// Plays animation `actName` as a normal act (`b` non-zero loops, `c` the rate in
    /// thousandths); a non-zero `seek` moves the model's animation on by that many ms.
    void ClientNormalAct(const char* actName, int32_t a, int32_t b, int32_t c, int32_t seek = 0);
    /// Special action `act` (0..139) played `a` times in the NPC's facing, then action `b`
    /// played `c` times; other ids do nothing.
    void UIStartSpecial(int32_t act, int32_t a, int32_t b, int32_t c);

    // Deaths, hits and revivals (SNpcDeathHooks.cpp); summons (SNpcSummon.cpp).

    /// Settles a death that started (the death action) or that the server reported (the dead
    /// bit of state 1 for a combat-dead NPC): the AI's and the player's death steps, the boss
    /// and death statuses, the combat display, life 0, the head display, the drops, the pick
    /// flag, the barrier and the combat manager. Nothing outside a live map.
    void OnDeath();
    /// A hit of `damage` from the NPC of `attackerIndex` (nothing when that slot is not valid):
    /// the life lowered unless combat-dead, then the attacker's combat display records the hit
    /// (and the kill when the skill's data allows its effect). `unread` is not read; the other
    /// values pass to the combat display.
    void OnDamaged(int32_t attackerIndex, int32_t damage, int32_t unread, int32_t skillId,
                   int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2, int32_t h);
    /// Back to full life (non-player NPCs only): the revive action with `silent`, else the
    /// revive reaction at once.
    void Revive(int32_t silent);
    /// The revive reaction: the own player's OnPlayerEvent.Revive, the head display, the AI.
    void OnRevive();
    /// G_CombatMgr:OnDisplayDead with this NPC and `other`.
    void OnDisplayDead(SNpc* other);
    /// Kill by `killer` (this NPC when null).
    void KillSelf(SNpc* killer);
    /// A non-player NPC with a resource loses it, so that its model goes at once.
    void ForceImeDead();
    /// The action component's revive.
    void ForceRevive() { m_action->Revive(); }
    int32_t IsAlive() const { return m_combatDead == 0 ? 1 : 0; }
    int32_t GetCombatDeadType() const { return m_combatDeadType; }
    void SetCombatUnitDeadType(int32_t type) { m_combatDeadType = type; }
    int32_t DeathMovieId() const { return GetDeathMovieId(); }
    int32_t DeathLieFrame() const { return GetDeathLieFrame(); }
    /// The tilt of the ground under a body lying along its facing (SetGroundTilt at once).
    void UpdateGroundTilt();
    /// An NPC of `templateId` made in this NPC's map at `pos` and revived (its revive action
    /// unless bit 0 of `reviveMode`), a creature unless it is a dialog NPC, owned by this NPC
    /// with `setOwner`. Its pool index; 0 when it could not be made; -1 when this NPC stands in
    /// no map or at a negative coordinate.
    int32_t SummonNpc(int32_t templateId, int32_t level, const SLogicVectorBase& pos,
                      int32_t reviveMode, int32_t facing, int32_t setOwner);

    // The resource, figure, head-info and effect hooks of the representation (SNpcResHooks.cpp)
    // and the client's figure and resource commands (SNpcClientFigureCmd.cpp).

    /// Representation flag word bits read by the model load: bit 1 its option, bit 2 its shadow.
    static constexpr uint32_t RP_LOAD_OPTION = 0x2;
    static constexpr uint32_t RP_LOAD_SHADOW = 0x4;
    /// The load flags of the model for the representation flag `word`, for the own player's NPC
    /// (`own`) and the resource flag `flag` (0: the model is made without its creation option).
    static uint32_t CalcResLoadFlags(uint32_t word, int32_t own, int32_t flag);
    /// Makes the representation anew for the resource id (state 3): the flag word from the
    /// figure (or the template), the head info removed, the model loaded, placed, turned,
    /// scaled and dressed in the figures again; then the NPC stands if alive. `unused` is not
    /// read.
    void OnResChged(int32_t unused, int32_t flag);
    /// A different resource id is stored without the change reaction, then OnResChged (flag 1).
    void ChgRes(int32_t resId);
    /// Takes template `templateId` when its row exists; its `npcta_res` as in ChgRes.
    void ChgTemplateId(int32_t templateId);
    /// Stores figure slot `slot` (0..3) when it changes and dresses the model; the own player's
    /// NPC mirrors it to UI model 0 and tells the cut-scene and the scripts (not for slot 2).
    void ChgFigure(int32_t slot, int32_t value);
    /// The boss display cleared, OnRepresentEvent.RmvHeadInfo, the head not shown and the
    /// display dirty flags cleared.
    void RmvHeadInfo();
    /// OnRepresentEvent.MinistunLStateChged, then the ministun display dirty bits.
    void OnMinistunLStateChged();
    /// Plays body effect `effectId` on the model aimed at `target`'s model (null: none): at once
    /// with `immediate`, else from half the NPC's height. Nothing without the effect row.
    void CastEF(int32_t effectId, int32_t unused, SNpc* target, int32_t immediate);
    /// Bit 0 of the representation flag word: the head info is wanted.
    uint32_t NeedHeadInfo() const { return m_rpFlag & RP_HEAD_INFO; }
    /// Adds status `statusId` to `target`'s status list with this NPC as caster and the values
    /// b, c (parameters) and d, e, f (values 0 to 2); the instance id, 0 for no target.
    uint32_t AddStatusTo(SNpc* target, int32_t statusId, int32_t b, int32_t c, int32_t d, int32_t e,
                         int32_t f);
    /// ChgFigure.
    void ClientChgFigure(int32_t part, int32_t value) { ChgFigure(part, value); }
    /// Figure `part` back to record 1.
    void ResetFigure(int32_t part);
    /// Figures 0 to 3 back to record 1.
    void ResetAllFigures();
    /// Takes the template's resource (a change reloads the model), then lets the model's
    /// resources go at once. Nothing without a template row.
    void ClientLoadRes();
    /// Lets the model's resources go at once; a resource id is dropped and the model reloaded.
    void ClientReleaseRes();

private:
    void StoreInitValues(int32_t poolIndex, uint32_t serial);
    void ReleaseParts();
    void Invalidate();
    void InitParts(int32_t poolIndex);
    void ApplyTemplateSkills(const SNpcTemplateRow& row);
    /// 1 (with the refusal traced) while the skill manager's attribute guard is above 0.
    int32_t IsAttrChangeRefused(const char* refusal) const;
    /// The own player's marks of a changed current value of compound attribute `attr`.
    void OnCompoundChged(int32_t attr);
    /// The own player's NPC is targeting this NPC.
    int32_t IsClientTarget() const;
    /// Marks the head display to be shown again when `changed`.
    void MarkHeadIf(bool changed)
    {
        if (changed)
            m_dirtyFlags |= DIRTY_HEAD;
    }
    void OnManaChged();
    /// One level attribute of the NPC's level from the group's template columns starting at
    /// `firstColumn` (or the script's answer).
    int32_t LoadLevelAttrCircle(int32_t levelGroup, int32_t firstColumn, bool isAttr);

    // State and relations.
    /// State 1 with `bits` set (on) or cleared, through SetSyncState.
    void ChgStateFlags(uint32_t bits, uint32_t on);
    void OnStateFlagsChg(uint32_t oldFlags);
    void OnDeathStateChg(uint32_t oldFlags);
    void OnSpawnPointChg();
    /// The representation's action rate from a state 2 value.
    void ApplyActRate(uint32_t value);
    /// The target change of the own player's NPC.
    void OnTargetChged(int32_t oldIndex, uint32_t oldSerial);
    /// Takes this NPC's node out of its leader's follower list.
    void LeaveLeader();

    // Placement.
    /// The moved hooks of PlaceAt.
    void RunMovedHooks(const SLogicVectorBase& from, const SLogicVectorBase& to, int32_t speedKind);
    /// OnPlayerEvent.Step and .Moved of the own player's NPC.
    void RaiseStepEvents();
    /// Fills the map body from the NPC.
    void BuildBody();
    /// The height of a body shaped by the current act's motion.
    int32_t GetBodyMotionHeight() const;

    void RaiseHeadEvent(const char* function);
    /// Copies this NPC's attribute state into `target`, then applies `param` there.
    void ApplyAttrParam(SNpc* target, const SNpcAttrParam& param) const;

    /// Placed at the point: at once (mode 1) from 300 or more away in 3-D, else forced (5).
    void PlaceByCastDistance(const SLogicVectorBase& pos);
    /// Placed by the distance rule at the 6-byte position (its w the skill) at height `z`, out of
    /// any air motion, then the cast of that skill with aim `aim` and values `a`, `b`.
    void PlaceAndCast(const uint8_t* packedPos, int32_t z, int32_t aim, int32_t a, int32_t b);

    /// The death effect of a killing hit of `skillId` at `frame`: allowed when the skill's
    /// control data has its last damage key frame at or before `frame` and flag bit 0 clear.
    int32_t IsDeathEFAllowed(int32_t skillId, int32_t frame) const;

    uint32_t m_pendingDestroy = 0;
    int32_t m_kind = npc_type_normal;
    int32_t m_poolIndex = -1;
    int32_t m_playerIndex = -1;
    uint32_t m_serial = 0;
    int32_t m_killerGuard = -1;
    uint32_t m_playerSex = 0;
    uint32_t m_tickCount = 0;
    int32_t m_templateId = 0;
    SNpcTexts m_texts;
    // Made by the installed part factory; driven through INpcAIServices.
    std::unique_ptr<INpcAI> m_ai;
    uint32_t m_mapAreaId = 0;
    SNpcRef m_owner;
    uint32_t m_userId = 0;
    int32_t m_mapIndex = -1;
    int32_t m_cellIndex = -1;
    SNpcMapBody m_mapBody;
    uint32_t m_bodyRegistered = 0;
    SLogicVectorBase m_spawnPos{-1, -1, -1};
    uint32_t m_modelUpdate = 1;
    SLogicVectorBase m_pos{-1, -1, -1};
    uint32_t m_direction = 0;
    uint32_t m_wantedDirection = 0;
    uint32_t m_canTurn = 1;
    int32_t m_profession = 0;
    uint32_t m_level = 1;
    SNpcVitals m_vitals;
    int32_t m_camp = 0;
    uint32_t m_syncStates[SYNC_STATE_COUNT] = {};
    SNpcAttrs m_attrs;
    uint32_t m_figures[FIGURE_COUNT] = {};
    // Made by the installed part factory; bound at Init and unbound at release.
    std::unique_ptr<INpcAction> m_action;
    SNpcNumeric m_numeric;
    // Made by the installed part factory.
    std::unique_ptr<INpcSkillList> m_skillList;
    // Made by the installed part factory; bound and emptied through INpcStatusListServices,
    // which the status module answers.
    std::unique_ptr<INpcStatusList> m_statusList;
    uint32_t m_killExp = 0;
    SNpcRef m_target;
    SNpcFollowers m_followers;
    SNpcRef m_leader;
    SNpcRef m_castTarget;
    int32_t m_groundState = -1;
    std::string m_spawnGroupName;
    SCombatUnit* m_combatUnit = nullptr;
    uint32_t m_combatDead = 0;
    int32_t m_combatDeadType = 0;
    uint32_t m_combatRpDead = 0;
    int32_t m_scaleOverride = 0;
    uint32_t m_taskState = 0;
    uint32_t m_playerRoleId = 0;
    // The representation (SNpcRepresent with its two model units) is m_represent below. No
    // editor unit is kept: its shapes need an editor graphics interface, which this host does
    // not have, so the editor commands answer 0. The combat-effect part is kept per pool slot by
    // SNpcCombatEFServices.
    int32_t m_collisionMask = -1;
    SNpcPendingDrops m_pendingDrops;
    uint32_t m_syncFlags = 0;
    uint32_t m_dirtyFlags = 0;
    uint32_t m_rpFlag = 0;
    int32_t m_groundTilt = 0;
    uint32_t m_hideAction = 0;
    SNpcHeadInfo m_head;
    int32_t* m_attrValues = nullptr;
    SNpcRepresent m_represent;
    SNpcPosMarker m_posMarkers[POS_MARKER_COUNT];
    SNpcScriptMarks m_marks;
    /// Nested EnableResPause requests.
    int32_t m_resPauseCount = 0;
};
