/*
 * Forwards script requests to the installed Client environment, looked up again on each call.
 */
#include "client/logic/core/SClientScriptCalls.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"

void SScriptEnvDumpStack()
{
    if (IScriptEnv* env = SGetClientScriptEnv())
        env->DumpStackOnNextCall();
}

int32_t SSDo(const char* chunk)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || !chunk)
        return 0;
    // Any result other than 1 is reported as 0.
    return env->DoString(chunk) == 1 ? 1 : 0;
}
