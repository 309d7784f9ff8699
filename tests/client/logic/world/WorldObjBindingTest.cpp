/*
 * Checks the script side of world objects, the client map and the shop by running short Lua chunks
 * and comparing the results with literals or with the C++ objects behind them. The fixture writes
 * small config tables, brings the modules up in a fixed order and takes them down starting with
 * the objects. Chunks go in through Run, values come back as text through Eval, and ErrorOf
 * collects the message of a chunk that is meant to fail. Script globals such as `ids` or `kept`
 * outlive the chunk that set them, so later lines of a test depend on earlier ones.
 */
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SItemCfg.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "client/logic/world/SObjSet.h"
#include "client/logic/world/SObjTemplateCfg.h"
#include "client/logic/world/SPlayerBuySell.h"
#include "client/logic/world/SSellItemInfo.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/world/TMapSetFixture.h"
#include "tests/client/logic/world/TObjFakes.h"

// The world-object and shop bindings: client_all opened on the map bench's
// state, the real object module started over map 1 (the client map) with
// object template 1, and `ObjSet` published by the module.
namespace
{
// Empty handlers, loaded before the object set's Init so that a lookup of these names finds a
// function instead of nil. TBenchResult is the slot Eval overwrites.
const char* const OBJ_SCRIPT =
    "G_ItemMgr = { NotifyObjRmv = function(self, obj) end, ObjFlyCallback = function() end }\n"
    "G_CombatMgr = { ObjTryMove = function() end }\n"
    "OnPlayerEvent = { OnPickUp = function() end }\n"
    "TBenchResult = ''\n";

class WorldObjBindingTest : public TMapSetFixture
{
protected:
    // A failed ASSERT here ends the set-up and skips the test body, but TearDown still runs. The
    // tables must be written and registered before LoadWorld, and their readers are taken after
    // it, ahead of the object set's Init.
    void SetUp() override
    {
        TMapSetFixture::SetUp();
        L = m_env.Env()->GetLuaState();
        ASSERT_EQ(tolua_client_all_open(L), 1);
        ASSERT_EQ(m_objPool.Init(), 1);
        // The pool is a fixture member published through a static pointer, so TearDown has to
        // withdraw that pointer before the fixture is destroyed.
        SObjPool::SetInstance(&m_objPool);
        m_graphic.audio = &m_audio;
        SLogicEnv::Get().logicGraphic = &m_graphic;

        TMapRow field;
        field.width = 3 * SLMap::CELL_SIZE;
        field.height = 3 * SLMap::CELL_SIZE;
        WriteTemplates({field});
        // Values pair with headings by position, 11 of each. The id 1 is what the tests pass as
        // the third argument of ClientCreateObj.
        WriteTable("settings/item/obj.txt",
                   {"obj_attr_id", "obj_attr_name", "obj_attr_lifetime", "obj_attr_represent",
                    "obj_attr_showef", "obj_attr_bind_ef", "obj_attr_destroyef",
                    "obj_attr_select_ef", "obj_attr_picksound", "obj_attr_dropsound",
                    "obj_attr_scale"},
                   {{"1", "coin", "0", "coin.mesh", "", "", "", "", "", "", "1000"}});
        ASSERT_EQ(m_registry->Register("obj", SObjTemplateCreator::GetInstance(), 1), 1);
        WriteGameFile(
            "settings/item/itemcfg.ini",
            Rows({"[ItemStrVar]", "item_exchange_sound=swap.wav", "item_soul_reset_item=soul"}));
        ASSERT_EQ(m_registry->Register("ItemCfg", SItemCfgCreator::GetInstance(), 0), 1);
        LoadWorld();
        ASSERT_EQ(STakeClientCfgReader("obj", &SGetClientCfgReaders()->obj), 1);
        ASSERT_EQ(STakeClientCfgReader("ItemCfg", &SGetClientCfgReaders()->itemCfg), 1);

        SSetClientModules(&m_modules);
        ASSERT_EQ(m_modules.GetMapSet().Init(), 1);
        m_env.Run(OBJ_SCRIPT);
        ASSERT_EQ(m_modules.GetObjSet().Init(), 1);
        m_modules.GetMapSet().ExportReloadClient(1, 0, 0, 0);
        ASSERT_NE(m_modules.GetMapSet().GetClientMap(), nullptr);
        // The counter is static and would otherwise carry over from an earlier test in the same
        // process; resetting it gives each test the same starting serial.
        SObjSet::SetSerialCounter(SObjSet::FIRST_SERIAL);
    }

    // Objects go first, while the map, the published modules and the pool are still there; the
    // pool is destroyed only after the objects have left it.
    void TearDown() override
    {
        m_modules.GetObjSet().DestroyAll();
        m_modules.GetMapSet().UnloadClient();
        SSetClientModules(nullptr);
        m_objPool.Destroy();
        SObjPool::SetInstance(nullptr);
        SLogicEnv::Get().logicGraphic = nullptr;
        TMapSetFixture::TearDown();
    }

    void Run(const std::string& code) { EXPECT_EQ(m_env.Env()->DoString(code.c_str()), 1) << code; }
    // Wrapping the expression in tostring turns nil and booleans into text, so a missing object
    // compares as "nil" and a true comparison as "true". If the chunk fails, Run records the
    // failure and the text of the previous Eval is still in the global.
    std::string Eval(const std::string& expression)
    {
        Run("TBenchResult = tostring(" + expression + ")");
        lua_getglobal(L, "TBenchResult");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return text;
    }
    // The error `code` raises, "" when it runs.
    std::string ErrorOf(const std::string& code)
    {
        std::string error;
        // The call is skipped when loading fails, so syntax errors and runtime errors take the
        // same path. Either one leaves a single error value on the stack, which the branch pops;
        // success asks for 0 results and leaves nothing.
        if (luaL_loadbuffer(L, code.data(), code.size(), "=run") != 0 || lua_pcall(L, 0, 0, 0) != 0)
        {
            error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        return error;
    }
    // The pointer arrives as void*, so `type` alone tells the binding which class it is; it has to
    // name the real class of `object`.
    void Push(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, name);
    }

    SObjSet& Objs() { return m_modules.GetObjSet(); }

    // The names of the functions in class table `className` but tolua++'s own (metamethods,
    // ".call"); a constructor or `delete` would show.
    std::set<std::string> ClassFunctions(const char* className)
    {
        std::set<std::string> found;
        lua_getglobal(L, className); // class
        if (!lua_istable(L, -1))
        {
            // A global that is not a table gives an empty set, after popping the value so that the
            // stack stays balanced.
            lua_pop(L, 1);
            return found;
        }
        lua_pushnil(L); // class, key
        while (lua_next(L, -2) != 0)
        {
            // class, key, value
            if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
            {
                // Only string keys get here. lua_tostring converts a numeric key in place, which
                // would confuse the following lua_next.
                const std::string key = lua_tostring(L, -2);
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test: "__index" gives 0 and is dropped, "GetName" gives npos and is kept.
                if (key.rfind("__", 0) != 0 && key != ".call")
                    found.insert(key);
            }
            // Drops the value but keeps the key, which lua_next needs to find the following entry.
            lua_pop(L, 1); // class, key
        }
        lua_pop(L, 1); //
        return found;
    }

    lua_State* L = nullptr;
    // Declared ahead of the two fakes that take its address, so it is built before them and
    // destroyed after them.
    std::vector<std::string> m_journal;
    TFakeRepresentUnits m_units{&m_journal};
    TFakeAudioSystem m_audio{&m_journal};
    TAudioGraphic m_graphic;
    SObjPool m_objPool;
    SClientModules m_modules;
};

// Sets are compared for equality, so an extra function fails the test just as a missing one does.
TEST_F(WorldObjBindingTest, TheClassTablesHoldTheirNamesAndTheRootExists)
{
    const std::set<std::string> obj{
        "GetName",          "GetID",          "GetSceneNodeId", "GetType",
        "GetTemplateId",    "CastEF",         "CanPick",        "GetRepresent",
        "GetPos",           "GetPosX",        "GetPosY",        "GetPosZ",
        "ExportSetPos",     "ExportFlyTo",    "FlyToScreen",    "ShowSelectEF",
        "SetVisible",       "DlyRmv",         "Fadeout",        "DetachBindEf",
        "CreateFlyEf",      "DestoryFlyEf",   "PlayPickSound",  "SetParamNumber",
        "GetParamNumber",   "SetParamString", "GetParamString", "SetNotifyRmvTime",
        "GetNotifyRmvTime", "GetCachePosX",   "SetCachePosX",   "GetCachePosY",
        "SetCachePosY",     "IsFlying",       "SetFlying"};
    // A set swallows duplicates, so the count shows that the list above names 35 different
    // functions.
    EXPECT_EQ(obj.size(), 35u);
    EXPECT_EQ(ClassFunctions("SObj"), obj);
    EXPECT_EQ(ClassFunctions("SObjSet"),
              (std::set<std::string>{"ClientCreateObj", "FindObjByID", "NotifyRmvAll", "DestroyAll",
                                     "DestroyByID", "BeginIter", "NextIter", "GetObjNum"}));
    EXPECT_EQ(ClassFunctions("SPlayerBuySell"),
              (std::set<std::string>{"ReqSell", "ReqBuy", "GetCurShopItemNum", "GetSaleInfoByIdx",
                                     "GetSaleInfo", "GetCurShopName", "GetShopIntAttr",
                                     "GetSaleItemIntAttr"}));
    EXPECT_TRUE(ClassFunctions("SSellItemInfo").empty());
    EXPECT_EQ(Eval("type(SItemStrVar)"), "function");
    EXPECT_EQ(Eval("ObjSet ~= nil"), "true");
}

TEST_F(WorldObjBindingTest, TheWalkVisitsEveryObjectOnceInIdOrder)
{
    // ClientCreateObj returns the new object's id, not the object. The arguments after the name
    // are template, the unused fourth number, then x, y and z, so `o2` stands at 20, 20, 30.
    Run("ids = {} for i = 1, 3 do ids[i] = ObjSet:ClientCreateObj(1, 'o' .. i, 1, 0, 10 * i, 20, "
        "30) end");
    EXPECT_EQ(Eval("ObjSet:GetObjNum()"), "3");
    // BeginIter rewinds the set's own cursor and NextIter returns nil at the end, which stops the
    // loop.
    Run("seen = {} ObjSet:BeginIter() local o = ObjSet:NextIter() "
        "while o do seen[#seen + 1] = o:GetID() o = ObjSet:NextIter() end");
    EXPECT_EQ(Eval("#seen"), "3");
    EXPECT_EQ(Eval("seen[1] < seen[2] and seen[2] < seen[3]"), "true");
    // Asking again after the end still gives nil; the walk does not wrap round to the first
    // object.
    EXPECT_EQ(Eval("ObjSet:NextIter()"), "nil");

    Run("ObjSet:DestroyByID(ids[2])");
    EXPECT_EQ(Eval("ObjSet:FindObjByID(ids[2])"), "nil");
    EXPECT_EQ(Eval("ObjSet:GetObjNum()"), "2");
    EXPECT_EQ(Eval("ObjSet:FindObjByID(ids[1]):GetName()"), "o1");
}

// Two objects differ only in that number, 99 against 0, and must agree in each getter listed.
// Their ids are left out because they are distinct objects.
TEST_F(WorldObjBindingTest, TheFourthNumberOfClientCreateObjChangesNothing)
{
    Run("a = ObjSet:FindObjByID(ObjSet:ClientCreateObj(2, 'n', 1, 99, 5, 6, 7))");
    Run("b = ObjSet:FindObjByID(ObjSet:ClientCreateObj(2, 'n', 1, 0, 5, 6, 7))");
    for (const char* row : {"GetName()", "GetType()", "GetTemplateId()", "GetPosX()", "GetPosY()",
                            "GetPosZ()", "GetNotifyRmvTime()"})
        EXPECT_EQ(Eval(std::string("a:") + row), Eval(std::string("b:") + row)) << row;
    EXPECT_EQ(Eval("a:GetType()"), "2");
    EXPECT_EQ(Eval("a:GetTemplateId()"), "1");
}

TEST_F(WorldObjBindingTest, ScriptFieldsReadBackAndThePositionIsTheObjectsOwn)
{
    Run("o = ObjSet:FindObjByID(ObjSet:ClientCreateObj(1, 'o', 1, 0, 10, 20, 30))");
    // The id travels through text to reach the same object from C++, so script writes can be
    // checked on the C++ side.
    SObj* obj = Objs().FindObjByID(static_cast<uint32_t>(std::stoul(Eval("o:GetID()"))));
    ASSERT_NE(obj, nullptr);
    Run("o:SetParamNumber(7) o:SetParamString('hello') o:SetCachePosX(-4) o:SetCachePosY(9) "
        "o:SetFlying(1) o:SetNotifyRmvTime(12)");
    EXPECT_EQ(Eval("o:GetParamNumber()"), "7");
    EXPECT_EQ(Eval("o:GetParamString()"), "hello");
    // IsFlying has to return a number here, since Lua cannot concatenate a boolean.
    EXPECT_EQ(Eval("o:GetCachePosX() .. ',' .. o:GetCachePosY() .. ',' .. o:IsFlying()"), "-4,9,1");
    EXPECT_EQ(Eval("o:GetNotifyRmvTime()"), "12");
    EXPECT_EQ(Eval("o:CanPick()"), "0");
    EXPECT_EQ(Eval("o:GetPosX() .. ',' .. o:GetPosY() .. ',' .. o:GetPosZ()"), "10,20,30");
    // GetPos hands out the object's own vector, so assigning 55 to its X moves the object. The
    // ExportSetPos lines below check the opposite direction.
    Run("o:GetPos().X = 55");
    EXPECT_EQ(obj->GetPosX(), 55);
    Run("o:ExportSetPos(1, 2, 3)");
    EXPECT_EQ(Eval("o:GetPos().Y"), "2");
    // The bench's representation units are handles without unit objects.
    EXPECT_EQ(Eval("o:GetRepresent()"), "nil");
    EXPECT_EQ(Eval("o:GetSceneNodeId()"), std::to_string(obj->GetSceneNodeId()));
}

TEST_F(WorldObjBindingTest, HandlesKeptPastTheirObjectDieWithIt)
{
    // Each way the module destroys an object: the object's handle and its position's die, and
    // the pool slot's next object (made at the same address) gets handles of its own.
    for (const char* destroy : {"ObjSet:DestroyByID(id)", "ObjSet:DestroyAll()"})
    {
        // Keeps two handles, one to the object and one to the position inside it; both must be
        // refused once the object is gone.
        Run("id = ObjSet:ClientCreateObj(1, 'kept', 1, 0, 10, 20, 30) "
            "kept = ObjSet:FindObjByID(id) pos = kept:GetPos()");
        ASSERT_EQ(Eval("kept:GetName() .. ',' .. pos.X"), "kept,10") << destroy;
        Run(destroy);
        ASSERT_EQ(Objs().GetObjNum(), 0) << destroy;
        EXPECT_NE(ErrorOf("return kept:GetName()")
                      .find("attempt to use the destroyed SObj (field 'GetName')"),
                  std::string::npos)
            << destroy;
        EXPECT_NE(ErrorOf("return pos.X").find("attempt to use the destroyed SLogicVector"),
                  std::string::npos)
            << destroy;
        Run("fresh = ObjSet:FindObjByID(ObjSet:ClientCreateObj(1, 'next', 1, 0, 5, 6, 7))");
        EXPECT_EQ(Eval("fresh:GetName() .. ',' .. fresh:GetPos().X"), "next,5") << destroy;
        // rawequal bypasses any __eq metamethod, so it compares the two userdata themselves.
        EXPECT_EQ(Eval("rawequal(kept, fresh)"), "false") << destroy;
        // Asked again now that a new object exists: the old handle must stay dead and not come
        // back to life as a handle to `next`.
        EXPECT_NE(ErrorOf("return kept:GetID()").find("attempt to use the destroyed SObj"),
                  std::string::npos)
            << destroy;
        // Removes `fresh`, so the next round starts empty and its count of 0 concerns `kept`
        // alone.
        Run("ObjSet:DestroyAll()");
    }
}

TEST_F(WorldObjBindingTest, AMapHandleKeptPastItsSlotsUnloadDiesWithIt)
{
    Run("kept = MapSet:GetClientMap()");
    ASSERT_EQ(Eval("kept:GetTemplateID()"), "1");
    // Unloads from C++ while the script still holds the handle, so the handle has to be
    // invalidated without any script call.
    m_modules.GetMapSet().UnloadClient();
    ASSERT_EQ(m_modules.GetMapSet().GetClientMap(), nullptr);
    EXPECT_NE(ErrorOf("return kept:GetTemplateID()")
                  .find("attempt to use the destroyed SLMap (field 'GetTemplateID')"),
              std::string::npos);
    // The map loaded next may take the same slot; its handle is its own.
    m_modules.GetMapSet().ExportReloadClient(1, 0, 0, 0);
    ASSERT_NE(m_modules.GetMapSet().GetClientMap(), nullptr);
    EXPECT_EQ(Eval("MapSet:GetClientMap():GetTemplateID()"), "1");
    EXPECT_EQ(Eval("rawequal(kept, MapSet:GetClientMap())"), "false");
    EXPECT_NE(ErrorOf("return kept:GetIndex()").find("attempt to use the destroyed SLMap"),
              std::string::npos);
}

TEST_F(WorldObjBindingTest, ShopAccessAndTheItemTexts)
{
    // A local object, so the script global is usable only within this test body. With no shop data
    // received, counts read 0 and lookups give nil instead of raising an error.
    SPlayerBuySell shop;
    Push("shop", &shop, "SPlayerBuySell");
    EXPECT_EQ(Eval("shop:GetCurShopItemNum(1)"), "0");
    EXPECT_EQ(Eval("shop:GetCurShopName(0)"), "");
    EXPECT_EQ(Eval("shop:GetSaleInfoByIdx(1, 1)"), "nil");
    EXPECT_EQ(Eval("shop:GetSaleInfo(1, 5)"), "nil");
    // Indices 0 and 22 return the two keys written to the ini file in SetUp. The other three, -1
    // included, must still run without a script error.
    EXPECT_EQ(Eval("SItemStrVar(0)"), "swap.wav");
    EXPECT_EQ(Eval("SItemStrVar(22)"), "soul");
    EXPECT_EQ(Eval("SItemStrVar(1)"), "");
    EXPECT_EQ(Eval("SItemStrVar(23)"), "");
    EXPECT_EQ(Eval("SItemStrVar(-1)"), "");

    SSellItemInfo info;
    Push("info", &info, "SSellItemInfo");
    // The values probe the field types: 4294967295 is the largest 32-bit unsigned number and must
    // not turn negative, while -2 must keep its sign.
    Run("info.SellId = 4294967295 info.Cate = -2 info.Price = 30 info.PriceType = 1 "
        "info.CanBuy = 1");
    EXPECT_EQ(info.SellId, 4294967295u);
    EXPECT_EQ(info.Cate, -2);
    EXPECT_EQ(info.Price, 30);
    EXPECT_EQ(info.PriceType, 1);
    EXPECT_EQ(info.CanBuy, 1u);
    EXPECT_EQ(Eval("info.DescItem"), "nil");
}
} // namespace
