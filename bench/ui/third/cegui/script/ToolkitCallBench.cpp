// A UI script calling the toolkit's windows through the CEGUI package, beside the same calls
// through plain Lua C functions, in one Lua state: a getter (getAlpha, a const method), a setter
// (setAlpha) and a getter with a truth-value argument (isVisible(false)). The bound side calls a
// window pushed as its bound class CEGUI::Window, and windows of the classes below it, whose
// methods the package finds through their bases: a sheet (CEGUI::GUISheet, one level down), a
// push button and a check box (CEGUI::PushButton and CEGUI::Checkbox, two levels down, under
// CEGUI::ButtonBase), and a loop that calls a sheet, a push button, a check box and an edit box
// (CEGUI::Editbox) in turn, as a screen's script touches many classes in one frame. Each plain
// peer makes the checks a script error needs (the object's type and that it is alive, the
// argument's type, no extra arguments) and nothing more; its methods sit in the __index table of
// the object's metatable; its loop over several objects takes them in turn from a table as the
// bound loop does. Every iteration runs 1,000 calls from one Lua loop.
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

// The windows the bound loops call: the type each is made of and the class it is pushed as.
struct BWindowKind
{
    const char* global;
    const char* type;
    const char* boundClass;
};
constexpr BWindowKind WINDOWS[] = {
    {"sheet", "DefaultWindow", "CEGUI::GUISheet"},
    {"pushButton", "CEGUI/PushButton", "CEGUI::PushButton"},
    {"checkbox", "CEGUI/Checkbox", "CEGUI::Checkbox"},
    {"editbox", "CEGUI/Editbox", "CEGUI::Editbox"},
};
constexpr int WINDOW_KINDS = static_cast<int>(sizeof WINDOWS / sizeof WINDOWS[0]);

// A System over the fake renderer with the toolkit's Lua script module on a fresh Lua state, and
// the windows: "bound" a plain window as CEGUI::Window; one window of each kind above, pushed as
// the package pushes objects, under its global name, and all of them in turn in the table
// "mixed"; "raw" a full userdata of the plain window whose metatable holds the plain methods, and
// "rawMixed" a table of as many such userdata as "mixed" holds windows, one per window.
class BToolkitState
{
public:
    BToolkitState() : L(luaL_newstate()), module(L)
    {
        luaL_openlibs(L);
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
        window = manager.createWindow("DefaultWindow", "probe");
        SToluaPushUserType(L, window, "CEGUI::Window");
        lua_setglobal(L, "bound");
        lua_createtable(L, WINDOW_KINDS, 0); // mixed
        lua_createtable(L, WINDOW_KINDS, 0); // mixed rawMixed
        luaL_newmetatable(L, RAW_TYPE);      // mixed rawMixed mt
        lua_newtable(L);                     // mixed rawMixed mt methods
        lua_pushcfunction(L, RawGetAlpha);   // mixed rawMixed mt methods f
        lua_setfield(L, -2, "getAlpha");     // mixed rawMixed mt methods
        lua_pushcfunction(L, RawSetAlpha);   // mixed rawMixed mt methods f
        lua_setfield(L, -2, "setAlpha");     // mixed rawMixed mt methods
        lua_pushcfunction(L, RawIsVisible);  // mixed rawMixed mt methods f
        lua_setfield(L, -2, "isVisible");    // mixed rawMixed mt methods
        lua_setfield(L, -2, "__index");      // mixed rawMixed mt
        lua_pop(L, 1);                       // mixed rawMixed
        for (int i = 0; i < WINDOW_KINDS; ++i)
        {
            CEGUI::Window* made = manager.createWindow(WINDOWS[i].type, WINDOWS[i].global);
            SToluaPushUserType(L, made, WINDOWS[i].boundClass); // mixed rawMixed w
            lua_pushvalue(L, -1);                               // mixed rawMixed w w
            lua_setglobal(L, WINDOWS[i].global);                // mixed rawMixed w
            lua_rawseti(L, -3, i + 1);                          // mixed rawMixed
            PushRaw(made);                                      // mixed rawMixed raw
            lua_rawseti(L, -2, i + 1);                          // mixed rawMixed
        }
        lua_setglobal(L, "rawMixed"); // mixed
        lua_setglobal(L, "mixed");    //
        PushRaw(window);              // raw
        lua_setglobal(L, "raw");      //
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
    // Pushes a plain handle of `object`.
    void PushRaw(CEGUI::Window* object)
    {
        auto** box = static_cast<CEGUI::Window**>(lua_newuserdata(L, sizeof(CEGUI::Window*)));
        *box = object;                  // raw
        luaL_getmetatable(L, RAW_TYPE); // raw mt
        lua_setmetatable(L, -2);        // raw
    }

    lua_State* L;
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::LuaScriptModule module;
    CEGUI::Window* window = nullptr;
};

void RunLoop(benchmark::State& state, const char* loop, const char* object)
{
    BRunLuaLoop<BToolkitState>(state, loop, object, CALLS);
}

constexpr const char* GETTER = "local w, n = ... for i = 1, n do w:getAlpha() end";
constexpr const char* SETTER = "local w, n = ... for i = 1, n do w:setAlpha(0.5) end";
constexpr const char* TRUTH_GETTER = "local w, n = ... for i = 1, n do w:isVisible(false) end";
// The same calls on the objects of a table in turn.
constexpr const char* MIXED_GETTER =
    "local ws, n = ... local k = #ws for i = 1, n do ws[i % k + 1]:getAlpha() end";
constexpr const char* MIXED_SETTER =
    "local ws, n = ... local k = #ws for i = 1, n do ws[i % k + 1]:setAlpha(0.5) end";
constexpr const char* MIXED_TRUTH_GETTER =
    "local ws, n = ... local k = #ws for i = 1, n do ws[i % k + 1]:isVisible(false) end";

void BM_BoundGetter(benchmark::State& state, const char* object)
{
    RunLoop(state, GETTER, object);
}
BENCHMARK_CAPTURE(BM_BoundGetter, Window, "bound");
BENCHMARK_CAPTURE(BM_BoundGetter, GUISheet, "sheet");
BENCHMARK_CAPTURE(BM_BoundGetter, PushButton, "pushButton");
BENCHMARK_CAPTURE(BM_BoundGetter, Checkbox, "checkbox");

void BM_BoundGetterMixed(benchmark::State& state)
{
    RunLoop(state, MIXED_GETTER, "mixed");
}
BENCHMARK(BM_BoundGetterMixed);

void BM_RawGetter(benchmark::State& state)
{
    RunLoop(state, GETTER, "raw");
}
BENCHMARK(BM_RawGetter);

void BM_RawGetterMixed(benchmark::State& state)
{
    RunLoop(state, MIXED_GETTER, "rawMixed");
}
BENCHMARK(BM_RawGetterMixed);

void BM_BoundSetter(benchmark::State& state, const char* object)
{
    RunLoop(state, SETTER, object);
}
BENCHMARK_CAPTURE(BM_BoundSetter, Window, "bound");
BENCHMARK_CAPTURE(BM_BoundSetter, GUISheet, "sheet");
BENCHMARK_CAPTURE(BM_BoundSetter, PushButton, "pushButton");
BENCHMARK_CAPTURE(BM_BoundSetter, Checkbox, "checkbox");

void BM_BoundSetterMixed(benchmark::State& state)
{
    RunLoop(state, MIXED_SETTER, "mixed");
}
BENCHMARK(BM_BoundSetterMixed);

void BM_RawSetter(benchmark::State& state)
{
    RunLoop(state, SETTER, "raw");
}
BENCHMARK(BM_RawSetter);

void BM_RawSetterMixed(benchmark::State& state)
{
    RunLoop(state, MIXED_SETTER, "rawMixed");
}
BENCHMARK(BM_RawSetterMixed);

void BM_BoundTruthGetter(benchmark::State& state, const char* object)
{
    RunLoop(state, TRUTH_GETTER, object);
}
BENCHMARK_CAPTURE(BM_BoundTruthGetter, Window, "bound");
BENCHMARK_CAPTURE(BM_BoundTruthGetter, GUISheet, "sheet");
BENCHMARK_CAPTURE(BM_BoundTruthGetter, PushButton, "pushButton");
BENCHMARK_CAPTURE(BM_BoundTruthGetter, Checkbox, "checkbox");

void BM_BoundTruthGetterMixed(benchmark::State& state)
{
    RunLoop(state, MIXED_TRUTH_GETTER, "mixed");
}
BENCHMARK(BM_BoundTruthGetterMixed);

void BM_RawTruthGetter(benchmark::State& state)
{
    RunLoop(state, TRUTH_GETTER, "raw");
}
BENCHMARK(BM_RawTruthGetter);

void BM_RawTruthGetterMixed(benchmark::State& state)
{
    RunLoop(state, MIXED_TRUTH_GETTER, "rawMixed");
}
BENCHMARK(BM_RawTruthGetterMixed);
} // namespace
