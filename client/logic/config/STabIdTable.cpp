/*
 * Turns a checked 1-based id into a row index for the base getters, so an unknown id gives 0 or
 * null instead of their own defaults.
 */
#include "client/logic/config/STabIdTable.h"

STabIdTable::STabIdTable(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

STabIdTable::~STabIdTable() = default;

int32_t STabIdTable::GetIdInt(int32_t id, int32_t col) const
{
    return HasId(id) ? GetInt(id - 1, col) : 0;
}

const char* STabIdTable::GetIdStr(int32_t id, int32_t col) const
{
    return HasId(id) ? GetStr(id - 1, col) : nullptr;
}
