#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigHelper.h"

/// A tab table that scripts and modules read by 1-based id: id n is data
/// row n - 1. Ids outside 1 .. row count read as empty values; a bad column
/// gives what the tab table gives (-1 or ""). Read without locks once loaded.
class STabIdTable : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    STabIdTable(const char* path, const STabConfigDec* dec);

    /// 1 when `id` names a row.
    int32_t HasId(int32_t id) const { return id >= 1 && id <= GetRowNum() ? 1 : 0; }
    /// The int cell of row id - 1; 0 for an id outside the rows.
    int32_t GetIdInt(int32_t id, int32_t col) const;
    /// The text of the string cell of row id - 1; null for an id outside the rows.
    const char* GetIdStr(int32_t id, int32_t col) const;

protected:
    ~STabIdTable() override;
};
