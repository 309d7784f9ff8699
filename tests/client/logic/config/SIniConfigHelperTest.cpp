/*
 * Checks how ini tables are declared, loaded, reloaded and read. A creator collects sections and
 * keys in order of declaration, a build turns them and the ini text into a table, and the getters
 * then address values by section and key index. The reload test goes through the registry instead,
 * since there a new instance is loaded against the installed one. Texts are cut to their slot, and
 * wrong indexes, kinds or late keys give fallback values.
 */
#include "client/logic/config/SIniConfigHelper.h"

#include <string>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgWriter.h"
#include "client/logic/config/SIniConfigCreator.h"
#include "tests/client/logic/config/TCfgFixture.h"

namespace
{
const char PATH[] = "./settings/table.ini";

class SIniConfigHelperTest : public TCfgFixture
{
protected:
    // The registry owns what DoCreate returns, so tests do not release the table. The result is
    // null when the load fails.
    SIniConfigHelper* Build(SIniConfigCreator& creator, const std::string& text)
    {
        WriteFile(PATH, text);
        return creator.DoCreate();
    }

    SIniConfigHelper* Installed(const char* name)
    {
        return static_cast<SIniConfigHelper*>(m_registry->GetInstalledCfg(name));
    }

    // Loads `text` as the new file of the registered table and installs it.
    void Reload(const char* name, const std::string& text)
    {
        WriteFile(PATH, text);
        // Commit loads the prepared instance against the installed one, which ReleaseOld then
        // frees as no reader holds it here. Pointers taken from Installed before the call are
        // therefore dangling after it.
        ILogicCfgWriter* writer = m_registry->GetWriter(name);
        writer->Prepare();
        EXPECT_EQ(writer->Commit(), 1);
        writer->ReleaseOld();
        writer->Release();
    }
};

TEST_F(SIniConfigHelperTest, ValuesLandInTheirSlots)
{
    SIniConfigCreator creator(PATH);
    creator.BeginDecSection("Main");
    creator.DecKeyInt("Level");
    creator.DecKeyStr("s", 8);
    creator.DecKeyFloat("Rate");
    creator.DecKeyInt("Missing");
    creator.DecKeyStr("MissingText");
    creator.DecKeyFloat("MissingRate");
    creator.EndDecSection();
    creator.BeginDecSection("Other");
    creator.DecKeyInt("Level");
    creator.EndDecSection();
    // The text for s has 20 characters but its slot takes 8, so abcdefgh is kept. Undeclared has
    // no slot and shifts no index.
    SIniConfigHelper* table = Build(creator, "[Main]\r\nLevel=7\r\ns=abcdefghijklmnopqrst\r\n"
                                             "Rate=1.5\r\nUndeclared=3\r\n[Other]\r\nLevel=9\r\n");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetInt(0, 0), 7);
    EXPECT_STREQ(table->GetStr(0, 1), "abcdefgh");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 2), 1.5f);
    EXPECT_EQ(table->GetInt(0, 3), -1);
    EXPECT_STREQ(table->GetStr(0, 4), "");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 5), 0.0f);
    EXPECT_EQ(table->GetInt(1, 0), 9);
    // Sections are 0 and 1, keys of the first 0 to 5. The pair {1, 1} has a key index that is fine
    // for section 0 but not for section 1, so the bound is that of the section itself.
    for (auto [section, key] :
         std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {2, 0}, {0, -1}, {0, 6}, {1, 1}})
    {
        EXPECT_EQ(table->GetInt(section, key), -1);
        EXPECT_FLOAT_EQ(table->GetFloat(section, key), 0.0f);
        EXPECT_STREQ(table->GetStr(section, key), "");
    }
    table->SetInt(1, 0, 10);
    table->SetInt(1, 1, 10);
    EXPECT_EQ(table->GetInt(1, 0), 10);
}

TEST_F(SIniConfigHelperTest, ReloadTakesKeysWhosePartnerIsSet)
{
    SIniConfigCreator creator(PATH);
    creator.BeginDecSection("Main");
    creator.DecKeyInt("i");
    creator.DecKeyInt("j");
    creator.DecKeyInt("k");
    creator.DecKeyStr("s");
    creator.DecKeyFloat("f");
    creator.EndDecSection();
    WriteFile(PATH, "[Main]\r\ni=1\r\nj=2\r\nk=3\r\ns=old\r\nf=0.5\r\n");
    m_registry->Register("T", &creator, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);

    // A loaded key takes its new value when the file has the key's name plus Updatable with a
    // value other than 0. Here j (2) and k (1) change, i (0) keeps 1, and s and f have no partner
    // and stay old and 0.5.
    Reload("T", "[Main]\r\ni=10\r\nj=20\r\nk=30\r\ns=new\r\nf=9.5\r\n"
                "kUpdatable=1\r\njUpdatable=2\r\niUpdatable=0\r\nxUpdatable=1\r\n");
    SIniConfigHelper* table = Installed("T");
    EXPECT_EQ(table->GetInt(0, 0), 1);
    EXPECT_EQ(table->GetInt(0, 1), 20);
    EXPECT_EQ(table->GetInt(0, 2), 30);
    EXPECT_STREQ(table->GetStr(0, 3), "old");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 4), 0.5f);

    // Partners of other kinds of keys, and keys the new file lacks.
    Reload("T", "[Main]\r\nsUpdatable=1\r\nfUpdatable=-1\r\ns=newer\r\niUpdatable=1\r\n");
    table = Installed("T");
    // The partner alone decides: i is marked updatable but absent from the file, so it falls to -1
    // rather than keeping 1, and f falls to 0.0. j has no partner this time and keeps 20.
    EXPECT_EQ(table->GetInt(0, 0), -1);
    EXPECT_EQ(table->GetInt(0, 1), 20);
    EXPECT_STREQ(table->GetStr(0, 3), "newer");
    EXPECT_FLOAT_EQ(table->GetFloat(0, 4), 0.0f);
}

TEST_F(SIniConfigHelperTest, LocateDecSectionReopensTheFirstOfTheName)
{
    SIniConfigCreator creator(PATH);
    EXPECT_EQ(creator.LocateDecSection("A"), 0);
    creator.DecKeyInt("nowhere"); // no section being declared
    creator.BeginDecSection(nullptr);
    EXPECT_TRUE(creator.GetSections()->empty());

    creator.BeginDecSection("A");
    creator.DecKeyInt("x");
    creator.BeginDecSection("B");
    creator.DecKeyInt("y");
    // A failed search leaves the current section open, so z still goes to B. The empty and null
    // names after it add nothing, which leaves B with y and z.
    EXPECT_EQ(creator.LocateDecSection("C"), 0);
    creator.DecKeyInt("z"); // still B
    creator.DecKeyInt("");
    creator.DecKeyInt(nullptr);
    creator.BeginDecSection("A"); // a second section of the name
    creator.DecKeyInt("w");
    creator.EndDecSection();

    // A key added to the first A moves the sections after it once ended.
    ASSERT_EQ(creator.LocateDecSection("A"), 1);
    creator.DecKeyInt("v");
    creator.EndDecSection();
    const auto& sections = *creator.GetSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].keys.size(), 2u);
    EXPECT_EQ(sections[1].keys.size(), 2u);
    EXPECT_EQ(sections[2].keys.size(), 1u);
    // An int takes 4 bytes: x and v fill 0 to 7, so B starts at 8 and, with y and z, the second A
    // at 16. With x alone in the first A, B would start at 4.
    EXPECT_EQ(sections[1].offset, 8);
    EXPECT_EQ(sections[2].offset, 16);
    creator.DecKeyInt("after"); // the declaration has ended
    EXPECT_EQ(sections[2].keys.size(), 1u);

    // Both declared A sections read the same [A] of the file: x and v land in section 0, w in
    // section 2.
    SIniConfigHelper* table = Build(creator, "[A]\r\nx=1\r\nv=2\r\nw=3\r\n[B]\r\ny=4\r\nz=5\r\n");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetInt(0, 0), 1);
    EXPECT_EQ(table->GetInt(0, 1), 2);
    EXPECT_EQ(table->GetInt(1, 0), 4);
    EXPECT_EQ(table->GetInt(1, 1), 5);
    EXPECT_EQ(table->GetInt(2, 0), 3);
}

TEST_F(SIniConfigHelperTest, MemSizeIsRoundedUpToKilobytes)
{
    struct Case
    {
        int32_t length;
        uint32_t memSize;
    };
    // The record of one text is its length plus a terminator: 1023 gives 1024 bytes and fits one
    // kilobyte, 1024 gives 1025 and needs two. A negative length behaves like 0, leaving room for
    // the terminator alone.
    for (const Case& test : {Case{0, 1024}, Case{-5, 1024}, Case{1023, 1024}, Case{1024, 2048}})
    {
        SCOPED_TRACE(test.length);
        SIniConfigCreator creator(PATH);
        creator.BeginDecSection("S");
        creator.DecKeyStr("k", test.length);
        creator.EndDecSection();
        SIniConfigHelper* table = Build(creator, "[S]\r\nk=v\r\n");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetMemSize(), test.memSize);
        EXPECT_STREQ(table->GetStr(0, 0), test.length > 0 ? "v" : "");
    }
    SIniConfigCreator defaults(PATH);
    defaults.BeginDecSection("S");
    defaults.DecKeyStr("k");
    EXPECT_EQ((*defaults.GetSections())[0].size, TVK_INICFG_DEF_STR_VAL_MAXLEN + 1);
}

TEST_F(SIniConfigHelperTest, LoadFailsWithoutFileOrKeys)
{
    SIniConfigCreator empty(PATH);
    empty.BeginDecSection("S");
    EXPECT_EQ(Build(empty, "[S]\r\nk=1\r\n"), nullptr);
    SIniConfigCreator missing("./settings/none.ini");
    missing.BeginDecSection("S");
    missing.DecKeyInt("k");
    EXPECT_EQ(missing.DoCreate(), nullptr);

    // A table never loaded answers with the defaults.
    SIniConfigCreator creator(PATH);
    creator.BeginDecSection("S");
    creator.DecKeyInt("k");
    ILogicCfg* unloaded = creator.Create();
    auto* table = static_cast<SIniConfigHelper*>(unloaded);
    EXPECT_EQ(table->GetInt(0, 0), -1);
    EXPECT_STREQ(table->GetStr(0, 0), "");
    EXPECT_EQ(table->GetMemSize(), 0u);
    EXPECT_EQ(table->Load(nullptr), 0); // nothing read
    // Create leaves the instance with its caller, unlike DoCreate, so it is released by hand.
    unloaded->Release();
}

TEST_F(SIniConfigHelperTest, GettersOfAnotherKindGiveTheFallbacks)
{
    SIniConfigCreator creator(PATH);
    creator.BeginDecSection("S");
    creator.DecKeyInt("i");
    creator.DecKeyStr("empty", 0); // a one-byte slot at the end of the record
    creator.DecKeyFloat("f");
    creator.DecKeyStr("s", 4);
    creator.EndDecSection();
    // 16843009 is 0x01010101, with no zero byte that could end a text, so reading this slot as a
    // string would run on past it.
    SIniConfigHelper* table = Build(creator, "[S]\r\ni=16843009\r\nempty=xyz\r\nf=2.5\r\ns=ab\r\n");
    ASSERT_NE(table, nullptr);
    struct Case
    {
        int32_t key;
        int32_t asInt;
        float asFloat;
        const char* asStr;
    };
    for (const Case& test : {Case{0, 16843009, 0.0f, ""}, Case{1, -1, 0.0f, ""},
                             Case{2, -1, 2.5f, ""}, Case{3, -1, 0.0f, "ab"}})
    {
        SCOPED_TRACE(test.key);
        EXPECT_EQ(table->GetInt(0, test.key), test.asInt);
        EXPECT_FLOAT_EQ(table->GetFloat(0, test.key), test.asFloat);
        EXPECT_STREQ(table->GetStr(0, test.key), test.asStr);
    }
    // SetInt writes int keys only.
    table->SetInt(0, 3, 0x41414141);
    EXPECT_STREQ(table->GetStr(0, 3), "ab");
    table->SetInt(0, 0, 5);
    EXPECT_EQ(table->GetInt(0, 0), 5);
}

TEST_F(SIniConfigHelperTest, KeysAddedToAnEarlierSectionWithoutEndKeepLaterSectionsApart)
{
    SIniConfigCreator creator(PATH);
    creator.BeginDecSection("A");
    creator.DecKeyInt("x");
    creator.BeginDecSection("B");
    creator.DecKeyInt("y");
    creator.DecKeyStr("t", 8);
    ASSERT_EQ(creator.LocateDecSection("A"), 1);
    creator.DecKeyInt("v");
    creator.DecKeyStr("u", 8); // no EndDecSection
    // The build has to place the sections itself, as A was not ended again. With B still at its
    // first offset, right behind x, v and y would share bytes.
    SIniConfigHelper* table =
        Build(creator, "[A]\r\nx=1\r\nv=2\r\nu=first\r\n[B]\r\ny=4\r\nt=second\r\n");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetInt(0, 0), 1);
    EXPECT_EQ(table->GetInt(0, 1), 2);
    EXPECT_STREQ(table->GetStr(0, 2), "first");
    EXPECT_EQ(table->GetInt(1, 0), 4);
    EXPECT_STREQ(table->GetStr(1, 1), "second");

    // A key added to A after the load is not in the table, and does not read B's bytes.
    creator.DecKeyInt("late");
    // The table goes by the keys it was loaded with, not by the creator's current list.
    EXPECT_EQ(table->GetInt(0, 3), -1);
    EXPECT_EQ(table->GetInt(1, 0), 4);
}

TEST_F(SIniConfigHelperTest, TextsStayInsideTheRecord)
{
    // An int slot is not read as text.
    SIniConfigCreator creator(PATH);
    creator.BeginDecSection("S");
    creator.DecKeyInt("k");
    SIniConfigHelper* table = Build(creator, "[S]\r\nk=16843009\r\n");
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetStr(0, 0), "");
    EXPECT_EQ(table->GetInt(0, 0), 16843009);

    // Keys declared after the load are not in the record.
    creator.DecKeyInt("later");
    EXPECT_EQ(table->GetInt(0, 1), -1);
    EXPECT_STREQ(table->GetStr(0, 1), "");
}
} // namespace
