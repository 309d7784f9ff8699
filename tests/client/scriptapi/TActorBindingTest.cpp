/*
 * Provides the check of a bound class's function names and the fixture for scripts that act on
 * NPCs. SetUp has to come first, as it fetches the Lua state and opens client_all on it; Start
 * then loads the templates and the map that Enter places NPCs in. Eval and ErrorOf both go through
 * Run and bring their answer back in the global TBenchResult.
 */
#include "tests/client/scriptapi/TActorBindingTest.h"

#include <algorithm>
#include <set>

#include <tolua++.h>

#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaObjectCache.h"

void TExpectClassSurface(lua_State* L, const char* className, const std::vector<std::string>& names)
{
    std::set<std::string> found;
    lua_getglobal(L, className); // class
    ASSERT_TRUE(lua_istable(L, -1)) << className;
    lua_pushnil(L); // class, key
    while (lua_next(L, -2) != 0)
    {
        // class, key, value
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
        {
            // The key's type is tested first because lua_tostring would turn a number key into a
            // string in place and upset lua_next.
            const std::string key = lua_tostring(L, -2);
            // Metamethods and tolua's constructor entries are left out, so tests that care about
            // 'new' look it up themselves.
            const bool own = key.rfind("__", 0) == 0 || key == ".call" || key == "new" ||
                             key == "new_local" || key == "delete";
            if (!own)
                found.insert(key);
        }
        // Drops the value but keeps the key, which lua_next needs to go on.
        lua_pop(L, 1); // class, key
    }
    lua_pop(L, 1); //
    const std::set<std::string> expected(names.begin(), names.end());
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                        std::back_inserter(missing));
    std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << className << " lacks " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << className << " also holds " << ::testing::PrintToString(extra);
}

void TActorBindingTest::SetUp()
{
    TNpcSetFixture::SetUp();
    ASSERT_NE(Script().Env(), nullptr);
    L = Script().Env()->GetLuaState();
    ASSERT_EQ(tolua_client_all_open(L), 1);
}

void TActorBindingTest::Start(const std::vector<Cells>& templates)
{
    WriteNpcTemplates(templates);
    WriteTemplates({TMapRow{}, TMapRow{}});
    WriteSpawns(1, {});
    StartSet();
    m_map = Maps().LoadMap(1);
    ASSERT_NE(m_map, nullptr);
}

SNpc* TActorBindingTest::Enter(int32_t templateId, SLogicVectorBase pos)
{
    const int32_t index =
        Set().CreateNpcInMap(templateId, 1, m_map->GetIndex(), pos, 0, 0, 0, 0, "", 0, 0, 0, 1);
    EXPECT_GE(index, 0);
    // Entering leaves entries of its own, which later checks should not meet.
    Journal().Clear();
    return Npc(index);
}

void TActorBindingTest::PushNpc(const char* name, SNpc* npc)
{
    SToluaPushUserType(L, npc, "SNpc"); // npc
    lua_setglobal(L, name);             //
}

void TActorBindingTest::Run(const std::string& code)
{
    EXPECT_EQ(Script().Env()->DoString(code.c_str()), 1) << code << "\n" << Script().Printed();
}

std::string TActorBindingTest::Eval(const std::string& expression)
{
    // tostring makes nil and booleans comparable as text, such as "nil" and "true".
    Run("TBenchResult = tostring(" + expression + ")");
    return Script().Text("TBenchResult");
}

std::string TActorBindingTest::ErrorOf(const std::string& code)
{
    // pcall catches the error, so Run itself succeeds. Code that raises nothing gives an empty
    // string.
    Run("local ok, message = pcall(function() " + code +
        " end) TBenchResult = ok and '' or tostring(message)");
    return Script().Text("TBenchResult");
}
