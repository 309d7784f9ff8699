// A script calling C++ through a generated binding beside the same call
// through a plain Lua C function, in one Lua state each: a function, a
// method, a method whose binding guards against exceptions, and an
// assignment to a bound variable; the last three also on an object of a
// derived class, which reaches them through its base. Each plain peer makes
// the checks a script error needs (the argument's type, the object's type)
// and nothing more. Every iteration runs 1,000 calls from one Lua loop.
#include <benchmark/benchmark.h>

#include <cstring>

#include <lua.hpp>
#include <tolua++.h>

#include "bench/BLuaLoop.h"
#include "bench/engine/script/BBoundProbe.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

int tolua_BoundCall_open(lua_State* L);

namespace
{
constexpr int CALLS = 1000;
constexpr const char* RAW_TYPE = "BRawProbe";

BBoundProbe* RawSelf(lua_State* L)
{
    return *static_cast<BBoundProbe**>(luaL_checkudata(L, 1, RAW_TYPE));
}

int RawTwice(lua_State* L)
{
    const int v = SToluaToInt32(luaL_checknumber(L, 1));
    lua_pushnumber(L, BBoundTwice(v));
    return 1;
}

int RawAdd(lua_State* L)
{
    BBoundProbe* self = RawSelf(L);
    const int v = SToluaToInt32(luaL_checknumber(L, 2));
    lua_pushnumber(L, self->Add(v));
    return 1;
}

int RawNewIndex(lua_State* L)
{
    BBoundProbe* self = RawSelf(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "total") != 0)
        return luaL_error(L, "no variable '%s'", key);
    self->total = SToluaToInt32(luaL_checknumber(L, 3));
    return 0;
}

// A Lua state with the bound package, the plain functions and the probe
// three ways: "bound" as the generator pushes it, "derived" as the generator
// pushes an object of the derived class, "raw" as a full userdata whose
// metatable holds the plain methods.
class BState
{
public:
    BState()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_open(L);
        tolua_BoundCall_open(L);
        SToluaPushUserType(L, &m_probe, "BBoundProbe");
        lua_setglobal(L, "bound");
        SToluaPushUserType(L, &m_derived, "BBoundDerived");
        lua_setglobal(L, "derived");

        luaL_newmetatable(L, RAW_TYPE); // mt
        lua_newtable(L);                // mt methods
        lua_pushcfunction(L, RawAdd);   // mt methods add
        lua_setfield(L, -2, "Add");     // mt methods
        lua_pushcfunction(L, RawAdd);   // mt methods add
        lua_setfield(L, -2, "AddGuarded");
        lua_setfield(L, -2, "__index");    // mt
        lua_pushcfunction(L, RawNewIndex); // mt newindex
        lua_setfield(L, -2, "__newindex"); // mt
        lua_pop(L, 1);                     //
        auto** box = static_cast<BBoundProbe**>(lua_newuserdata(L, sizeof(BBoundProbe*)));
        *box = &m_probe;
        luaL_getmetatable(L, RAW_TYPE); // raw mt
        lua_setmetatable(L, -2);        // raw
        lua_setglobal(L, "raw");
        lua_pushcfunction(L, RawTwice);
        lua_setglobal(L, "RawTwice");
    }
    ~BState() { lua_close(L); }

    // Compiles `loop`, a chunk of the arguments (object, count).
    bool Load(const char* loop) { return luaL_loadstring(L, loop) == 0; }

    // Runs the loaded chunk once with the object of global `object`.
    bool Run(const char* object)
    {
        lua_pushvalue(L, 1);
        lua_getglobal(L, object);
        lua_pushinteger(L, CALLS);
        if (lua_pcall(L, 2, 0, 0) == 0)
            return true;
        lua_pop(L, 1);
        return false;
    }

    lua_State* L;

private:
    BBoundProbe m_probe;
    BBoundDerived m_derived;
};

void RunLoop(benchmark::State& state, const char* loop, const char* object)
{
    BRunLuaLoop<BState>(state, loop, object, CALLS);
}

void BM_BoundFunction(benchmark::State& state)
{
    RunLoop(state, "local _, n = ... local f = BBoundTwice for i = 1, n do f(i) end", "bound");
}
BENCHMARK(BM_BoundFunction);

void BM_RawFunction(benchmark::State& state)
{
    RunLoop(state, "local _, n = ... local f = RawTwice for i = 1, n do f(i) end", "raw");
}
BENCHMARK(BM_RawFunction);

void BM_BoundMethod(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p:Add(i) end", "bound");
}
BENCHMARK(BM_BoundMethod);

void BM_BoundMethodOfDerived(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p:Add(i) end", "derived");
}
BENCHMARK(BM_BoundMethodOfDerived);

void BM_RawMethod(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p:Add(i) end", "raw");
}
BENCHMARK(BM_RawMethod);

void BM_BoundGuardedMethod(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p:AddGuarded(i) end", "bound");
}
BENCHMARK(BM_BoundGuardedMethod);

void BM_BoundGuardedMethodOfDerived(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p:AddGuarded(i) end", "derived");
}
BENCHMARK(BM_BoundGuardedMethodOfDerived);

void BM_RawGuardedMethod(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p:AddGuarded(i) end", "raw");
}
BENCHMARK(BM_RawGuardedMethod);

void BM_BoundVariableSet(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p.total = i end", "bound");
}
BENCHMARK(BM_BoundVariableSet);

void BM_BoundVariableSetOfDerived(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p.total = i end", "derived");
}
BENCHMARK(BM_BoundVariableSetOfDerived);

void BM_RawVariableSet(benchmark::State& state)
{
    RunLoop(state, "local p, n = ... for i = 1, n do p.total = i end", "raw");
}
BENCHMARK(BM_RawVariableSet);
} // namespace
