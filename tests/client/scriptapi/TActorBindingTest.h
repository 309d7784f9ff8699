#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

// Expects the class table `className` to hold exactly the Lua functions
// `names` (a name may repeat where it is registered more than once). Keys
// that tolua++ adds itself are left out: metamethods (__*), ".call", "new",
// "new_local", "delete", and every value that is not a function
// ("tolua_ubox", ".get", ".set").
void TExpectClassSurface(lua_State* L, const char* className,
                         const std::vector<std::string>& names);

// The binding test bench of the actor and combat bindings: the actor bench
// with its real NPC set and fakes, and the script package client_all opened
// on its "Client" state, so that the recorder tables and the bindings share
// one state. Map 1 (one cell) is loaded by Start; NPCs enter it from the
// templates Start was given.
class TActorBindingTest : public TNpcSetFixture
{
protected:
    void SetUp() override;

    // Writes the NPC templates (row t - 1 is template t) and maps 1 and 2, starts the NPC set
    // and loads map 1.
    void Start(const std::vector<Cells>& templates);
    // An NPC of template `templateId` entered into map 1 at `pos`; the journal is emptied.
    SNpc* Enter(int32_t templateId, SLogicVectorBase pos = {1000, 2000, 0});
    // Makes `npc` the Lua global `name` (nil for null).
    void PushNpc(const char* name, SNpc* npc);
    // Runs `code` and expects it to succeed.
    void Run(const std::string& code);
    // The Lua expression `expression` as text ("nil" for nil).
    std::string Eval(const std::string& expression);
    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code);

    lua_State* L = nullptr;
    SLMap* m_map = nullptr;
};
