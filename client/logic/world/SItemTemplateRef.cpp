/*
 * Forwards item cell reads to the bound row, testing for a table first so that a missing one
 * yields 0.
 */
#include "client/logic/world/SItemTemplateRef.h"

#include "client/logic/config/STabConfigHelper.h"

void SItemTemplateRef::Init(ILogicCfgReader* reader, int32_t row)
{
    m_row = STabConfigReaderRow(reader, row);
    m_value = 0;
}

int32_t SItemTemplateRef::IsValid() const
{
    return m_row.IsValid();
}

int32_t SItemTemplateRef::GetInt(int32_t col) const
{
    return m_row.GetTable() ? m_row.GetInt(col) : 0;
}
