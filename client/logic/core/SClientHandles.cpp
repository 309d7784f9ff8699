#include "client/logic/core/SClientHandles.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaHandles.h"

namespace
{
// The Client state, when its handles may die from the calling thread: never from a thread other
// than the one that runs its scripts.
lua_State* ClientStateHere()
{
    IScriptEnv* env = SGetClientScriptEnv();
    lua_State* L = env != nullptr ? env->GetLuaState() : nullptr;
    return L != nullptr && !SToluaWatchedElsewhere(L) ? L : nullptr;
}
} // namespace

void SClientForgetHandle(const void* object, const char* typeName, const char* name)
{
    if (lua_State* L = ClientStateHere())
        SToluaForgetObject(L, object, typeName, name);
}

void SClientForgetHandlesIn(const void* first, size_t bytes, const char* typeName)
{
    if (lua_State* L = ClientStateHere())
        SToluaForgetObjects(L, first, bytes, typeName);
}
