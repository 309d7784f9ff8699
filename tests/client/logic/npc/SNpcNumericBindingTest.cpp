/*
 * Runs Lua chunks that change an NPC's compound attributes and reads the results back in C++. The
 * script reaches the NPC through a global pushed from C++, or through a handle it creates and
 * binds with Init by pool index.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/npc/SNpcNumeric.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

// The NPC numerics handle through the client's script package, on an NPC of
// the bench.
namespace
{
class SNpcNumericBindingTest : public TNpcSetFixture
{
protected:
    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        m_env = SCreateScriptEnv("Client");
        ASSERT_NE(m_env, nullptr);
        L = m_env->GetLuaState();
        ASSERT_EQ(tolua_client_all_open(L), 1);
    }

    void TearDown() override
    {
        // Still null when SetUp stopped at its assertion, because TearDown runs even then.
        if (m_env != nullptr)
            m_env->Release();
        TNpcSetFixture::TearDown();
    }

    SNpc* MakeNpc()
    {
        uint32_t serial = 0;
        const int32_t index = SNpcSet::AllocNpc(0, &serial);
        SNpc* npc = Pool().GetNpc(index);
        if (npc)
            npc->Init(index, serial);
        return npc;
    }

    void Run(const std::string& code) { ASSERT_EQ(m_env->DoString(code.c_str()), 1) << code; }

    IScriptEnv* m_env = nullptr;
    lua_State* L = nullptr;
};

TEST_F(SNpcNumericBindingTest, ModChangesTheBoundNpcByTableRow)
{
    SNpc* npc = MakeNpc();
    ASSERT_NE(npc, nullptr);
    SToluaPushUserType(L, &npc->GetNumeric(), "SNpcNumeric"); // numeric
    lua_setglobal(L, "numeric");                              //
    Run("numeric:Mod(28, 10) numeric:Mod(32, 1) numeric:Mod(-1, 1)");
    // Kind 28 is even and belongs to attribute 13, so member 1 gets the 10; 32 and -1 lie outside
    // the table.
    for (int32_t a = 0; a < SNpc::COMPOUND_COUNT; ++a)
        for (int32_t m = 1; m <= 2; ++m)
            EXPECT_EQ(npc->GetCompoundAttr(a, m), a == 13 && m == 1 ? 10 : 0) << a << " " << m;
    // A handle of the script's own, bound by the NPC's pool slot.
    Run("own = SNpcNumeric:new_local() own:Mod(29, 5) own:Init(" +
        std::to_string(npc->GetPoolIndex()) + ") own:Mod(29, 5) own:Unit()");
    // Gives 5 and not 10: the Mod before Init had no NPC to change.
    EXPECT_EQ(npc->GetCompoundAttr(13, 2), 5);
    Run("other = SNpcNumeric:new() other:Init(100000) other:Mod(28, 1) other:delete()");
    // Index 100000 binds no NPC, so the 10 from the first chunk stands.
    EXPECT_EQ(npc->GetCompoundAttr(13, 1), 10);
}
} // namespace
