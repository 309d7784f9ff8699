/*
 * Runs short Lua snippets against the script classes for INI files and tab tables and compares the
 * answers, as text, with what the C++ side should give. The first fixture puts an INI file and a
 * table into a package, so a test can load by name from there or from plain files written beside
 * it. The second fixture builds on it with large files and Lua globals, then sets a limit on the
 * memory counted for the Lua state. Its test checks that a refused growth ends in a Lua error and
 * leaves the former contents in place.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/SScriptMemory.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"

namespace
{
// A package res/base.spk holding an INI file and a tab table, installed as
// the engine's package file system; plain files sit beside it.
class IniTabFileBindingTest : public PakfileBindingTest
{
protected:
    // The package tests lean on these texts: Level 12 and Name packed in the INI file, and three
    // rows in the table, the header row included.
    IniTabFileBindingTest()
        : PakfileBindingTest({{"cfg/packed.ini", "[Game]\r\nLevel=12\r\nName=packed\r\n", 8},
                              {"cfg/packed.txt", "Id\tName\r\n1\tsword\r\n2\tbow\r\n", 0}})
    {
    }
};

TEST_F(IniTabFileBindingTest, ClassTables)
{
    // Names gathers the function keys of a class table and sorts them, because pairs gives no
    // fixed order. Keys starting with '__' and '.collector' are left out, while '.call' passes the
    // filter and therefore heads the lists below.
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' and k ~= '.collector' then "
        "    list[#list + 1] = k end end table.sort(list) return table.concat(list, ' ') end");
    EXPECT_EQ(Eval("Names(SIniFile)"),
              ".call Clear GetInt GetSecNum GetStr IsSecExist Load NextIterSec RemoveKey "
              "RemoveSec RestartIterSec Save WriteVal delete new new_local");
    EXPECT_EQ(Eval("Names(STabFile)"),
              ".call Clear GetHeight GetInt GetStr GetWidth InsertBefore InsertColAtEnd "
              "InsertRowAfter Load RemoveRow Save WriteVal delete new new_local");
    EXPECT_EQ(Eval("Names(SDATETIME)"), ".call delete new new_local");
}

TEST_F(IniTabFileBindingTest, IniLookupsAndDefaults)
{
    // The key a stands before the first header, so it is found under the section name MAIN.
    TWriteFileBytes("plain.ini", "a=1\r\n[Game]\r\nx=5\r\nText=hello\r\n[Other]\r\nk=1\r\n");
    Run("ini = SIniFile()");
    EXPECT_EQ(Eval("ini:Load('plain.ini')"), "1");
    // A section can be named with or without its brackets. Both look-ups give 1, and the two
    // answers joined read "11".
    EXPECT_EQ(Eval("ini:GetInt('MAIN', 'a') .. ini:GetInt('[MAIN]', 'a')"), "11");
    EXPECT_EQ(Eval("ini:GetInt('Game', 'x') .. ' ' .. ini:GetInt('Game', 'none')"), "5 0");
    // The third argument is the answer for a key that is not there. Without it GetInt gives 0 and
    // GetStr an empty text, and a nil passed to GetStr on purpose comes back as nil.
    EXPECT_EQ(Eval("ini:GetInt('Game', 'none', -4)"), "-4");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'Text') .. '|' .. ini:GetStr('Game', 'none') .. '|'"),
              "hello||");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'none', nil)"), "nil");
    EXPECT_EQ(Eval("ini:IsSecExist('Game') .. ini:IsSecExist('[Other]') .. ini:IsSecExist('X')"),
              "110");

    // An empty value counts as absent for GetStr, which answers its default 'd', but GetInt
    // answers 0 and not its default 7.
    Run("ini:WriteVal('Game', 'x', '')");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'x', 'd') .. ' ' .. ini:GetInt('Game', 'x', 7)"), "d 0");

    // The walk ends at the empty name, which is stored in the list before the loop stops. That is
    // why the joined text below ends with a comma after [Other].
    Run("names = {} ini:RestartIterSec() repeat local n = ini:NextIterSec() "
        "names[#names + 1] = n until n == ''");
    EXPECT_EQ(Eval("ini:GetSecNum() .. ' ' .. table.concat(names, ',')"),
              "3 [MAIN],[Game],[Other],");

    // Of the three sections [MAIN], [Game] and [Other], two are left. Removing the key Text does
    // not take its section away.
    Run("ini:RemoveKey('Game', 'Text') ini:RemoveSec('Other')");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'Text', 'gone') .. ' ' .. ini:GetSecNum()"), "gone 2");
    Run("ini:Clear()");
    EXPECT_EQ(Eval("ini:GetSecNum()"), "0");
    EXPECT_EQ(Eval("ini:Load('missing.ini')"), "0");
    ExpectError("ini:GetInt('Game')", "error in function 'GetInt'.");
    // The call with a dot passes nil as the object itself, which a call with a colon could not do
    // without failing in Lua first.
    ExpectError("SIniFile.Load(nil, 'plain.ini')", "invalid 'self' in function 'Load'");
}

TEST_F(IniTabFileBindingTest, IniFromThePackageSavesAsAPlainFile)
{
    // An object from new_local belongs to Lua's garbage collector. One from new does not, so the
    // copy made below has to be deleted by the script.
    Run("ini = SIniFile:new_local()");
    EXPECT_EQ(Eval("ini:Load('cfg/packed.ini')"), "1");
    EXPECT_EQ(Eval("ini:GetInt('Game', 'Level') .. ' ' .. ini:GetStr('Game', 'Name')"),
              "12 packed");
    // The added section makes the saved file differ from the packed one, so reading 'v' back shows
    // that the copy came from the saved file.
    Run("ini:WriteVal('New', 'k', 'v')");
    EXPECT_EQ(Eval("ini:Save('saved.ini')"), "1");
    Run("copy = SIniFile:new() copy:Load('saved.ini')");
    EXPECT_EQ(Eval("copy:GetStr('[New]', 'k') .. copy:GetInt('Game', 'Level')"), "v12");
    EXPECT_TRUE(TPathExists("saved.ini"));
    Run("copy:delete()");
}

TEST_F(IniTabFileBindingTest, TabCellsRowsAndColumns)
{
    Run("t = STabFile()");
    EXPECT_EQ(Eval("t:GetWidth() .. ' ' .. t:GetHeight()"), "0 0");
    // A second column of the same name is not added: both calls answer column 1 and the width
    // stays 1. An empty name is refused with -1.
    EXPECT_EQ(Eval("t:InsertColAtEnd('Name') .. ' ' .. t:InsertColAtEnd('Name')"), "1 1");
    EXPECT_EQ(Eval("t:InsertColAtEnd('')"), "-1");
    EXPECT_EQ(Eval("t:GetWidth() .. ' ' .. t:GetHeight()"), "1 1");

    Run("t = STabFile()");
    // Writing to row 3, column 2 of an empty table creates the rows up to it, so the height
    // becomes 3.
    EXPECT_EQ(Eval("t:WriteVal(3, 2, 'x')"), "1");
    EXPECT_EQ(Eval("t:GetHeight() .. ' ' .. t:GetStr(3, 2)"), "3 x");
    EXPECT_EQ(Eval("t:GetStr(3, 3)"), "nil");
    EXPECT_EQ(Eval("t:GetStr(0, 1)"), "nil");
    // Row 0 does not exist and cell (3, 1) was never written. Both give the default that was
    // passed, 5 and 6.
    EXPECT_EQ(Eval("t:GetInt(0, 1, 5) .. ' ' .. t:GetInt(3, 1, 6)"), "5 6");
    // A tab inside a written value stays part of the cell. It does not split the text into two
    // columns.
    Run("t:WriteVal(2, 1, '-42') t:WriteVal(2, 2, 'x\\tfull text beyond')");
    // select('#') counts the results, so this also checks that GetInt hands back one value and no
    // more.
    EXPECT_EQ(Eval("select('#', t:GetInt(2, 1, 0)) .. ' ' .. t:GetInt(2, 1, 0)"), "1 -42");
    EXPECT_EQ(Eval("t:GetStr(2, 2)"), "x\tfull text beyond");
    // Rows and columns count from 1. A write to index 0 is refused with 0 for either of them.
    EXPECT_EQ(Eval("t:WriteVal(0, 1, 'y') .. t:WriteVal(1, 0, 'y')"), "00");
    // Unlike the INI class, the table's GetInt cannot be called without a default.
    ExpectError("t:GetInt(1, 1)", "error in function 'GetInt'.");

    EXPECT_EQ(Eval("t:InsertRowAfter(0) .. t:RemoveRow(t:GetHeight() + 1)"), "00");
    // The row holding -42 starts as row 2. The insertion after row 1 moves it to 3, the one before
    // row 1 moves it to 4, and the height goes from 3 to 5 until RemoveRow brings it back to 4.
    EXPECT_EQ(Eval("t:InsertRowAfter(1) .. ' ' .. t:GetHeight() .. ' ' .. t:GetStr(3, 1)"),
              "1 4 -42");
    EXPECT_EQ(Eval("t:InsertBefore(1) .. ' ' .. t:GetStr(4, 1)"), "1 -42");
    EXPECT_EQ(Eval("t:RemoveRow(1) .. ' ' .. t:GetHeight()"), "1 4");
    Run("t:Clear()");
    EXPECT_EQ(Eval("t:GetHeight()"), "0");
    ExpectError("STabFile.Clear(nil)", "invalid 'self' in function 'Clear'");
}

TEST_F(IniTabFileBindingTest, TabSaveWritesEveryRowAsWideAsTheFirst)
{
    // The first row has two cells and sets the width. Row 2 has one cell and is filled up to "7"
    // and a tab, while row 3 holds only a third cell, which falls outside the width and is not
    // written.
    Run("t = STabFile() t:WriteVal(1, 1, 'Id') t:WriteVal(1, 2, 'Name') "
        "t:WriteVal(2, 1, '7') t:WriteVal(3, 3, 'extra')");
    EXPECT_EQ(Eval("t:Save('out.txt')"), "1");
    EXPECT_EQ(TReadFileBytes("out.txt"), "Id\tName\r\n7\t\r\n\t\r\n");
    // A table without rows has no width to save by, and Save answers 0.
    EXPECT_EQ(Eval("STabFile():Save('empty.txt')"), "0");
}

TEST_F(IniTabFileBindingTest, TabFromThePackageAndFromAPlainFile)
{
    Run("t = STabFile()");
    EXPECT_EQ(Eval("t:Load('cfg/packed.txt')"), "1");
    EXPECT_EQ(Eval("t:GetHeight() .. ' ' .. t:GetStr(3, 2) .. ' ' .. t:GetInt(2, 1, 0)"),
              "3 bow 1");
    EXPECT_EQ(Eval("t:Save('copy.txt')"), "1");
    // The saved bytes equal the packed text, line ends included, so loading and saving change
    // nothing in a regular table.
    EXPECT_EQ(TReadFileBytes("copy.txt"), "Id\tName\r\n1\tsword\r\n2\tbow\r\n");
    EXPECT_EQ(Eval("STabFile():Load('missing.txt')"), "0");
    Run("plain = STabFile()");
    EXPECT_EQ(Eval("plain:Load('copy.txt') .. ' ' .. plain:GetStr(2, 2)"), "1 sword");
}
} // namespace

namespace
{
// ---- Memory a script grows --------------------------------------------------------------------
// A refused growth raises Lua's own memory error, whose text takes no memory. The state is then
// at its limit: the test lifts the limit before it asks anything more of the state.

// `big` is a Lua text of 4,000 bytes, `long` one of 30,000 and `names` 512 texts of 30,000 bytes
// and more; `ini` holds [S] k=kept, `t` a table of two rows, "Id" and "kept". The plain files:
// big.ini and big.txt of 8 MiB, keys.ini of 100,000 keys (2 MiB), cells.txt of 1,500,000 one-byte
// cells (3 MiB).
class IniTabFileGrowthTest : public IniTabFileBindingTest
{
protected:
    void SetUp() override
    {
        IniTabFileBindingTest::SetUp();
        // The single value is 8 << 20 = 8,388,608 bytes, twice the 4 MiB of room the growth test
        // leaves, so it cannot fit.
        TWriteFileBytes("big.ini", "[S]\r\nk=" + std::string(size_t(8) << 20, 'v') + "\r\n");
        TWriteFileBytes("big.txt", "Id\tName\r\n1\t" + std::string(size_t(8) << 20, 'v') + "\r\n");
        std::string keys = "[K]\r\n";
        for (int i = 0; i < 100000; ++i)
            keys += "key" + std::to_string(i) + "=v\r\n";
        TWriteFileBytes("keys.ini", keys);
        std::string cells;
        for (int row = 0; row < 1500; ++row)
        {
            // The first cell of a row gets no tab in front of it. Each row then has exactly 1,000
            // columns, and 1,500 rows make the 1,500,000 cells.
            for (int column = 0; column < 1000; ++column)
                cells += column == 0 ? "1" : "\t1";
            cells += "\r\n";
        }
        TWriteFileBytes("cells.txt", cells);
        // These texts are made before a limit is set, so they do not use up the room measured
        // later. The number in front of each name keeps the 512 column names distinct, as a
        // repeated name would add no column.
        Run("big = string.rep('b', 4000) long = string.rep('l', 30000) n = 0 names = {} "
            "for i = 1, 512 do names[i] = i .. long end "
            "ini = SIniFile() ini:WriteVal('S', 'k', 'kept') "
            "t = STabFile() t:WriteVal(1, 1, 'Id') t:WriteVal(2, 1, 'kept')");
    }
};

TEST_F(IniTabFileGrowthTest, AnIniFileOrTabTableGrownPastTheStatesLimitEndsInALuaError)
{
    // The limit and the count belong to this Lua state. Without the counter nothing below can be
    // measured, so the test stops here.
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    struct Case
    {
        const char* grow;     // grows until refused; n counts the calls that returned
        const char* holds;    // what is there afterwards
        const char* expected; // what it held before the refused call
    };
    // Each takes at most a few times the room it has, so that a growth the limit does not stop
    // ends without the error rather than taking the machine's memory.
    const Case cases[] = {
        {"for i = 1, 4000 do ini:WriteVal('S', 'k' .. i, big) n = i end",
         "ini:GetStr('S', 'k' .. (n + 1), 'none') .. tostring(ini:GetStr('S', 'k' .. n) == big and "
         "n > 0)",
         "'nonetrue'"},
        {"for i = 1, 4000 do ini:WriteVal('S', 'k', big) n = i end", "ini:GetStr('S', 'k') == big",
         "true"},
        {"for i = 1, 4000 do ini:WriteVal('S' .. i, big, 'v') n = i end",
         "ini:GetSecNum() - 1 == n and ini:IsSecExist('S' .. (n + 1)) == 0", "true"},
        {"ini:Load('big.ini')", "ini:GetStr('S', 'k')", "'kept'"},
        {"ini:Load('keys.ini')", "ini:GetStr('S', 'k') .. ini:IsSecExist('K')", "'kept0'"},
        {"t:WriteVal(2^20, 1, 'x')", "t:GetHeight()", "2"},
        {"t:WriteVal(2, 2^20, 'x')", "t:GetStr(2, 1) .. tostring(t:GetStr(2, 2))", "'keptnil'"},
        {"for i = 1, 4000 do t:WriteVal(2, 1, big) n = i end", "t:GetStr(2, 1) == big", "true"},
        {"for i = 1, 512 do t:InsertColAtEnd(names[i]) n = i end", "t:GetWidth() - 1", "n"},
        {"for i = 1, 1e6 do t:InsertRowAfter(t:GetHeight()) n = i end", "t:GetHeight() - 2", "n"},
        {"for i = 1, 1e6 do t:InsertBefore(t:GetHeight()) n = i end", "t:GetHeight() - 2", "n"},
        {"t:Load('big.txt')", "t:GetHeight() .. t:GetStr(2, 1)", "'2kept'"},
        {"t:Load('cells.txt')", "t:GetHeight() .. t:GetStr(2, 1)", "'2kept'"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.grow);
        // Each case starts from the same small contents. The collection drops the garbage of the
        // case before, which would otherwise count as used and could later make room for the
        // growth.
        Run("n = 0 ini:Clear() ini:WriteVal('S', 'k', 'kept') t:Clear() t:WriteVal(1, 1, 'Id') "
            "t:WriteVal(2, 1, 'kept') collectgarbage('collect')");
        // The room is 4 << 20 = 4,194,304 bytes above current use. Writing 4,000 values of 4,000
        // bytes asks for about 16,000,000, so the first case must be refused on the way.
        const uint64_t limit = memory->GetUsed() + (uint64_t(4) << 20);
        memory->SetLimit(limit);
        EXPECT_EQ(ErrorOf(test.grow), "not enough memory");
        EXPECT_LE(memory->GetUsed(), limit) << "nothing was taken past the limit";
        // A limit of 0 means no limit. It has to be lifted first, because the Eval calls below
        // need memory of their own.
        memory->SetLimit(0);
        // Both sides are Lua expressions compared inside the state, so an expected "n" is the
        // number of calls that succeeded in this case. Concatenation and subtraction bind tighter
        // than ==, which lets the two texts be joined without brackets.
        EXPECT_EQ(Eval(std::string(test.holds) + " == " + test.expected), "true")
            << Eval(test.holds) << " " << Eval(test.expected);
    }
    // What the store and the table held counts no more once they have been cleared, and a load
    // within the limit reads the file as it did.
    Run("ini:Clear() t:Clear() collectgarbage('collect')");
    const uint64_t cleared = memory->GetUsed();
    memory->SetLimit(cleared + (uint64_t(64) << 20));
    EXPECT_EQ(Eval("ini:Load('keys.ini') .. ini:GetStr('K', 'key99999')"), "1v");
    // The joined answers are 1 for the load, 1500 rows and 1000 columns.
    EXPECT_EQ(Eval("t:Load('cells.txt') .. t:GetHeight() .. t:GetWidth()"), "115001000");
    EXPECT_GT(memory->GetUsed(), cleared + (uint64_t(3) << 20));
    // No collection is asked for here, so the drop in the count is expected from Clear itself.
    Run("ini:Clear() t:Clear()");
    EXPECT_LT(memory->GetUsed(), cleared + (uint64_t(1) << 20));
    memory->SetLimit(0);
}
} // namespace
