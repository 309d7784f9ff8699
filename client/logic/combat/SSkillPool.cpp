#include "client/logic/combat/SSkillPool.h"

#include <cstring>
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
    m_attrPool.ReleaseAll();
    m_attrPool.ClearFlag();
    m_attrCount = 0;
    m_initialised = 0;
}

SSkill* SSkillPool::CreateSkill(int32_t skillId)
{
    const SSkillTemplateSet* templates = SGetSkillTemplateSet();
    STabConfigRow row;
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
    skill->ReleaseAttrs();
    skill->~SSkill();
    m_skills.Free(skill);
}

int32_t SSkillPool::AllocateAttr(int32_t count)
{
    // A block of the largest count still has a byte size that fits 32 bits.
    constexpr int32_t MAX_ATTR_COUNT = INT32_MAX / static_cast<int32_t>(sizeof(int32_t));
    if (count < MIN_ATTR_COUNT || count > MAX_ATTR_COUNT || m_attrCount > 0)
        return 0;
    if (!m_attrPool.Init(count * static_cast<int32_t>(sizeof(int32_t)), ATTR_LIMIT))
        return 0;
    m_attrCount = count;
    return 1;
}

int32_t* SSkillPool::AllocAttr()
{
    if (m_attrCount <= 0)
        return nullptr;
    auto* block = static_cast<int32_t*>(m_attrPool.Alloc());
    if (block)
        std::memset(block, 0, static_cast<size_t>(m_attrCount) * sizeof(int32_t));
    return block;
}

void SSkillPool::FreeAttr(int32_t* block)
{
    if (block && m_attrCount > 0)
        m_attrPool.Free(block);
}
