#pragma once

#include <cstdint>

#include "client/logic/data/SAttrBlockPool.h"
#include "engine/base/core/SMtFLArray.h"

class SSkill;

/// The one skill pool of the client: SKILL_COUNT records in the fixed pool of
/// logic objects, each constructed when its slot is taken and destroyed when
/// it is given back, and the pool of per-skill attribute blocks whose length
/// the scripts fix once (AllocateAttr). Every skill of an NPC's skill list or
/// of a script comes from here; the skill module's description skills take
/// only their attribute blocks. Made by the core's pool start-up (Init)
/// before any module and released after the modules; logic thread only.
class SSkillPool
{
public:
    static constexpr int32_t SKILL_COUNT = 128000;
    /// The limit given to the attribute pool.
    static constexpr int32_t ATTR_LIMIT = 128000;
    /// The smallest attribute count: attributes 0 to 2 have fixed meanings.
    static constexpr int32_t MIN_ATTR_COUNT = 3;

    SSkillPool() = default;
    ~SSkillPool();
    SSkillPool(const SSkillPool&) = delete;
    SSkillPool& operator=(const SSkillPool&) = delete;

    /// The process's pool.
    static SSkillPool& Get();

    /// Sizes the skill pool; 1, or 0 when already initialised or the pool refuses.
    int32_t Init();
    /// Frees both pools (skills still taken are not destroyed; their memory goes); attribute
    /// count 0. Init may follow.
    void UnInit();
    int32_t IsInitialised() const { return m_initialised; }

    /// A skill taken from the pool and initialised as `skillId`; null for an id below 1 or
    /// without a template row, a full pool or no attribute block (the slot is given back then).
    SSkill* CreateSkill(int32_t skillId);
    /// Gives the skill's attribute block back, then its slot; null is ignored.
    void DestroySkill(SSkill* skill);

    /// A count below 3 (or too large for a block): 0, nothing changed. Otherwise sizes the
    /// attribute pool for blocks of `count` values and sets the count: 1; once sized, 0 with
    /// neither the pool nor the count changed.
    int32_t AllocateAttr(int32_t count);
    /// A zeroed block of the attribute count, null before AllocateAttr or when the pool is spent.
    int32_t* AllocAttr();
    void FreeAttr(int32_t* block);
    int32_t GetAttrCount() const { return m_attrs.GetCount(); }
    /// The bytes held by the skill pool.
    int64_t GetMemUsed() const { return m_skills.GetMemUsed(); }
    /// Skills taken and not given back.
    int32_t GetUsedCount() const { return m_skills.GetUsedCount(); }

private:
    SMtFLArray<SSkill> m_skills;
    SAttrBlockPool m_attrs;
    int32_t m_initialised = 0;
};
