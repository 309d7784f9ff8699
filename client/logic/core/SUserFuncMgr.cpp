#include "client/logic/core/SUserFuncMgr.h"

#include <cstdio>

#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/STabFile.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
constexpr const char* NATIVE_FUNC_TABLE = "./settings/nativefunc.txt";
constexpr const char* USER_FUNC_SCRIPT = "./scripts/userfunc/%d_c.lua";
// The size DumpMemory reports: the module keeps no data of its own.
constexpr uint32_t DUMP_SIZE = 8;
} // namespace

int32_t SPushUserFunc(IScriptEnv* env, int32_t id)
{
    lua_State* L = env != nullptr ? env->GetLuaState() : nullptr;
    if (L == nullptr)
    {
        return 0;
    }
    int top = lua_gettop(L);
    if (!lua_checkstack(L, 4))
    {
        return 0;
    }
    // GetFunction reads the global without raising an error, whatever guards
    // the globals table.
    env->GetFunction("UserFunc", 0, nullptr); // [steps...] UserFunc
    if (lua_gettop(L) == top || !lua_istable(L, -1))
    {
        lua_settop(L, top); //
        return 0;
    }
    lua_pushvalue(L, -1);    // [steps...] UserFunc UserFunc
    lua_replace(L, top + 1); // UserFunc ... UserFunc
    lua_settop(L, top + 1);  // UserFunc
    // The environment's read runs a metamethod of the table, and anything a
    // collection may run, inside a protected call.
    if (!env->PushInt(id) || !env->GetTable(top + 1)) // UserFunc value
    {
        lua_settop(L, top); //
        return 0;
    }
    lua_replace(L, top + 1); // value
    return 1;
}

int32_t SUserFuncMgr::Init()
{
    constexpr const char* PRELOAD_SCRIPT = "./scripts/userfunc/preload_c.lua";
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr)
    {
        return 0;
    }
    int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SUserFuncMgr"))) // this
    {
        env->SetTop(top);
        return 0;
    }
    if (!env->SetGlobalByPath("UserFuncMgr")) //
    {
        env->SetTop(top);
        return 0;
    }
    if (!env->DoFile(PRELOAD_SCRIPT))
    {
        return 0;
    }
    // The first row names the columns and the table has one row more than it
    // has user-function scripts.
    STabFile table;
    table.Load(NATIVE_FUNC_TABLE);
    int32_t last = table.GetHeight() - 2;
    char name[64];
    for (int32_t i = 1; i <= last; ++i)
    {
        std::snprintf(name, sizeof(name), USER_FUNC_SCRIPT, i);
        // A script that fails has printed its error; the others still run.
        env->DoFile(name);
    }
    return 1;
}

uint32_t SUserFuncMgr::DumpMemory(SOutput* stream)
{
    if (stream != nullptr)
    {
        stream->WriteText("SUserFuncMgr:").WriteUInt32(DUMP_SIZE).EndLine(0);
    }
    return DUMP_SIZE;
}

void SUserFuncMgr::CallUserFunc(int32_t id, SNpc* npc)
{
    SCallUserFunc(id, SSCRIPTOBJARG(npc, "SNpc"));
}

void SUserFuncMgr::CallUserFunc3(int32_t id, SNpc* npc, SSkill* skill, SNpc* target)
{
    SCallUserFunc(id, SSCRIPTOBJARG(npc, "SNpc"), SSCRIPTOBJARG(skill, "SSkill"),
                  SSCRIPTOBJARG(target, "SNpc"));
}
