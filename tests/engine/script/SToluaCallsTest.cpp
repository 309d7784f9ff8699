#include "engine/script/SToluaCalls.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <string>

#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// A state with the tolua++ runtime and the classes TBase, TDerived (of TBase) and TOther, each
// with one object as a global of its name in lower case, TBase's const form as `constant` and
// TDerived's as `constDerived`.
class ToluaCallsTest : public ::testing::Test
{
protected:
    ToluaCallsTest() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        tolua_open(L);
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_usertype(L, "TBase");
        tolua_usertype(L, "TDerived");
        tolua_usertype(L, "TOther");
        tolua_cclass(L, "TBase", "TBase", "", nullptr);
        tolua_cclass(L, "TDerived", "TDerived", "TBase", nullptr);
        tolua_cclass(L, "TOther", "TOther", "", nullptr);
        tolua_endmodule(L);
        Push(&base, "TBase", "base");
        Push(&derived, "TDerived", "derived");
        Push(&other, "TOther", "other");
        Push(&constant, "const TBase", "constant");
        Push(&constDerived, "const TDerived", "constDerived");
    }
    ~ToluaCallsTest() override { lua_close(L); }

    void Push(void* object, const char* type, const char* global)
    {
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, global);
    }

    // The result of `chunk` as text, or its error.
    std::string Eval(const std::string& chunk)
    {
        if (luaL_dostring(L, ("return tostring(" + chunk + ")").c_str()) != 0)
        {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    lua_State* L;
    int base = 0;
    int derived = 0;
    int other = 0;
    int constant = 0;
    int constDerived = 0;
};

// Answers whether argument 1 passes the check of TBase (plain, then const), as "plain const".
int CheckBase(lua_State* L)
{
    tolua_Error err;
    const int plain = SToluaIsSelf(L, "TBase", 0, &err);
    const int constant = SToluaIsSelf(L, "const TBase", 1, &err);
    lua_pushfstring(L, "%d %d", plain, constant);
    return 1;
}
} // namespace

TEST_F(ToluaCallsTest, TheObjectCheckAnswersAsTheRuntimeDoesWithAndWithoutItsClass)
{
    // Registered for its class, for a type the state does not know, and without a class.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const char* name : {"checkClass", "checkUnknown", "checkPlain"})
        tolua_function(L, name, CheckBase);
    SToluaBindSelf(L, "checkClass", "TBase");
    SToluaBindSelf(L, "checkUnknown", "TMissing");
    lua_pop(L, 1);
    const struct
    {
        const char* argument;
        const char* expected;
    } cases[] = {
        // Each object twice: the second answer comes from what the first noted.
        {"base", "1 1"},
        {"derived", "1 1"},
        {"constant", "0 1"},
        {"other", "0 0"},
        {"nil", "1 1"},
        {"1", "0 0"},
        {"{}", "0 0"},
        {"TBase", "0 0"},
        {"TDerived", "0 0"},
        {"derived", "1 1"},
        {"constant", "0 1"},
        {"other", "0 0"},
        {"base", "1 1"},
        // The class accepted last answers for the form that accepted it: a const object of
        // the derived class passes the const check only, however often it comes, and an object
        // of another class never passes after one that did.
        {"constDerived", "0 1"},
        {"constDerived", "0 1"},
        {"derived", "1 1"},
        {"constDerived", "0 1"},
        {"derived", "1 1"},
        {"other", "0 0"},
        {"derived", "1 1"},
        {"other", "0 0"},
        {"constant", "0 1"},
        {"constant", "0 1"},
        {"base", "1 1"},
    };
    for (const char* function : {"checkClass", "checkUnknown", "checkPlain"})
        for (const auto& c : cases)
            EXPECT_EQ(Eval(std::string(function) + "(" + c.argument + ")"), c.expected)
                << function << "(" << c.argument << ")";
}

TEST_F(ToluaCallsTest, TheFastIndexLeavesEventsOfItsOwnToTheirClasses)
{
    // A class whose index event is its own keeps it; the others answer as the runtime does.
    luaL_getmetatable(L, "TOther");
    lua_pushcfunction(L,
                      [](lua_State* S)
                      {
                          lua_pushfstring(S, "own %s", lua_tostring(S, 2));
                          return 1;
                      });
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    SToluaInstallFastIndex(L);
    SToluaInstallFastIndex(L);
    EXPECT_EQ(Eval("other.name"), "own name");
    EXPECT_EQ(Eval("base.name"), "nil");
    EXPECT_EQ(Eval("(function() base.name = 'set' return base.name end)()"), "set");
    EXPECT_EQ(Eval("derived.name"), "nil");
}

// Method and variable names are answered without the number conversion; every string is still
// taken for a number exactly when Lua takes it for one.
TEST_F(ToluaCallsTest, AKeyIsANumberExactlyWhenLuaTakesItForOne)
{
    const char* const keys[] = {
        "getAlpha", "isVisible", "isDisabled", "name", "new", "_hidden",  "Z",
        "i",        "in",        "inf",        "INF",  "Inf", "iNfinity", "infinity",
        "info",     "infx",      "n",          "na",   "nan", "NaN",      "nAn(1)",
        "nanny",    "nan ",      "inf\t",      "1",    " 2 ", "-inf",     "+nan",
        "0x10",     "1e5",       ".5",         "5.",   "",    " ",        "1a",
        "\t3",      "0",         "x1",         "_1",   "i1",  "n1",
    };
    for (const char* key : keys)
    {
        const std::string chunk = std::string("return '") + key + "'";
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << key;
        const int top = lua_gettop(L);
        const int expected = lua_isnumber(L, top);
        EXPECT_EQ(SToluaIsNumberKey(L, top), expected) << "'" << key << "'";
        EXPECT_EQ(lua_type(L, top), LUA_TSTRING) << "the key stays a string";
        lua_settop(L, top - 1);
    }
}

// A getter of the variables of the deep chain below: the variable's name, read back.
int NameGetter(lua_State* L)
{
    lua_pushfstring(L, "got %s", lua_tostring(L, 2));
    return 1;
}

int Twice(lua_State* L)
{
    lua_pushnumber(L, 2 * lua_tonumber(L, 2));
    return 1;
}

// The value the root's setter of the deep chain was given last.
lua_Number g_chainCount = 0;

// A setter of the deep chain (object, value).
int CountSetter(lua_State* L)
{
    g_chainCount = lua_tonumber(L, 2);
    return 0;
}

// Registers the chain TChain0 <- TChain1 <- ... <- TChain69, deeper than a C function's stack
// holds unaided and longer than the fast events follow: each class with a variable of its own
// with a getter only ("own<i>") and one with a setter too ("set<i>"), the root with a method
// (Twice) and a variable with a setter (count); guards the read-only variables, gives the classes
// the fast index event, and pushes an object of TChain20 as `middle` and one of TChain69 as
// `deepest`.
void MakeClassChain(lua_State* L, int* middle, int* deepest)
{
    constexpr int DEPTH = 70;
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (int i = 0; i < DEPTH; ++i)
        tolua_usertype(L, ("TChain" + std::to_string(i)).c_str());
    for (int i = 0; i < DEPTH; ++i)
    {
        const std::string name = "TChain" + std::to_string(i);
        const std::string base = i == 0 ? "" : "TChain" + std::to_string(i - 1);
        tolua_cclass(L, name.c_str(), name.c_str(), base.c_str(), nullptr);
        tolua_beginmodule(L, name.c_str());
        tolua_variable(L, ("own" + std::to_string(i)).c_str(), NameGetter, nullptr);
        tolua_variable(L, ("set" + std::to_string(i)).c_str(), NameGetter, CountSetter);
        if (i == 0)
        {
            tolua_function(L, "Twice", Twice);
            tolua_variable(L, "count", NameGetter, CountSetter);
        }
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
    SToluaGuardReadOnly(L);
    SToluaInstallFastIndex(L);
    SToluaPushUserType(L, middle, "TChain20");
    lua_setglobal(L, "middle");
    SToluaPushUserType(L, deepest, ("TChain" + std::to_string(DEPTH - 1)).c_str());
    lua_setglobal(L, "deepest");
}

// Each test below walks first, in a fresh state: a walk that made no room on the stack would
// write past the stack the state started with (a longer walk before would have it grow).

// A lookup from the deepest classes finds the root's method and variables, and a missing name
// reads as nil, as tolua++ answers.
TEST_F(ToluaCallsTest, LookupsThroughLongClassChainsReachTheRoot)
{
    int middle = 0;
    int deepest = 0;
    MakeClassChain(L, &middle, &deepest);
    for (const std::string o : {"deepest", "middle"})
    {
        EXPECT_EQ(Eval(o + ".own3"), "got own3") << o;
        EXPECT_EQ(Eval(o + ".own0"), "got own0") << o;
        EXPECT_EQ(Eval(o + ":Twice(21)"), "42") << o;
        EXPECT_EQ(Eval(o + ".missing"), "nil") << o;
    }
    EXPECT_EQ(Eval("deepest.own60"), "got own60");
    EXPECT_EQ(Eval("middle.own60"), "nil") << "a base does not reach its derived classes";
}

// An assignment from the deepest classes reaches the root's setter, refuses a variable with a
// getter only and keeps any other name beside the object, as tolua++ and the guard of read-only
// variables answer.
TEST_F(ToluaCallsTest, AssignmentsThroughLongClassChainsReachTheRoot)
{
    int middle = 0;
    int deepest = 0;
    MakeClassChain(L, &middle, &deepest);
    const struct
    {
        const char* object;
        const char* readOnly; // a variable of a class a few levels up
    } objects[] = {{"deepest", "own65"}, {"middle", "own15"}};
    for (const auto& c : objects)
    {
        const std::string o = c.object;
        g_chainCount = 0;
        EXPECT_EQ(Eval("(function() " + o + ".count = 5 return 'set' end)()"), "set") << o;
        EXPECT_EQ(g_chainCount, 5) << o;
        EXPECT_EQ(Eval("(function() " + o + ".set2 = 6 return 'set' end)()"), "set") << o;
        EXPECT_EQ(g_chainCount, 6) << o;
        EXPECT_NE(
            Eval("(function() " + o + "." + c.readOnly + " = 1 return 'set' end)()")
                .find(std::string(":1: attempt to set read-only variable '") + c.readOnly + "'"),
            std::string::npos)
            << o;
        EXPECT_EQ(Eval("(function() " + o + ".mine = 7 return " + o + ".mine end)()"), "7") << o;
    }
}

namespace
{
// The functions and getters of the chain below, each answering with the name it has here.
int AnswerBase(lua_State* L)
{
    lua_pushstring(L, "base");
    return 1;
}

int AnswerMid(lua_State* L)
{
    lua_pushstring(L, "mid");
    return 1;
}

int KindOfBase(lua_State* L)
{
    lua_pushstring(L, "base kind");
    return 1;
}

int KindOfMid(lua_State* L)
{
    lua_pushstring(L, "mid kind");
    return 1;
}

// The chain TKBase <- TKMid <- TKLeaf beside the fixture's classes: TKBase with the methods
// `who` and `name` and the variable `kind`, TKLeaf with the method `own`; the classes as globals
// of their names (the class tables), an object of TKLeaf as `leaf` and one of TKMid as `mid`;
// the read-only guard and the fast index event on every class, as a package opens them; tolua++'s
// own index event of classes as the global `theirs`.
class KeptLookupTest : public ToluaCallsTest
{
protected:
    KeptLookupTest()
    {
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_usertype(L, "TKBase");
        tolua_usertype(L, "TKMid");
        tolua_usertype(L, "TKLeaf");
        tolua_cclass(L, "TKBase", "TKBase", "", nullptr);
        tolua_beginmodule(L, "TKBase");
        tolua_function(L, "who", AnswerBase);
        tolua_function(L, "name", AnswerBase);
        tolua_variable(L, "kind", KindOfBase, nullptr);
        tolua_endmodule(L);
        tolua_cclass(L, "TKMid", "TKMid", "TKBase", nullptr);
        tolua_cclass(L, "TKLeaf", "TKLeaf", "TKMid", nullptr);
        tolua_beginmodule(L, "TKLeaf");
        tolua_function(L, "own", AnswerMid);
        tolua_endmodule(L);
        tolua_endmodule(L);
        luaL_getmetatable(L, "tolua_commonclass");
        lua_getfield(L, -1, "__index");
        lua_setglobal(L, "theirs");
        lua_pop(L, 1);
        SToluaGuardReadOnly(L);
        SToluaInstallFastIndex(L);
        Push(&leaf, "TKLeaf", "leaf");
        Push(&mid, "TKMid", "mid");
    }

    // Adds `function` as `name` to the class table `className` from C, as a binding does.
    void AddFunction(const char* className, const char* name, lua_CFunction function)
    {
        luaL_getmetatable(L, className);
        lua_pushstring(L, name);
        lua_pushcfunction(L, function);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    int leaf = 0;
    int mid = 0;
};
} // namespace

// After each change the class tables take (a function a binding adds to a class between the
// object and the base that had it and announces, one a package open adds, a function replaced or
// removed by a script where the object's class found it, one a script adds to the root class),
// every lookup answers as tolua++'s own event answers, the same values, whatever the event kept
// from the lookups before.
TEST_F(KeptLookupTest, LookupsAnswerAsTheRuntimeAfterEachChangeOfTheClassTables)
{
    const char* const keys[] = {"who", "name", "kind", "own", "extra", "missing", "1"};
    const struct
    {
        const char* change; // a script's, or "C:<what>" for a binding's
        const char* leafWho;
        const char* leafName;
        const char* leafKind;
    } steps[] = {
        {"", "base", "base", "base kind"},
        {"C:who", "mid", "base", "base kind"},
        {"TKBase.name = function() return 'replaced' end", "mid", "replaced", "base kind"},
        {"TKBase.name = nil", "mid", "error", "base kind"},
        {"C:name", "mid", "mid", "base kind"},
        {"C:kind", "mid", "mid", "mid kind"},
        {"TKMid.who = nil", "base", "mid", "mid kind"},
        {"TKBase.extra = function() return 'extra' end", "base", "mid", "mid kind"},
        {"C:own who", "mid", "mid", "mid kind"},
    };
    for (const auto& step : steps)
    {
        const std::string change = step.change;
        if (change == "C:who" || change == "C:name")
        {
            AddFunction("TKMid", change.c_str() + 2, AnswerMid);
            SToluaClassTablesChanged(L);
        }
        else if (change == "C:own who")
        {
            AddFunction("TKLeaf", "who", AnswerMid);
            SToluaClassTablesChanged(L);
        }
        else if (change == "C:kind")
        {
            // As a package that adds to a class of another opens: it ends by installing the
            // fast index events.
            tolua_module(L, nullptr, 0);
            tolua_beginmodule(L, nullptr);
            tolua_beginmodule(L, "TKMid");
            tolua_variable(L, "kind", KindOfMid, nullptr);
            tolua_endmodule(L);
            tolua_endmodule(L);
            SToluaInstallFastIndex(L);
        }
        else if (!change.empty())
        {
            ASSERT_EQ(luaL_dostring(L, step.change), 0) << change << ": " << lua_tostring(L, -1);
        }
        const std::string name = Eval("leaf:name()");
        EXPECT_EQ(Eval("leaf:who()"), step.leafWho) << change;
        EXPECT_EQ(name.compare(0, 5, "error") == 0 ? "error" : name, step.leafName) << change;
        EXPECT_EQ(Eval("leaf.kind"), step.leafKind) << change;
        for (const char* object : {"leaf", "mid"})
            for (const char* key : keys)
            {
                const std::string fast = Eval(std::string(object) + "['" + key + "']");
                const std::string runtime =
                    Eval(std::string("theirs(") + object + ", '" + key + "')");
                EXPECT_EQ(fast, runtime) << change << ": " << object << "." << key;
            }
    }
}

// The event of one class called for an object of another (by hand, or copied to another class
// table) answers for that object's own chain, as tolua++'s event does, whatever it kept for its
// own class.
TEST_F(KeptLookupTest, AClassEventAnswersForAnObjectOfAnotherByThatObjectsChain)
{
    ASSERT_EQ(Eval("leaf:who()"), "base");
    ASSERT_EQ(Eval("leaf.kind"), "base kind");
    ASSERT_EQ(luaL_dostring(L, "leafIndex = rawget(getmetatable(leaf), '__index') "
                               "otherIndex = rawget(getmetatable(other), '__index')"),
              0);
    for (const char* key : {"who", "kind", "own", "missing"})
    {
        const std::string k = std::string("'") + key + "'";
        EXPECT_EQ(Eval("leafIndex(other, " + k + ")"), Eval("theirs(other, " + k + ")")) << key;
        EXPECT_EQ(Eval("leafIndex(mid, " + k + ")"), Eval("theirs(mid, " + k + ")")) << key;
        EXPECT_EQ(Eval("otherIndex(leaf, " + k + ")"), Eval("theirs(leaf, " + k + ")")) << key;
    }
    EXPECT_EQ(Eval("leafIndex(other, 'who')"), "nil");
    EXPECT_EQ(Eval("otherIndex(leaf, 'who') == rawget(TKBase, 'who')"), "true");
}
