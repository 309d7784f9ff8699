/*
 * Runs Lua snippets against the script functions for string, style, multi-value and dialogue texts
 * and compares the answers, as text, with small tables written for the test. SetUp builds the pak
 * manager and the registry; InstallTables writes the files, loads them through the registry, takes
 * them into the shared readers and keeps the three table objects in the Lua globals s, st and mv.
 * Look-up tests call InstallTables first, and leaving it out shows the answers without tables.
 * Protected chunks and argument errors are checked too. The managers, readers and script
 * environment are global, so TearDown removes them after each test.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/common/SMultivalCfg.h"
#include "client/logic/common/SRepresentStyle.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/common/SToolTxt.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// The Client environment over a fixture data tree in a fresh working
// folder: string resources with "t<id>" for ids 1 to 30, a dialogue file,
// three styles and four multi-value rows, registered, loaded and taken into
// the core's readers.
class TextTableBindingTest : public ClientScriptTest
{
protected:
    // The working folder changes before anything is written because the fixture names its files by
    // relative paths, and paklist.txt has to exist before Init reads it. Tables are left to
    // InstallTables, so that a test can also run without them.
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                 "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
        // The fixture keeps this pointer itself and gives it up with Release in TearDown; clearing
        // the global pointer is a separate step.
        m_registry = new SLogicCfgMgr();
        SSetLogicCfgMgr(m_registry);
        SSetClientScriptEnv(env.env);
    }

    // The readers are released while the registry and the pak manager still exist, and both of
    // these are detached from their global pointers before they go. The old working folder is
    // restored here, ahead of the destruction of m_dir together with the fixture object.
    void TearDown() override
    {
        SSetClientScriptEnv(nullptr);
        SReleaseClientCfgReaders();
        SSetLogicCfgMgr(nullptr);
        m_registry->Release();
        SPakfileMgr::SetInstance(nullptr);
        m_manager.Shutdown();
        std::filesystem::current_path(m_oldCwd);
    }

    // Missing parent folders are created and an existing file is replaced. Binary mode keeps the
    // \r\n line ends exactly as given, and the stream closes on return, so a load that follows
    // sees the whole file.
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::filesystem::path file(path);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    // The last row gets its line end too, and an empty string becomes a blank line that still
    // counts as a row.
    static std::string Rows(const std::vector<std::string>& rows)
    {
        std::string text;
        for (const std::string& row : rows)
            text += row + "\r\n";
        return text;
    }

    // Writes the fixture tree and takes every table into the readers.
    void InstallTables()
    {
        // Two head rows come before the data, so the text of id 1 stands on the third row and that
        // of id 30 on the 32nd.
        std::vector<std::string> texts{"STRING", ""};
        for (int id = 1; id <= 30; ++id)
            texts.push_back("t" + std::to_string(id));
        WriteFile("settings/stringres.txt", Rows(texts));
        WriteFile("settings/scriptres/dlg_1_res.txt",
                  Rows({"id\ttext", "\t", "1\tHello there", "2\tBye"}));
        // The position of a row is its style id: after the two head rows, red is 1, the blank row
        // is 2 and blue is 3. Without the blank row blue would move up to 2.
        WriteFile("settings/representstyle.txt", Rows({"STYLE", "", "red", "", "blue"}));
        // The head has an id column, a description column and ten value columns. Each value names
        // its own place, such as r2v9 for row 2 and value 9, so a look-up that hits the wrong cell
        // shows which cell it hit.
        std::string head = "multival_id\tmultival_desc";
        for (int value = 0; value <= 9; ++value)
            head += "\tmultival_" + std::to_string(value);
        std::vector<std::string> values{head, ""};
        for (int row = 1; row <= 4; ++row)
        {
            std::string line = std::to_string(row) + "\tdesc";
            for (int value = 0; value <= 9; ++value)
                line += "\tr" + std::to_string(row) + "v" + std::to_string(value);
            values.push_back(line);
        }
        WriteFile("settings/multivaluecfg.txt", Rows(values));

        SClientCfgReaders* readers = SGetClientCfgReaders();
        // The names are registered first, LoadAll then loads what is registered, and the loaded
        // tables are taken by the same names into the reader slots. The names must match between
        // the two groups of calls.
        ASSERT_EQ(m_registry->Register("StringRes", SStringResCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->Register("scriptres", SToolTxtCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->Register("RepresentStyle", SRepresentStyleCreator::GetInstance(), 0),
                  1);
        ASSERT_EQ(m_registry->Register("MultiVal", SMultivalCfgCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1);
        ASSERT_EQ(STakeClientCfgReader("StringRes", &readers->stringRes), 1);
        ASSERT_EQ(STakeClientCfgReader("scriptres", &readers->scriptRes), 1);
        ASSERT_EQ(STakeClientCfgReader("RepresentStyle", &readers->representStyle), 1);
        ASSERT_EQ(STakeClientCfgReader("MultiVal", &readers->multiVal), 1);
        // The getters answer nil while the readers are empty, so this has to follow the last take.
        Run("s = SGetStringRes() st = SGetRepresentStyle() mv = SGetMultivalCfg()");
    }

    // Eval gives results as text, so numbers and booleans are expected as strings such as "4" and
    // "true". A mismatch is reported with its Lua code, and the remaining cases still run.
    void ExpectAll(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [code, value] : cases)
            EXPECT_EQ(Eval(code), value) << code;
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    SLogicCfgMgr* m_registry = nullptr;
};

// Zero, negative and too large ids answer an empty string and raise no error. A fraction is cut,
// not rounded: 2.9 reads id 2. The rawequal case asks for the very same Lua value from both calls,
// not for two equal ones.
TEST_F(TextTableBindingTest, StringResourcesById)
{
    InstallTables();
    ExpectAll({
        {"s:Id2String(1)", "t1"},
        {"s:Id2String(30)", "t30"},
        {"s:Id2String(0)", ""},
        {"s:Id2String(-5)", ""},
        {"s:Id2String(31)", ""},
        {"s:Id2String(4294967295)", ""},
        {"s:Id2String(2.9)", "t2"},
        {"rawequal(SGetStringRes(), SGetStringRes())", "true"},
        {"SIdToString(3) .. '|' .. SIdToString(0) .. '|' .. SIdToString(31)", "t3||"},
    });
}

// Several cases join two or three calls into one expression: "00" is the two tips ids, each 0, and
// an empty result means that every joined name was empty.
TEST_F(TextTableBindingTest, CodeTablesAndFixedAnswers)
{
    InstallTables();
    ExpectAll({
        {"s:ProfName(4)", ""},
        {"s:SexName(2)", ""},
        {"s:ChatRoomName(0)", ""},
        {"s:ChatRoomName(12)", ""},
        {"s:LoginCode2Msg(26)", ""},
        {"s:WeaponTypeName(-1)", ""},
        {"s:WeaponTypeName(36)", ""},
        {"s:DefFriendGroupName(0)", ""},
        {"s:ItemResSring(22)", ""},
        {"s:ProfName(3)", ""},
        {"s:ProfName(-1) == s:ProfName(0)", "true"},
        {"s:ProfName(4294967296) == s:ProfName(4294967295)", "true"},
        {"s:GetNpcElemAttrTipsId(5, 7) .. s:GetNpcDebuffAttrTipsId(5, 7)", "00"},
        {"s:GetNpcElemAttrName(5, 7) .. s:GetNpcDebuffAttrName(5, 7) .. s:GetAppendAttrDesc(1)",
         ""},
        {"type(s:DamageTypeName(0)) .. type(s:DamageTypeNegativeName(1))", "stringstring"},
    });
    // Each code method answers as the table's own look-up.
    const SStringRes* res = SGetStringRes();
    ASSERT_NE(res, nullptr);
    // Codes 0 to 29 include 4, 26, 22 and 12, which answered empty above, so the binding and the
    // table have to agree there too.
    for (int code = 0; code < 30; ++code)
    {
        const std::string n = std::to_string(code);
        EXPECT_EQ(Eval("s:ProfName(" + n + ")"), res->ProfName(code)) << code;
        EXPECT_EQ(Eval("s:LoginCode2Msg(" + n + ")"), res->LoginCode2Msg(code)) << code;
        EXPECT_EQ(Eval("s:ItemResSring(" + n + ")"), res->ItemResSring(code)) << code;
        EXPECT_EQ(Eval("s:ChatRoomName(" + n + ")"), res->ChatRoomName(code)) << code;
    }
}

// The third argument counts from zero: 0 finds the row with id 1, "Hello there", and 1 the row
// with id 2, "Bye".
TEST_F(TextTableBindingTest, ScriptResourceTexts)
{
    InstallTables();
    ExpectAll({
        {"STransToolTxt(1, 1, 0)", "Hello there"},
        {"STransToolTxt(1, 1, 1)", "Bye"},
        {"STransToolTxt(0, 1, 0)", ""},
        {"STransToolTxt(7, 1, 0)", ""},
        {"STransToolTxt(1, 0, 0)", ""},
        {"STransToolTxt(1, 1, -1)", ""},
        {"STransToolTxt(1, 4294967295, 0)", ""},
    });
}

TEST_F(TextTableBindingTest, StylesAndMultiValues)
{
    InstallTables();
    ExpectAll({
        {"st:Id2Style(1) .. '|' .. st:Id2Style(2) .. '|' .. st:Id2Style(3)", "red||blue"},
        {"st:Id2Style(0) .. st:Id2Style(4) .. SIdToStyle(0) .. SIdToStyle(4)", ""},
        {"SIdToStyle(3)", "blue"},
        {"mv:GetDataCount()", "4"},
        {"mv:GetDataVal(2)", "r2v0"},
        {"mv:GetDataVal(2, 9)", "r2v9"},
        {"mv:GetDataVal(2, 10) .. mv:GetDataVal(2, -1) .. mv:GetDataVal(0) .. mv:GetDataVal(5)",
         ""},
    });
    // Ids 0 to 5 and indexes -1 to 10 reach one step past the table on each side. That makes 72
    // pairs, 40 of them real cells, and the free function has to agree with the method on them
    // all.
    for (int id = 0; id <= 5; ++id)
    {
        for (int index = -1; index <= 10; ++index)
        {
            const std::string args = std::to_string(id) + ", " + std::to_string(index);
            EXPECT_EQ(Eval("SIdToMultiVal(" + args + ") == mv:GetDataVal(" + args + ")"), "true")
                << args;
        }
    }
    // With the index left out, value 0 of the row is read.
    EXPECT_EQ(Eval("SIdToMultiVal(4)"), "r4v0");
}

// InstallTables is left out on purpose. The free functions still answer empty strings, while the
// getters give nil, so a script has to test for nil before it calls a method on a table object.
TEST_F(TextTableBindingTest, WithoutTablesEverythingIsEmpty)
{
    ExpectAll({
        {"SIdToStyle(1) .. SIdToMultiVal(1, 0) .. SIdToString(1)", ""},
        {"tostring(SGetMultivalCfg()) .. tostring(SGetStringRes()) .. "
         "tostring(SGetRepresentStyle())",
         "nilnilnil"},
        {"STransToolTxt(1, 1, 0)", ""},
    });
}

TEST_F(TextTableBindingTest, ChunksRunProtectedInClient)
{
    // The chunk has to run before g is read at the end of the same expression: SSDo answers 1 and
    // the global it set is already there.
    EXPECT_EQ(Eval("SSDo('g = 5') .. ' ' .. g"), "1 5");
    // Emptied so that the searches below see just what the failing chunks print.
    printer.pieces.clear();
    EXPECT_EQ(Eval("SSDo('x=')"), "0");
    EXPECT_NE(printer.Joined().find("unexpected symbol"), std::string::npos) << printer.Joined();
    EXPECT_EQ(Eval("SSDo('error(\"boom\")') .. ' ' .. SSDo(nil)"), "0 0");
    EXPECT_NE(printer.Joined().find("boom"), std::string::npos) << printer.Joined();
    // Without a script environment SSDo answers 0 and does not run the chunk, which is why h stays
    // nil. Eval keeps working, since it does not depend on that pointer.
    SSetClientScriptEnv(nullptr);
    EXPECT_EQ(Eval("SSDo('h = 1') .. ' ' .. tostring(h)"), "0 nil");
}

TEST_F(TextTableBindingTest, ClassTablesAndArgumentErrors)
{
    InstallTables();
    // Lists a class table's functions except those whose names start with two underscores. The
    // names are sorted because pairs promises no order, and the expected lists below are in that
    // sorted order.
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
        "  table.sort(list) return table.concat(list, ' ') end");
    ExpectAll({
        {"Names(SStringRes)",
         "ChatRoomName DamageTypeName DamageTypeNegativeName DefFriendGroupName "
         "GetAppendAttrDesc GetNpcDebuffAttrName GetNpcDebuffAttrTipsId GetNpcElemAttrName "
         "GetNpcElemAttrTipsId Id2String ItemResSring LoginCode2Msg ProfName SexName "
         "WeaponTypeName"},
        {"Names(SRepresentStyle)", "Id2Style"},
        {"Names(SMultivalCfg)", "GetDataCount GetDataVal"},
    });
    struct Case
    {
        const char* code;
        const char* error;
    };
    // The cases cover a missing argument, a nil self, a text where a number belongs and arguments
    // SSDo does not accept.
    for (const Case& test : {
             Case{"s:GetNpcElemAttrName(5)", "error in function 'GetNpcElemAttrName'."},
             Case{"SStringRes.Id2String(nil, 1)", "invalid 'self' in function 'Id2String'"},
             Case{"s:Id2String('x')", "error in function 'Id2String'."},
             Case{"SMultivalCfg.GetDataVal(nil, 1)", "invalid 'self' in function 'GetDataVal'"},
             Case{"SSDo(1, 2)", "error in function 'SSDo'."},
         })
    {
        // The expected text is searched for inside the message, so whatever else the message
        // carries does not matter.
        std::string error = ErrorOf(test.code);
        EXPECT_NE(error.find(test.error), std::string::npos) << test.code << "\n" << error;
    }
}
} // namespace
