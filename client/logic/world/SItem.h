#pragma once

#include <cstdint>

#include "client/logic/world/SItemTemplateId.h"
#include "client/logic/world/SItemTemplateRef.h"

/// An item the logic describes to the scripts (a task's item condition, a
/// shop's good): a unique id, its template row and the values set up from
/// that row. The owner points the template reference at a row, then calls
/// InitFromTemplate. Logic thread only.
class SItem
{
public:
    /// Bytes of the unique id: 32 hexadecimal digits and a zero.
    static constexpr int32_t UNIQUE_ID_SIZE = 33;
    static constexpr int32_t CALLER_VALUE_COUNT = 2;
    static constexpr int32_t MARK_COUNT = 3;
    static constexpr int32_t OTHER_VALUE_COUNT = 4;

    /// An empty id, an empty template reference and every value 0.
    SItem();

    /// Sets the item up from its template row: keeps `a` and `b`, sets the marks to -1, clears
    /// the other values, takes the general kind from word 0 of `id` and the template's values,
    /// and a new unique id. 1, or 0 with nothing changed when the reference has no reader, its
    /// table is not there or the row lies outside it; 0 when no id can be generated.
    int32_t InitFromTemplate(int32_t a, int32_t b, const SItemTemplateId& id, int32_t count);
    /// Takes the particular kind, the level, the stack count (`count` limited to the template's
    /// stack size, 1 when that is not positive) and the uses (the template's, 1 when not
    /// positive) from the template row; without a reader the template reads 0. Returns 1.
    int32_t RefreshFromTemplate(int32_t count);

    /// The template reference, for the owner to point at a row.
    SItemTemplateRef* GetTemplateRef() { return &m_template; }
    const SItemTemplateRef* GetTemplateRef() const { return &m_template; }
    /// The unique id ("" until set up).
    const char* GetUniqueId() const { return m_uniqueId; }
    int32_t GetGeneral() const { return m_general; }
    int32_t GetDetail() const { return m_detail; }
    int32_t GetParticular() const { return m_particular; }
    int32_t GetLevel() const { return m_level; }
    int32_t GetCount() const { return m_count; }
    int32_t GetUses() const { return m_uses; }
    /// Caller value, mark or other value `i`; 0 outside their range.
    int32_t GetCallerValue(int32_t i) const;
    int32_t GetMark(int32_t i) const;
    int32_t GetOtherValue(int32_t i) const;

private:
    char m_uniqueId[UNIQUE_ID_SIZE];
    SItemTemplateRef m_template;
    int32_t m_general = 0;
    int32_t m_detail = 0;
    int32_t m_particular = 0;
    int32_t m_level = 0;
    // The values after the level, cleared by the set-up.
    int32_t m_count = 0;
    int32_t m_uses = 0;
    int32_t m_callerValues[CALLER_VALUE_COUNT] = {0, 0};
    int32_t m_marks[MARK_COUNT] = {0, 0, 0};
    int32_t m_otherValues[OTHER_VALUE_COUNT] = {0, 0, 0, 0};
};
