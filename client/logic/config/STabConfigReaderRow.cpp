#include "client/logic/config/STabConfigReaderRow.h"

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/STabConfigHelper.h"

void STabConfigReaderRow::Clear()
{
    m_reader = nullptr;
    m_row = 0;
}

STabConfigHelper* STabConfigReaderRow::GetTable() const
{
    // The handle is only made for names the registry builds with a tab
    // table's creator, but a test or a tool may register anything under
    // them: the checked cast keeps a foreign table from being read as one.
    return m_reader ? dynamic_cast<STabConfigHelper*>(m_reader->GetCfg()) : nullptr;
}

int32_t STabConfigReaderRow::IsValid() const
{
    const STabConfigHelper* table = GetTable();
    return table && m_row >= 0 && m_row < table->GetRowNum() ? 1 : 0;
}

int32_t STabConfigReaderRow::GetInt(int32_t col) const
{
    const STabConfigHelper* table = GetTable();
    return table ? table->GetInt(m_row, col) : -1;
}

const char* STabConfigReaderRow::GetStr(int32_t col) const
{
    const STabConfigHelper* table = GetTable();
    return table ? table->GetStr(m_row, col) : "";
}
