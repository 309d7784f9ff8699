/*
 * Follows a table's column count and widths as window properties through a layout load, a write to
 * XML, a reload and a copy between windows. `Written` captures one window as a string, and
 * `LoadWritten` puts such a string in a file that the normal layout loader reads back. Loaded
 * roots are hung on the sheet and noted in `windows`, after which the tests look up their table by
 * name. Column indices in calls count from 0 while the property names count from 1, so index 2 is
 * "ColumnWidth3".
 */
#include "ui/gameui/widgets/table/STable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/ui/gameui/widgets/table/TTableTest.h"

// The table in layouts: the fixture layout's columns, lines and items added to it, and its
// columns written back to XML (the widths inside "ColumnNum") and loaded again.
namespace
{
using namespace CEGUI;

class STableXmlTest : public TTableTest
{
protected:
    // The "saved" group and the file made in `LoadWritten` must share this directory, or the
    // loader will not find what was written.
    STableXmlTest() { provider.setResourceGroupDirectory("saved", testing::TempDir()); }

    /// The fixture layout's root, destroyed with the test.
    Window* LoadFixture()
    {
        Window* root = WindowManager::getSingleton().loadWindowLayout("Table.layout", "", "tables");
        if (root != nullptr)
        {
            sheet->addChildWindow(root);
            windows.push_back(root);
        }
        return root;
    }
    static STable* Table(const char* name)
    {
        // The cast is unchecked, so `name` must belong to a window that really is an STable.
        return static_cast<STable*>(WindowManager::getSingleton().getWindow(name));
    }
    /// The layout XML of `window` alone.
    static std::string Written(const Window& window)
    {
        std::ostringstream out;
        WindowManager::getSingleton().writeWindowLayoutToStream(window, out);
        return out.str();
    }
    /// Writes `xml` to "<name>" of the "saved" group and loads it under the sheet.
    Window* LoadWritten(const std::string& xml, const char* name)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the loader opens the file.
        std::ofstream(testing::TempDir() + name) << xml;
        Window* root = WindowManager::getSingleton().loadWindowLayout(name, "", "saved");
        if (root != nullptr)
        {
            sheet->addChildWindow(root);
            windows.push_back(root);
        }
        return root;
    }
};

TEST_F(STableXmlTest, TheFixtureTableHasItsColumnsAndTakesLinesAndItems)
{
    ASSERT_NE(LoadFixture(), nullptr);
    STable* table = Table("Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColCount(), 3u);
    EXPECT_EQ(table->getProperty("ColumnWidth1"), "{0.5,0}");
    EXPECT_EQ(table->getProperty("ColumnWidth2"), "{0,0}");
    EXPECT_EQ(table->getProperty("ColumnWidth3"), "{0,40}");
    // The relative half gives 100 pixels of a 200 pixel wide table, so the columns add up to 100 +
    // 0 + 40.
    EXPECT_FLOAT_EQ(table->GetTotalItemsWidth(), 140.0f);
    EXPECT_FLOAT_EQ(table->GetLineAbsHeight(), 20.0f);
    ASSERT_NE(table->GetContainer(), nullptr);

    STableLine* line = table->AddLine();
    table->SetItem(new TTableItem("name"), line, 0);
    table->SetItemAtIdx(new TTableItem("40"), 2, 0);
    EXPECT_EQ(static_cast<const TTableItem*>(table->GetItemAtIdx(0, 2))->text, "40");
    // The first cell of the first line: (100, 50) is the table's top-left.
    const STableItem* hit = table->GetItemAtPos(Vector2(120.0f, 60.0f));
    // The point lies 20 pixels right and 10 down from that corner, inside a first cell of 100 x
    // 20.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(static_cast<const TTableItem*>(hit)->text, "name");
    EXPECT_EQ(table->GetLineAtPos(120.0f, 60.0f), line);
}

TEST_F(STableXmlTest, ColumnNumIsWrittenFirstWithOnlyTheChangedWidthsInside)
{
    ASSERT_NE(LoadFixture(), nullptr);
    const std::string xml = Written(*Table("Table"));
    // The match is exact to the blanks, so a change of the serializer's indentation fails here
    // too. The second column is left out because its width is still {0,0}.
    const std::string expected =
        "<Property Name=\"ColumnNum\" Value=\"3\" >\n"
        "            <Property Name=\"ColumnWidth1\" Value=\"{0.5,0}\" />\n"
        "            <Property Name=\"ColumnWidth3\" Value=\"{0,40}\" />\n"
        "        </Property>";
    EXPECT_NE(xml.find(expected), std::string::npos) << xml;
    EXPECT_EQ(xml.find("ColumnWidth2"), std::string::npos);
    // Nothing else names a width: the widths themselves write nothing.
    EXPECT_EQ(xml.find("ColumnWidth1"), xml.rfind("ColumnWidth1"));
}

TEST_F(STableXmlTest, TheWrittenTableLoadsBackWithTheSameColumns)
{
    ASSERT_NE(LoadFixture(), nullptr);
    STable* table = Table("Table");
    // Growing from three columns to four must keep the three widths already set; the new one gets
    // a negative offset so that the sign is covered as well.
    table->SetColumnNum(4);
    table->SetColumnWidth(3, 0.25f, -2.0f);
    const std::string xml = Written(*table);
    // The XML names its window "Table" again, so the old one has to go before the load for the
    // lookup to yield the new table.
    table->getParent()->removeChildWindow(table);
    WindowManager::getSingleton().destroyWindow(table);

    ASSERT_NE(LoadWritten(xml, "Written.layout"), nullptr);
    STable* loaded = Table("Table");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetColCount(), 4u);
    EXPECT_EQ(loaded->getProperty("ColumnWidth1"), "{0.5,0}");
    EXPECT_EQ(loaded->getProperty("ColumnWidth2"), "{0,0}");
    EXPECT_EQ(loaded->getProperty("ColumnWidth3"), "{0,40}");
    EXPECT_EQ(loaded->getProperty("ColumnWidth4"), "{0.25,-2}");
    EXPECT_FLOAT_EQ(loaded->GetLineAbsHeight(), 20.0f);
    EXPECT_NE(loaded->GetVScrollbar(), nullptr);
}

TEST_F(STableXmlTest, CopiedPropertiesGiveTheCopyTheSameColumns)
{
    STable* source = MakeTable("Source");
    source->SetColumnNum(3);
    source->SetColumnWidth(2, 0.0f, 25.0f);
    STable* copy = MakeTable("Copy", 400.0f, 50.0f);
    // Starting with more columns than the source makes the copy shrink: the width properties past
    // the third must disappear, not just keep old values.
    copy->SetColumnNum(5);
    WindowManager::getSingleton().copyWindowProperties(source, copy);
    EXPECT_EQ(copy->GetColCount(), 3u);
    EXPECT_FALSE(copy->isPropertyPresent("ColumnWidth4"));
    EXPECT_EQ(copy->getProperty("ColumnWidth3"), "{0,25}");
}

TEST_F(STableXmlTest, ColumnNumIsAtItsDefaultOnlyWithoutColumns)
{
    STable* table = MakeTable("Defaults");
    EXPECT_TRUE(table->isPropertyDefault("ColumnNum"));
    EXPECT_EQ(Written(*table).find("ColumnNum"), std::string::npos);
    table->SetColumnNum(2);
    EXPECT_FALSE(table->isPropertyDefault("ColumnNum"));
    const std::string xml = Written(*table);
    // Both widths are still at their default, so nothing is nested and the element closes itself.
    EXPECT_NE(xml.find("<Property Name=\"ColumnNum\" Value=\"2\" />"), std::string::npos) << xml;
    table->SetColumnNum(0);
    EXPECT_TRUE(table->isPropertyDefault("ColumnNum"));
}
} // namespace
