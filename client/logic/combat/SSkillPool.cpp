/*
 * Keeps two pools behind one process-wide instance: skill slots, sized by Init, and attribute
 * blocks, sized separately by AllocateAttr. CreateSkill takes a slot and initialises the object in
 * it, and a failed initialisation goes back through DestroySkill. UnInit drops both pools
 * together.
 */
#include "client/logic/combat/SSkillPool.h"

#include <new>

#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/config/STabConfigRow.h"

SSkillPool::~SSkillPool()
{
    UnInit();
}

SSkillPool& SSkillPool::Get()
{
    static SSkillPool pool;
    return pool;
}

int32_t SSkillPool::Init()
{
    if (m_initialised)
        return 0;
    if (!m_skills.Init(static_cast<int32_t>(sizeof(SSkill)), SKILL_COUNT))
        return 0;
    m_initialised = 1;
    return 1;
}

void SSkillPool::UnInit()
{
    m_skills.Destroy();
    m_attrs.Reset();
    m_initialised = 0;
}

SSkill* SSkillPool::CreateSkill(int32_t skillId)
{
    const SSkillTemplateSet* templates = SGetSkillTemplateSet();
    STabConfigRow row;
    // The row is fetched only to prove that the id exists, before a slot is taken for it.
    if (!m_initialised || !templates || !templates->FetchRow(&row, skillId))
        return nullptr;
    const int32_t index = m_skills.Require();
    if (index < 0)
        return nullptr;
    SSkill* skill = m_skills.GetElement(index);
    if (!skill->Initialise(skillId))
    {
        DestroySkill(skill);
        return nullptr;
    }
    return skill;
}

void SSkillPool::DestroySkill(SSkill* skill)
{
    if (!skill)
        return;
    // The attribute block goes back while the object is still alive; the slot goes last, as it may
    // then be reused.
    skill->ReleaseAttrs();
    skill->~SSkill();
    m_skills.Free(skill);
}

int32_t SSkillPool::AllocateAttr(int32_t count)
{
    if (count < MIN_ATTR_COUNT || m_attrs.GetCount() > 0)
        return 0;
    return m_attrs.Init(count, ATTR_LIMIT);
}

int32_t* SSkillPool::AllocAttr()
{
    return m_attrs.Alloc();
}

void SSkillPool::FreeAttr(int32_t* block)
{
    m_attrs.Free(block);
}
