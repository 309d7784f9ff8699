#pragma once

#include <cstdint>
#include <map>

#include "client/logic/npc/INpcSkillList.h"

class SNpc;
class SSkill;
struct SSkillApproach;

/// The skills one NPC owns, by ascending skill id, with its using-skill table
/// (five rows of six slots) and the values the server sends. Every SNpc
/// owns one through INpcSkillList (Init when the record is set up, Unit when
/// it is released). The
/// list owns its SSkill records: they come from the skill pool and go back to
/// it when removed or cleared. Script events are raised only for the own
/// player's NPC. Main thread only.
class SNpcSkillList final : public INpcSkillList
{
public:
    /// The most skills AddSkill accepts (the server's skill list is not bound by it).
    static constexpr int32_t MAX_SKILLS = 256;
    static constexpr int32_t USING_ROWS = 5;
    static constexpr int32_t USING_SLOTS = 6;
    /// FindSkill answers for ids 1 .. MAX_SKILL_ID.
    static constexpr int32_t MAX_SKILL_ID = 4000;
    /// The use type of the normal skill.
    static constexpr int32_t NORMAL_USE_TYPE = 1;

    /// An empty list, the iterator at its start.
    SNpcSkillList();
    /// Frees the map's nodes; the skills must have been cleared before (Unit).
    ~SNpcSkillList() override;
    SNpcSkillList(const SNpcSkillList&) = delete;
    SNpcSkillList& operator=(const SNpcSkillList&) = delete;

    SNpcSkillList& Full() override { return *this; }

    /// Stores the owner's pool index; zeroes the server value, the normal skill id and the using
    /// table. The skills are not touched.
    void Init(int32_t owner) override;
    /// ClearAll, when the owner is released.
    void Unit() override { ClearAll(); }

    /// Adds skill `skillId` from the skill pool, owned by the list's NPC; the normal skill id
    /// follows a skill of use type 1. Null when the id is held already or the skill cannot be
    /// created.
    SSkill* AddSkillInternal(int32_t skillId);
    /// Raises OnSkillEvent.AddSkill for the skill when the owner is the own player's NPC.
    void NotifyAddSkill(SSkill* skill) const;
    /// Gives every skill back to the pool and empties the map; no events. The normal skill id
    /// and the using table stay.
    void ClearAll();
    /// 0 when the list holds MAX_SKILLS skills already or the add fails; else sets the level,
    /// raises OnSkillEvent.AddSkill for the own player and returns 1.
    int32_t AddSkill(int32_t skillId, int32_t level);
    /// Removes a held skill (the normal skill id cleared when it was that skill) and raises
    /// OnSkillEvent.RmvSkill for the own player; nothing when not held.
    void RemoveSkill(int32_t skillId);
    /// Empties the list, then adds every skill of `source` at its level (a combat copy);
    /// nothing when `source` is this list.
    void CopySkillsOf(const SNpcSkillList& source);
    void ProcessAddSkill(int32_t skillId, int32_t level) { AddSkill(skillId, level); }
    void ProcessRemoveSkill(int32_t skillId) { RemoveSkill(skillId); }

    /// The held skill of the id; null for an id outside 1 .. MAX_SKILL_ID or not held.
    SSkill* FindSkill(int32_t skillId) const override;
    /// 1 when `skill` (may be null) aims at a point the player picks on the screen: bit 2 of
    /// its template's `skill_special_flag`.
    int32_t IsScreenFetchSkill(const SSkill* skill) const override;
    /// 1 when the control data of `skillId` has its last damage key frame at or before `frame`
    /// and flag bit 0 clear (a killing hit then shows the death effect).
    int32_t IsDeathEFAllowed(int32_t skillId, int32_t frame) const override;
    /// The held skill of the id, null when not held.
    SSkill* FindSameSubSkill(int32_t skillId) const;
    /// The first skill by ascending id whose use type is `useType`, null when none.
    SSkill* FindFuncSkill(int32_t useType) const;
    /// Sets or clears bit `bit` (mod 32) of a held skill's trigger flags.
    void ModTriggerFlag(int32_t skillId, int32_t bit, int32_t on);
    /// Runs the combat-effect user function of each held skill of the using table.
    void OnCombatPrepare();

    /// 1 when the id stands in using row 1.
    int32_t IsSkillPassiveUsing(int32_t skillId) const;
    /// The row of the first slot, row by row, that holds the id; -1 when none.
    int32_t GetUsingType(int32_t skillId) const;
    /// The slot of that first match; -1 when none.
    int32_t GetUsingIdx(int32_t skillId) const;
    /// 0 for a row outside 0 .. 4 or a slot outside 0 .. 5.
    int32_t GetUsingSkillId(int32_t row, int32_t slot) const;
    /// Ignored outside 0 .. 4 / 0 .. 5.
    void SetUsingSkillId(int32_t row, int32_t slot, int32_t skillId);
    /// Hands the change to the script method G_SkillMgr:DoChgUsingSkill with the owner NPC.
    void DoChgUsingSkill(int32_t row, int32_t slot, int32_t skillId, int32_t flag) const;
    /// Hands the request to G_SkillMgr:ReqChgUsingSkill with the owner's player.
    void ReqChgUsingSkill(int32_t row, int32_t slot, int32_t skillId, int32_t flag) const;

    /// The cast check of a held skill for the owner (SSkill::ChkCastCondition with `checks`);
    /// 1 when the list does not hold the skill. `found` (may be null) receives the skill.
    int32_t CanCast(int32_t skillId, int32_t mode, int32_t a, int32_t b, int32_t checks,
                    SSkillApproach* approach, SSkill** found) const;
    /// The script form: all checks, no approach record.
    int32_t CanCast(int32_t skillId, int32_t mode, int32_t a, int32_t b) const;

    /// Moves the iterator to the first skill and returns it; null for an empty list.
    SSkill* BeginInterator();
    /// Advances the iterator and returns the skill there; null at the end (and after it). When
    /// the iterator's skill was removed, the skill that followed it.
    SSkill* NextInterator();

    int32_t GetNormSkillId() const { return m_normSkillId; }
    void SetNormSkillId(int32_t skillId) { m_normSkillId = skillId; }
    int32_t GetServerValue() const { return m_serverValue; }
    void SetServerValue(int32_t value) { m_serverValue = value; }
    int32_t GetOwner() const { return m_owner; }
    int32_t GetSkillCount() const { return static_cast<int32_t>(m_skills.size()); }

    /// The number of main series of the owner's player's profession; 0 without a player.
    int32_t GetMainSeriesNum() const;
    /// Main series `index` of the owner's player's profession; 0 without a player.
    int32_t GetMainSeriesId(int32_t index) const;
    /// The number of sub-skills of main series `series`.
    int32_t GetMainSeriesSkillCnt(int32_t series) const;
    /// Sub-skill `index` of main series `series`; 0 without a player.
    int32_t GetMainSeriesSkill(int32_t series, int32_t index) const;
    /// The icon and name of main series `series`; "" without a player.
    const char* GetMainSeriesIcon(int32_t series) const;
    const char* GetMainSeriesName(int32_t series) const;

private:
    using SSkillMap = std::map<uint32_t, SSkill*>;

    /// The owner's NPC record when the owner index is a live NPC, else null.
    SNpc* OwnerNpc() const;
    /// The player pool index of the owner's player, -1 when none.
    int32_t OwnerPlayer() const;
    /// 1 when the owner is the own player's NPC.
    int32_t IsOwnerClientPlayer() const;

    SSkillMap::iterator m_iter;
    // The iterator's skill was removed: m_iter already stands on the one that followed.
    bool m_iterMoved = false;
    SSkillMap m_skills;
    int32_t m_owner = -1;
    int32_t m_serverValue = 0;
    int32_t m_normSkillId = 0;
    int32_t m_using[USING_ROWS][USING_SLOTS] = {};
};
