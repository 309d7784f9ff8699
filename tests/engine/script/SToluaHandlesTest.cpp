#include "engine/script/SToluaHandles.h"

#include "engine/script/SBinaryPacker.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <string>

namespace
{
// A small class tree as packages register one: TBase (with a collector and a class test
// root), TDerived and TOther below it, each with its class test; TPoint, a value class with
// a collector, is the member type of TBase; TLoose has neither collector nor base.
struct TPoint
{
    int x = 0;
};

struct TBase
{
    virtual ~TBase() { ++s_destroyed; }
    int Id() const { return 1; }
    TPoint point;
    static int s_destroyed;
};
int TBase::s_destroyed = 0;

struct TDerived : TBase
{
};

struct TOther : TBase
{
};

struct TLoose
{
    int value = 5;
};

int CollectBase(lua_State* L)
{
    delete static_cast<TBase*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

int CollectPoint(lua_State* L)
{
    delete static_cast<TPoint*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// base:Id() as a generated method checks its self.
int BaseId(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "TBase", 0, &err))
    {
        tolua_error(L, "#ferror in function 'Id'.", &err);
        return 0;
    }
    auto* self = static_cast<TBase*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in function 'Id'", nullptr);
    lua_pushnumber(L, self->Id());
    return 1;
}

// base.point, as the generated getter of an object-typed variable.
int GetPoint(lua_State* L)
{
    auto* self = static_cast<TBase*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in accessing variable 'point'", nullptr);
    SToluaPushUserType(L, &self->point, "TPoint");
    SToluaTieMember(L, 1);
    return 1;
}

int GetX(lua_State* L)
{
    auto* self = static_cast<TPoint*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in accessing variable 'x'", nullptr);
    lua_pushnumber(L, self->x);
    return 1;
}

class ToluaHandlesTest : public ::testing::Test
{
protected:
    ToluaHandlesTest() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        tolua_open(L);
        for (const char* type : {"TBase", "TDerived", "TOther", "TPoint", "TLoose", "TDeclared"})
            tolua_usertype(L, type);
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_cclass(L, "TBase", "TBase", "", CollectBase);
        tolua_beginmodule(L, "TBase");
        tolua_function(L, "Id", BaseId);
        tolua_variable(L, "point", GetPoint, nullptr);
        tolua_endmodule(L);
        tolua_cclass(L, "TDerived", "TDerived", "TBase", CollectBase);
        tolua_cclass(L, "TOther", "TOther", "TBase", CollectBase);
        tolua_cclass(L, "TPoint", "TPoint", "", CollectPoint);
        tolua_beginmodule(L, "TPoint");
        tolua_variable(L, "x", GetX, nullptr);
        tolua_endmodule(L);
        tolua_cclass(L, "TLoose", "TLoose", "", nullptr);
        tolua_endmodule(L);
        SToluaSetClassTest(L, "TDerived", SToluaIsA<TBase, TDerived>);
        SToluaSetClassTest(L, "TOther", SToluaIsA<TBase, TOther>);
        EXPECT_EQ(SToluaInstallChecks(L), 1);
        TBase::s_destroyed = 0;
    }
    ~ToluaHandlesTest() override { lua_close(L); }

    void Push(void* object, const char* type, const char* global)
    {
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, global);
    }

    /// The first result of `return <expression>` as text, or "error: " and the error.
    std::string Eval(const std::string& expression)
    {
        const std::string chunk = "return " + expression;
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=run") != 0 ||
            lua_pcall(L, 0, 1, 0) != 0)
        {
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    lua_State* L;
};

TEST_F(ToluaHandlesTest, ADestroyedObjectLeavesAHandleThatNamesItAtEveryUse)
{
    TDerived object;
    Push(&object, "TBase", "held");
    EXPECT_EQ(Eval("held:Id()"), "1");
    EXPECT_EQ(SToluaHasHandle(L, &object, "TDerived"), 1) << "one cache for the whole tree";
    EXPECT_EQ(SToluaForgetObject(L, &object, "TDerived", "first"), 1);
    EXPECT_EQ(SToluaHasHandle(L, &object, "TBase"), 0);

    const std::pair<const char*, const char*> uses[] = {
        {"held:Id()", "error: run:1: attempt to use the destroyed TBase 'first' (field 'Id')"},
        {"held.point", "error: run:1: attempt to use the destroyed TBase 'first' (field 'point')"},
        {"(function() held.extra = 1 end)()",
         "error: run:1: attempt to use the destroyed TBase 'first' (field 'extra')"},
        {"TBase.Id(held)", "error: run:1: error in function 'Id'.\n     argument #1 is "
                           "'destroyed object'; 'TBase' expected.\n"},
        {"tostring(held)", "destroyed TBase 'first'"},
        {"tolua.type(held)", "destroyed object"},
        {"getmetatable(held)", "destroyed object"},
        {"tolua.cast(held, 'TBase')", "nil"},
    };
    for (const auto& use : uses)
        EXPECT_EQ(Eval(use.first), use.second) << use.first;
    lua_getglobal(L, "held");
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), nullptr) << "a pointer argument arrives as null";
    EXPECT_EQ(SToluaIsDeadHandle(L, -1), 1);
    lua_pop(L, 1);

    // A new object at the address gets a handle of its own; the dead one stays dead.
    Push(&object, "TBase", "again");
    EXPECT_EQ(Eval("again:Id() .. tostring(rawequal(again, held))"), "1false");
    EXPECT_EQ(SToluaForgetObject(L, &object, "TBase"), 1);
    EXPECT_EQ(Eval("again:Id()"), "error: run:1: attempt to use the destroyed TBase (field 'Id')");
    EXPECT_EQ(SToluaForgetObject(L, &object, "TBase"), 0) << "once";
    EXPECT_EQ(SToluaForgetObject(L, &object, "TUnknown"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ToluaHandlesTest, AMemberKeepsItsOwnerAliveAndDiesWithIt)
{
    // A Lua-owned owner stays while a script holds only its member.
    auto* owned = new TBase();
    owned->point.x = 9;
    SToluaPushUserType(L, owned, "TBase");
    tolua_register_gc(L, lua_gettop(L));
    lua_setglobal(L, "owner");
    EXPECT_EQ(Eval("(function() p = owner.point owner = nil collectgarbage() "
                   "collectgarbage() return p.x end)()"),
              "9");
    EXPECT_EQ(TBase::s_destroyed, 0);
    // The member goes first, the owner it kept with a later collection.
    EXPECT_EQ(Eval("(function() p = nil for i = 1, 4 do collectgarbage() end return 0 end)()"),
              "0");
    EXPECT_EQ(TBase::s_destroyed, 1) << "collected with its last member";

    // An engine-owned owner that goes takes its members' handles with it.
    TBase held;
    held.point.x = 4;
    Push(&held, "TBase", "gone");
    EXPECT_EQ(Eval("(function() kept = gone.point return kept.x end)()"), "4");
    SToluaForgetObject(L, &held, "TBase", "args");
    EXPECT_EQ(Eval("kept.x"),
              "error: run:1: attempt to use the destroyed TPoint inside the TBase 'args' "
              "(field 'x')");
    lua_getglobal(L, "kept");
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(ToluaHandlesTest, MembersAreNeverDeletedOnTheirOwn)
{
    TBase owner;
    Push(&owner, "TBase", "owner");
    lua_pushcfunction(L,
                      [](lua_State* S)
                      {
                          SToluaCheckDelete(S, 1);
                          lua_pushstring(S, "deletable");
                          return 1;
                      });
    lua_setglobal(L, "check");
    EXPECT_EQ(Eval("check(owner)"), "deletable");
    EXPECT_EQ(Eval("check(owner.point)"),
              "error: run:1: delete: this TPoint is part of another object");
}

TEST_F(ToluaHandlesTest, CastsFollowTheObjectsOwnClass)
{
    TDerived derived;
    TBase base;
    TLoose loose;
    Push(&derived, "TBase", "d");
    Push(&base, "TBase", "b");
    Push(&loose, "TLoose", "loose");
    lua_pushlightuserdata(L, &loose);
    lua_setglobal(L, "address");
    const std::pair<const char*, const char*> casts[] = {
        // Down only where the class test confirms the object's class.
        {"tolua.type(tolua.cast(d, 'TDerived'))", "TDerived"},
        {"tolua.cast(d, 'TOther')", "nil"},
        {"tolua.cast(b, 'TDerived')", "nil"},
        // Its own class and its bases; constant forms alike.
        {"tolua.type(tolua.cast(d, 'TBase'))", "TDerived"},
        {"tolua.type(tolua.cast(b, 'const TBase'))", "TBase"},
        {"rawequal(tolua.cast(d, 'const TDerived'), d)", "true"},
        // Another tree, a class without a test below, an unknown name.
        {"tolua.cast(b, 'TLoose')", "nil"},
        {"tolua.cast(loose, 'TBase')", "nil"},
        {"tolua.cast(loose, 'TNoSuchClass')", "nil"},
        {"tolua.cast(b, 'destroyed object')", "nil"},
        // An address: a declared type without class only (whose values, below, are made of
        // bytes inside memory a script may use).
        {"tolua.cast(address, 'TBase')", "nil"},
        {"tolua.cast(address, 'TLoose')", "nil"},
        {"tolua.cast(address, 'TDeclared')", "nil"},
        {"tolua.cast(io.stdout, 'TBase')", "nil"},
        {"tolua.cast(nil, 'TBase')", "nil"},
        {"tolua.cast({['.c_instance'] = d}, 'TDerived') == d", "true"},
    };
    for (const auto& c : casts)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    EXPECT_EQ(SToluaInstallChecks(L), 1) << "installed again: kept";
    EXPECT_EQ(SToluaSetClassTest(L, "TUnknown", SToluaIsA<TBase, TDerived>), 0);
}

// The 32-bit value a TDeclared holds (argument 1), as a binding reads it through the value.
int DeclaredValue(lua_State* L)
{
    const auto* value = static_cast<const int32_t*>(tolua_tousertype(L, 1, nullptr));
    lua_pushnumber(L, value != nullptr ? *value : -1);
    return 1;
}

TEST_F(ToluaHandlesTest, AnAddressCastsToAValueOfTheBytesThereOnlyInsideMemoryAScriptMayUse)
{
    SBinaryPacker bytes;
    bytes.Reallocinit(8, 0);
    bytes.WriteInt(7);
    bytes.WriteInt(8);
    lua_pushlightuserdata(L, bytes.GetPtr());
    lua_setglobal(L, "inside");
    lua_pushlightuserdata(L, static_cast<uint8_t*>(bytes.GetPtr()) + 6);
    lua_setglobal(L, "nearEnd");
    int32_t outside = 7;
    lua_pushlightuserdata(L, &outside);
    lua_setglobal(L, "outside");
    lua_register(L, "value", DeclaredValue);

    // Only for a type the package names, and only a plain declared one.
    EXPECT_EQ(Eval("tolua.cast(inside, 'TDeclared')"), "nil");
    EXPECT_EQ(SToluaSetAddressCast(L, "TBase", 4), 0);
    EXPECT_EQ(SToluaSetAddressCast(L, "TNoSuchType", 4), 0);
    EXPECT_EQ(SToluaSetAddressCast(L, "TDeclared", 0), 0);
    EXPECT_EQ(SToluaSetAddressCast(L, "TDeclared", sizeof(int32_t)), 1);
    EXPECT_EQ(Eval("tolua.cast(inside, 'TBase')"), "nil");
    // All the value's bytes inside one extent.
    EXPECT_EQ(Eval("tolua.cast(outside, 'TDeclared')"), "nil");
    EXPECT_EQ(Eval("tolua.cast(nearEnd, 'TDeclared')"), "nil");
    EXPECT_EQ(Eval("tolua.type(tolua.cast(inside, 'const TDeclared'))"), "const TDeclared");
    EXPECT_EQ(Eval("(function() v = tolua.cast(inside, 'TDeclared') return value(v) end)()"), "7");
    // The value keeps its bytes when the memory changes or goes, and a cast of the value is
    // the value.
    bytes.Clear();
    bytes.WriteInt(9);
    EXPECT_EQ(Eval("value(v) .. value(tolua.cast(inside, 'TDeclared'))"), "79");
    bytes.FreeRefMemory();
    EXPECT_EQ(Eval("(function() collectgarbage('collect') return value(v) end)()"), "7");
    EXPECT_EQ(Eval("rawequal(tolua.cast(v, 'TDeclared'), v)"), "true");
    EXPECT_EQ(Eval("tolua.cast(inside, 'TDeclared')"), "nil");
}

TEST_F(ToluaHandlesTest, OnlyWhatAScriptMadeGoesToTheCollector)
{
    auto* made = new TDerived();
    Push(made, "TBase", "made");
    lua_getglobal(L, "made");
    SToluaMarkMade(L, -1);
    lua_pop(L, 1);
    TBase program;
    Push(&program, "TBase", "program");
    TLoose loose;
    SToluaPushUserType(L, &loose, "TLoose");
    SToluaMarkMade(L, -1);
    lua_setglobal(L, "loose");

    EXPECT_EQ(Eval("tolua.takeownership(program)"),
              "error: run:1: tolua.takeownership: the program owns this TBase; only what a script "
              "made with new can be handed to Lua");
    EXPECT_EQ(Eval("tolua.takeownership(loose)"),
              "error: run:1: tolua.takeownership: a TLoose cannot be collected");
    EXPECT_EQ(Eval("tolua.takeownership(made)"), "true");
    EXPECT_EQ(Eval("tolua.takeownership(made)"), "false") << "Lua owns it already";
    EXPECT_EQ(Eval("tolua.takeownership(1)"), "false");
    EXPECT_EQ(Eval("(function() made = nil collectgarbage() collectgarbage() return 0 end)()"),
              "0");
    EXPECT_EQ(TBase::s_destroyed, 1);
    SToluaForgetObject(L, &program, "TBase", "p");
    EXPECT_EQ(Eval("tolua.takeownership(program)"),
              "error: run:1: tolua.takeownership: the TBase 'p' is gone");
}
} // namespace
