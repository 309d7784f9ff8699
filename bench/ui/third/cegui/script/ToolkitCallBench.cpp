// A UI script calling the toolkit's windows through the CEGUI package, beside the same calls
// through plain Lua C functions, in one Lua state: a getter (getAlpha, a const method), a setter
// (setAlpha) and a getter with a truth-value argument (isVisible(false)), on a window pushed as
// its bound class CEGUI::Window and on one pushed as a derived class (CEGUI::GUISheet), whose
// methods the package finds through the base. Each plain
// peer makes the checks a script error needs (the object's type and that it is alive, the
// argument's type, no extra arguments) and nothing more; its methods sit in the __index table of
// the object's metatable. Every iteration runs 1,000 calls from one Lua loop.
#include <benchmark/benchmark.h>

#include "bench/BLuaLoop.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <lua.hpp>
#include <tolua++.h>

namespace
{
constexpr int CALLS = 1000;
constexpr const char* RAW_TYPE = "BRawWindow";

// The live window of a plain handle at argument 1, or a script error.
CEGUI::Window* RawSelf(lua_State* L)
{
    CEGUI::Window* self = *static_cast<CEGUI::Window**>(luaL_checkudata(L, 1, RAW_TYPE));
    if (self == nullptr)
        luaL_error(L, "invalid 'self'");
    return self;
}

void RawNoMore(lua_State* L, int index)
{
    if (lua_gettop(L) >= index)
        luaL_argerror(L, index, "no value expected");
}

int RawGetAlpha(lua_State* L)
{
    const CEGUI::Window* self = RawSelf(L);
    RawNoMore(L, 2);
    lua_pushnumber(L, self->getAlpha());
    return 1;
}

int RawSetAlpha(lua_State* L)
{
    CEGUI::Window* self = RawSelf(L);
    const float alpha = SToluaToFloat(luaL_checknumber(L, 2));
    RawNoMore(L, 3);
    self->setAlpha(alpha);
    return 0;
}

// The argument may be left out or nil (false), or a Lua boolean.
int RawIsVisible(lua_State* L)
{
    const CEGUI::Window* self = RawSelf(L);
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TBOOLEAN);
    const bool localOnly = lua_toboolean(L, 2) != 0;
    RawNoMore(L, 3);
    lua_pushboolean(L, self->isVisible(localOnly) ? 1 : 0);
    return 1;
}

// A System over the fake renderer with the toolkit's Lua script module on a fresh Lua state,
// and one window three ways: "bound" as CEGUI::Window, "sheet" as CEGUI::GUISheet (both pushed
// as the package pushes objects), "raw" as a full userdata whose metatable holds the plain
// methods.
class BToolkitState
{
public:
    BToolkitState() : L(luaL_newstate()), module(L)
    {
        luaL_openlibs(L);
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "probe");
        other = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "sheet");
        SToluaPushUserType(L, window, "CEGUI::Window");
        lua_setglobal(L, "bound");
        SToluaPushUserType(L, other, "CEGUI::GUISheet");
        lua_setglobal(L, "sheet");

        luaL_newmetatable(L, RAW_TYPE);     // mt
        lua_newtable(L);                    // mt methods
        lua_pushcfunction(L, RawGetAlpha);  // mt methods f
        lua_setfield(L, -2, "getAlpha");    // mt methods
        lua_pushcfunction(L, RawSetAlpha);  // mt methods f
        lua_setfield(L, -2, "setAlpha");    // mt methods
        lua_pushcfunction(L, RawIsVisible); // mt methods f
        lua_setfield(L, -2, "isVisible");   // mt methods
        lua_setfield(L, -2, "__index");     // mt
        lua_pop(L, 1);                      //
        auto** box = static_cast<CEGUI::Window**>(lua_newuserdata(L, sizeof(CEGUI::Window*)));
        *box = window;
        luaL_getmetatable(L, RAW_TYPE); // raw mt
        lua_setmetatable(L, -2);        // raw
        lua_setglobal(L, "raw");
    }
    ~BToolkitState()
    {
        CEGUI::System::destroy();
        renderer.buffers.clear();
        lua_close(L);
    }
    BToolkitState(const BToolkitState&) = delete;
    BToolkitState& operator=(const BToolkitState&) = delete;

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

private:
    lua_State* L;
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::LuaScriptModule module;
    CEGUI::Window* window = nullptr;
    CEGUI::Window* other = nullptr;
};

void RunLoop(benchmark::State& state, const char* loop, const char* object)
{
    BRunLuaLoop<BToolkitState>(state, loop, object, CALLS);
}

constexpr const char* GETTER = "local w, n = ... for i = 1, n do w:getAlpha() end";
constexpr const char* SETTER = "local w, n = ... for i = 1, n do w:setAlpha(0.5) end";
constexpr const char* TRUTH_GETTER = "local w, n = ... for i = 1, n do w:isVisible(false) end";

void BM_BoundGetter(benchmark::State& state)
{
    RunLoop(state, GETTER, "bound");
}
BENCHMARK(BM_BoundGetter);

void BM_BoundGetterOfDerived(benchmark::State& state)
{
    RunLoop(state, GETTER, "sheet");
}
BENCHMARK(BM_BoundGetterOfDerived);

void BM_RawGetter(benchmark::State& state)
{
    RunLoop(state, GETTER, "raw");
}
BENCHMARK(BM_RawGetter);

void BM_BoundSetter(benchmark::State& state)
{
    RunLoop(state, SETTER, "bound");
}
BENCHMARK(BM_BoundSetter);

void BM_BoundSetterOfDerived(benchmark::State& state)
{
    RunLoop(state, SETTER, "sheet");
}
BENCHMARK(BM_BoundSetterOfDerived);

void BM_RawSetter(benchmark::State& state)
{
    RunLoop(state, SETTER, "raw");
}
BENCHMARK(BM_RawSetter);

void BM_BoundTruthGetter(benchmark::State& state)
{
    RunLoop(state, TRUTH_GETTER, "bound");
}
BENCHMARK(BM_BoundTruthGetter);

void BM_BoundTruthGetterOfDerived(benchmark::State& state)
{
    RunLoop(state, TRUTH_GETTER, "sheet");
}
BENCHMARK(BM_BoundTruthGetterOfDerived);

void BM_RawTruthGetter(benchmark::State& state)
{
    RunLoop(state, TRUTH_GETTER, "raw");
}
BENCHMARK(BM_RawTruthGetter);
} // namespace
