#include "client/scriptapi/STabFileBinding.h"

#include "engine/base/pak/STabFile.h"

int32_t STabFileScriptGetInt(STabFile* self, int32_t row, int32_t column, int32_t defaultValue)
{
    int32_t value = defaultValue;
    // The success flag is not the script's: a missing cell leaves the default.
    self->GetInt(row, column, defaultValue, &value);
    return value;
}

int32_t STabFileScriptWriteVal(STabFile* self, int32_t row, int32_t column, const char* text)
{
    return self->WriteVal(row, column, text, -1);
}
