/*
 * Runs Lua snippets against the script containers and script objects and checks how they become
 * Lua tables, are filled from tables and are sorted. The tests build their containers with Run,
 * then compare a text from Eval with the expected one; globals set by one Run are read by later
 * calls in the same test. A base fixture loads Lua helpers, and the parameterized fixture built on
 * it repeats its tests on two kinds of thread. An error inside a fill is printed and does not
 * reach the calling script, so tests search the printer's text for it or check that nothing was
 * printed.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{
// Loading the helpers in the constructor makes them ready before a test body starts. They are Lua
// globals, which coroutines of one state share, so a single load serves both thread modes.
class ContainerExtensionBase : public ClientScriptTest
{
protected:
    ContainerExtensionBase()
    {
        OpenExtension();
        // tag stores a number in slot 0 and returns the object, so it can wrap a CreateAdd call;
        // mark reads it back and gives 'nil' for a missing object. hex reads through a second
        // packer laid over p's memory. dump compares key types first, because Lua raises an error
        // on number < string; number keys therefore come before names such as Recursive or nCnt.
        Run("function tag(o, n) o:ResetNumProbCnt(1) o:SetNumAsInt(0, n) return o end "
            "function mark(o) return o and o:GetNumAsInt(0) or 'nil' end "
            // hex(p): the bytes packer p has written.
            "function hex(p) "
            "  local r = SBinaryParser() r:Reinit(p:GetPtr(), p:GetPackedSize()) "
            "  local t = {} "
            "  for i = 1, p:GetPackedSize() do t[i] = string.format('%02X', r:ReadByte()) end "
            "  return table.concat(t, ' ') "
            "end "
            // dump(v): a canonical text of a value, tables with sorted keys.
            "function dump(v) "
            "  local kind = type(v) "
            "  if kind == 'table' then "
            "    local keys = {} "
            "    for k in pairs(v) do keys[#keys + 1] = k end "
            "    table.sort(keys, function(a, b) "
            "      if type(a) ~= type(b) then return type(a) < type(b) end return a < b end) "
            "    local parts = {} "
            "    for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. dump(v[k]) "
            "end "
            "    return '{' .. table.concat(parts, ',') .. '}' "
            "  elseif kind == 'userdata' then "
            "    if tolua.type(v) == 'SBinaryPacker' then return 'P(' .. hex(v) .. ')' end "
            "    return tolua.type(v) "
            "  end "
            "  return tostring(v) "
            "end");
    }
};

// Every operation runs on the state's own thread and, as scripts also call
// them, inside a coroutine, whose stack is another.
class ContainerExtensionTest : public ContainerExtensionBase,
                               public ::testing::WithParamInterface<bool>
{
protected:
    // The base constructor has already run here, so the helpers were loaded before this setting
    // took effect; it governs the calls made by the test body.
    ContainerExtensionTest() { inCoroutine = GetParam(); }
};

using ContainerExtensionDeepTest = ContainerExtensionBase;
} // namespace

// Each TEST_P of the fixture runs twice, and the name function puts the thread kind into the test
// name in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Threads, ContainerExtensionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Coroutine" : "MainThread"; });

TEST_P(ContainerExtensionTest, ObjectMapTablesShallowAndDeep)
{
    Run("m = SScriptObjectIntMap() a = tag(m:CreateAdd(-5), 7)");
    // No argument, nil, 0 and even true give the shallow table; the deep one is asked for with the
    // number 1 further down.
    for (const char* shallow : {"m:ToTable(true)", "m:ToTable(0)", "m:ToTable()", "m:ToTable(nil)"})
    {
        Run(std::string("t = ") + shallow);
        // A shallow table holds the very object of the map, so it compares equal to a. The
        // negative key comes through unchanged.
        EXPECT_EQ(Eval("tolua.type(t[-5]) .. ' ' .. tostring(t[-5] == a)"), "SScriptObject true")
            << shallow;
    }
    Run("t = m:ToTable(1)");
    // In the deep form the object itself becomes a table of four parts. Its one number slot shows
    // as nCnt=1 with the value 7 under index 0.
    EXPECT_EQ(Eval("dump(t)"),
              "{-5={tbBins={nCnt=0},tbCnt={nCnt=0},tbNum={0=7,nCnt=1},tbStr={nCnt=0}}}");
    Run("m:SetVal(2, nil) u = SScriptObjectUIntMap() u:CreateAdd(-5) s = SScriptObjectStrMap() "
        "s:CreateAdd('k')");
    // Key 2 holds no object. The deep form gives it an empty table, while the shallow form drops
    // the key, since a Lua table cannot hold nil.
    EXPECT_EQ(Eval("dump(m:ToTable(1)[2]) .. dump(m:ToTable(0))"), "{}{-5=SScriptObject}");
    // The key -5 ends up as 0 in the unsigned map; it does not wrap round to 4294967291.
    EXPECT_EQ(Eval("dump(u:ToTable(0)) .. dump(s:ToTable(0))"),
              "{0=SScriptObject}{k=SScriptObject}");
    // A deep table fills a map with new objects.
    Run("m2 = SScriptObjectIntMap() m2:FromTable(m:ToTable(1))");
    // The new object carries the same number but is not a. The empty table under key 2 comes back
    // as a real object without numbers, so a missing object does not survive the trip as missing.
    EXPECT_EQ(Eval("mark(m2:Find(-5)) .. ' ' .. tostring(m2:Find(-5) ~= a) .. ' ' .. "
                   "m2:Find(2):GetNumCnt()"),
              "7 true 0");
}

TEST_P(ContainerExtensionTest, ScriptObjectTable)
{
    Run("o = SScriptObject()");
    EXPECT_EQ(Eval("dump(o:ToTable())"),
              "{tbBins={nCnt=0},tbCnt={nCnt=0},tbNum={nCnt=0},tbStr={nCnt=0}}");
    Run("o:ResetNumProbCnt(1) o:SetNumAsInt(0, -1) t = o:ToTable()");
    // Numbers leave as unsigned 32-bit values: -1 has all bits set and reads as 4294967295.
    // Filling restores the same bits, so GetNumAsInt gives -1 again.
    EXPECT_EQ(Eval("t.tbNum[0]"), "4294967295");
    // The three string slots are there to be removed: the table says nCnt=0 for strings, and the
    // fill must follow it. FromTable returns the table it was given.
    Run("o2 = SScriptObject() o2:ResetStringProbCnt(3) back = o2:FromTable(t)");
    EXPECT_EQ(Eval("o2:GetNumAsInt(0) .. ' ' .. o2:GetStrCnt() .. ' ' .. tostring(back == t)"),
              "-1 0 true");
    // Missing parts reset their counts to 0.
    Run("o2:FromTable({})");
    EXPECT_EQ(Eval("o2:GetNumCnt() .. o2:GetStrCnt() .. o2:GetBinCnt() .. o2:GetContainerCnt()"),
              "0000");
}

TEST_P(ContainerExtensionTest, ScriptObjectRoundTripsWithEveryKind)
{
    // Containers 1 to 12 each take the kind equal to their index, so a wrong kind shows up at
    // once. Slot 0 is never set, and 13 lies past the last kind used here. The object in container
    // 2 holds a list of its own to test nesting, and some string, binary and vector entries stay
    // empty on purpose.
    Run("o = SScriptObject() "
        "o:ResetNumProbCnt(2) o:SetNumAsInt(0, -7) o:SetNumAsUInt(1, 4000000000) "
        "o:ResetStringProbCnt(2) o:SetStr(0, 'text') "
        "o:ResetBinaryProbCnt(2) local p = o:BinPack(1) p:ChkReinit(8) p:WriteInt(258) "
        "o:ResetContainerCnt(14) "
        "for kind = 1, 12 do o:ResetContainer(kind, kind) end "
        "tag(o:GetContainerAsObjIntMap(1):CreateAdd(-2), 1) "
        "local inner = tag(o:GetContainerAsObjUIntMap(2):CreateAdd(9), 2) "
        "inner:ResetContainerCnt(1) inner:ResetContainer(0, 6) "
        "inner:GetContainerAsIntList(0):PushBack(-4) "
        "tag(o:GetContainerAsObjStrMap(3):CreateAdd('s'), 3) "
        "tag(o:GetContainerAsObjVector(4):CreateAddBack(), 4) "
        "tag(o:GetContainerAsObjList(5):CreateAddBack(), 5) "
        "tag(o:GetContainerAsObjList(5):CreateAddBack(), 6) "
        "o:GetContainerAsIntList(6):PushBack(-1) "
        "o:GetContainerAsUIntList(7):PushBack(4294967295) "
        "o:GetContainerAsStringList(8):PushBack('x') o:GetContainerAsStringList(8):PushBack('') "
        "o:GetContainerAsIntVector(9):PushBack(-9) "
        "o:GetContainerAsUIntVector(10):PushBack(10) "
        "o:GetContainerAsUIntIntMap(11):SetVal(4294967295, -11) "
        "local b = o:GetContainerAsBinaryVector(12):CreateAddBack() b:ChkReinit(2) b:WriteByte(12) "
        "o:GetContainerAsBinaryVector(12):CreateAddBack() "
        "o:ResetContainer(13, 13)");
    // The table that fills the copy is dropped and collected before the copy is dumped, so the
    // copy must not lean on memory that belonged to it.
    Run("before = dump(o:ToTable()) copy = SScriptObject() copy:FromTable(o:ToTable()) "
        "collectgarbage() after = dump(copy:ToTable())");
    // Equal texts alone would also pass if both sides lost the same part, so the searches below
    // check that particular parts are really in the text.
    EXPECT_EQ(Eval("before == after"), "true") << Eval("before") << "\n" << Eval("after");
    EXPECT_NE(Eval("before").find("1={tbData={-2={tbBins"), std::string::npos);
    // Byte 12 prints as 0C, and the packer that was created but never written prints as P().
    // Recursive=1 marks the deep form.
    EXPECT_NE(Eval("before").find("12={tbData={1=P(0C),2=P(),Recursive=1},uType=12}"),
              std::string::npos);
    // Asking for kind 13 leaves a container of type 0 without data.
    EXPECT_NE(Eval("before").find("13={tbData={},uType=0}"), std::string::npos);
    // 258 is 0x0102, stored with the low byte first: 02 01 00 00. Binary slot 0 was never written
    // and yields an empty packer.
    EXPECT_NE(Eval("before").find("tbBins={0=P(),1=P(02 01 00 00),nCnt=2}"), std::string::npos);
    EXPECT_EQ(printer.Joined(), "");
}

TEST_P(ContainerExtensionTest, DeepBinaryVectorCopiesSurviveCollection)
{
    Run("v = SBinaryVector() local p = v:CreateAddBack() p:ChkReinit(4) p:WriteByte(1) "
        "p:WriteByte(2) p:WriteByte(3) v:PushBack(nil) "
        "t = v:ToTable(1)");
    // With 3 bytes packed and 1021 left, the copy has room for 1024, although the source asked for
    // 4. The nil entry becomes an empty packer, so the table has no hole at index 2.
    EXPECT_EQ(Eval("t.Recursive .. ' ' .. tolua.type(t[1]) .. ' ' .. t[1]:GetLeftSize() .. ' ' "
                   ".. hex(t[1]) .. ' ' .. t[2]:GetPackedSize()"),
              "1 SBinaryPacker 1021 01 02 03 0");
    // With t gone and collected, w can give the right bytes only if it holds copies of its own.
    Run("w = SBinaryVector() w:FromTable(t) t = nil collectgarbage()");
    EXPECT_EQ(Eval("w:GetCount() .. ' ' .. hex(w:GetVal(0)) .. ' ' .. hex(v:GetVal(0))"),
              "2 01 02 03 01 02 03");
    // The same bytes in two different packers: filling w did not make it share v's entry.
    EXPECT_EQ(Eval("w:GetVal(0) ~= v:GetVal(0)"), "true");
    // The shallow form holds untyped addresses, which no typed call takes.
    Run("s = v:ToTable(0)");
    EXPECT_EQ(
        Eval("type(s[1]) .. ' ' .. tostring(getmetatable(s[1])) .. ' ' .. tostring(s.Recursive)"),
        "userdata nil nil");
    // Emptied so that the error found below must come from this fill.
    printer.pieces.clear();
    Run("w:FromTable(s)");
    EXPECT_NE(printer.Joined().find("error in function 'PushBack'."), std::string::npos);
    // The two old entries are gone as well: the vector is emptied before filling, and the first
    // element already fails.
    EXPECT_EQ(Eval("w:GetCount()"), "0");
}

TEST_P(ContainerExtensionTest, ShallowTablesGiveTheSameObjectsBack)
{
    // The map is filled from a table of its own objects, so emptying it must not destroy those the
    // table hands back.
    Run("m = SScriptObjectIntMap() a = tag(m:CreateAdd(1), 1) b = tag(m:CreateAdd(2), 2) "
        "m:FromTable(m:ToTable(0))");
    EXPECT_EQ(Eval("tostring(m:Find(1) == a) .. mark(a) .. mark(b) .. mark(m:Find(2))"), "true122");
    Run("l = SScriptObjectList() c = tag(l:CreateAddBack(), 3) d = tag(l:CreateAddBack(), 4) "
        "l:FromTable(l:ToTable(0))");
    EXPECT_EQ(Eval("l:GetCount() .. tostring(l:GetFront() == c) .. mark(c) .. mark(d)"), "2true34");
    Run("s = SScriptObjectStrMap() e = tag(s:CreateAdd('e'), 5) s:FromTable({f = e})");
    // The same object moves from key 'e' to key 'f', which shows that objects are kept by identity
    // and not by key.
    EXPECT_EQ(Eval("tostring(s:Find('e')) .. ' ' .. mark(s:Find('f'))"), "nil 5");
    EXPECT_EQ(printer.Joined(), "");
    // What the table does not hand back is destroyed (the leak check sees
    // it otherwise).
    Run("m:FromTable({[1] = a})");
    // Object b is missing from the table, so its key is gone, while a stays the same live object.
    EXPECT_EQ(Eval("tostring(m:Find(2)) .. mark(m:Find(1))"), "nil1");
}

TEST_P(ContainerExtensionTest, ObjectVectorTakesOnlyDeepTables)
{
    // A deep table carries contents instead of objects, so the vector can create new ones; count
    // and order are kept.
    Run("v = SScriptObjectVector() tag(v:CreateAddBack(), 1) tag(v:CreateAddBack(), 2) "
        "v:FromTable(v:ToTable(1))");
    EXPECT_EQ(Eval("v:GetCount() .. mark(v:GetVal(0)) .. mark(v:GetVal(1))"), "212");
    Run("s = v:ToTable(0)");
    EXPECT_EQ(Eval("type(s[1]) .. ' ' .. tostring(getmetatable(s[1]))"), "userdata nil");
    // The vector has no PushBack: the fill ends with a printed error.
    Run("v:FromTable(s)");
    EXPECT_NE(printer.Joined().find("PushBack"), std::string::npos);
    // The vector was emptied before the failing step, so the old objects do not come back.
    EXPECT_EQ(Eval("v:GetCount()"), "0");
}

TEST_P(ContainerExtensionTest, ValueContainersRoundTrip)
{
    struct Case
    {
        // Lua text appended to "c = ": a constructor call, then statements that fill the new
        // global c.
        const char* make;
        const char* table;
    };
    // 4294967295 and 3000000000 do not fit a signed 32-bit number and would turn negative if
    // handled as one. List and vector tables count from 1, and the last case is an empty
    // container.
    const Case cases[] = {
        {"SScriptIntList() c:PushBack(-1) c:PushBack(2)", "{1=-1,2=2}"},
        {"SScriptUIntList() c:PushBack(4294967295)", "{1=4294967295}"},
        {"SScriptStringList() c:PushBack('a') c:PushBack('')", "{1=a,2=}"},
        {"SScriptIntVector() c:PushBack(-3)", "{1=-3}"},
        {"SScriptUIntVector() c:PushBack(3000000000)", "{1=3000000000}"},
        {"SScriptUIntIntMap() c:SetVal(4294967295, -3) c:SetVal(0, 1)", "{0=1,4294967295=-3}"},
        {"SScriptIntList()", "{}"},
    };
    for (const Case& c : cases)
    {
        Run(std::string("c = ") + c.make);
        EXPECT_EQ(Eval("dump(c:ToTable())"), c.table) << c.make;
        // Filling a container from its own table must replace the contents; appending would double
        // them in the dump.
        Run("t = c:ToTable() c:FromTable(t)");
        EXPECT_EQ(Eval("dump(c:ToTable())"), c.table) << c.make;
    }
    EXPECT_EQ(printer.Joined(), "");
}

TEST_P(ContainerExtensionTest, FillsFindTheEnvironmentWhateverTheGlobalEnvHolds)
{
    // A script may point the global Env at any memory, or remove it: the
    // fillers still run in the environment. `p` holds the size 16.
    const char* envs[] = {"SCMalloc(tolua.cast(p:GetPtr(), 'size_t'))", "p:GetPtr()", "nil",
                          "io.stdout", "SScriptIntList()"};
    for (const char* value : envs)
    {
        // The two 32-bit writes, 16 and then 0, read together as one 64-bit size_t of 16, low half
        // first. The fill follows in the same chunk, right after Env has been replaced.
        Run(std::string("p = SBinaryPacker() p:ChkReinit(8) p:WriteUInt(16) p:WriteUInt(0) "
                        "Env = ") +
            value + " l = SScriptIntList() back = l:FromTable({5, 6})");
        // The text joins count 2, front 5, back 6 and the returned type.
        EXPECT_EQ(Eval("l:GetCount() .. l:GetFront() .. l:GetBack() .. type(back)"), "256table")
            << value;
        // Only the first value is a block from SCMalloc; pcall keeps an error raised for another
        // value from ending the test.
        Run("pcall(SCFree, Env)");
    }
    EXPECT_EQ(printer.Joined(), "");
}

TEST_P(ContainerExtensionTest, FillErrorsStopAtTheElement)
{
    Run("l = SScriptIntList() l:PushBack(9) back = l:FromTable({1, 2, {}, 4})");
    EXPECT_NE(printer.Joined().find("[Client] Error:"), std::string::npos);
    EXPECT_NE(printer.Joined().find("error in function 'PushBack'."), std::string::npos);
    // The 9 was removed before the fill, 1 and 2 went in, the table in third place failed, and 4
    // was never tried. The caller still gets its table back.
    EXPECT_EQ(Eval("l:GetCount() .. l:GetFront() .. l:GetBack() .. type(back)"), "212table");
}

TEST_P(ContainerExtensionTest, WrongSelfReturnsNothing)
{
    Run("l = SScriptIntList() l:PushBack(1)");
    const char* calls[] = {"SScriptIntList.ToTable()",
                           "SScriptIntList.ToTable(5)",
                           "SScriptIntList.ToTable(SScriptUIntList())",
                           "SScriptObject.FromTable(l, {})",
                           "l:FromTable()",
                           "SScriptObjectIntMap.NextIter(l)",
                           "SScriptObjectVector.Sort(l, print)",
                           "SScriptUIntIntMap.NextIter()",
                           "SScriptObject.ToTable(l)"};
    for (const char* call : calls)
    {
        // select('#') counts results, so 0 means nothing was returned at all; a returned nil would
        // count as 1.
        EXPECT_EQ(Eval(std::string("select('#', ") + call + ")"), "0") << call;
    }
    EXPECT_EQ(Eval("l:GetCount()"), "1");
}

TEST_P(ContainerExtensionTest, SortOrdersObjects)
{
    // The 3 appears twice so that equal objects are sorted too. marks lists the numbers in vector
    // order, from index 0.
    Run("v = SScriptObjectVector() for _, n in ipairs({5, 3, 9, 1, 3, 7}) do "
        "tag(v:CreateAddBack(), n) end "
        "function marks(v) local t = {} for i = 0, v:GetCount() - 1 do t[#t + 1] = "
        "mark(v:GetVal(i)) end return table.concat(t, ' ') end");
    Run("v:Sort(function(a, b) return mark(a) < mark(b) end)");
    EXPECT_EQ(Eval("marks(v)"), "1 3 3 5 7 9");
    Run("v:Sort(function(a, b) return mark(a) > mark(b) end)");
    EXPECT_EQ(Eval("marks(v)"), "9 7 5 3 3 1");
    Run("v:Sort(5) v:Sort()");
    // Without a function to compare with, the order stays as the last sort left it.
    EXPECT_EQ(Eval("marks(v)"), "9 7 5 3 3 1");
}

TEST_P(ContainerExtensionTest, SortSurvivesBadComparisons)
{
    // 1 + 2 + ... + 20 = 210. The sum is checked with the count because an object lost and another
    // stored twice would keep the count at 20.
    Run("v = SScriptObjectVector() for i = 1, 20 do tag(v:CreateAddBack(), i) end "
        "function sum(v) local s = 0 for i = 0, v:GetCount() - 1 do s = s + mark(v:GetVal(i)) "
        "end return s end");
    printer.pieces.clear();
    Run("v:Sort(function(a, b) error('no order') end)");
    EXPECT_EQ(Eval("v:GetCount() .. ' ' .. sum(v)"), "20 210");
    // An error in the comparison is swallowed: neither printed nor passed on to the script.
    EXPECT_EQ(printer.Joined(), "");
    // Random answers, and below a constant true, describe no valid order. The resulting order is
    // therefore left unchecked; only the set of objects must stay whole.
    Run("v:Sort(function(a, b) return math.random(2) == 1 end)");
    EXPECT_EQ(Eval("v:GetCount() .. ' ' .. sum(v)"), "20 210");
    Run("v:Sort(function(a, b) return true end)");
    EXPECT_EQ(Eval("v:GetCount() .. ' ' .. sum(v)"), "20 210");
    // A comparison that changes the vector: the sort leaves it as the
    // comparison left it.
    Run("v:Sort(function(a, b) if v:GetCount() > 2 then v:RemoveDestroyBack() end return false "
        "end)");
    // The comparison stops removing at two, so 18 of the 20 objects are destroyed while the sort
    // is under way.
    EXPECT_EQ(Eval("v:GetCount()"), "2");
    EXPECT_EQ(printer.Joined(), "");
}

// Uses the base fixture, so it runs once and not per thread kind. One nested native call per link
// would mean 100,000 levels, enough to threaten the native stack.
TEST_F(ContainerExtensionDeepTest, DeepObjectChainsAreWalkedWithoutRecursion)
{
    // 100,000 objects, each holding the next in an object list.
    Run("l = SScriptObjectList() local o = l:CreateAddBack() tag(o, 1) "
        "for i = 1, 100000 do o:ResetContainerCnt(1) o:ResetContainer(0, 5) "
        "o = o:GetContainerAsObjList(0):CreateAddBack() end "
        "tag(o, 2) first = l:GetFront()");
    // The fill hands the object back; finding what it kept walks the chain.
    Run("l:FromTable(l:ToTable(0))");
    EXPECT_EQ(Eval("l:GetCount() .. tostring(l:GetFront() == first) .. mark(first)"), "1true1");
    // The table form of the chain needs more stack than Lua gives: an error,
    // and the chain stays.
    EXPECT_NE(ErrorOf("l:ToTable(1)").find("stack overflow"), std::string::npos);
    EXPECT_EQ(Eval("first:GetContainerAsObjList(0):GetCount()"), "1");
    // Clearing destroys the first object and, through it, the whole chain, which must work at this
    // depth too.
    Run("l:Clear()");
    EXPECT_EQ(Eval("l:GetCount()"), "0");
    EXPECT_EQ(printer.Joined(), "");
}
