#include "engine/script/SLuaLibraryGuard.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/event/EventArgs.h"
#include "ui/third/cegui/event/EventSet.h"

#include <tolua++.h>

#include <fstream>
#include <memory>
#include <string>

// The toolkit's calls into the project's script environment: a script's
// error, in a finaliser too, is logged like any failed call and never ends
// the process; only text chunks run.

namespace
{
// An object whose finaliser raises, and a collector that ends a whole cycle
// at each allocation: once the object is dropped, the next allocation runs
// the finaliser.
const char* const PLANT_FINALISER =
    "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) collectgarbage() "
    "Planted = newproxy(true) "
    "getmetatable(Planted).__gc = function() error('finaliser failed', 0) end";

std::string ModuleLogged(const std::string& text)
{
    return std::string(CEGUI::System::LogPrefix) + text;
}

class ProtectedCallTest : public UiScriptFixture
{
protected:
    ProtectedCallTest() : UiScriptFixture(true), set(std::make_unique<CEGUI::EventSet>())
    {
        SToluaPushUserType(L, set.get(), "CEGUI::EventSet");
        lua_setglobal(L, "set");
        EXPECT_EQ(ErrorOf("Calls = 0 Connection = set:subscribeEvent(6, function() "
                          "Calls = Calls + 1 end)"),
                  "(no error)");
    }

    ~ProtectedCallTest() override
    {
        lua_gc(L, LUA_GCCOLLECT, 0);
        set.reset();
    }

    // An ordinary event of the UI, fired by the toolkit.
    void Fire()
    {
        CEGUI::EventArgs args;
        set->fireEvent(6, args);
    }

    // The global goes without an allocation after it (a chunk would collect
    // its object itself as its call returns): the next allocation is the
    // event's.
    void Drop(const char* global)
    {
        lua_pushnil(L);
        lua_setglobal(L, global);
        log.lines.clear();
    }

    void NormalPace()
    {
        EXPECT_EQ(ErrorOf("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) "
                          "collectgarbage()"),
                  "(no error)");
    }

    std::unique_ptr<CEGUI::EventSet> set;
};
} // namespace

TEST_F(ProtectedCallTest, AFinaliserThatRaisesDuringAnEventIsLoggedAndTheNextEventRuns)
{
    ASSERT_EQ(ErrorOf(PLANT_FINALISER), "(no error)");
    Drop("Planted");
    Fire();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              ModuleLogged("Unable to call Lua event handler:\n\nfinaliser failed\n"));
    NormalPace();
    const std::string before = Eval("Calls");
    Fire();
    EXPECT_EQ(Eval("Calls"), std::to_string(std::stoi(before) + 1));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ProtectedCallTest, AReplacedCollectorOfABoundClassIsLoggedAndTheNextEventRuns)
{
    // The script replaces the collector of the bound class UDim by one that
    // frees the object and then raises.
    ASSERT_EQ(ErrorOf("UDimMeta = getmetatable(CEGUI.UDim(0, 0)) collectgarbage()"), "(no error)");
    ASSERT_EQ(ErrorOf("collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
                      "collectgarbage() Collect = UDimMeta.__gc "
                      "UDimMeta.__gc = function(o) Collect(o) error('collector failed', 0) end "
                      "Planted = CEGUI.UDim(1, 2)"),
              "(no error)");
    Drop("Planted");
    Fire();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              ModuleLogged("Unable to call Lua event handler:\n\ncollector failed\n"));
    ASSERT_EQ(ErrorOf("UDimMeta.__gc = Collect"), "(no error)");
    NormalPace();
    const std::string before = Eval("Calls");
    Fire();
    EXPECT_EQ(Eval("Calls"), std::to_string(std::stoi(before) + 1));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ProtectedCallTest, AFinaliserThatRaisesWhileTheModuleRunsAGlobalIsLogged)
{
    ASSERT_EQ(ErrorOf("function Seven() return 7 end"), "(no error)");
    ASSERT_EQ(ErrorOf(PLANT_FINALISER), "(no error)");
    Drop("Planted");
    EXPECT_EQ(module.executeScriptGlobal("Seven"), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              ModuleLogged("Unable to evaluate Lua global: 'Seven'\n\nfinaliser failed"));
    NormalPace();
    EXPECT_EQ(module.executeScriptGlobal("Seven"), 7);
    // A guard on the globals that raises fails the look-up alone.
    ASSERT_EQ(ErrorOf("setmetatable(_G, {__index = function(t, k) error('no ' .. k, 0) end})"),
              "(no error)");
    EXPECT_EQ(module.executeScriptGlobal("Missing"), 0);
    EXPECT_EQ(log.lines.back(),
              ModuleLogged("Unable to evaluate Lua global: 'Missing'\n\nno Missing"));
    ASSERT_EQ(ErrorOf("setmetatable(_G, nil)"), "(no error)");
}

TEST_F(ProtectedCallTest, AFinaliserThatRaisesWhileThePackageOpensIsLogged)
{
    ASSERT_EQ(ErrorOf(PLANT_FINALISER), "(no error)");
    Drop("Planted");
    module.createBindings();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              ModuleLogged("Unable to open the Lua package CEGUI\n\nfinaliser failed"));
    NormalPace();
    module.createBindings();
    EXPECT_EQ(Eval("CEGUI.UDim(1, 2).scale"), "1");
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ProtectedCallTest, TheModuleRunsNoPrecompiledChunk)
{
    ASSERT_EQ(ErrorOf("Code = string.dump(function() Ran = 1 end)"), "(no error)");
    lua_getglobal(L, "Code");
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    const std::string code(bytes, size);
    lua_pop(L, 1);

    TTempDir dir;
    std::ofstream(dir.Path() + "/dumped.lua", std::ios::binary) << code;
    provider.setResourceGroupDirectory("scripts", dir.Path().c_str());
    module.executeScriptFile("dumped.lua", "scripts");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              ModuleLogged(std::string("Unable to execute Lua script file: 'dumped.lua'\n\n") +
                           SLuaLibraryGuard::CHUNK_REFUSED));
    module.executeString(CEGUI::String("\x1bLua"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1],
              ModuleLogged(std::string("Unable to execute Lua script string: '\x1bLua'\n\n") +
                           SLuaLibraryGuard::CHUNK_REFUSED));
    EXPECT_EQ(Eval("Ran"), "nil");
    // Text chunks run as before.
    std::ofstream(dir.Path() + "/text.lua") << "Ran = 2";
    module.executeScriptFile("text.lua", "scripts");
    EXPECT_EQ(Eval("Ran"), "2");
    EXPECT_EQ(lua_gettop(L), 0);
}
