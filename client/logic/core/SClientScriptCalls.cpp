#include "client/logic/core/SClientScriptCalls.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"

void SScriptEnvDumpStack()
{
    if (IScriptEnv* env = SGetClientScriptEnv())
        env->DumpStackOnNextCall();
}
