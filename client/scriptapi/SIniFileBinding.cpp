/*
 * Runs a script's Load and WriteVal on an ini store by handing each engine call to
 * SScriptGrowth::Run as a lambda; Load's result comes back through it.
 */
#include "client/scriptapi/SIniFileBinding.h"

#include "engine/base/pak/SIniFile.h"
#include "engine/script/SScriptGrowth.h"

int32_t SIniFileScriptLoad(SIniFile* self, lua_State* L, const char* path)
{
    return SScriptGrowth::Run(L, [&] { return self->Load(path); });
}

void SIniFileScriptWriteVal(SIniFile* self, lua_State* L, const char* section, const char* key,
                            const char* value)
{
    SScriptGrowth::Run(L, [&] { self->WriteVal(section, key, value); });
}
