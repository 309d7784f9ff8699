/*
 * Looks up texts by id for scripts, either in a table the script holds or in the client's own
 * tables. Both ways meet in TextAt, which turns the id into a row and replaces null by an empty
 * text; multi-value look-ups pass through ValueAt first, which checks the index and shifts it to a
 * column. The element and debuff functions skip this path and forward only their first number.
 */
#include "client/scriptapi/STextTableBinding.h"

#include "client/logic/common/SMultivalCfg.h"
#include "client/logic/common/SRepresentStyle.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/config/STabConfigHelper.h"

namespace
{
const char NO_TEXT[] = "";
// Values 0 to 9 lie in columns 2 to 11; both constants must change together with that layout.
constexpr uint32_t LAST_VALUE = 9;
constexpr int32_t FIRST_VALUE_COLUMN = 2;

// The row of an id: id - 1 in 32 bits, read as a signed row.
int32_t RowOf(uint32_t id)
{
    const uint32_t row = id - 1u;
    if (row <= 0x7FFFFFFFu)
        return static_cast<int32_t>(row);
    // For id 0 the row wraps to 4294967295, and 0x7FFFFFFF - 0x7FFFFFFF - 1 gives -1 without a
    // cast out of signed range.
    return static_cast<int32_t>(row - 0x80000000u) - 0x7FFFFFFF - 1;
}

const char* TextAt(const STabConfigHelper* table, uint32_t id, int32_t column)
{
    // The functions without a `self` pass on the client's table untested, so a null one is caught
    // here.
    if (!table)
        return NO_TEXT;
    const char* text = table->GetStr(RowOf(id), column);
    return text ? text : NO_TEXT;
}

const char* ValueAt(const SMultivalCfg* table, uint32_t id, int32_t index)
{
    // One unsigned test: negative indexes are out of range too.
    if (static_cast<uint32_t>(index) > LAST_VALUE)
        return NO_TEXT;
    // Index 9 reads column 11, while -1 has already left above because it is 4294967295 when
    // unsigned.
    return TextAt(table, id, index + FIRST_VALUE_COLUMN);
}
} // namespace

const char* SStringResScriptId2String(SStringRes* self, uint32_t id)
{
    return TextAt(self, id, 0);
}

const char* SStringResScriptGetNpcElemAttrName(SStringRes* self, int32_t attr, int32_t)
{
    return self->GetNpcElemAttrName(attr);
}

const char* SStringResScriptGetNpcDebuffAttrName(SStringRes* self, int32_t attr, int32_t)
{
    return self->GetNpcDebuffAttrName(attr);
}

int32_t SStringResScriptGetNpcElemAttrTipsId(SStringRes* self, int32_t attr, int32_t)
{
    return self->GetNpcElemAttrTipsId(attr);
}

int32_t SStringResScriptGetNpcDebuffAttrTipsId(SStringRes* self, int32_t attr, int32_t)
{
    return self->GetNpcDebuffAttrTipsId(attr);
}

const char* SRepresentStyleScriptId2Style(SRepresentStyle* self, uint32_t id)
{
    return TextAt(self, id, 0);
}

const char* SMultivalCfgScriptGetDataVal(SMultivalCfg* self, uint32_t id, int32_t index)
{
    return ValueAt(self, id, index);
}

const char* SIdToStringScript(uint32_t id)
{
    return TextAt(SGetStringRes(), id, 0);
}

const char* SIdToStyleScript(uint32_t id)
{
    return TextAt(SGetRepresentStyle(), id, 0);
}

const char* SIdToMultiValScript(uint32_t id, int32_t index)
{
    return ValueAt(SGetMultivalCfg(), id, index);
}
