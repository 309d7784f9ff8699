/*
 * Runs small Lua snippets against the data bindings and compares the results, turned into text,
 * with literal strings. Objects made by one snippet stay in Lua globals, so the later steps of a
 * test build on the earlier ones and their order matters. One fixture sets the client script
 * environment and starts a data module around each test, and its scripts reach the pooled
 * containers through G_DataMgr. The other opens only the configuration-tool bindings in an
 * environment of its own, where some of the same names behave differently or are absent.
 */
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/data/SDynamicDataMgr.h"
#include "client/scriptapi/CfgToolOpen.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SBinaryParser.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

// Compound values, NPC numerics and the script data containers in the Client
// environment (with G_DataMgr) and in the configuration-tool environment.
namespace
{
class DataBindingTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        // The environment is set before the module's Init, and TearDown goes the opposite way, so
        // the module starts and stops while the environment pointer is still set.
        SSetClientScriptEnv(env.env);
        ASSERT_EQ(m_module.Init(), 1);
    }

    void TearDown() override
    {
        m_module.UnInit();
        SSetClientScriptEnv(nullptr);
    }

    // The values of a Lua expression list, joined by spaces.
    std::string List(const std::string& expressions)
    {
        // table.concat takes only strings and numbers, so an expression that may give nil has to
        // be wrapped in tostring by the caller. The entries run from left to right, which lets a
        // list mix calls that move an iterator with calls that read it.
        return Eval("table.concat({" + expressions + "}, ' ')");
    }

    SDynamicDataMgr m_module;
};

// The configuration-tool environment as the first start stage makes it.
class CfgToolDataBindingTest : public ::testing::Test
{
protected:
    CfgToolDataBindingTest() : env(SCreateScriptEnv("CfgToolEnv"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        L = env->GetLuaState();
        // tolua_open sets up the registry tables that tolua type registration relies on, so it
        // comes before the bindings are opened.
        tolua_open(L);
        EXPECT_EQ(tolua_cfgtool_open(L), 1);
    }

    std::string Eval(const std::string& expression)
    {
        // The value travels through the Lua global `result`. tostring turns nil into the text
        // "nil", which is what the tests compare with for absent names.
        const std::string code = "result = tostring(" + expression + ")";
        EXPECT_EQ(env->DoString(code.c_str()), 1) << code << "\n" << printer.Joined();
        lua_getglobal(L, "result");
        const char* text = lua_tostring(L, -1);
        // The text is copied before the pop, because Lua guarantees the pointer only while the
        // value is on the stack.
        std::string value = text != nullptr ? text : "";
        lua_pop(L, 1);
        return value;
    }

    std::string ErrorOf(const std::string& code)
    {
        // On failure pcall gives false and the message, and select(2, ...) picks the message. Code
        // that succeeds without returning anything leaves nothing to pick, so `or ''` makes the
        // result empty; code that returns a value would give that value's text instead.
        return Eval("select(2, pcall(function() " + code + " end)) or ''");
    }

    // Declared before `env` so that it is destroyed after it: the environment is given a pointer
    // to this printer.
    RecordingPrinter printer;
    EnvHolder env;
    // Borrowed from `env`, which is why it is set in the constructor's body and not released here.
    lua_State* L;
};

// Index 0 is the base, 1 an addition, 2 a change in thousandths and 3 the current value worked out
// from them. With 100, 20 and 250 that is 120 * 1250 / 1000 = 150. Other indexes read as 0 and
// ignore writes.
TEST_F(DataBindingTest, CompoundValueDerivesItsCurrentValue)
{
    Run("c = SCompoundVar:new_local()");
    EXPECT_EQ(List("c:Get(0), c:Get(1), c:Get(2), c:Get(3), c:Get(4), c:Get(-1)"), "0 0 0 0 0 0");
    Run("c:Set(0, 100) c:Set(1, 20) c:Set(2, 250)");
    EXPECT_EQ(Eval("c:Get(3)"), "150");
    // A direct write to the current value lasts only until a part changes: the Modify below makes
    // the addition 21, and 121 * 1.25 = 151.25 is cut to 151, with the 7 forgotten.
    Run("c:Set(3, 7)");
    EXPECT_EQ(Eval("c:Get(3)"), "7");
    Run("c:Modify(1, 1)");
    EXPECT_EQ(Eval("c:Get(3)"), "151");
    struct Case
    {
        const char* code;
        const char* current;
    };
    // The first case shows rounding towards zero: -7 * 1.5 = -10.5 gives -10. The next three pass
    // the 32-bit range and must stop at plus or minus 2147483647 instead of wrapping; 2147482647 +
    // 2000 is one of them. A change of -1000 thousandths leaves 0.
    const Case cases[] = {
        {"d:Set(0, -7) d:Set(2, 500)", "-10"},
        {"d:Set(0, 2147483647) d:Set(1, 5)", "2147483647"},
        {"d:Set(0, -2147483647) d:Set(1, -5)", "-2147483647"},
        {"d:Set(0, 2147482647) d:Modify(0, 2000)", "2147483647"},
        {"d:Set(0, 10) d:Set(2, -1000)", "0"},
        {"d:Set(0, 10) d:Modify(0, 0) d:Set(4, 3) d:Set(-1, 3)", "10"},
    };
    for (const Case& c : cases)
    {
        Run(std::string("d = SCompoundVar() ") + c.code);
        EXPECT_EQ(Eval("d:Get(3)"), c.current) << c.code;
    }
    // An object made with `new` is not collected by Lua, unlike one from `new_local` or from
    // calling the class, so the script deletes it itself.
    EXPECT_EQ(Eval("(function() local e = SCompoundVar:new() e:Set(0, 3) "
                   "local v = e:Get(3) e:delete() return v end)()"),
              "3");
}

TEST_F(DataBindingTest, NpcNumericWithoutNpcChangesNothing)
{
    // Calls come before and after Init, with negative and large arguments and with indexes on both
    // sides of 31, all on an object that no NPC was attached to.
    Run("n = SNpcNumeric:new_local() n:Mod(0, 5) n:Unit() n:Init(100000) n:Mod(0, 5) "
        "n:Mod(32, 1) n:Mod(-1, 1) n:Init(-1) n:Mod(31, 1)");
    EXPECT_EQ(Eval("tolua.type(n)"), "SNpcNumeric");
    // Leaving out the second argument is a script error that names the method, unlike an index out
    // of range.
    EXPECT_NE(ErrorOf("n:Mod(1)").find("error in function 'Mod'."), std::string::npos);
}

TEST_F(DataBindingTest, MiniRecordsSortAndFilter)
{
    Run("m = G_DataMgr:AllocateMiniDataMgr() m:PushData(1, 5) m:PushData(2, 3) m:PushData(3, 9) "
        "m:Sort()");
    // PushData takes the index and then the sort value, so the values 3, 5, 9 put the indexes in
    // the order 2, 1, 3. Positions past either end read as 0.
    EXPECT_EQ(List("m:GetSortResCnt(), m:GetSortResIndex(0), m:GetSortResIndex(1), "
                   "m:GetSortResIndex(2), m:GetSortResIndex(3), m:GetSortResSortVal(-1)"),
              "3 2 1 3 0 0");
    // Both bounds are inclusive: 3 and 5 stay, 9 goes.
    Run("m:RangeFilter(3, 5)");
    EXPECT_EQ(List("m:GetFilterResCnt(), m:GetFilterResSortVal(0), m:GetFilterResSortVal(1), "
                   "m:GetFilterResIndex(1), m:GetFilterResIndex(2)"),
              "2 3 5 1 0");
    Run("m:MaxRangeFilter(2)");
    EXPECT_EQ(Eval("m:GetFilterResCnt()"), "0");
    Run("m:MinRangeFilter(10)");
    EXPECT_EQ(Eval("m:GetFilterResCnt()"), "0");
    // A filter starts from the sorted records, not from the previous filter's result: the one
    // before left nothing, yet this one finds the values 5 and 9.
    Run("m:MinRangeFilter(5)");
    EXPECT_EQ(List("m:GetFilterResCnt(), m:GetFilterResIndex(0), m:GetFilterResIndex(1)"), "2 1 3");
    Run("G_DataMgr:RecycleMiniDataMgr(m) G_DataMgr:RecycleMiniDataMgr(nil)");
    EXPECT_EQ(Eval("tolua.type(G_DataMgr:GetMiniDataMgr())"), "SMiniDataMgr");
}

TEST_F(DataBindingTest, ComplexRecordsSortByDirectionsAndFilterByBounds)
{
    // One direction per sort value, 2 for descending and 1 for ascending. Record 3 leads with 7;
    // records 1 and 2 tie on 5, and the second value, 0 before 1, puts record 2 first.
    Run("c = G_DataMgr:AllocateComplexDataMgr() c:PushData(1, 5, 1) c:PushData(2, 5, 0) "
        "c:PushData(3, 7, 2) c:Sort(2, 1)");
    EXPECT_EQ(List("c:GetSortResIndex(0), c:GetSortResIndex(1), c:GetSortResIndex(2)"), "3 2 1");
    EXPECT_EQ(List("c:GetSortResSortVal(0), c:GetSortResSortVal(0, 1), c:GetSortResSortVal(0, 3), "
                   "c:GetSortResSortVal(0, -1)"),
              "7 2 0 0");
    // As a bound this value means no limit. Taken literally as a lower bound it would shut out all
    // three records, and the later filter with only an upper bound of 5 would find none.
    const int32_t all = 2147483647;
    Run("c:RangeFilter(" + std::to_string(all) + ", " + std::to_string(all) + ")");
    EXPECT_EQ(Eval("c:GetFilterResCnt()"), "3");
    Run("c:Sort(1) c:RangeFilter(2147483647, 5)");
    EXPECT_EQ(List("c:GetFilterResCnt(), c:GetFilterResSortVal(0), c:GetFilterResSortVal(1)"),
              "2 5 5");
    // The second pair bounds the second sort value: 1 and 2 pass, the 0 of record 2 does not.
    Run("c:RangeFilter(0, 10, 1, 2)");
    EXPECT_EQ(Eval("c:GetFilterResCnt()"), "2");
    Run("G_DataMgr:RecycleComplexDataMgr(c)");
}

TEST_F(DataBindingTest, MapKeepsKeysInOrder)
{
    Run("m = G_DataMgr:AllocateMapMgr()");
    EXPECT_EQ(List("m:BeginIter(), m:GetMinKey(), m:GetMaxKey(), m:GetNextIterKey()"),
              "0 -1 -1 -1");
    Run("m:SetKeyVal(5, 50) m:SetKeyVal(2, 20)");
    EXPECT_EQ(List("m:GetMinKey(), m:GetMaxKey2Val(), m:GetMinKey2Val(), m:GetVal(7), "
                   "m:GetValueNum()"),
              "2 50 20 -1 2");
    // NextIter gives 1 while the position it moves to holds a key and 0 once it is past the last
    // one; further calls there stay at 0.
    EXPECT_EQ(List("m:BeginIter(), m:GetNextIterKey(), m:GetNextIterVal(), m:NextIter(), "
                   "m:GetNextIterKey(), m:GetNextIterVal(), m:NextIter(), m:GetNextIterKey(), "
                   "m:NextIter()"),
              "1 2 20 1 5 50 0 -1 0");
    Run("m:Sort(2)");
    EXPECT_EQ(List("m:GetSortResultNum(), m:GetSortResultKey(0), m:GetSortResultKey(1), "
                   "m:GetSortResultVal(0), m:GetSortResultKey(2)"),
              "2 5 2 50 -1");
    // The position on an erased key, or after Clear, is past the last key.
    Run("m:BeginIter() m:EraseKeyVal(2)");
    EXPECT_EQ(List("m:GetNextIterKey(), m:NextIter(), m:GetValueNum()"), "-1 0 1");
    Run("m:BeginIter() m:Clear()");
    // The sort result is kept apart from the map: it still counts 2 after one key was erased and
    // the rest cleared. Only recycling, checked below, is seen to empty it.
    EXPECT_EQ(List("m:GetNextIterVal(), m:NextIter(), m:GetSortResultNum()"), "-1 0 2");
    // Given back filled and allocated again: empty.
    Run("m:SetKeyVal(1, 1) G_DataMgr:RecycleMapMgr(m) m = G_DataMgr:AllocateMapMgr()");
    EXPECT_EQ(List("m:GetValueNum(), m:GetSortResultNum(), m:BeginIter()"), "0 0 0");
}

TEST_F(DataBindingTest, VectorRecordsStandForTheirPlace)
{
    Run("v = G_DataMgr:AllocateVectorMgr() v:PushData(10, 3) v:PushData(20, 1) "
        "v:PushData(30, 2)");
    EXPECT_EQ(List("v:GetDataNum(), tostring(v:GetDataByIdx(3)), tolua.type(v:GetDataByIdx(0))"),
              "3 nil SMiniData");
    // The record handed out is the stored one, not a copy, so this write makes record 20 the
    // largest and the descending sort puts it first.
    Run("v:GetDataByIdx(1).SortVal = 7");
    EXPECT_EQ(Eval("v:GetDataByIdx(1).SortVal"), "7");
    Run("v:SortData(2)");
    EXPECT_EQ(List("v:GetDataByIdx(0).Index, v:GetDataByIdx(1).Index, v:GetDataByIdx(2).Index"),
              "20 10 30");
    // Erasing at a position past the end changes nothing; position 0 then removes record 20.
    Run("v:EraseDataByIdx(5) v:EraseDataByIdx(0)");
    EXPECT_EQ(List("v:GetDataNum(), v:GetDataByIdx(0).Index, v:GetDataByIdx(1).Index"), "2 10 30");
    // A held record stays the container's storage while the list grows past it.
    Run("r = v:GetDataByIdx(0) for i = 1, 1000 do v:PushData(i, i) end r.SortVal = 77");
    EXPECT_EQ(List("v:GetDataByIdx(0).SortVal, v:GetDataNum()"), "77 1002");
    Run("v:ClearData() G_DataMgr:RecycleVectorMgr(v)");
}

TEST_F(DataBindingTest, IntervalTreeSearchesAndHandsOutACopy)
{
    Run("t = G_DataMgr:AllocIntervalTree() t:Insert(5, 10)");
    // The ends are not treated alike. A search from 10 meets the stored high end 10 and finds the
    // interval, while a search up to 5 only touches the stored low end 5 and finds nothing.
    EXPECT_EQ(List("t:Search(10, 20).Low, t:Search(10, 20).High, tostring(t:Search(0, 5)), "
                   "tostring(t:Search(11, 20)), t:GetSize()"),
              "5 10 nil nil 1");
    Run("t:Search(10, 20).Low = 100");
    EXPECT_EQ(List("t:Search(10, 20).Low, t:Delete(5, 10), t:Delete(5, 10), t:GetSize()"),
              "5 1 0 0");
    // Equal intervals are kept as separate entries, so the size counts both.
    Run("t:Insert(1, 2) t:Insert(1, 2)");
    EXPECT_EQ(Eval("t:GetSize()"), "2");
    Run("t:Clear()");
    EXPECT_EQ(Eval("t:GetSize()"), "0");
    Run("G_DataMgr:RecycleIntervalTree(t) G_DataMgr:RecycleIntervalTree(nil)");
}

TEST_F(DataBindingTest, ScoreTreeFindsTheBestScoreNotAboveTheLimit)
{
    Run("s = G_DataMgr:AllocIRecommendTree() s:Insert(100, 7, 1) s:Insert(200, 8, 1) "
        "s:Insert(200, 9, 2) "
        "function Found(a, b, c) local e = s:FindFirstLower(a, b, c) "
        "  return e and (e.Type .. ',' .. e.Id) or 'nil' end");
    // The second argument is a lower limit that the score must exceed: the score 100 is refused
    // with 100 and found with 99. The third picks the type, and the text reads type, then id.
    EXPECT_EQ(List("Found(250, 0, 1), Found(250, 0, 3), Found(150, 100, 1), Found(150, 99, 1), "
                   "Found(50, 0, 1)"),
              "1,8 nil nil 1,7 nil");
    Run("s:BeginIter()");
    // Iteration goes over distinct scores: two entries share 200, which comes up once. After the
    // last score it stays at -1.
    EXPECT_EQ(List("s:NextScore(), s:NextScore(), s:NextScore(), s:NextScore()"), "100 200 -1 -1");
    // Writing the result changes no stored entry.
    Run("e = s:FindFirstLower(250, 0, 1) e.Id = 1 e.Type = 2");
    EXPECT_EQ(List("Found(250, 0, 1), Found(250, 0, 2)"), "1,8 2,9");
    Run("s:Delete(200, 8, 1) s:Delete(200, 9, 2) s:BeginIter()");
    EXPECT_EQ(List("s:NextScore(), s:NextScore()"), "100 -1");
    // A type is kept as its low 8 bits; FindFirstLower's type holds at 255.
    Run("s:Insert(300, 4, 257)");
    // 257 is stored as 1, so a search for type 1 finds it, while the search for 257 looks for 255
    // and finds nothing.
    EXPECT_EQ(List("Found(300, 0, 1), Found(300, 0, 257)"), "1,4 nil");
    Run("e = s:FindFirstLower(300, 0, 1) e.Type = 258 e.Id = 4294967295");
    EXPECT_EQ(List("e.Type, e.Id"), "2 4294967295");
    Run("s:Clear() s:BeginIter()");
    EXPECT_EQ(Eval("s:NextScore()"), "-1");
    Run("G_DataMgr:RecycleIRecommendTree(s)");
}

TEST_F(DataBindingTest, ContainersKeptPastTheirRecyclingDieWithTheirRecords)
{
    // Each kind of pooled container (`kind` names its allocation and recycling), the record it
    // hands out where it has one: the pool makes the next container of the kind in the freed
    // block.
    struct Case
    {
        const char* kind;
        const char* fill;
        const char* use;
        const char* type;
    };
    const Case cases[] = {
        {"MiniDataMgr", "c:PushData(1, 5)", "c:GetSortResCnt()", "SMiniDataMgr"},
        {"ComplexDataMgr", "c:PushData(1, 5)", "c:GetSortResCnt()", "SComplexDataMgr"},
        {"MapMgr", "c:SetKeyVal(1, 2)", "c:GetVal(1)", "SDataMapMgr"},
        {"VectorMgr", "c:PushData(10, 3)", "c:GetDataNum()", "SDataVectorMgr"},
        {"VectorMgr", "c:PushData(10, 3) r = c:GetDataByIdx(0)", "return r.SortVal", "SMiniData"},
        {"IntervalTree", "c:Insert(5, 10)", "c:GetSize()", "SIntervalTree"},
        {"IntervalTree", "c:Insert(5, 10) r = c:Search(6, 7)", "return r.Low", "SInterval"},
        {"IRecommendTree", "c:Insert(100, 7, 1)", "c:NextScore()", "SItemRecommendTree"},
        {"IRecommendTree", "c:Insert(100, 7, 1) r = c:FindFirstLower(150, 0, 1)", "return r.Id",
         "SItemRecommendInfo"},
    };
    for (const Case& c : cases)
    {
        const std::string kind = c.kind;
        // The module names the trees' allocations without "ate".
        const std::string alloc = kind.find("Tree") != std::string::npos ? "Alloc" : "Allocate";
        Run("c = G_DataMgr:" + alloc + kind + "() " + c.fill);
        // The use has to work first, so that the error after recycling can be put down to the
        // recycling.
        ASSERT_EQ(ErrorOf(c.use), "") << kind << " " << c.use;
        Run("G_DataMgr:Recycle" + kind + "(c)");
        const std::string expected = std::string("attempt to use the destroyed ") + c.type;
        EXPECT_NE(ErrorOf(c.use).find(expected), std::string::npos)
            << kind << " " << c.use << ": " << ErrorOf(c.use);
        // The next container of the kind is one of its own; the kept handle stays dead, and
        // giving it back again is refused.
        Run("n = G_DataMgr:" + alloc + kind + "()");
        // The new container may sit at the old one's address, so this checks that the script gets
        // a fresh handle and not the dead one again.
        EXPECT_EQ(Eval("rawequal(n, c)"), "false") << kind;
        // Repeated now that the block may hold a live container again: a check by address alone
        // would let the old handle through.
        EXPECT_NE(ErrorOf(c.use).find(expected), std::string::npos) << kind << " " << c.use;
        EXPECT_NE(ErrorOf("G_DataMgr:Recycle" + kind + "(c)").find("'destroyed object'"),
                  std::string::npos)
            << kind;
        Run("G_DataMgr:Recycle" + kind + "(n)");
    }
}

TEST_F(DataBindingTest, PoolObjectsHaveNoConstructorsAndSharedCodecsMayBeMissing)
{
    // Indexing the class table gives nil only if the table itself exists, so this also shows that
    // the types are registered while their constructors are not.
    for (const char* name : {"SMiniDataMgr.new", "SDataMapMgr.delete", "SIntervalTree.new_local",
                             "SDynamicDataMgr.new", "SMiniData.new", "SInterval.new"})
        EXPECT_EQ(Eval(name), "nil") << name;
    EXPECT_EQ(Eval("SGetGBinaryPacker()"), "nil");
    EXPECT_EQ(Eval("SGetGBinaryParser()"), "nil");
    SBinaryPacker packer;
    SBinaryParser parser;
    SSetGBinaryPacker(&packer);
    SSetGBinaryParser(&parser);
    EXPECT_EQ(Eval("tolua.type(SGetGBinaryPacker())"), "SBinaryPacker");
    EXPECT_EQ(Eval("type(SGetGBinaryPacker().WriteInt)"), "function");
    EXPECT_EQ(Eval("tolua.type(SGetGBinaryParser())"), "SBinaryParser");
    // The globals point at local objects of this test, so they are cleared before those go out of
    // scope.
    SSetGBinaryPacker(nullptr);
    SSetGBinaryParser(nullptr);
}

TEST_F(CfgToolDataBindingTest, MemberIndexIsAnObjectAndPackerHasNoMethods)
{
    // In this environment the member index has to be an object, so the plain number 0, which the
    // client environment accepts, is an argument error.
    EXPECT_NE(ErrorOf("SCompoundVar:new_local():Set(0, 5)").find("error in function 'Set'."),
              std::string::npos);
    EXPECT_NE(ErrorOf("SCompoundVar:new_local():Get(0)").find("error in function 'Get'."),
              std::string::npos);
    EXPECT_EQ(Eval("tolua.type(SCompoundVar:new_local())"), "SCompoundVar");
    SBinaryPacker packer;
    SSetGBinaryPacker(&packer);
    EXPECT_EQ(Eval("tolua.type(SGetGBinaryPacker())"), "SBinaryPacker");
    // The type name is known here, but a lookup of a method on the object gives nil.
    EXPECT_EQ(Eval("SGetGBinaryPacker().WriteInt"), "nil");
    SSetGBinaryPacker(nullptr);
    for (const char* name : {"SCTest", "SPlatformTest", "G_DataMgr", "SPBYTE"})
        EXPECT_EQ(Eval(name), "nil") << name;
    // The container classes exist as tables even though G_DataMgr, which hands out the containers
    // in the client environment, does not.
    for (const char* name : {"SMiniDataMgr", "SComplexDataMgr", "SDataMapMgr", "SDataVectorMgr",
                             "SIntervalTree", "SItemRecommendTree", "SDynamicDataMgr",
                             "SNpcNumeric", "SMiniData", "SInterval", "SItemRecommendInfo"})
        EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "table") << name;
    EXPECT_EQ(Eval("type(SGetGBinaryParser)"), "function");
}
} // namespace
