/*
 * Checks the order of the renderer type names a module reports, the lifetime of its registerers
 * and the sharing of the program's module. The order tests compare against two fixed name lists
 * through a helper that accepts gaps but no swaps. The lifetime test adds counting registerers to
 * a module and reads a shared counter after the module is gone.
 */
#include "ui/gameui/widgets/frame/SFalModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// The program's renderer module: the stock renderers first, then the program's in their fixed
// order; destruction deletes every registerer once; one module for the whole program.
namespace
{
using namespace CEGUI;

// Not alphabetical throughout: ItemListbox follows Tooltip. A stock name absent from this list
// makes InOrder fail.
const char* const STOCK_ORDER[] = {
    "Falagard/Button",       "Falagard/Default",     "Falagard/Editbox",
    "Falagard/FrameWindow",  "Falagard/ItemEntry",   "Falagard/Listbox",
    "Falagard/Menubar",      "Falagard/MenuItem",    "Falagard/MultiLineEditbox",
    "Falagard/PopupMenu",    "Falagard/ProgressBar", "Falagard/ScrollablePane",
    "Falagard/Scrollbar",    "Falagard/Slider",      "Falagard/Static",
    "Falagard/StaticImage",  "Falagard/StaticText",  "Falagard/SystemButton",
    "Falagard/TabButton",    "Falagard/TabControl",  "Falagard/Titlebar",
    "Falagard/ToggleButton", "Falagard/Tooltip",     "Falagard/ItemListbox",
    "Falagard/Tree"};

// A renderer added to the module must be entered here at its place, or InOrder reports it.
const char* const PROGRAM_ORDER[] = {
    "Falagard/AnimWindow",       "Falagard/Animate",    "Falagard/BlendWindow",
    "Falagard/CommonWindow",     "Falagard/Date",       "Falagard/LayoutEditBox",
    "Falagard/GameObject",       "Falagard/Lable",      "Falagard/MultiProgressBar",
    "Falagard/TableContainer",   "Falagard/Table",      "Falagard/GameTooltip",
    "Falagard/GameTooltipPage",  "Falagard/Video",      "Falagard/ContainerWindow",
    "Falagard/LoopScrollWindow", "Falagard/PathWindow", "Falagard/SwitchButton",
    "Falagard/SelectContainer"};

/// True when `names` appear in `order` in the same relative order, each once.
template <size_t N>
::testing::AssertionResult InOrder(const std::vector<String>& names, const char* const (&order)[N])
{
    const char* const* next = std::begin(order);
    for (const String& name : names)
    {
        // The search resumes after the previous match, so entries of the order may be skipped but
        // not revisited. Button then Editbox passes over Default; a Default after that is searched
        // for from FrameWindow on, reaches the end and fails, as a repeated or unknown name does.
        next = std::find_if(next, std::end(order),
                            [&name](const char* entry) { return name == entry; });
        if (next == std::end(order))
            return ::testing::AssertionFailure() << name.c_str() << " is out of order or unknown";
        ++next;
    }
    return ::testing::AssertionSuccess();
}

int s_deleted = 0;

/// A registerer that counts its deletions.
class TCountedRegisterer : public WRFactoryRegisterer
{
public:
    TCountedRegisterer() : WRFactoryRegisterer(String("Test/Counted")) {}
    ~TCountedRegisterer() override { ++s_deleted; }

protected:
    void doFactoryAdd(WindowRendererManager&) const override {}
};

/// The program's module with three counted registerers after its own.
class TCountedModule : public SFalModule
{
public:
    TCountedModule()
    {
        for (int i = 0; i < 3; ++i)
            d_registry.push_back(std::make_unique<TCountedRegisterer>());
    }
};

TEST(SFalModuleTest, StockRenderersComeFirstThenTheProgramsInOrder)
{
    const SFalModule module;
    const std::vector<String> stock = FalagardWRModule().getTypeNames();
    EXPECT_TRUE(InOrder(stock, STOCK_ORDER));
    const std::vector<String> names = module.getTypeNames();
    // Guards the iterator arithmetic below, which would run past the end if the module had fewer
    // names than the stock one.
    ASSERT_GE(names.size(), stock.size());
    EXPECT_EQ(std::vector<String>(names.begin(), names.begin() + stock.size()), stock);
    EXPECT_TRUE(
        InOrder(std::vector<String>(names.begin() + stock.size(), names.end()), PROGRAM_ORDER));
}

TEST(SFalModuleTest, DestructionDeletesEveryRegistererOnce)
{
    // The counter outlives a test, so it is reset for repeated runs.
    s_deleted = 0;
    {
        TCountedModule module;
        // Still zero although the registry may have grown: moving a unique_ptr deletes nothing.
        EXPECT_EQ(s_deleted, 0);
    }
    EXPECT_EQ(s_deleted, 3);
}

TEST(SFalModuleTest, OneModuleForTheProgram)
{
    SFalModule* module = GetFalModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetFalModule(), module);
    EXPECT_EQ(module->getTypeNames(), SFalModule().getTypeNames());
}
} // namespace
