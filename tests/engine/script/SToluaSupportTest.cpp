/*
 * Checks the tolua++ support layer from two sides. Number conversions are called directly with
 * boundary values, without any Lua state. The class registry, checked casts, object forgetting and
 * the read-only guard run in Lua states that each test opens and closes itself, so no registration
 * carries over between tests. Those tests register a type first, push or build an object of it,
 * then compare what scripts and the C API see.
 */
#include "engine/script/SToluaSupport.h"

#include "engine/script/SToluaObjectCache.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <utility>

namespace
{
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(ToluaSupport, ThirtyTwoBitConversionsTruncateAndClamp)
{
    struct Case
    {
        double in;
        int32_t asInt;
        uint32_t asUInt;
    };
    // One input goes through both conversions, so each row shows where they part: -1.0 is in range
    // for the signed one and clamps to 0 for the unsigned one, while 2147483647.9 truncates to the
    // same 2147483647 in both. NaN has no nearest limit and gives 0.
    const Case cases[] = {
        {3.7, 3, 3},
        {-3.7, -3, 0},
        {1e12, INT32_MAX, UINT32_MAX},
        {-1e12, INT32_MIN, 0},
        {NaN, 0, 0},
        {Inf, INT32_MAX, UINT32_MAX},
        {-Inf, INT32_MIN, 0},
        {2147483647.9, INT32_MAX, 2147483647u},
        {-2147483648.9, INT32_MIN, 0},
        {4294967295.5, INT32_MAX, UINT32_MAX},
        {4294967296.0, INT32_MAX, UINT32_MAX},
        {-1.0, -1, 0},
        {-0.5, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SToluaToInt32(c.in), c.asInt) << c.in;
        EXPECT_EQ(SToluaToUInt32(c.in), c.asUInt) << c.in;
    }
}

// Narrowing has two steps: clamp and truncate to 32 bits, then keep the low bits. So 300 gives 300
// - 256 = 44, and -129.9 becomes -129, whose low byte 0x7F reads as 127. For unsigned types the
// clamp comes first, which makes -1 give 0 and not 255. For -1e12 the clamped INT32_MIN has 16
// zero low bits.
TEST(ToluaSupport, NarrowTypesKeepTheLowBitsOfTheThirtyTwoBitValue)
{
    EXPECT_EQ(SToluaToUInt8(300), 44);
    EXPECT_EQ(SToluaToUInt8(256), 0);
    EXPECT_EQ(SToluaToUInt8(-1), 0);
    EXPECT_EQ(SToluaToUInt8(1e12), 255);
    EXPECT_EQ(SToluaToInt8(200), -56);
    EXPECT_EQ(SToluaToInt8(-129.9), 127);
    EXPECT_EQ(SToluaToInt8(NaN), 0);
    EXPECT_EQ(SToluaToUInt16(70000), 4464);
    EXPECT_EQ(SToluaToInt16(40000), -25536);
    EXPECT_EQ(SToluaToInt16(-1e12), 0);
}

TEST(ToluaSupport, SixtyFourBitAndFloatConversions)
{
    EXPECT_EQ(SToluaToInt64(1e30), INT64_MAX);
    EXPECT_EQ(SToluaToInt64(-1e30), INT64_MIN);
    EXPECT_EQ(SToluaToInt64(NaN), 0);
    EXPECT_EQ(SToluaToInt64(-12345678901.9), -12345678901LL);
    EXPECT_EQ(SToluaToUInt64(-3), 0u);
    EXPECT_EQ(SToluaToUInt64(1e30), UINT64_MAX);
    // The literal is 2^53 + 1, which a double cannot hold; it is already rounded to 2^53 before
    // the call.
    EXPECT_EQ(SToluaToUInt64(9007199254740993.0), 9007199254740992u);
    EXPECT_EQ(SToluaToFloat(0.1), 0.1f);
    EXPECT_EQ(SToluaToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(SToluaToFloat(-1e300), -std::numeric_limits<float>::infinity());
    // Just above the largest float but nearer to it than to the infinity.
    EXPECT_EQ(SToluaToFloat(3.40282350e38), std::numeric_limits<float>::max());
    // NaN compares unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(SToluaToFloat(NaN)));
    EXPECT_EQ(SToluaToDouble(1e300), 1e300);
}

TEST(ToluaSupport, BoundTypesAreTheClassesARuntimeRegistered)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    tolua_usertype(L, "TBound");
    struct Case
    {
        const char* name;
        int bound;
    };
    // The standard libraries and tolua++ keep tables of their own in the registry under names such
    // as FILE*, _LOADED and tolua_ubox. A string key with a table behind it is therefore not
    // enough to count as a bound class.
    const Case cases[] = {
        {"TBound", 1},     {"const TBound", 1}, {"TUnknown", 0}, {"FILE*", 0},
        {"tolua_ubox", 0}, {"_LOADED", 0},      {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SToluaIsBoundType(L, c.name), c.bound) << c.name;
    EXPECT_EQ(SToluaIsBoundType(L, nullptr), 0);
    EXPECT_EQ(lua_gettop(L), 0);

    // Installed once: a second install keeps the checked cast, which wraps the runtime's own.
    ASSERT_EQ(SToluaInstallChecks(L), 1);
    lua_getglobal(L, "tolua");
    lua_getfield(L, -1, "cast");
    // The address serves as the function's identity. The tolua table still refers to the function
    // after the pop, so it stays comparable across the second install.
    const void* checked = lua_topointer(L, -1);
    lua_pop(L, 2);
    ASSERT_EQ(SToluaInstallChecks(L), 1);
    lua_getglobal(L, "tolua");
    lua_getfield(L, -1, "cast");
    EXPECT_EQ(lua_topointer(L, -1), checked);
    lua_pop(L, 2);

    static int object = 0;
    SToluaPushUserType(L, &object, "TBound");
    lua_setglobal(L, "bound");
    // A table is cast through its .c_instance field, and what it holds is checked like a direct
    // argument: the file handle gives nil, the bound object passes.
    const std::pair<const char*, const char*> casts[] = {
        {"return tolua.type(tolua.cast(bound, 'TBound'))", "TBound"},
        {"return tostring(tolua.cast(bound, 'TUnknown'))", "nil"},
        {"return tostring(tolua.cast(io.stdout, 'TBound'))", "nil"},
        {"return tostring(tolua.cast({['.c_instance'] = io.stdout}, 'TBound'))", "nil"},
        {"return tolua.type(tolua.cast({['.c_instance'] = bound}, 'TBound'))", "TBound"},
        {"return tostring(tolua.cast('text', 'TBound'))", "nil"},
    };
    for (const auto& c : casts)
    {
        ASSERT_EQ(luaL_dostring(L, c.first), 0) << c.first << ": " << lua_tostring(L, -1);
        EXPECT_STREQ(lua_tostring(L, -1), c.second) << c.first;
        lua_settop(L, 0);
    }
    lua_close(L);

    lua_State* bare = luaL_newstate();
    EXPECT_EQ(SToluaInstallChecks(bare), 0) << "no runtime";
    lua_close(bare);
}

// Forgetting needs both the right address and a known type. The misses before the successful call
// must leave the held handle intact, otherwise that call could not return 1.
TEST(ToluaSupport, AForgottenObjectLeavesADeadUserdataAndAFreshCache)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);
    tolua_usertype(L, "TBound");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "TBound", "TBound", "", nullptr);
    tolua_endmodule(L);
    static int object = 0;
    static int other = 0;
    EXPECT_EQ(SToluaForgetObject(L, &object, "TBound"), 0) << "never pushed";
    SToluaPushUserType(L, &object, "TBound");
    lua_setglobal(L, "held");
    EXPECT_EQ(SToluaForgetObject(L, &object, "TUnknown"), 0);
    EXPECT_EQ(SToluaForgetObject(L, &other, "TBound"), 0);
    EXPECT_EQ(SToluaForgetObject(L, &object, "TBound"), 1);
    lua_getglobal(L, "held");
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), nullptr) << "the held userdata is dead";
    SToluaPushUserType(L, &object, "TBound");
    // Both userdata stand for the same address, the dead one below the fresh one. Raw equality
    // compares the userdata themselves, so it shows that the cache did not hand the dead one back.
    EXPECT_FALSE(lua_rawequal(L, -1, -2)) << "a new push is a userdata of its own";
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), &object);
    lua_settop(L, 0);
    EXPECT_EQ(SToluaForgetObject(L, &object, "TBound"), 1);
    EXPECT_EQ(SToluaForgetObject(L, &object, "TBound"), 0) << "once";
    lua_close(L);
}

namespace
{
// A newindex event with an upvalue of its own: it counts the assignments it
// is handed in that upvalue, a table, under the key.
int CountingNewIndex(lua_State* L)
{
    lua_pushvalue(L, 2);                // t k v key
    lua_rawget(L, lua_upvalueindex(1)); // t k v count
    // A key not counted yet reads as nil, which converts to 0, so the first assignment stores 1.
    const lua_Number count = lua_tonumber(L, -1);
    lua_pop(L, 1);                      // t k v
    lua_pushvalue(L, 2);                // t k v key
    lua_pushnumber(L, count + 1);       // t k v key count
    lua_rawset(L, lua_upvalueindex(1)); // t k v
    return 0;
}
} // namespace

TEST(ToluaSupport, TheReadOnlyGuardHandsOtherAssignmentsToTheEventItReplaced)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // A class metatable whose only variable, "fixed", has a getter and no
    // setter, and whose newindex event keeps its counts in an upvalue.
    luaL_newmetatable(L, "TGuardedClass"); // mt
    lua_newtable(L);                       // mt getters
    // Only the name matters to this test: no script reads the variable, so a plain true stands
    // where a getter would be.
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "fixed");
    lua_setfield(L, -2, ".get"); // mt
    lua_newtable(L);             // mt counts
    // The closure takes one reference to the counts table as its upvalue; the copy becomes a
    // global so scripts can read the same table.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "counts");
    lua_pushcclosure(L, CountingNewIndex, 1); // mt event
    lua_setfield(L, -2, "__newindex");        // mt
    // A userdata has no raw fields, so every assignment to it reaches __newindex, even a repeated
    // one to the same key. Its memory is never read here.
    lua_newuserdata(L, sizeof(void*));        // mt object
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "object"); // mt
    lua_pop(L, 1);              //

    // Must come after the class has its getters and its own event, since that event is the one to
    // be wrapped.
    SToluaGuardReadOnly(L);
    ASSERT_EQ(luaL_dostring(L, "object.free = 1 object.free = 2 object.other = 3"), 0)
        << lua_tostring(L, -1);
    ASSERT_EQ(luaL_dostring(L, "return counts.free, counts.other, counts.fixed"), 0);
    EXPECT_EQ(lua_tonumber(L, -3), 2);
    EXPECT_EQ(lua_tonumber(L, -2), 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(luaL_dostring(L, "object.fixed = 4"), 0);
    // The position in front is the script's own line, with the chunk named after its source text.
    EXPECT_STREQ(lua_tostring(L, -1),
                 "[string \"object.fixed = 4\"]:1: attempt to set read-only variable 'fixed'");
    lua_settop(L, 0);
    // Still nil after the refused assignment: the guard raised its error without calling the
    // replaced event.
    ASSERT_EQ(luaL_dostring(L, "return counts.fixed"), 0);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
}
