#include "engine/script/SToluaHandles.h"

#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptObject.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/script/ScriptTestSupport.h"

namespace
{
// Opens a state that binds the class of script objects, whose scripts hold `object` as the
// global `kept`.
IScriptEnv* OpenHolding(SScriptObject* object)
{
    IScriptEnv* env = SCreateScriptEnv("Holder");
    if (env == nullptr)
        return nullptr;
    lua_State* L = env->GetLuaState();
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_usertype(L, "SScriptObject");
    tolua_cclass(L, "SScriptObject", "SScriptObject", "", nullptr);
    tolua_endmodule(L);
    SToluaPushUserType(L, object, "SScriptObject");
    lua_setglobal(L, "kept");
    return env;
}

// What the state's scripts get from using `kept`: "" when the use worked, else the error.
std::string UseKept(IScriptEnv* env)
{
    lua_State* L = env->GetLuaState();
    if (luaL_dostring(L, "local field = kept.field") == 0)
        return "";
    std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return error;
}
} // namespace

TEST(ToluaHandlesThreadsTest, AnObjectDestroyedOnAThreadLetsGoOnlyOfTheHandlesOfThatThreadsStates)
{
    // One object held by a state of this thread and by one of a worker, which destroys it.
    SScriptObject* object = new SScriptObject();
    EnvHolder here(OpenHolding(object));
    ASSERT_NE(here.env, nullptr);
    lua_State* hereState = here->GetLuaState();
    std::promise<void> destroyed;
    std::promise<void> checked;
    std::string workerSees;
    int elsewhereFromWorker = -1;
    std::thread worker(
        [&]
        {
            EnvHolder there(OpenHolding(object));
            if (there.env == nullptr)
            {
                destroyed.set_value();
                return;
            }
            elsewhereFromWorker = SToluaWatchedElsewhere(hereState);
            // The worker's state dies with the object, this thread's is not touched from here.
            delete object;
            workerSees = UseKept(there.env);
            destroyed.set_value();
            checked.get_future().wait();
        });
    destroyed.get_future().wait();
    EXPECT_EQ(elsewhereFromWorker, 1);
    EXPECT_EQ(SToluaWatchedElsewhere(hereState), 0);
    EXPECT_NE(workerSees.find("attempt to use the destroyed SScriptObject"), std::string::npos)
        << workerSees;
    EXPECT_EQ(SToluaHasHandle(hereState, object, "SScriptObject"), 1);
    // The thread of this state lets go of its handle in turn.
    EXPECT_EQ(SToluaForgetOnThread(object, "SScriptObject"), 1);
    EXPECT_NE(UseKept(here.env).find("attempt to use the destroyed SScriptObject"),
              std::string::npos);
    checked.set_value();
    worker.join();
}
