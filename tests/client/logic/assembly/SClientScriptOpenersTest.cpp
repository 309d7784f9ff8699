/*
 * Checks how a script package is opened on a Lua state: running out of memory or a null argument
 * yields 0, and the installed opener table is what the getter returns. An unlimited run first
 * counts the allocations, then limited runs fail at chosen points.
 */
#include "client/logic/assembly/SClientScriptOpeners.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/scriptapi/ClientAllOpen.h"

namespace
{
// An allocator that refuses every growth once its budget is spent (-1: no budget).
struct TBudget
{
    int64_t remaining = -1;
    int64_t grown = 0;
};

void* BudgetAlloc(void* ud, void* block, size_t oldSize, size_t newSize)
{
    TBudget* budget = static_cast<TBudget*>(ud);
    // Lua frees a block by asking for size 0.
    if (newSize == 0)
    {
        free(block);
        return nullptr;
    }
    // Only growth is charged, since Lua relies on shrinking to succeed.
    if (newSize > oldSize)
    {
        if (budget->remaining == 0)
            return nullptr;
        if (budget->remaining > 0)
            --budget->remaining;
        ++budget->grown;
    }
    return realloc(block, newSize);
}

// Opens client_all on a fresh state whose allocator allows `budget` more growths (-1: any);
// the result, and the growths the open made in *grown.
int32_t OpenWithBudget(int64_t budget, int64_t* grown)
{
    TBudget state;
    lua_State* L = lua_newstate(&BudgetAlloc, &state);
    EXPECT_NE(L, nullptr);
    if (L == nullptr)
        return -1;
    // Leaves out what creating the state itself allocated.
    state.grown = 0;
    state.remaining = budget;
    const int32_t result = SOpenScriptPackage(L, &tolua_client_all_open);
    const int top = lua_gettop(L);
    // Lifts the limit so that closing is not restricted.
    state.remaining = -1;
    lua_close(L);
    if (grown != nullptr)
        *grown = state.grown;
    // The stack must be empty after success and failure alike.
    EXPECT_EQ(top, 0);
    return result;
}

TEST(SClientScriptOpenersTest, RunningOutOfMemoryWhileOpeningFailsWithoutEndingTheProcess)
{
    int64_t total = 0;
    ASSERT_EQ(OpenWithBudget(-1, &total), 1);
    ASSERT_GT(total, 10);
    // With a total of 30 the budgets are 0, 1, 10, 15 and 29; the last refuses only the final
    // growth.
    for (int64_t budget : {int64_t(0), int64_t(1), total / 3, total / 2, total - 1})
        EXPECT_EQ(OpenWithBudget(budget, nullptr), 0) << budget << " of " << total;
}

TEST(SClientScriptOpenersTest, NothingToOpenIsAFailure)
{
    EXPECT_EQ(SOpenScriptPackage(nullptr, &tolua_client_all_open), 0);
    lua_State* L = luaL_newstate();
    EXPECT_EQ(SOpenScriptPackage(L, nullptr), 0);
    lua_close(L);
}

TEST(SClientScriptOpenersTest, TheInstalledOpenersAreKeptUntilReplaced)
{
    SClientScriptOpeners openers;
    openers.ClientAllOpen = &tolua_client_all_open;
    SSetClientScriptOpeners(&openers);
    EXPECT_EQ(SGetClientScriptOpeners().ClientAllOpen, &tolua_client_all_open);
    EXPECT_EQ(SGetClientScriptOpeners().CfgToolOpen, nullptr);
    SSetClientScriptOpeners(nullptr);
    EXPECT_EQ(SGetClientScriptOpeners().ClientAllOpen, nullptr);
}
} // namespace
