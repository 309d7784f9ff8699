/*
 * Gives scripts the table's integer read and the edits that can make it grow. The read goes
 * straight to the table, while each edit is wrapped in a lambda handed to SScriptGrowth::Run with
 * the calling state, and Run's result goes back to the script. The lambdas capture by reference,
 * so they must not outlive the call.
 */
#include "client/scriptapi/STabFileBinding.h"

#include "engine/base/pak/STabFile.h"
#include "engine/script/SScriptGrowth.h"

int32_t STabFileScriptGetInt(STabFile* self, int32_t row, int32_t column, int32_t defaultValue)
{
    // Starts at the default so that the result is defined even when GetInt writes nothing.
    int32_t value = defaultValue;
    // The success flag is not the script's: a missing cell leaves the default.
    self->GetInt(row, column, defaultValue, &value);
    return value;
}

int32_t STabFileScriptWriteVal(STabFile* self, lua_State* L, int32_t row, int32_t column,
                               const char* text)
{
    // The length -1 asks for the whole text, so `text` must end in a zero.
    return SScriptGrowth::Run(L, [&] { return self->WriteVal(row, column, text, -1); });
}

int32_t STabFileScriptLoad(STabFile* self, lua_State* L, const char* path)
{
    return SScriptGrowth::Run(L, [&] { return self->Load(path); });
}

int32_t STabFileScriptInsertColAtEnd(STabFile* self, lua_State* L, const char* name)
{
    return SScriptGrowth::Run(L, [&] { return self->InsertColAtEnd(name); });
}

int32_t STabFileScriptInsertRowAfter(STabFile* self, lua_State* L, int32_t row)
{
    return SScriptGrowth::Run(L, [&] { return self->InsertRowAfter(row); });
}

int32_t STabFileScriptInsertBefore(STabFile* self, lua_State* L, int32_t row)
{
    return SScriptGrowth::Run(L, [&] { return self->InsertBefore(row); });
}
