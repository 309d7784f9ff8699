/*
 * Exercises single factories directly, then the shared table and its registration. TableRows
 * collects the table's rows, and the tests compare them with TABLE_ORDER and with what the factory
 * manager returns after registering. Refused registrations are recognised by the lines in the log
 * that TFrameTest records. The last test leaves out that fixture on purpose, so it runs with no UI
 * system at all.
 */
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/frame/SFixture.h"
#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"

// The widget factories: windows made with the factory's type and freed (null ignored), null
// or the failure itself when no storage can be had; the factory table in its fixed order; the
// registration that keeps the first factory of a type.
namespace
{
using namespace CEGUI;

// May name more types than the table has rows, since only the relative order is compared. A new
// row needs its name inserted here at the matching place.
const char* const TABLE_ORDER[] = {
    "CEGUI/AnimWindow",     "CEGUI/Animate",          "CEGUI/BlendWindow",
    "CEGUI/SComboBox",      "CEGUI/CommonWindow",     "CEGUI/SDate",
    "CEGUI/LayoutEditBox",  "CEGUI/SHelpButton",      "CEGUI/GameObject",
    "CEGUI/Lable",          "CEGUI/SMultiLineEditor", "CEGUI/SMultiProgressBar",
    "CEGUI/SProgressBar",   "CEGUI/SPushButton",      "CEGUI/Table",
    "CEGUI/GameTooltip",    "CEGUI/GameTooltipPage",  "CEGUI/STree",
    "CEGUI/Video",          "CEGUI/ContainerWindow",  "CEGUI/LoopScrollWindow",
    "CEGUI/SPathWindow",    "CEGUI/SSwitchWindow",    "CEGUI/PageContainer",
    "CEGUI/SlideContainer", "CEGUI/MoveContainer",    "CEGUI/SelectContainer"};

/// A window for which no storage can ever be had.
class TNoStorageWindow : public Window
{
public:
    TNoStorageWindow(const String& type, const String& name) : Window(type, name) {}

    // Class-level forms hide the global ones, so both the throwing and the nothrow form are
    // declared for the two factory kinds. A null from the nothrow form makes the new expression
    // skip the constructor and yield null.
    static void* operator new(std::size_t) { throw std::bad_alloc(); }
    static void* operator new(std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
    static void operator delete(void*) noexcept {}
    static void operator delete(void*, const std::nothrow_t&) noexcept {}
};

// Count adds the log prefix and compares whole lines, so this text must match the manager's
// message exactly.
std::string AlreadyRegistered(const char* type)
{
    return std::string("WindowFactoryManager::addFactory - A WindowFactory for type '") + type +
           "' is already registered.";
}

std::vector<const SWidgetFactoryRow*> TableRows()
{
    std::vector<const SWidgetFactoryRow*> rows;
    for (const SWidgetFactoryRow* row = WidgetFactoryTable; row->name != nullptr; ++row)
        rows.push_back(row);
    return rows;
}

class WidgetFactoryTableTest : public TFrameTest
{
protected:
    static WindowFactoryManager& Factories() { return WindowFactoryManager::getSingleton(); }
};

TEST_F(WidgetFactoryTableTest, FactoryMakesAndFreesWindowsOfItsType)
{
    SFixtureFactory factory;
    EXPECT_EQ(factory.getTypeName(), String("CEGUI/Fixture"));
    Window* window = factory.createWindow("made");
    ASSERT_NE(dynamic_cast<SFixture*>(window), nullptr);
    EXPECT_EQ(window->getType(), String("CEGUI/Fixture"));
    EXPECT_EQ(window->getName(), String("made"));
    factory.destroyWindow(window);
    factory.destroyWindow(nullptr);
}

TEST_F(WidgetFactoryTableTest, NoStorageGivesNullOrTheFailureByFactoryKind)
{
    SWidgetFactory<TNoStorageWindow, SAllocFailure::ReturnNull> quiet("Test/Quiet");
    EXPECT_EQ(quiet.createWindow("none"), nullptr);
    // The log has been recording since the fixture's constructor, so this also requires the setup
    // to have written nothing.
    EXPECT_TRUE(log.lines.empty());
    SWidgetFactory<TNoStorageWindow> loud("Test/Loud");
    EXPECT_THROW(loud.createWindow("none"), std::bad_alloc);
}

TEST_F(WidgetFactoryTableTest, TableRowsKeepTheFixedOrder)
{
    // The rows that exist, ended by the null name, in the fixed relative order, each row named
    // as its factory's type.
    const char* const* next = std::begin(TABLE_ORDER);
    for (const SWidgetFactoryRow* row : TableRows())
    {
        ASSERT_NE(row->factory, nullptr) << row->name;
        EXPECT_EQ(row->factory->getTypeName(), String(row->name));
        // The search resumes just after the previous match, so a misplaced or repeated row runs to
        // the end. For example, after "CEGUI/Animate" (index 1) the search starts at index 2 and
        // no longer finds "CEGUI/AnimWindow" at index 0.
        next = std::find_if(next, std::end(TABLE_ORDER),
                            [row](const char* name) { return std::string(name) == row->name; });
        // Must stop the test here, because the increment below would step past the end of the
        // array.
        ASSERT_NE(next, std::end(TABLE_ORDER)) << row->name << " is out of order or unknown";
        ++next;
    }
}

TEST_F(WidgetFactoryTableTest, SecondRegistrationKeepsTheFirstFactories)
{
    RegisterWindowFactories();
    for (const SWidgetFactoryRow* row : TableRows())
        EXPECT_EQ(Factories().getFactory(row->name), row->factory) << row->name;
    // Drops what the first registration logged, so the counts below belong to the second call
    // alone.
    log.lines.clear();
    RegisterWindowFactories();
    for (const SWidgetFactoryRow* row : TableRows())
    {
        EXPECT_EQ(log.Count(AlreadyRegistered(row->name)), 1u) << row->name;
        EXPECT_EQ(Factories().getFactory(row->name), row->factory) << row->name;
    }

    // The same over rows of the test widget: a second factory of a registered type is refused.
    SWidgetFactory<SFixture> first("Test/Fixture");
    SWidgetFactory<SFixture> second("Test/Fixture");
    // The null name ends the rows, as it does in the real table.
    const SWidgetFactoryRow firstRows[] = {{"Test/Fixture", &first}, {nullptr, nullptr}};
    const SWidgetFactoryRow secondRows[] = {{"Test/Fixture", &second}, {nullptr, nullptr}};
    RegisterFactoryRows(firstRows);
    EXPECT_EQ(log.Count(AlreadyRegistered("Test/Fixture")), 0u);
    RegisterFactoryRows(secondRows);
    EXPECT_EQ(log.Count(AlreadyRegistered("Test/Fixture")), 1u);
    EXPECT_EQ(Factories().getFactory("Test/Fixture"), &first);
    // The manager holds a pointer to the local factory, and the fixture shuts the UI system down
    // only after this body has returned, so the entry has to go first.
    Factories().removeFactory("Test/Fixture");
}

// Plain TEST, so no System is created. Both registration calls must return without a manager and
// must not bring one into being.
TEST(WidgetFactoryRegistrationTest, NothingIsRegisteredWithoutTheUiSystem)
{
    SWidgetFactory<SFixture> factory("Test/Fixture");
    const SWidgetFactoryRow rows[] = {{"Test/Fixture", &factory}, {nullptr, nullptr}};
    RegisterFactoryRows(rows);
    RegisterWindowFactories();
    EXPECT_EQ(WindowFactoryManager::getSingletonPtr(), nullptr);
}
} // namespace
