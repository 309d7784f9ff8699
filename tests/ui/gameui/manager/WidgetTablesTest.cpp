/*
 * Compares the static widget tables with hand-written name lists, then checks what a started UI
 * manager has registered. The first two tests read the factory table and the renderer modules
 * directly, with no UI running. The last one starts the manager on a recording renderer and looks
 * the same names up through the CEGUI managers, so a table that is right but not registered fails
 * only there.
 */
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/widgets/frame/SFalModule.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"

// Every widget has landed: the window-type table and the renderer module are whole, in their
// fixed order, and the UI manager's start-up registers all of them.
namespace
{
// Compared with the table as a whole vector, so adding, removing or moving a row needs the same
// edit here.
const std::vector<std::string> TABLE_ROWS = {
    "CEGUI/AnimWindow",     "CEGUI/Animate",          "CEGUI/BlendWindow",
    "CEGUI/SComboBox",      "CEGUI/CommonWindow",     "CEGUI/SDate",
    "CEGUI/LayoutEditBox",  "CEGUI/SHelpButton",      "CEGUI/GameObject",
    "CEGUI/Lable",          "CEGUI/SMultiLineEditor", "CEGUI/SMultiProgressBar",
    "CEGUI/SProgressBar",   "CEGUI/SPushButton",      "CEGUI/Table",
    "CEGUI/GameTooltip",    "CEGUI/GameTooltipPage",  "CEGUI/STree",
    "CEGUI/Video",          "CEGUI/ContainerWindow",  "CEGUI/LoopScrollWindow",
    "CEGUI/SPathWindow",    "CEGUI/SSwitchWindow",    "CEGUI/PageContainer",
    "CEGUI/SlideContainer", "CEGUI/MoveContainer",    "CEGUI/SelectContainer"};

// Made by the toolkit's template factory after the table, in this order.
const std::vector<std::string> TEMPLATE_TYPES = {"CEGUI/STabButton", "CEGUI/SSwitchButton"};

// Used twice: as the full content of the stock module and as the leading part of the program's
// module.
const std::vector<std::string> STOCK_RENDERERS = {
    "Falagard/Button",       "Falagard/Default",     "Falagard/Editbox",
    "Falagard/FrameWindow",  "Falagard/ItemEntry",   "Falagard/Listbox",
    "Falagard/Menubar",      "Falagard/MenuItem",    "Falagard/MultiLineEditbox",
    "Falagard/PopupMenu",    "Falagard/ProgressBar", "Falagard/ScrollablePane",
    "Falagard/Scrollbar",    "Falagard/Slider",      "Falagard/Static",
    "Falagard/StaticImage",  "Falagard/StaticText",  "Falagard/SystemButton",
    "Falagard/TabButton",    "Falagard/TabControl",  "Falagard/Titlebar",
    "Falagard/ToggleButton", "Falagard/Tooltip",     "Falagard/ItemListbox",
    "Falagard/Tree"};

// These names do not pair one to one with the window types: "CEGUI/SDate" goes with
// "Falagard/Date" here, while "CEGUI/SPushButton" has no entry of its own.
const std::vector<std::string> PROGRAM_RENDERERS = {
    "Falagard/AnimWindow",       "Falagard/Animate",    "Falagard/BlendWindow",
    "Falagard/CommonWindow",     "Falagard/Date",       "Falagard/LayoutEditBox",
    "Falagard/GameObject",       "Falagard/Lable",      "Falagard/MultiProgressBar",
    "Falagard/TableContainer",   "Falagard/Table",      "Falagard/GameTooltip",
    "Falagard/GameTooltipPage",  "Falagard/Video",      "Falagard/ContainerWindow",
    "Falagard/LoopScrollWindow", "Falagard/PathWindow", "Falagard/SwitchButton",
    "Falagard/SelectContainer"};

// Copies the names to std::string so that whole lists can be compared at once and a mismatch
// prints as readable text.
std::vector<std::string> Texts(const std::vector<CEGUI::String>& names)
{
    std::vector<std::string> texts;
    for (const CEGUI::String& name : names)
        texts.push_back(name.c_str());
    return texts;
}

TEST(WidgetTablesTest, TheFactoryTableHoldsEveryRowInOrder)
{
    std::vector<std::string> rows;
    const SWidgetFactoryRow* row = WidgetFactoryTable;
    // The row with a null name ends the table; the pointer is declared outside the loop so that
    // this row can still be checked afterwards.
    for (; row->name != nullptr; ++row)
    {
        rows.push_back(row->name);
        // Has to stop the test on null, because the next check calls through the factory.
        ASSERT_NE(row->factory, nullptr) << row->name;
        EXPECT_EQ(std::string(row->factory->getTypeName().c_str()), row->name);
    }
    EXPECT_EQ(row->factory, nullptr);
    EXPECT_EQ(rows, TABLE_ROWS);
}

TEST(WidgetTablesTest, TheRendererModuleHoldsTheStockThenTheProgramsRenderers)
{
    // The 25 stock names followed by the 19 program names: 44 in all, order included.
    std::vector<std::string> expected = STOCK_RENDERERS;
    expected.insert(expected.end(), PROGRAM_RENDERERS.begin(), PROGRAM_RENDERERS.end());
    EXPECT_EQ(Texts(CEGUI::FalagardWRModule().getTypeNames()), STOCK_RENDERERS);
    EXPECT_EQ(Texts(GetFalModule()->getTypeNames()), expected);
}

// The renderer is a fixture member, so it outlives TearDown, where the manager using it is
// released.
class WidgetTablesStartTest : public TUIManagerFixture
{
protected:
    RecordingUiRenderer m_renderer;
};

TEST_F(WidgetTablesStartTest, TheStartUpRegistersEveryTypeAndRenderer)
{
    ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
    CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
    // Compares addresses: the manager must hand back the very factory object of the row, not
    // another one with the same type name.
    for (const SWidgetFactoryRow* row = WidgetFactoryTable; row->name != nullptr; ++row)
        EXPECT_EQ(factories.getFactory(row->name), row->factory) << row->name;
    // The stock window set's factories are the manager's own too; the program's two template
    // factories come after them.
    const std::vector<std::string> owned = Texts(factories.getOwnedFactoryNames());
    // Keeps the subtraction from end() below inside the vector.
    ASSERT_GE(owned.size(), TEMPLATE_TYPES.size());
    // Only the tail is compared, so the number of stock factories ahead of it does not matter:
    // with 30 owned names, those at index 28 and 29 are checked.
    EXPECT_EQ(std::vector<std::string>(owned.end() - TEMPLATE_TYPES.size(), owned.end()),
              TEMPLATE_TYPES);
    for (const std::string& type : TEMPLATE_TYPES)
    {
        ASSERT_NE(factories.getFactory(type.c_str()), nullptr) << type;
        EXPECT_EQ(std::string(factories.getFactory(type.c_str())->getTypeName().c_str()), type);
    }
    // The fixture scheme's renderer set names none, so the whole module is registered.
    CEGUI::WindowRendererManager& renderers = CEGUI::WindowRendererManager::getSingleton();
    // Tests presence only; the order of the renderers is covered by the module test above.
    for (const std::string& name : PROGRAM_RENDERERS)
        EXPECT_TRUE(renderers.isFactoryPresent(name.c_str())) << name;
}
} // namespace
