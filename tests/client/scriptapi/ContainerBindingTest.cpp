/*
 * Exercises the containers bound to Lua by running short scripts and comparing their results as
 * text. Script steps change globals, and a following evaluation turns an expression into a string
 * that often joins several results without a separator, so "1232" may be four separate answers.
 * Globals last from one step to the next within a test, which makes the order of the steps part of
 * each check. The later tests also set a memory limit on the Lua state and look at what is left
 * after a refused growth.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptMemory.h"
#include "engine/script/SScriptObject.h"
#include "engine/script/SScriptStringList.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{
// GoogleTest builds a new fixture for each test, so the Lua helpers are defined afresh every time
// and no test sees the globals of another.
class ContainerBindingTest : public ClientScriptTest
{
protected:
    // The helpers move the cursor of the container they are given and leave it at the end, so a
    // test that cares about the cursor reads it before calling them. IsCurIterEnd gives a number,
    // and 0 counts as true in Lua, hence the comparison with 0. mark() returns the text 'nil' for
    // a missing object because table.concat takes only strings and numbers.
    ContainerBindingTest()
    {
        OpenExtension();
        // keys(m): the keys a pass with RestartIter and NextIter yields.
        Run("function keys(m) "
            "  local t = {} m:RestartIter() "
            "  while true do local k = m:NextIter() if k == nil then break end t[#t + 1] = k end "
            "  return table.concat(t, ' ') "
            "end "
            // pass(l): the values of a pass over a number or string list.
            "function pass(l) "
            "  local t = {} l:RestartIter() "
            "  while l:IsCurIterEnd() == 0 do t[#t + 1] = l:NextIter() end "
            "  return table.concat(t, ' ') "
            "end "
            // tag(o, n): marks an object with the number n; mark(o) reads it.
            "function tag(o, n) o:ResetNumProbCnt(1) o:SetNumAsInt(0, n) return o end "
            "function mark(o) return o and o:GetNumAsInt(0) or 'nil' end "
            // marks(l): the marks of an object list in order.
            "function marks(l) "
            "  local t = {} l:RestartIter() "
            "  while l:IsCurIterEnd() == 0 do t[#t + 1] = mark(l:NextIter()) end "
            "  return table.concat(t, ' ') "
            "end");
    }
};
} // namespace

// A signed key is sorted by its 32-bit pattern: -1 compares as 4294967295 and so comes after 5,
// though the script still reads it back as -1.
TEST_F(ContainerBindingTest, SignedKeysAreOrderedAsUnsigned)
{
    Run("m = SScriptObjectIntMap() m:SetVal(5, SScriptObjectIntMap:Create()) m:SetVal(-1, "
        "SScriptObjectIntMap:Create()) "
        "m:SetVal(0, SScriptObjectIntMap:Create())");
    EXPECT_EQ(Eval("keys(m)"), "0 5 -1");
    // An unsigned map does not wrap a negative key: -3 ends up as key 0, which is why the pass
    // starts with 0.
    Run("u = SScriptObjectUIntMap() u:CreateAdd(4294967295) u:CreateAdd(7) u:CreateAdd(-3)");
    EXPECT_EQ(Eval("keys(u)"), "0 7 4294967295");
}

// SetVal on a map drops the earlier object without destroying it. The script then owns that object
// and has to destroy it, as it does with a below.
TEST_F(ContainerBindingTest, ObjectMapsReplaceWithoutDestroying)
{
    Run("m = SScriptObjectIntMap() a = tag(m:CreateAdd(1), 10) b = "
        "tag(SScriptObjectIntMap:Create(), 20) "
        "m:SetVal(1, b)");
    EXPECT_EQ(Eval("mark(m:Find(1)) .. ' ' .. mark(a)"), "20 10");
    Run("SScriptObjectIntMap:Destroy(a) SScriptObjectIntMap:Destroy(nil)");
    EXPECT_EQ(Eval("m:Find(2)"), "nil");
    Run("c = m:RemoveVal(1)");
    // The "and" checks two things at once: the text is "nil" only if the removed object is b and
    // the key is gone. Had c been another object, the result would be "false".
    EXPECT_EQ(Eval("c == b and m:Find(1)"), "nil");
    EXPECT_EQ(Eval("m:RemoveVal(1)"), "nil");
    // RemoveVal gave c to the script; SetVal returns it to the map, so RemoveDestroy(3) can
    // destroy it. Key 4 is stored with no object, and removing the absent key 9 changes nothing.
    Run("m:SetVal(3, c) m:SetVal(4, nil) m:RemoveDestroy(3) m:RemoveDestroy(9)");
    EXPECT_EQ(Eval("keys(m)"), "4");
    // NextIter returns the key and the object. Only a pass shows that key 4 exists, since Find
    // would give nil for an entry without an object just as for an absent key.
    Run("m:RestartIter() k, v = m:NextIter()");
    EXPECT_EQ(Eval("k .. tostring(v)"), "4nil");
}

// Removing the entry under the cursor moves the cursor to the next key, so a script may remove
// entries in the middle of a pass.
TEST_F(ContainerBindingTest, MapCursorsSurviveRemovals)
{
    Run("m = SScriptObjectStrMap() m:CreateAdd('a') m:CreateAdd('b') m:CreateAdd('c')");
    EXPECT_EQ(Eval("m:GetCount()"), "3");
    // RestartIter stands on 'a', which is then removed; the pass that follows must start at 'b'
    // instead of using the entry that is gone.
    Run("m:RestartIter() SScriptObjectStrMap:Destroy(m:RemoveVal('a')) t = {} "
        "while true do local k = m:NextIter() if k == nil then break end t[#t + 1] = k end");
    EXPECT_EQ(Eval("table.concat(t, ' ')"), "b c");
    // A removal under the cursor in the middle of a pass continues with the
    // next key.
    Run("m:CreateAdd('d') m:RestartIter() m:NextIter() m:RemoveDestroy('c') "
        "k = m:NextIter()");
    EXPECT_EQ(Eval("k"), "d");
    EXPECT_EQ(Eval("m:IsCurIterEnd()"), "1");
    // The cursor stands on an entry, not on a position: '0' sorts before 'b', yet the cursor stays
    // on 'b' and this pass does not see the new key.
    Run("m:RestartIter() m:CreateAdd('0')");
    EXPECT_EQ(Eval("m:NextIter()"), "b");
    EXPECT_EQ(Eval("m:CreateAdd(nil)"), "nil");
    EXPECT_EQ(Eval("m:Find(nil)"), "nil");
    EXPECT_EQ(Eval("m:RemoveVal(nil)"), "nil");
    // With a nil key SetVal does nothing, so the object made for 'e' is still held once and Clear
    // destroys it once.
    Run("m:SetVal(nil, m:CreateAdd('e')) m:RemoveDestroy(nil) m:Clear()");
    EXPECT_EQ(Eval("m:GetCount() .. m:IsCurIterEnd()"), "01");
}

// A map that has never been restarted already has its cursor at the end, so NextIter is allowed as
// the first call.
TEST_F(ContainerBindingTest, NewMapsStandAtTheEnd)
{
    const char* classes[] = {"SScriptObjectIntMap", "SScriptObjectUIntMap", "SScriptObjectStrMap",
                             "SScriptUIntIntMap"};
    for (const char* name : classes)
    {
        Run(std::string("m = ") + name + "()");
        // select('#', ...) counts the returned values. At the end NextIter returns none at all,
        // rather than one nil, so the text is "1" followed by "0".
        EXPECT_EQ(Eval("m:IsCurIterEnd() .. select('#', m:NextIter())"), "10") << name;
        // RestartIter returns nothing, so "or" goes on to IsCurIterEnd: a restart and a look at
        // the cursor in a single expression.
        EXPECT_EQ(Eval("m:RestartIter() or m:IsCurIterEnd()"), "1") << name;
    }
}

TEST_F(ContainerBindingTest, ObjectVector)
{
    Run("v = SScriptObjectVector() for i = 1, 3 do tag(v:CreateAddBack(), i) end");
    EXPECT_EQ(Eval("v:GetVal(-1)"), "nil");
    EXPECT_EQ(Eval("v:GetVal(v:GetCount())"), "nil");
    // An index equal to the count is out of range and SetVal does not append. The vector leaves x
    // alone, so the script still owns it and destroys it in the next step.
    Run("x = tag(SScriptObjectVector:Create(), 9) v:SetVal(v:GetCount(), x)");
    EXPECT_EQ(Eval("v:GetCount() .. mark(x)"), "39");
    // RemoveVal closes the gap: with 1 taken out, 2 and 3 move to indices 0 and 1 and the count is
    // 2, which reads "1232".
    Run("SScriptObjectVector:Destroy(x) first = v:RemoveVal(0)");
    EXPECT_EQ(Eval("mark(first) .. mark(v:GetVal(0)) .. mark(v:GetVal(1)) .. v:GetCount()"),
              "1232");
    Run("v:SetVal(0, first)");
    EXPECT_EQ(Eval("mark(v:GetVal(0)) .. mark(v:GetVal(1))"), "13");
    // The very object already in place stays alive.
    Run("v:SetVal(0, v:GetVal(0))");
    EXPECT_EQ(Eval("mark(v:GetVal(0))"), "1");
    // A nil empties the slot but keeps it, so the count stays at 2. RemoveBack below then takes
    // the empty slot off and returns nil.
    Run("v:SetVal(1, nil)");
    EXPECT_EQ(Eval("v:GetCount() .. tostring(v:GetVal(1))"), "2nil");
    EXPECT_EQ(Eval("mark(v:RemoveBack()) .. v:IsValidIdx(1) .. v:IsValidIdx(0)"), "nil01");
    // The first call removes the one element left; the other two find an empty vector and must do
    // nothing.
    Run("v:RemoveDestroyBack() v:RemoveDestroyBack() v:RemoveDestroyVal(0)");
    EXPECT_EQ(Eval("v:GetCount() .. tostring(v:RemoveBack()) .. tostring(v:RemoveVal(0))"),
              "0nilnil");
}

// Follows one list through its whole life, so each expected order builds on the steps before it.
// NextIter returns the element under the cursor and then moves on.
TEST_F(ContainerBindingTest, ObjectListCursor)
{
    Run("l = SScriptObjectList()");
    EXPECT_EQ(Eval("l:NextIter()"), "nil");
    Run("tag(l:CreateAddBack(), 1) tag(l:CreateAddBack(), 2)");
    EXPECT_EQ(Eval("marks(l)"), "1 2");
    // The pass made by marks() has left the cursor at the end, where NextIter gives nil. The
    // insertion below depends on that position.
    EXPECT_EQ(Eval("l:NextIter()"), "nil");
    // At the end InsertCurIter appends.
    Run("l:InsertCurIter(tag(SScriptObjectList:Create(), 3))");
    EXPECT_EQ(Eval("marks(l)"), "1 2 3");
    // The new element goes in before the cursor, which stays where it was: with 1 2 3 and the
    // cursor on 2, adding 4 gives 1 4 2 3 and GetCurIter still returns 2. It is read first because
    // marks() moves the cursor.
    Run("l:RestartIter() l:NextIter() l:InsertCurIter(tag(SScriptObjectList:Create(), 4))");
    EXPECT_EQ(Eval("mark(l:GetCurIter()) .. ' ' .. marks(l)"), "2 1 4 2 3");
    // RemoveFront moves a cursor on the first element to the new first.
    Run("l:RestartIter() SScriptObjectList:Destroy(l:RemoveFront())");
    EXPECT_EQ(Eval("mark(l:GetCurIter())"), "4");
    // RemoveBack puts the cursor at the end wherever it stood.
    Run("l:RestartIter() l:NextIter() b = l:RemoveBack()");
    EXPECT_EQ(Eval("mark(b) .. l:IsCurIterEnd()"), "31");
    // After the removals the list is 4 2. The removed 3 goes back to the end and 5 to the front,
    // while the two nil pushes add nothing: 5 4 2 3.
    Run("l:PushBack(b) l:PushFront(tag(SScriptObjectList:Create(), 5)) l:PushBack(nil) "
        "l:PushFront(nil)");
    EXPECT_EQ(Eval("marks(l) .. ' ' .. mark(l:GetFront()) .. mark(l:GetBack()) .. l:GetCount()"),
              "5 4 2 3 534");
    // SetCurIter destroys the element it replaces, but not the same object.
    Run("l:RestartIter() l:SetCurIter(l:GetCurIter()) l:SetCurIter(tag(SScriptObjectList:Create(), "
        "6))");
    EXPECT_EQ(Eval("marks(l)"), "6 4 2 3");
    // Both ends go from 6 4 2 3, leaving 4 2, and the new front element makes three.
    Run("l:RemoveFrontDestroy() l:RemoveBackDestroy() l:CreateAddFront()");
    EXPECT_EQ(Eval("l:GetCount()"), "3");
    Run("l:RestartIter() l:Clear()");
    EXPECT_EQ(Eval("l:IsCurIterEnd() .. l:GetCount() .. tostring(l:RemoveFront())"), "10nil");
    // On the emptied list these two calls leave one element, whereas PushBack(nil) and
    // PushFront(nil) above left the count as it was.
    Run("l:SetCurIter(nil) l:InsertCurIter(nil)");
    EXPECT_EQ(Eval("l:GetCount()"), "1");
}

// Unlike the object list, this vector accepts a nil push and keeps an empty slot for it. The
// packer used below is therefore at index 1.
TEST_F(ContainerBindingTest, BinaryVector)
{
    Run("v = SBinaryVector() v:PushBack(nil)");
    EXPECT_EQ(Eval("tostring(v:GetVal(0)) .. tostring(v:PrepareParse(0)) .. v:GetCount()"),
              "nilnil1");
    // The parser covers the 10 bytes written, not the 16 reserved. In the check below Lua
    // evaluates from left to right, so the position is read as 0 before ReadByte advances it.
    Run("p = v:CreateAddBack() p:ChkReinit(16) for i = 1, 10 do p:WriteByte(i) end "
        "r = v:PrepareParse(1)");
    EXPECT_EQ(Eval("r:GetDataSize() .. ' ' .. r:GetCurPos() .. ' ' .. r:ReadByte()"), "10 0 1");
    // The parser keeps its address when the vector grows.
    Run("for i = 1, 20 do v:CreateAddBack() end");
    EXPECT_EQ(Eval("r:ReadByte() .. ' ' .. tostring(v:PrepareParse(1) == r)"), "2 true");
    // Putting a packer into the slot it already holds must not destroy it; its 10 bytes are still
    // there afterwards.
    Run("v:SetVal(1, v:GetVal(1))");
    EXPECT_EQ(Eval("v:GetVal(1):GetPackedSize()"), "10");
    // The vector owns q from here on. Index 99 is out of range and is ignored, and PrepareParse
    // has to read the new packer's 7 rather than the old bytes.
    Run("q = SBinaryVector:Create() q:ChkReinit(1) q:WriteByte(7) v:SetVal(1, q) v:SetVal(99, "
        "nil)");
    EXPECT_EQ(Eval("v:PrepareParse(1):ReadByte()"), "7");
    // One empty slot, the first packer and twenty more make 22, so 21 remain. The removal returns
    // q to the script, which must destroy it itself.
    EXPECT_EQ(Eval("v:RemoveVal(1) == q and v:GetCount()"), "21");
    Run("SBinaryVector:Destroy(q) SBinaryVector:Destroy(nil) v:RemoveDestroyBack() "
        "v:RemoveDestroyVal(0)");
    // Two more removals leave 19 elements, so 18 is the last valid index: "19", then 0, then 1.
    EXPECT_EQ(Eval("v:GetCount() .. v:IsValidIdx(19) .. v:IsValidIdx(18)"), "1901");
    Run("v:Clear()");
    EXPECT_EQ(Eval("v:GetCount() .. tostring(v:RemoveBack())"), "0nil");
}

// Number lists return plain values, so 0 stands for "nothing there" as well as for a stored zero.
// A script has to ask IsCurIterEnd or GetCount to tell them apart.
TEST_F(ContainerBindingTest, NumberLists)
{
    Run("l = SScriptIntList() l:PushBack(3) l:PushBack(-1) l:PushFront(7)");
    EXPECT_EQ(Eval("l:GetFront() .. ' ' .. l:GetBack()"), "7 -1");
    Run("l:Sort()");
    EXPECT_EQ(Eval("pass(l)"), "-1 3 7");
    // Sorting compares unsigned values, so 4294967295 comes last instead of first as -1 would.
    Run("u = SScriptUIntList() u:PushBack(3) u:PushBack(4294967295) u:PushBack(7) u:Sort()");
    EXPECT_EQ(Eval("pass(u)"), "3 7 4294967295");

    // RemoveBack sends the cursor to the end even though it stood on 2, which is still in the
    // list: the text is 1, the removed 3, then 1 for the end.
    Run("l = SScriptIntList() l:PushBack(1) l:PushBack(2) l:PushBack(3) l:RestartIter()");
    EXPECT_EQ(Eval("l:NextIter() .. l:RemoveBack() .. l:IsCurIterEnd()"), "131");
    Run("l = SScriptIntList() l:PushBack(1) l:PushBack(2) l:RestartIter()");
    EXPECT_EQ(Eval("l:RemoveFront() .. l:GetCurIter()"), "12");

    // At the end a number list ignores InsertCurIter, where an object list appends. A script
    // filling a new list has to use PushBack or PushFront.
    Run("l = SScriptIntList() l:InsertCurIter(5)");
    EXPECT_EQ(Eval("l:GetCount()"), "0");
    Run("l:PushBack(1) l:PushBack(2) l:RestartIter() l:InsertCurIter(5)");
    EXPECT_EQ(Eval("l:GetCurIter() .. ' ' .. pass(l)"), "1 5 1 2");

    Run("l = SScriptIntList() l:PushBack(5) l:PushBack(6) l:PushBack(7) "
        "l:RestartIter() l:NextIter()");
    // Removing the front leaves a cursor that stands further on where it was: 6, the removed 5,
    // then 6 again.
    EXPECT_EQ(Eval("l:GetCurIter() .. l:RemoveFront() .. l:GetCurIter()"), "656");
    // RemoveBack returns 7 and puts the cursor at the end (1); there GetCurIter and NextIter both
    // give 0.
    EXPECT_EQ(Eval("l:RemoveBack() .. l:IsCurIterEnd() .. l:GetCurIter() .. l:NextIter()"), "7100");
    Run("l:RestartIter() l:SetCurIter(-9) l:Sort()");
    EXPECT_EQ(Eval("l:GetCurIter() .. ' ' .. pass(l)"), "-9 -9");
    Run("l:Clear()");
    EXPECT_EQ(Eval("l:RemoveFront() .. l:RemoveBack() .. l:GetFront() .. l:GetBack() .. "
                   "l:GetCount() .. l:IsCurIterEnd()"),
              "000001");
    // A negative number becomes 0 in an unsigned list, the same rule as for the keys of unsigned
    // maps.
    Run("u:RestartIter() u:SetCurIter(-1)");
    EXPECT_EQ(Eval("u:GetCurIter()"), "0");
}

// Sorting moves the cursor along with its element. It stands on 2, the second of 4 2 9 1; after
// the sort to 1 2 4 9 it is still on 2, and the next step gives 4.
TEST_F(ContainerBindingTest, SortKeepsTheCursorOnItsElement)
{
    Run("l = SScriptIntList() for _, v in ipairs({4, 2, 9, 1}) do l:PushBack(v) end "
        "l:RestartIter() l:NextIter() l:Sort()");
    EXPECT_EQ(Eval("l:GetCurIter() .. ' ' .. l:NextIter() .. ' ' .. l:NextIter()"), "2 2 4");
}

TEST_F(ContainerBindingTest, StringList)
{
    Run("s = SScriptStringList()");
    // On an empty list RemoveFront returns no value at all, while GetFront and GetBack return text
    // that can be joined.
    EXPECT_EQ(Eval("select('#', s:RemoveFront()) .. '[' .. s:GetFront() .. s:GetBack() .. ']'"),
              "0[]");
    Run("s:PushBack('b') s:PushFront('a') s:PushBack(nil) s:PushBack('c') s:RestartIter()");
    EXPECT_EQ(Eval("s:NextIter() .. s:NextIter() .. s:NextIter()"), "abc");
    EXPECT_EQ(Eval("tostring(s:NextIter()) .. '[' .. s:GetCurIter() .. ']' .. s:IsCurIterEnd()"),
              "nil[]1");
    // The first two calls run with the cursor at the end and change nothing. After the restart the
    // cursor is on b, which becomes B, and y goes in before it. The nil calls are ignored, so a y
    // B c remains.
    Run("s:SetCurIter('x') s:InsertCurIter('x') s:RestartIter() s:NextIter() s:SetCurIter('B') "
        "s:InsertCurIter('y') s:SetCurIter(nil) s:InsertCurIter(nil)");
    EXPECT_EQ(Eval("s:GetCurIter() .. ' ' .. pass(s) .. ' ' .. s:GetCount()"), "B a y B c 4");
    // pass() left the cursor at the end, so it is restarted to stand on a; removing a moves it to
    // y.
    Run("s:RestartIter() s:RemoveFront()");
    EXPECT_EQ(Eval("s:GetCurIter()"), "y");
    Run("s:RemoveBack()");
    EXPECT_EQ(Eval("s:IsCurIterEnd() .. s:GetBack()"), "1B");
}

TEST_F(ContainerBindingTest, NumberVectors)
{
    for (const char* name : {"SScriptIntVector", "SScriptUIntVector"})
    {
        Run(std::string("v = ") + name + "() v:PushBack(4) v:PushBack(5)");
        // An invalid index reads as 0 rather than raising an error, so IsValidIdx is the way to
        // tell it from a stored 0.
        EXPECT_EQ(Eval("v:IsValidIdx(-1) .. v:GetVal(-1) .. v:IsValidIdx(1) .. v:GetVal(1)"),
                  "0015")
            << name;
        // Writing at the count is ignored instead of appending, so the 9 is lost and only index 0
        // changes: count 2, front 8, back 5.
        Run("v:SetVal(v:GetCount(), 9) v:SetVal(0, 8)");
        EXPECT_EQ(Eval("v:GetCount() .. v:GetFront() .. v:GetBack()"), "285") << name;
        // The third RemoveBack meets an empty vector and gives 0, as GetFront and GetBack then do.
        EXPECT_EQ(Eval("v:RemoveBack() .. v:RemoveBack() .. v:RemoveBack() .. v:GetFront() .. "
                       "v:GetBack()"),
                  "58000")
            << name;
    }
    Run("u = SScriptUIntVector() u:PushBack(4294967295)");
    EXPECT_EQ(Eval("u:GetBack() .. ' ' .. u:GetFront() .. ' ' .. u:GetVal(0)"),
              "4294967295 4294967295 4294967295");
    Run("i = SScriptIntVector() i:PushBack(4294967295) i:Clear()");
    EXPECT_EQ(Eval("i:GetCount()"), "0");
}

TEST_F(ContainerBindingTest, UIntIntMap)
{
    Run("m = SScriptUIntIntMap() m:SetVal(5, -3)");
    // A missing key reads as 0 through GetVal, so only IsExist shows that 6 is not in the map.
    EXPECT_EQ(Eval("m:GetVal(5) .. ' ' .. m:GetVal(6) .. ' ' .. m:IsExist(6) .. ' ' .. m:Find(5)"),
              "-3 0 0 -3");
    // The key -1 becomes 0 and does not reach the entry at 4294967295; the second SetVal for 5
    // replaces its value instead of adding an entry.
    Run("m:SetVal(4294967295, 7) m:SetVal(5, 4) m:SetVal(1, 1) m:SetVal(-1, 2)");
    EXPECT_EQ(Eval("keys(m)"), "0 1 5 4294967295");
    // NextIter returns key 0 and moves to 1. Removing 1 carries the cursor on to 5, the absent 77
    // changes nothing, and three entries remain.
    Run("m:RestartIter() m:NextIter() m:RemoveVal(1) m:RemoveVal(77) a, b = m:NextIter()");
    EXPECT_EQ(Eval("a .. ' ' .. b .. ' ' .. m:GetCount()"), "5 4 3");
    Run("m:Clear()");
    EXPECT_EQ(Eval("m:GetCount() .. m:IsCurIterEnd()"), "01");
}

TEST_F(ContainerBindingTest, ClearDestroysOnlyWhatIsHeld)
{
    // kept leaves the map before Clear, so it stays usable and the script must destroy it. The
    // object under key 2 is destroyed together with the packer data it holds.
    Run("m = SScriptObjectIntMap() kept = m:CreateAdd(1) m:CreateAdd(2):ResetBinaryProbCnt(1) "
        "m:Find(2):BinPack(0):ChkReinit(8) m:RemoveVal(1) m:Clear()");
    EXPECT_EQ(Eval("tag(kept, 4) and mark(kept)"), "4");
    Run("SScriptObjectIntMap:Destroy(kept)");
    // A container Lua collects takes its contents along (the leak check sees
    // them otherwise).
    Run("local l = SScriptObjectList() l:CreateAddBack():ResetContainerCnt(1) "
        "l:GetFront():ResetContainer(0, 12) "
        "l:GetFront():GetContainerAsBinaryVector(0):CreateAddBack():ChkReinit(4)");
    // The list was local to the chunk above, so nothing refers to it any more and this collection
    // can take it with all that is nested inside.
    env->CollectGarbage(-1);
}

TEST_F(ContainerBindingTest, HandlesKeptPastWhatTheContainersDestroyDieWithIt)
{
    // Each way a container or a script object destroys what it handed out, with a use of the
    // kept handle: the handle raises the dead-handle error, whatever the pool made next there.
    struct Case
    {
        // Lua that builds the owner and leaves the handle under test in the global kept.
        const char* make;
        const char* destroy;
        const char* use;
        // The type the error has to name: that of the kept handle, not of the container or object
        // that destroyed it.
        const char* type;
    };
    // The cases cover removal, clearing, explicit deletion, garbage collection and resetting the
    // slots of a script object. In the last one the kept object is two levels down: clearing the
    // map destroys an object whose own list holds it.
    const Case cases[] = {
        {"m = SScriptObjectIntMap() kept = m:CreateAdd(1)", "m:RemoveDestroy(1)",
         "kept:ResetNumProbCnt(1)", "SScriptObject"},
        {"m = SScriptObjectUIntMap() kept = m:CreateAdd(1)", "m:Clear()", "kept:GetNumAsInt(0)",
         "SScriptObject"},
        {"m = SScriptObjectStrMap() kept = m:CreateAdd('a')", "m:RemoveDestroy('a')",
         "kept:GetStr(0)", "SScriptObject"},
        {"m = SScriptObjectVector() kept = m:CreateAddBack()", "m:RemoveDestroyVal(0)",
         "kept:ResetNumProbCnt(1)", "SScriptObject"},
        {"m = SScriptObjectList() kept = m:CreateAddBack()", "m:RemoveFrontDestroy()",
         "kept:ResetNumProbCnt(1)", "SScriptObject"},
        {"m = SScriptObjectList() kept = m:CreateAddFront()", "m:Clear()",
         "kept:ResetNumProbCnt(1)", "SScriptObject"},
        {"m = SScriptObjectIntMap() kept = m:CreateAdd(1)", "m:delete()", "kept:ResetNumProbCnt(1)",
         "SScriptObject"},
        {"do local m = SScriptObjectIntMap() kept = m:CreateAdd(1) end",
         "collectgarbage('collect') collectgarbage('collect')", "kept:ResetNumProbCnt(1)",
         "SScriptObject"},
        {"m = SBinaryVector() kept = m:CreateAddBack()", "m:Clear()", "kept:ChkReinit(8)",
         "SBinaryPacker"},
        {"m = SBinaryVector() m:CreateAddBack():ChkReinit(4) kept = m:PrepareParse(0)",
         "m:RemoveDestroyBack()", "kept:GetCurPos()", "SBinaryParser"},
        {"m = SScriptObject() m:ResetBinaryProbCnt(1) kept = m:BinPack(0)",
         "m:ResetBinaryProbCnt(0)", "kept:ChkReinit(8)", "SBinaryPacker"},
        {"m = SScriptObject() m:ResetBinaryProbCnt(1) kept = m:BinParse(0)",
         "m = nil collectgarbage('collect') collectgarbage('collect')", "kept:GetCurPos()",
         "SBinaryParser"},
        {"m = SScriptObject() m:ResetContainerCnt(1) m:ResetContainer(0, 1) "
         "kept = m:GetContainerAsObjIntMap(0)",
         "m:ResetContainer(0, 2)", "kept:CreateAdd(3)", "SScriptObjectIntMap"},
        {"m = SScriptObject() m:ResetContainerCnt(1) m:ResetContainer(0, 9) "
         "kept = m:GetContainerAsIntVector(0)",
         "m:ResetContainerCnt(0)", "kept:PushBack(3)", "SScriptIntVector"},
        {"m = SScriptObjectIntMap() o = m:CreateAdd(1) o:ResetContainerCnt(1) "
         "o:ResetContainer(0, 5) kept = o:GetContainerAsObjList(0):CreateAddBack()",
         "m:Clear()", "kept:ResetNumProbCnt(1)", "SScriptObject"},
    };
    for (const Case& c : cases)
    {
        Run(c.make);
        // The same use must succeed while the owner is alive. Otherwise a mistake in the script
        // could pass for the error expected after the destruction.
        ASSERT_EQ(ErrorOf(c.use), "") << c.make;
        Run(c.destroy);
        const std::string error = ErrorOf(c.use);
        EXPECT_NE(error.find(std::string("attempt to use the destroyed ") + c.type),
                  std::string::npos)
            << c.make << " / " << c.destroy << ": " << error;
        // What the containers make next is new to the scripts.
        Run("fresh = SScriptObjectIntMap() fresh:CreateAdd(1):ResetNumProbCnt(1) "
            "fresh:CreateAdd(2) fresh = nil");
        EXPECT_NE(ErrorOf(c.use).find("attempt to use the destroyed"), std::string::npos) << c.make;
    }
}

TEST_F(ContainerBindingTest, ArgumentChecks)
{
    Run("m = SScriptObjectIntMap() o = SScriptObject()");
    EXPECT_NE(ErrorOf("m:SetVal(1, SScriptIntList())").find("error in function 'SetVal'."),
              std::string::npos);
    EXPECT_NE(ErrorOf("m:Find()").find("error in function 'Find'."), std::string::npos);
    // Called with a dot and nil, the method has no object to work on; that gives a message of its
    // own instead of the argument error.
    EXPECT_NE(ErrorOf("SScriptObjectIntMap.Find(nil, 1)").find("invalid 'self' in function 'Find'"),
              std::string::npos);
    EXPECT_NE(ErrorOf("SScriptStringList():PushBack({})").find("error in function 'PushBack'."),
              std::string::npos);
}

// ---- Memory a script grows --------------------------------------------------------------------
// A refused growth raises Lua's own memory error, whose text takes no memory. The state is then
// at its limit: the test lifts the limit before it asks anything more of the state.

TEST_F(ContainerBindingTest, AVectorGrownPastTheStatesLimitEndsInALuaErrorAndTakesNoMore)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    // The limit is 64 MiB, of which the forty texts of 1 MiB take about 40. The number added to
    // each keeps them distinct, so that equal texts cannot share storage. Pushed and Grown exist
    // beforehand, so assigning them near the limit adds no entry to the table of globals.
    const uint64_t limit = uint64_t(64) << 20;
    memory->SetLimit(limit);
    // Most of the limit taken by texts first: the vector reaches the rest sooner.
    Run("result = '' Pushed = 0 Grown = false filler = {} "
        "for i = 1, 40 do filler[i] = string.rep('x', 2^20) .. i end");
    // What making the texts left behind goes now: collected while the vector grows, it would
    // take from the count below what was there before.
    Run("collectgarbage('collect')");
    const uint64_t before = memory->GetUsed();
    // Pushed is set only after PushBack returns, so it leaves out the refused value. The loop is
    // bounded: 6e7 values of 4 bytes would be 240 MB, far past the limit.
    const std::string error = ErrorOf("Grown = SScriptIntVector() "
                                      "for i = 1, 6e7 do Grown:PushBack(i) Pushed = i end");
    EXPECT_LE(memory->GetUsed(), limit) << "nothing was taken past the limit";
    EXPECT_EQ(error, "not enough memory");
    memory->SetLimit(0);
    // The vector holds every value pushed before the refusal, and they count.
    const int pushed = std::stoi(Eval("Pushed"));
    // More than 1048576 values, or 4 MiB, must have gone in, which shows that the refusal came
    // from the growing vector and not at its start.
    EXPECT_GT(pushed, 1 << 20);
    EXPECT_EQ(Eval("Grown:GetCount() == Pushed and Grown:GetBack() == Pushed"), "true");
    // At least 4 bytes for each value have to appear in the state's count, although the vector's
    // storage is not a Lua value.
    EXPECT_GE(memory->GetUsed(), before + uint64_t(pushed) * 4);
    // What the vector held counts no more once it has gone, and the state goes on.
    Run("Grown = nil collectgarbage('collect')");
    // Up to 1 MiB above the earlier count is tolerated, far less than the vector held.
    EXPECT_LT(memory->GetUsed(), before + (uint64_t(1) << 20));
    // The same limit that refused the vector is set again, to show that the freed room can be
    // used.
    memory->SetLimit(limit);
    EXPECT_EQ(Eval("(function() local v = SScriptIntVector() v:PushBack(7) return v:GetBack() "
                   "end)()"),
              "7");
}

// Runs each growing operation into a limit and checks that the container holds exactly what went
// in before the refusal.
TEST_F(ContainerBindingTest, EveryOperationThatGrowsIsRefusedPastTheLimitAndKeepsWhatWentIn)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    // entries(m): the entries of a map, counted by a pass.
    Run("function entries(m) local k = 0 m:RestartIter() "
        "  while m:IsCurIterEnd() == 0 do m:NextIter() k = k + 1 end return k end");
    // The globals used by the cases are created here, without a limit, so that assigning them
    // later needs no new entry. o is given small known contents, which the refused resets must
    // leave untouched.
    Run("result = '' n = 0 c = false keep = false big = string.rep('t', 2^16) "
        "o = SScriptObject() o:ResetNumProbCnt(3) o:ResetStringProbCnt(2) o:SetStr(0, 'kept') "
        "o:ResetBinaryProbCnt(1) o:ResetContainerCnt(2) o:ResetContainer(0, 9) "
        "o:GetContainerAsIntVector(0):PushBack(5)");
    struct Case
    {
        const char* grow;     // grows until refused; n counts the calls that returned
        const char* holds;    // what is there afterwards
        const char* expected; // what went in before the refused call
    };
    // A call that returns an object may have grown its container and then found no memory to
    // hand the object to Lua: what it made is in the container, owned as always.
    const std::set<std::string> returnsAnObject = {"CreateAdd(", "CreateAddBack(",
                                                   "CreateAddFront("};
    // Each grows to a few times the room it has at most, so that a growth the limit does not
    // stop ends without the error, and within bounds, rather than taking the machine's memory.
    const Case cases[] = {
        {"c = SScriptIntList() for i = 1, 1e6 do c:PushBack(i) n = i end", "c:GetCount()", "n"},
        {"c = SScriptUIntList() for i = 1, 1e6 do c:PushFront(i) n = i end", "c:GetCount()", "n"},
        {"c = SScriptIntList() c:PushBack(0) c:RestartIter() n = 1 "
         "for i = 1, 1e6 do c:InsertCurIter(i) n = n + 1 end",
         "c:GetCount()", "n"},
        {"c = SScriptStringList() for i = 1, 1e3 do c:PushBack(big) n = i end", "c:GetCount()",
         "n"},
        {"c = SScriptStringList() for i = 1, 1e3 do c:PushFront(big) n = i end", "c:GetCount()",
         "n"},
        {"c = SScriptStringList() c:PushBack('x') c:RestartIter() n = 1 "
         "for i = 1, 1e3 do c:InsertCurIter(big) n = n + 1 end",
         "c:GetCount()", "n"},
        {"c = SScriptUIntVector() for i = 1, 4e6 do c:PushBack(i) n = i end", "c:GetCount()", "n"},
        {"c = SScriptUIntIntMap() for i = 1, 1e6 do c:SetVal(i, i) n = i end", "c:GetCount()", "n"},
        {"c = SScriptObjectIntMap() for i = 1, 1e5 do c:CreateAdd(i) n = i end", "entries(c)", "n"},
        {"c = SScriptObjectUIntMap() for i = 1, 1e6 do c:SetVal(i, nil) n = i end", "entries(c)",
         "n"},
        {"c = SScriptObjectStrMap() for i = 1, 1e3 do c:CreateAdd(big .. i) n = i end",
         "c:GetCount()", "n"},
        {"c = SScriptObjectVector() for i = 1, 1e5 do c:CreateAddBack() n = i end", "c:GetCount()",
         "n"},
        {"c = SScriptObjectList() for i = 1, 1e5 do c:CreateAddFront() n = i end", "c:GetCount()",
         "n"},
        {"c = SBinaryVector() for i = 1, 1e5 do c:CreateAddBack() n = i end", "c:GetCount()", "n"},
        {"o:ResetNumProbCnt(2^24)", "o:GetNumCnt()", "3"},
        {"o:ResetStringProbCnt(2^21)", "o:GetStrCnt() .. o:GetStr(0)", "'2kept'"},
        {"o:ResetBinaryProbCnt(2^19)", "o:GetBinCnt()", "1"},
        {"o:ResetContainerCnt(2^23)",
         "o:GetContainerCnt() .. o:GetContainerAsIntVector(0):GetBack()", "'25'"},
        {"o:SetStr(1, string.rep(big, 128))", "o:GetStr(1)", "''"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.grow);
        // What the previous case left behind is collected first, so that the limit is measured
        // from live memory only.
        Run("collectgarbage('collect')");
        // Each case gets 4 MiB of room. At 64 KiB a text, about 64 of them fit, so a loop of 1000
        // is sure to reach the limit.
        const uint64_t limit = memory->GetUsed() + (uint64_t(4) << 20);
        memory->SetLimit(limit);
        const std::string error = ErrorOf(test.grow);
        EXPECT_LE(memory->GetUsed(), limit);
        EXPECT_EQ(error, "not enough memory");
        memory->SetLimit(0);
        // Calls that return an object may leave one element more than n. If the hundredth
        // CreateAdd fails while its object is being handed to Lua, n is 99 and the container holds
        // 100; both 99 and 100 are accepted.
        bool returns = false;
        for (const std::string& call : returnsAnObject)
            returns = returns || std::string(test.grow).find(call) != std::string::npos;
        const std::string holds = test.holds;
        // In Lua ".." binds tighter than "==", so the cases that join two results compare the
        // whole joined text.
        EXPECT_EQ(Eval(holds + " == " + test.expected +
                       (returns ? " or " + holds + " == " + test.expected + " + 1" : "")),
                  "true")
            << Eval(test.holds) << " " << Eval(test.expected);
        // Lets go of the container, so that the collection at the start of the next case can free
        // it.
        Run("c = false");
    }
}

TEST_F(ContainerBindingTest, AnObjectOrPackerHandedToAContainerPastTheLimitStaysItsOwners)
{
    // Each call made with room for nothing more: refused before anything is made or taken, so
    // the object (or packer) handed over stays the script's own, and nothing is made that would
    // belong to nobody.
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    // The list begins with one element and the cursor on it, so InsertCurIter has a place to
    // insert at. keep and block serve all the cases, which works only as long as no refused call
    // takes them over.
    Run("l = SScriptObjectList() l:CreateAddBack() l:RestartIter() m = SScriptObjectIntMap() "
        "s = SScriptObjectStrMap() b = SBinaryVector() "
        "keep = SScriptObjectList:Create() block = SBinaryVector:Create()");
    const std::pair<const char*, const char*> cases[] = {
        {"l:PushBack(keep)", "l:GetCount() == 1"},      {"l:PushFront(keep)", "l:GetCount() == 1"},
        {"l:InsertCurIter(keep)", "l:GetCount() == 1"}, {"m:SetVal(3, keep)", "m:Find(3) == nil"},
        {"s:SetVal('k', keep)", "s:GetCount() == 0"},   {"b:PushBack(block)", "b:GetCount() == 0"},
        {"SScriptObjectList:Create()", "true"},         {"SBinaryVector:Create()", "true"},
    };
    for (const auto& [call, unchanged] : cases)
    {
        SCOPED_TRACE(call);
        // The call is compiled into a function while there is no limit, so the memory refused
        // later is that of the call and not of loading its text.
        Run(std::string("function call() ") + call + " end");
        lua_getglobal(L, "call"); // call
        // Eight bytes of room are left, and the function is already on the stack, so pushing it
        // needs nothing more.
        memory->SetLimit(memory->GetUsed() + 8);
        EXPECT_NE(lua_pcall(L, 0, 0, 0), 0); // message
        // The limit is lifted before the result is examined, because Eval needs memory of its own.
        memory->SetLimit(0);
        EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
        lua_pop(L, 1); //
        EXPECT_EQ(Eval(unchanged), "true");
    }
    Run("SScriptObjectList:Destroy(keep) SBinaryVector:Destroy(block)");
}

// The object lives in this function, outside either state, so it can be read and changed after the
// second state is gone.
TEST_F(ContainerBindingTest, WhatAScriptGrewInAnEngineObjectOutlivesItsState)
{
    // An object the engine keeps, grown by the script of a second state that then closes: its
    // memory counted there is given back to no one, and the object goes on.
    SScriptObject kept;
    IScriptEnv* other = SCreateScriptEnv("Client");
    ASSERT_NE(other, nullptr);
    lua_State* O = other->GetLuaState();
    ASSERT_EQ(tolua_client_all_open(O), 1);
    SToluaPushUserType(O, &kept, "SScriptObject"); // kept
    lua_setglobal(O, "kept");                      //
    SScriptMemory* memory = SScriptMemory::Of(O);
    ASSERT_NE(memory, nullptr);
    // Taken after the object is pushed, so that the difference below comes from what the script
    // does.
    const uint64_t before = memory->GetUsed();
    ASSERT_EQ(other->DoString("kept:ResetStringProbCnt(2) kept:SetStr(0, string.rep('s', 2^16)) "
                              "kept:ResetContainerCnt(1) kept:ResetContainer(0, 8) "
                              "kept:GetContainerAsStringList(0):PushBack(string.rep('l', 2^16))"),
              1);
    // Two texts of 64 KiB are now held by the object, and the state whose script put them there
    // must count both.
    EXPECT_GT(memory->GetUsed(), before + (uint64_t(2) << 16));
    other->Release();
    EXPECT_EQ(kept.GetStr(0), std::string(1 << 16, 's'));
    EXPECT_EQ(std::string(kept.GetContainerAsStringList(0)->GetFront()), std::string(1 << 16, 'l'));
    // From here on the object grows and shrinks with no state behind it. Freeing the texts that
    // were counted in the closed state must not reach back into it.
    kept.SetStr(1, "the engine's own");
    kept.ResetStringProbCnt(0);
    kept.ResetContainerCnt(0);
}
