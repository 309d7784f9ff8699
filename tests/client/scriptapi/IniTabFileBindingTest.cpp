#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"

namespace
{
// A package res/base.spk holding an INI file and a tab table, installed as
// the engine's package file system; plain files sit beside it.
class IniTabFileBindingTest : public PakfileBindingTest
{
protected:
    IniTabFileBindingTest()
        : PakfileBindingTest({{"cfg/packed.ini", "[Game]\r\nLevel=12\r\nName=packed\r\n", 8},
                              {"cfg/packed.txt", "Id\tName\r\n1\tsword\r\n2\tbow\r\n", 0}})
    {
    }
};

TEST_F(IniTabFileBindingTest, ClassTables)
{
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
    TWriteFileBytes("plain.ini", "a=1\r\n[Game]\r\nx=5\r\nText=hello\r\n[Other]\r\nk=1\r\n");
    Run("ini = SIniFile()");
    EXPECT_EQ(Eval("ini:Load('plain.ini')"), "1");
    EXPECT_EQ(Eval("ini:GetInt('MAIN', 'a') .. ini:GetInt('[MAIN]', 'a')"), "11");
    EXPECT_EQ(Eval("ini:GetInt('Game', 'x') .. ' ' .. ini:GetInt('Game', 'none')"), "5 0");
    EXPECT_EQ(Eval("ini:GetInt('Game', 'none', -4)"), "-4");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'Text') .. '|' .. ini:GetStr('Game', 'none') .. '|'"),
              "hello||");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'none', nil)"), "nil");
    EXPECT_EQ(Eval("ini:IsSecExist('Game') .. ini:IsSecExist('[Other]') .. ini:IsSecExist('X')"),
              "110");

    Run("ini:WriteVal('Game', 'x', '')");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'x', 'd') .. ' ' .. ini:GetInt('Game', 'x', 7)"), "d 0");

    Run("names = {} ini:RestartIterSec() repeat local n = ini:NextIterSec() "
        "names[#names + 1] = n until n == ''");
    EXPECT_EQ(Eval("ini:GetSecNum() .. ' ' .. table.concat(names, ',')"),
              "3 [MAIN],[Game],[Other],");

    Run("ini:RemoveKey('Game', 'Text') ini:RemoveSec('Other')");
    EXPECT_EQ(Eval("ini:GetStr('Game', 'Text', 'gone') .. ' ' .. ini:GetSecNum()"), "gone 2");
    Run("ini:Clear()");
    EXPECT_EQ(Eval("ini:GetSecNum()"), "0");
    EXPECT_EQ(Eval("ini:Load('missing.ini')"), "0");
    ExpectError("ini:GetInt('Game')", "error in function 'GetInt'.");
    ExpectError("SIniFile.Load(nil, 'plain.ini')", "invalid 'self' in function 'Load'");
}

TEST_F(IniTabFileBindingTest, IniFromThePackageSavesAsAPlainFile)
{
    Run("ini = SIniFile:new_local()");
    EXPECT_EQ(Eval("ini:Load('cfg/packed.ini')"), "1");
    EXPECT_EQ(Eval("ini:GetInt('Game', 'Level') .. ' ' .. ini:GetStr('Game', 'Name')"),
              "12 packed");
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
    EXPECT_EQ(Eval("t:InsertColAtEnd('Name') .. ' ' .. t:InsertColAtEnd('Name')"), "1 1");
    EXPECT_EQ(Eval("t:InsertColAtEnd('')"), "-1");
    EXPECT_EQ(Eval("t:GetWidth() .. ' ' .. t:GetHeight()"), "1 1");

    Run("t = STabFile()");
    EXPECT_EQ(Eval("t:WriteVal(3, 2, 'x')"), "1");
    EXPECT_EQ(Eval("t:GetHeight() .. ' ' .. t:GetStr(3, 2)"), "3 x");
    EXPECT_EQ(Eval("t:GetStr(3, 3)"), "nil");
    EXPECT_EQ(Eval("t:GetStr(0, 1)"), "nil");
    EXPECT_EQ(Eval("t:GetInt(0, 1, 5) .. ' ' .. t:GetInt(3, 1, 6)"), "5 6");
    Run("t:WriteVal(2, 1, '-42') t:WriteVal(2, 2, 'x\\tfull text beyond')");
    EXPECT_EQ(Eval("select('#', t:GetInt(2, 1, 0)) .. ' ' .. t:GetInt(2, 1, 0)"), "1 -42");
    EXPECT_EQ(Eval("t:GetStr(2, 2)"), "x\tfull text beyond");
    EXPECT_EQ(Eval("t:WriteVal(0, 1, 'y') .. t:WriteVal(1, 0, 'y')"), "00");
    ExpectError("t:GetInt(1, 1)", "error in function 'GetInt'.");

    EXPECT_EQ(Eval("t:InsertRowAfter(0) .. t:RemoveRow(t:GetHeight() + 1)"), "00");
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
    Run("t = STabFile() t:WriteVal(1, 1, 'Id') t:WriteVal(1, 2, 'Name') "
        "t:WriteVal(2, 1, '7') t:WriteVal(3, 3, 'extra')");
    EXPECT_EQ(Eval("t:Save('out.txt')"), "1");
    EXPECT_EQ(TReadFileBytes("out.txt"), "Id\tName\r\n7\t\r\n\t\r\n");
    EXPECT_EQ(Eval("STabFile():Save('empty.txt')"), "0");
}

TEST_F(IniTabFileBindingTest, TabFromThePackageAndFromAPlainFile)
{
    Run("t = STabFile()");
    EXPECT_EQ(Eval("t:Load('cfg/packed.txt')"), "1");
    EXPECT_EQ(Eval("t:GetHeight() .. ' ' .. t:GetStr(3, 2) .. ' ' .. t:GetInt(2, 1, 0)"),
              "3 bow 1");
    EXPECT_EQ(Eval("t:Save('copy.txt')"), "1");
    EXPECT_EQ(TReadFileBytes("copy.txt"), "Id\tName\r\n1\tsword\r\n2\tbow\r\n");
    EXPECT_EQ(Eval("STabFile():Load('missing.txt')"), "0");
    Run("plain = STabFile()");
    EXPECT_EQ(Eval("plain:Load('copy.txt') .. ' ' .. plain:GetStr(2, 2)"), "1 sword");
}
} // namespace
