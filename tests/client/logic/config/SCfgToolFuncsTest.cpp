/*
 * Checks the free functions that create and look up creators and tables through the current
 * registry. One test builds creators without registering them, a second registers one of either
 * kind and looks them up before and after loading, and the last takes the registry away. The two
 * files written in SetUp feed the tables, so their contents fix the values the tests expect.
 */
#include "client/logic/config/SCfgToolFuncs.h"

#include <gtest/gtest.h>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"
#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"
#include "tests/client/logic/config/TCfgFixture.h"

namespace
{
class SCfgToolFuncsTest : public TCfgFixture
{
protected:
    void SetUp() override
    {
        TCfgFixture::SetUp();
        // The header and the empty line after it do not count as rows: the sword line is row 0 in
        // the tests.
        WriteFile("settings/t.txt", "Id\tName\r\n\r\n1\tsword\r\n");
        WriteFile("settings/i.ini", "[Main]\r\nLevel=7\r\n");
    }
};

TEST_F(SCfgToolFuncsTest, ScriptsBuildTablesTheRegistryOwns)
{
    EXPECT_EQ(TVK_INICFG_DEF_STR_VAL_MAXLEN, 64);
    STabConfigCreator* tab = SCreateAutoDelTabCfgCreator("./settings/t.txt");
    ASSERT_NE(tab, nullptr);
    EXPECT_STREQ(tab->GetFilePath(), "./settings/t.txt");
    // Column indexes follow the order of declaration, not the file: Name is declared first and
    // becomes column 0, Id becomes column 1.
    tab->DecColStr("Name");
    tab->DecColInt("Id");
    STabConfigHelper* table = tab->DoCreate();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetStr(0, 0), "sword");
    EXPECT_EQ(table->GetInt(0, 1), 1);
    tab->SetFilePath("./settings/none.txt");
    EXPECT_EQ(tab->DoCreate(), nullptr);

    SIniConfigCreator* ini = SCreateAutoDelIniCfgCreator("./settings/i.ini");
    ASSERT_NE(ini, nullptr);
    ini->BeginDecSection("Main");
    ini->DecKeyInt("Level");
    ini->EndDecSection();
    SIniConfigHelper* values = ini->DoCreate();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetInt(0, 0), 7);

    // Neither creator is registered; Clear frees them and their tables.
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
    EXPECT_EQ(m_registry->GetMemSize(), 0u);
    m_registry->Clear();
}

TEST_F(SCfgToolFuncsTest, LookupsFindTablesAndCreatorsOfTheirKind)
{
    STabConfigCreator tab("./settings/t.txt");
    tab.DecColInt("Id");
    SIniConfigCreator ini("./settings/i.ini");
    ini.BeginDecSection("Main");
    ini.DecKeyInt("Level");
    m_registry->Register("Tab", &tab, 0);
    m_registry->Register("Ini", &ini, 0);
    EXPECT_EQ(SGetCreatorAsTab("Tab"), &tab);
    EXPECT_EQ(SGetCreatorAsIni("Ini"), &ini);
    // Both names are registered, but a creator of the other kind gives null instead of a wrongly
    // cast pointer.
    EXPECT_EQ(SGetCreatorAsTab("Ini"), nullptr);
    EXPECT_EQ(SGetCreatorAsIni("Tab"), nullptr);
    EXPECT_EQ(SGetCreatorAsTab("None"), nullptr);
    // Registered but not loaded yet.
    EXPECT_EQ(SGetCfgAsTab("Tab"), nullptr);

    ASSERT_EQ(m_registry->LoadAll(), 1);
    ASSERT_NE(SGetCfgAsTab("Tab"), nullptr);
    EXPECT_EQ(SGetCfgAsTab("Tab")->GetInt(0, 0), 1);
    ASSERT_NE(SGetCfgAsIni("Ini"), nullptr);
    EXPECT_EQ(SGetCfgAsIni("Ini")->GetInt(0, 0), 7);
    EXPECT_EQ(SGetCfgAsIni("Tab"), nullptr);
    EXPECT_EQ(SGetCfgAsTab("Ini"), nullptr);
    EXPECT_EQ(SGetCfgAsTab("None"), nullptr);
    EXPECT_EQ(SGetCfgAsTab(nullptr), nullptr);
}

TEST_F(SCfgToolFuncsTest, NothingWithoutARegistry)
{
    STabConfigCreator tab("./settings/t.txt");
    tab.DecColInt("Id");
    m_registry->Register("Tab", &tab, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    // m_registry still holds the loaded table, but the free functions go through the registry set
    // here, so lookups that would have worked before give null.
    SSetLogicCfgMgr(nullptr);
    EXPECT_EQ(SCreateAutoDelTabCfgCreator("./settings/t.txt"), nullptr);
    EXPECT_EQ(SCreateAutoDelIniCfgCreator("./settings/i.ini"), nullptr);
    EXPECT_EQ(SGetCfgAsTab("Tab"), nullptr);
    EXPECT_EQ(SGetCreatorAsTab("Tab"), nullptr);
    // Nobody could own a table built now.
    EXPECT_EQ(tab.DoCreate(), nullptr);
}
} // namespace
