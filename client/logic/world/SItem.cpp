/*
 * Fills an item from the template row its reference points at. The owner sets the reference first;
 * InitFromTemplate then resets the values, generates a unique id and finishes through
 * RefreshFromTemplate, which can also be called alone to take the template's values again with a
 * new count.
 */
#include "client/logic/world/SItem.h"

#include <cstring>

#include "client/logic/world/SItemTemplateCfg.h"
#include "engine/base/codec/SGuid.h"

SItem::SItem()
{
    std::memset(m_uniqueId, 0, sizeof(m_uniqueId));
}

int32_t SItem::InitFromTemplate(int32_t a, int32_t b, const SItemTemplateId& id, int32_t count)
{
    // Tested before anything is written, so an unusable reference leaves the item as it was.
    if (!m_template.IsValid())
        return 0;

    m_count = 0;
    m_uses = 0;
    m_callerValues[0] = a;
    m_callerValues[1] = b;
    for (int32_t& mark : m_marks)
        mark = -1;
    for (int32_t& value : m_otherValues)
        value = 0;

    m_general = static_cast<int32_t>(id.words[0]);
    m_detail = m_template.GetInt(SItemTemplateCfg::COL_DETAIL);
    // Word 2 stands until the refresh below takes the template's own value.
    m_particular = static_cast<int32_t>(id.words[2]);
    m_level = m_template.GetInt(SItemTemplateCfg::COL_LEVEL);

    SGuid guid;
    // A failure here comes after the reset: count and uses stay 0 and the earlier unique id is
    // kept.
    if (!guid.Generate())
        return 0;
    char text[UNIQUE_ID_SIZE];
    guid.ToString(text);
    std::memcpy(m_uniqueId, text, sizeof(m_uniqueId));

    RefreshFromTemplate(count);
    return 1;
}

int32_t SItem::RefreshFromTemplate(int32_t count)
{
    m_particular = m_template.GetInt(SItemTemplateCfg::COL_PARTICULAR);
    m_level = m_template.GetInt(SItemTemplateCfg::COL_LEVEL);
    const int32_t stack = m_template.GetInt(SItemTemplateCfg::COL_STACK);
    // With a stack size of 20, a count of 35 becomes 20 and a count of 7 stays 7; with a stack
    // size of 0 the result is 1 whatever the count.
    m_count = stack > 0 ? (count < stack ? count : stack) : 1;
    const int32_t uses = m_template.GetInt(SItemTemplateCfg::COL_USE_TIMES);
    m_uses = uses > 0 ? uses : 1;
    return 1;
}

int32_t SItem::GetCallerValue(int32_t i) const
{
    return i >= 0 && i < CALLER_VALUE_COUNT ? m_callerValues[i] : 0;
}

int32_t SItem::GetMark(int32_t i) const
{
    return i >= 0 && i < MARK_COUNT ? m_marks[i] : 0;
}

int32_t SItem::GetOtherValue(int32_t i) const
{
    return i >= 0 && i < OTHER_VALUE_COUNT ? m_otherValues[i] : 0;
}
