/*
 * Compares the properties that windows answer to with tables of literals. ClassTables and
 * RendererTables feed the two parameterised suites, one test per entry, while the other tests walk
 * Renames or short lists of their own. Windows come from the PropertyNamesTest fixture, which
 * registers the factories before a test body runs. RowText turns an expected Row and a live
 * Property into text of the same layout, so one string comparison covers name, type, default and
 * both flags. The log is a second result: the table suites want it empty, and the use of a stock
 * name must leave one exact message.
 */
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/widgets/ButtonBase.h"
#include "ui/third/cegui/widgets/Combobox.h"
#include "ui/third/cegui/widgets/DragContainer.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/FrameWindow.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/ItemListBase.h"
#include "ui/third/cegui/widgets/ItemListbox.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/MenuBase.h"
#include "ui/third/cegui/widgets/MultiLineEditbox.h"
#include "ui/third/cegui/widgets/PopupMenu.h"
#include "ui/third/cegui/widgets/ProgressBar.h"
#include "ui/third/cegui/widgets/RadioButton.h"
#include "ui/third/cegui/widgets/ScrollablePane.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/ScrolledContainer.h"
#include "ui/third/cegui/widgets/ScrolledItemListBase.h"
#include "ui/third/cegui/widgets/Slider.h"
#include "ui/third/cegui/widgets/Spinner.h"
#include "ui/third/cegui/widgets/TabControl.h"
#include "ui/third/cegui/widgets/Thumb.h"
#include "ui/third/cegui/widgets/Titlebar.h"
#include "ui/third/cegui/widgets/Tooltip.h"
#include "ui/third/cegui/widgets/Tree.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

// The property names of every kept widget class and window renderer, typed in from the
// published tables (never read back from the classes): each class's registration order with
// data types, default texts and flags, the names that differ from the stock toolkit's, the
// names that are gone, hiding by derived classes, iteration, and the rows scaled while a layout
// loads.
namespace
{
using CEGUI::Property;
using CEGUI::PropertyInitializer;
using CEGUI::String;
using CEGUI::Window;

// One expected property. The flags have defaults, so a row states them only where they differ:
// {"VertExtent", "float", "0", false} turns off XML alone, while {"ProgressLWidth", "float",
// EMPTY, true, true} has to repeat the first flag to reach the second.
struct Row
{
    // The three texts are plain pointers to string literals, so rows can be copied into test
    // parameters freely and nothing has to be released.
    const char* name;
    const char* type;
    // Compared as text and never parsed as a value: "8" and "8.000000" are different defaults
    // here, and so are "True" and "true". Keep the spelling of the registration, even where two
    // classes write the same number differently.
    const char* def;
    bool writesXML = true;
    // Set for the two end-cap widths of the progress bar only; the layout test at the end shows
    // its effect.
    bool scaleOnLoad = false;
};

const char* const EMPTY = "";
const char* const NO_AREA = "l:0.000000 t:0.000000 r:0.000000 b:0.000000";
// Equal to 2 to the power of 30, the default shared by the text length limits of the combo box and
// both edit boxes.
const char* const BIG = "1073741824";

// A widget class's own table: the window type a test makes to reach it, and the rows in
// registration order.
struct ClassTable
{
    // Becomes the test's name suffix, so it has to be unique in the table and made of letters,
    // digits or underscores. The scrollable pane test also finds its rows by this name.
    const char* className;
    // Several entries may share a type, because a base class is reached through a widget derived
    // from it: ItemListBase, ScrolledItemListBase and ItemListbox are all tested on
    // "CEGUI/ItemListbox".
    const char* windowType;
    // Points at the class's static initializer and owns nothing. Building the tables takes only
    // the address; it is first followed inside a test body.
    const PropertyInitializer* initializer;
    // The order matters, since the whole list is compared with the registration order at once.
    std::vector<Row> rows;
};

// Builds a fresh copy on each call, for the test parameters and again for the scrollable pane
// test. A property added to a class needs a row at the matching position. Inherited names are left
// out: RadioButton lists only "RadioGroupID", although its windows also answer to "Selected"
// through ButtonBase.
std::vector<ClassTable> ClassTables()
{
    using namespace CEGUI;
    return {
        {"ButtonBase",
         "CEGUI/PushButton",
         &ButtonBase::d_propertyInitializer,
         {{"Selected", "bool", "False"}, {"HoverScale", "float", "0.9f"}}},
        {"Combobox",
         "CEGUI/Combobox",
         &Combobox::d_propertyInitializer,
         {{"SortList", "bool", "False"},
          {"ComForceHorzScrollbar", "bool", "False"},
          {"ComForceVertScrollbar", "bool", "False"},
          {"ComboReadOnly", "bool", "False"},
          {"ValidationString", "string", ".*"},
          {"MaxEditTextLength", "uint", BIG},
          {"EditSelectionStart", "uint", "0"},
          {"EditSelectionLength", "uint", "0"},
          {"CaratIndex", "uint", "0"},
          {"SingleClickMode", "bool", "False"}}},
        {"DragContainer",
         "DragContainer",
         &DragContainer::d_propertyInitializer,
         {{"ContainerDraggingEnabled", "bool", "True"},
          {"DragAlpha", "float", "0.500000"},
          {"DragThreshold", "float", "8.000000"},
          {"DragCursorImage", "string", EMPTY},
          {"StickyMode", "bool", "True"},
          {"FixedDragOffset", "string", "{{0,0},{0,0}}"},
          {"UseFixedDragOffset", "bool", "False"}}},
        {"Editbox",
         "CEGUI/Editbox",
         &Editbox::d_propertyInitializer,
         {{"EditReadOnly", "bool", "False"},
          {"MaskText", "string", "normal"},
          {"MaskCodepoint", "uint", "42"},
          {"ValidationString", "string", ".*"},
          {"CaratIndex", "uint", "0"},
          {"SelectionStart", "uint", "0"},
          {"SelectionLength", "uint", "0"},
          {"MaxTextLength", "uint", BIG}}},
        {"FrameWindow",
         "CEGUI/FrameWindow",
         &FrameWindow::d_propertyInitializer,
         {{"SizingEnabled", "bool", "True"},
          {"FraFrameEnabled", "bool", "True"},
          {"TitlebarEnabled", "bool", EMPTY},
          {"CloseButtonEnabled", "bool", "True"},
          {"RollUpEnabled", "bool", "True"},
          {"RollUpState", "bool", "False"},
          {"DragMovingEnabled", "bool", "True"},
          {"SizingBorderThickness", "float", "8"},
          {"NSSizingCursorImage", "string", EMPTY},
          {"EWSizingCursorImage", "string", EMPTY},
          {"NWSESizingCursorImage", "string", EMPTY},
          {"NESWSizingCursorImage", "string", EMPTY}}},
        {"ItemEntry",
         "CEGUI/ItemEntry",
         &ItemEntry::d_propertyInitializer,
         {{"Selectable", "bool", "False"}, {"ItemEntrySelected", "bool", "False"}}},
        {"ItemListBase",
         "CEGUI/ItemListbox",
         &ItemListBase::d_propertyInitializer,
         {{"AutoResizeEnabled", "bool", "False"},
          {"SortEnabled", "bool", "False"},
          {"SortMode", "string", "Ascending"}}},
        {"ItemListbox",
         "CEGUI/ItemListbox",
         &ItemListbox::d_propertyInitializer,
         {{"ItemListMultiSelect", "bool", "False"}}},
        {"Listbox",
         "CEGUI/Listbox",
         &Listbox::d_propertyInitializer,
         {{"ListboxSort", "bool", "False"},
          {"ListBoxMultiSelect", "bool", "False"},
          {"ListForceHorzScrollbar", "bool", "False"},
          {"ListForceVertScrollbar", "bool", "False"},
          {"ListboxItemTooltips", "bool", "False"}}},
        {"MenuBase",
         "CEGUI/Menubar",
         &MenuBase::d_propertyInitializer,
         {{"ItemSpacing", "float", "10.000000"}, {"AllowMultiplePopups", "bool", "False"}}},
        {"MultiLineEditbox",
         "CEGUI/MultiLineEditbox",
         &MultiLineEditbox::d_propertyInitializer,
         {{"MultiLineReadOnly", "bool", "False"},
          {"WordWrap", "bool", "True"},
          {"CaratIndex", "uint", "0"},
          {"SelectionStart", "uint", "0"},
          {"SelectionLength", "uint", "0"},
          {"MaxTextLength", "uint", BIG},
          {"SelectionBrushImage", "string", EMPTY},
          {"ForceVertScrollbar", "bool", "False"}}},
        {"PopupMenu",
         "CEGUI/PopupMenu",
         &PopupMenu::d_propertyInitializer,
         {{"FadeInTime", "float", "0.000000"}, {"FadeOutTime", "float", "0.000000"}}},
        {"ProgressBar",
         "CEGUI/ProgressBar",
         &ProgressBar::d_propertyInitializer,
         {{"ProgressStepSize", "float", "0.01"},
          {"CurrentProgress", "float", "0"},
          {"ProgressL", "image", EMPTY},
          {"ProgressR", "image", EMPTY},
          {"ProgressLWidth", "float", EMPTY, true, true},
          {"ProgressRWidth", "float", EMPTY, true, true}}},
        {"RadioButton",
         "CEGUI/RadioButton",
         &RadioButton::d_propertyInitializer,
         {{"RadioGroupID", "uint", "0"}}},
        {"ScrollablePane",
         "CEGUI/ScrollablePane",
         &ScrollablePane::d_propertyInitializer,
         {{"LableForceHorzScrollbar", "bool", "False"},
          {"LableForceVertScrollbar", "bool", "False"},
          {"ContentPaneAutoSized", "bool", "True"},
          {"ContentArea", "string", NO_AREA},
          {"HorzStepSize", "float", "0.100000"},
          {"HorzOverlapSize", "float", "0.010000"},
          {"HorzScrollPosition", "float", "0.000000"},
          {"VertStepSize", "float", "0.100000"},
          {"VertOverlapSize", "float", "0.010000"},
          {"VertScrollPosition", "float", "0.000000"}}},
        {"Scrollbar",
         "CEGUI/Scrollbar",
         &Scrollbar::d_propertyInitializer,
         {{"DocumentSize", "float", "1.000000"},
          {"PageSize", "float", "0.000000"},
          {"ScrollbarStepSize", "float", "1.000000"},
          {"OverlapSize", "float", "0.000000"},
          {"ScrollPosition", "float", "0.000000"},
          {"ScrollShadeAlpha", "bool", "true"}}},
        {"ScrolledContainer",
         "ScrolledContainer",
         &ScrolledContainer::d_propertyInitializer,
         {{"ContentPaneAutoSized", "bool", "True"},
          {"ContentArea", "string", NO_AREA},
          {"ChildExtentsArea", "string", NO_AREA}}},
        {"ScrolledItemListBase",
         "CEGUI/ItemListbox",
         &ScrolledItemListBase::d_propertyInitializer,
         {{"ItemForceVertScrollbar", "bool", "False"},
          {"ItemForceHorzScrollbar", "bool", "False"}}},
        {"Slider",
         "CEGUI/Slider",
         &Slider::d_propertyInitializer,
         {{"SliderCurrentValue", "float", "0.000000"},
          {"ClickStepSize", "float", "0.010000"},
          {"SliderMaximumValue", "float", "1.000000"}}},
        {"Spinner",
         "CEGUI/Spinner",
         &Spinner::d_propertyInitializer,
         {{"SpinnerCurrentValue", "float", "0.000000"},
          {"SpinnerStepSize", "float", "1.000000"},
          {"SpinnerMaximumValue", "float", "32767.000000"},
          {"MinimumValue", "float", "-32768.000000"},
          {"TextInputMode", "string", "Integer"}}},
        {"TabControl",
         "CEGUI/TabControl",
         &TabControl::d_propertyInitializer,
         {{"TabHeight", "udim", "{0.050000,0.000000}"},
          {"TabTextPadding", "udim", "{0.000000,5.000000}"},
          {"TabPanePosition", "string", "top"}}},
        {"Thumb",
         "CEGUI/Thumb",
         &Thumb::d_propertyInitializer,
         {{"HotTracked", "bool", "True"},
          {"VertFree", "bool", "False"},
          {"HorzFree", "bool", "False"},
          {"VertRange", "string", "min:0.000000 max:1.000000"},
          {"HorzRange", "string", "min:0.000000 max:1.000000"}}},
        {"Titlebar",
         "CEGUI/Titlebar",
         &Titlebar::d_propertyInitializer,
         {{"TitlebarDraggingEnabled", "bool", "True"}}},
        {"Tooltip",
         "CEGUI/Tooltip",
         &Tooltip::d_propertyInitializer,
         {{"HoverTime", "float", "0.400000"},
          {"DisplayTime", "float", "7.500000"},
          {"FadeTime", "float", "0.330000"}}},
        {"Tree",
         "CEGUI/Tree",
         &Tree::d_propertyInitializer,
         {{"TreeSort", "bool", "False"},
          {"TreeMultiSelect", "bool", "False"},
          {"TreeForceHorzScrollbar", "bool", "False"},
          {"TreeForceVertScrollbar", "bool", "False"},
          {"TreeItemTooltips", "bool", "False"}}},
    };
}

// A window renderer's properties, added to the window it is attached to.
struct RendererTable
{
    // The full name, as handed to setWindowRenderer; the part after the slash becomes the test's
    // name suffix.
    const char* renderer;
    const char* windowType;
    // Looked up one at a time by name, so unlike in ClassTable the order carries no meaning.
    std::vector<Row> rows;
};

// Each entry lists what the window must answer once the renderer is attached, so names common to
// several renderers are repeated: "BackgroundEnabled" and "StaticFrameEnabled" appear under
// Static, StaticImage and StaticText alike.
std::vector<RendererTable> RendererTables()
{
    // Points at a literal, which outlives the function, so the returned rows may keep the pointer.
    const char* const white = "FFFFFFFF";
    return {
        {"Falagard/Editbox",
         "CEGUI/Editbox",
         {{"TextHorzFormatting", "string", "LeftAligned"},
          {"BlinkCaretTimeout", "float", "0.66"},
          {"BlinkCaret", "bool", "False"}}},
        {"Falagard/MultiLineEditbox",
         "CEGUI/MultiLineEditbox",
         {{"BlinkCaretTimeout", "float", "0.66"}, {"BlinkCaret", "bool", "False"}}},
        {"Falagard/ProgressBar",
         "CEGUI/ProgressBar",
         {{"ShowProgressByCut", "bool", "False"},
          {"ReversedProgress", "bool", "False"},
          {"VerticalProgress", "bool", "False"}}},
        {"Falagard/Scrollbar", "CEGUI/Scrollbar", {{"VerticalScrollbar", "bool", "False"}}},
        {"Falagard/Slider",
         "CEGUI/Slider",
         {{"ReversedDirection", "bool", "False"}, {"VerticalSlider", "bool", "False"}}},
        {"Falagard/Static",
         "DefaultWindow",
         {{"BackgroundEnabled", "bool", "True"}, {"StaticFrameEnabled", "bool", "True"}}},
        {"Falagard/StaticImage",
         "DefaultWindow",
         {{"BackgroundEnabled", "bool", "True"},
          {"StaticFrameEnabled", "bool", "True"},
          {"Image", "image", EMPTY}}},
        {"Falagard/StaticText",
         "DefaultWindow",
         {{"BackgroundEnabled", "bool", "True"},
          {"StaticFrameEnabled", "bool", "True"},
          {"UseTextShadow", "bool", "False"},
          {"UsePolychromeText", "bool", "False"},
          {"PolychromeBottomColour", "color", white},
          {"PolychromeCentreColour", "color", white},
          {"PolychromeTopColour", "color", white},
          {"VertExtent", "float", "0", false},
          {"HorzExtent", "float", "0", false},
          {"HorzScrollbar", "bool", "False"},
          {"VertScrollbar", "bool", "False"},
          {"StaticTextHorzFormatting", "string", "LeftAligned"},
          {"StaticTextVertFormatting", "string", "VertCentred"},
          {"TextColours", "colorrect", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF"}}},
        {"Falagard/TabControl", "CEGUI/TabControl", {{"TabButtonType", "string", EMPTY}}},
    };
}

// A name that differs from the stock toolkit's: the window type (and renderer) that registers
// it, the stock name and the name registered here.
struct Rename
{
    const char* windowType;
    // Null when the widget class itself registers the name; Create then leaves the window's
    // renderer alone.
    const char* renderer;
    // Must be unknown to the whole window, its base classes and renderer included, not merely to
    // the class that renamed it.
    const char* stockName;
    const char* name;
    const char* type;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid and repeated calls see the same vector.
const std::vector<Rename>& Renames()
{
    // The same stock name can turn into a different one in each class: "ForceVertScrollbar"
    // becomes "ComForceVertScrollbar" on a combo box and "TreeForceVertScrollbar" on a tree. The
    // window type is therefore part of what identifies an entry. A multi-line edit box keeps
    // "ForceVertScrollbar", so its only entry here is "ReadOnly".
    static const std::vector<Rename> renames = {
        {"CEGUI/Combobox", nullptr, "ForceHorzScrollbar", "ComForceHorzScrollbar", "bool"},
        {"CEGUI/Combobox", nullptr, "ForceVertScrollbar", "ComForceVertScrollbar", "bool"},
        {"CEGUI/Combobox", nullptr, "ReadOnly", "ComboReadOnly", "bool"},
        {"DragContainer", nullptr, "DraggingEnabled", "ContainerDraggingEnabled", "bool"},
        {"CEGUI/Editbox", nullptr, "ReadOnly", "EditReadOnly", "bool"},
        {"CEGUI/FrameWindow", nullptr, "FrameEnabled", "FraFrameEnabled", "bool"},
        {"CEGUI/ItemEntry", nullptr, "Selected", "ItemEntrySelected", "bool"},
        {"CEGUI/ItemListbox", nullptr, "MultiSelect", "ItemListMultiSelect", "bool"},
        {"CEGUI/Listbox", nullptr, "ItemTooltips", "ListboxItemTooltips", "bool"},
        {"CEGUI/Listbox", nullptr, "ForceHorzScrollbar", "ListForceHorzScrollbar", "bool"},
        {"CEGUI/Listbox", nullptr, "ForceVertScrollbar", "ListForceVertScrollbar", "bool"},
        {"CEGUI/Listbox", nullptr, "MultiSelect", "ListBoxMultiSelect", "bool"},
        {"CEGUI/Listbox", nullptr, "Sort", "ListboxSort", "bool"},
        {"CEGUI/MultiLineEditbox", nullptr, "ReadOnly", "MultiLineReadOnly", "bool"},
        {"CEGUI/ProgressBar", nullptr, "StepSize", "ProgressStepSize", "float"},
        {"CEGUI/RadioButton", nullptr, "GroupID", "RadioGroupID", "uint"},
        {"CEGUI/ScrollablePane", nullptr, "ForceVertScrollbar", "LableForceVertScrollbar", "bool"},
        {"CEGUI/ScrollablePane", nullptr, "ForceHorzScrollbar", "LableForceHorzScrollbar", "bool"},
        {"CEGUI/Scrollbar", nullptr, "StepSize", "ScrollbarStepSize", "float"},
        {"CEGUI/ItemListbox", nullptr, "ForceHorzScrollbar", "ItemForceHorzScrollbar", "bool"},
        {"CEGUI/ItemListbox", nullptr, "ForceVertScrollbar", "ItemForceVertScrollbar", "bool"},
        {"CEGUI/Slider", nullptr, "MaximumValue", "SliderMaximumValue", "float"},
        {"CEGUI/Slider", nullptr, "CurrentValue", "SliderCurrentValue", "float"},
        {"CEGUI/Spinner", nullptr, "MaximumValue", "SpinnerMaximumValue", "float"},
        {"CEGUI/Spinner", nullptr, "StepSize", "SpinnerStepSize", "float"},
        {"CEGUI/Spinner", nullptr, "CurrentValue", "SpinnerCurrentValue", "float"},
        {"CEGUI/Titlebar", nullptr, "DraggingEnabled", "TitlebarDraggingEnabled", "bool"},
        {"CEGUI/Tree", nullptr, "ItemTooltips", "TreeItemTooltips", "bool"},
        {"CEGUI/Tree", nullptr, "ForceHorzScrollbar", "TreeForceHorzScrollbar", "bool"},
        {"CEGUI/Tree", nullptr, "ForceVertScrollbar", "TreeForceVertScrollbar", "bool"},
        {"CEGUI/Tree", nullptr, "MultiSelect", "TreeMultiSelect", "bool"},
        {"CEGUI/Tree", nullptr, "Sort", "TreeSort", "bool"},
        {"DefaultWindow", "Falagard/Static", "FrameEnabled", "StaticFrameEnabled", "bool"},
        {"DefaultWindow", "Falagard/StaticText", "HorzFormatting", "StaticTextHorzFormatting",
         "string"},
        {"DefaultWindow", "Falagard/StaticText", "VertFormatting", "StaticTextVertFormatting",
         "string"},
    };
    return renames;
}

// Joins the fields into one line, which also makes a mismatch readable in the test output. The row
// {"HoverScale", "float", "0.9f"} gives "HoverScale | float | 0.9f | xml | unscaled". The overload
// for Property has to keep the same separators and flag words, or every comparison fails.
std::string RowText(const Row& row)
{
    // The first operand is made a std::string so that each + joins text; two bare char pointers
    // could not be added.
    return std::string(row.name) + " | " + row.type + " | " + row.def + " | " +
           (row.writesXML ? "xml" : "no-xml") + " | " + (row.scaleOnLoad ? "scaled" : "unscaled");
}

std::string RowText(const Property& property)
{
    // The default is asked for without a receiver, so the text compared here belongs to the
    // property alone. The class table test asks for it a second time through a real window.
    return std::string(property.getName().c_str()) + " | " + property.getDataType().c_str() +
           " | " + property.getDefault(nullptr).c_str() + " | " +
           (property.doesWriteXML() ? "xml" : "no-xml") + " | " +
           (property.isScaleOnLoad() ? "scaled" : "unscaled");
}

class PropertyNamesTest : public TInputFixture
{
protected:
    // The module is a member, so it is already built when this body runs, and the base fixture is
    // built before both. Without the registration, types such as "CEGUI/PushButton" would have no
    // factory to make them.
    PropertyNamesTest() { module.registerAllFactories(); }

    static CEGUI::WindowManager& Windows() { return CEGUI::WindowManager::getSingleton(); }

    // Makes a window and attaches the renderer if one is named. A null window is handed back as it
    // is, so that the calling test can report which type failed. The tests use the pointer without
    // deleting it.
    Window* Create(const char* type, const char* renderer = nullptr)
    {
        Window* window = Windows().createWindow(type);
        if (window != nullptr && renderer != nullptr)
            window->setWindowRenderer(renderer);
        return window;
    }

    CEGUI::FalagardWRModule module;
};

class ClassTableTest : public PropertyNamesTest, public ::testing::WithParamInterface<ClassTable>
{
};

// The class registered exactly its table, in order, and a window of a type using the class
// answers each name with the class's own object (so a base's name of the same spelling is
// hidden).
TEST_P(ClassTableTest, RegistersItsTableInOrderAndAnswersEachName)
{
    const ClassTable& table = GetParam();
    std::vector<std::string> expected;
    for (const Row& row : table.rows)
        expected.push_back(RowText(row));
    std::vector<std::string> registered;
    for (const Property* property : table.initializer->getRegistrationOrder())
        registered.push_back(RowText(*property));
    // One comparison of the whole lists catches a missing row, an extra one and a wrong order. It
    // does not stop the test, so the checks on a live window still run after a mismatch.
    EXPECT_EQ(registered, expected);

    Window* window = Create(table.windowType);
    ASSERT_NE(window, nullptr) << table.windowType;
    const auto& order = table.initializer->getRegistrationOrder();
    // Bounded by both sizes, because the lists may differ in length when the comparison above has
    // failed.
    for (size_t i = 0; i < order.size() && i < table.rows.size(); ++i)
    {
        // Compares addresses, not texts. A property of the same name registered by a base class
        // would be another object and fail here, even if its type and default were identical.
        EXPECT_EQ(window->findProperty(table.rows[i].name), order[i]) << table.rows[i].name;
        EXPECT_EQ(window->getPropertyDefault(table.rows[i].name), table.rows[i].def)
            << table.rows[i].name;
    }
    // The message after << is evaluated only when the expectation fails, that is when the log has
    // at least one line, so front() is never called on an empty list.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

// ValuesIn makes one test of each table entry, and the lambda names it after the class, so a
// failure reads as Combobox or Tree instead of an index.
INSTANTIATE_TEST_SUITE_P(Widgets, ClassTableTest, ::testing::ValuesIn(ClassTables()),
                         [](const ::testing::TestParamInfo<ClassTable>& info)
                         { return std::string(info.param.className); });

class RendererTableTest : public PropertyNamesTest,
                          public ::testing::WithParamInterface<RendererTable>
{
};

// The renderer adds its rows to the window; detached again, the window no longer has them.
TEST_P(RendererTableTest, AddsItsRowsToTheWindow)
{
    const RendererTable& table = GetParam();
    // The renderer goes on before any lookup, since the rows are names that it brings to the
    // window.
    Window* window = Create(table.windowType, table.renderer);
    ASSERT_NE(window, nullptr) << table.windowType;
    // Stops here if the renderer was not attached; otherwise each row below would be reported as
    // missing and hide the real cause.
    ASSERT_EQ(window->getWindowRendererName(), table.renderer);
    for (const Row& row : table.rows)
    {
        const Property* property = window->findProperty(row.name);
        // Has to stop the test on null, because the next line dereferences the property.
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(RowText(*property), RowText(row));
    }
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererTableTest, ::testing::ValuesIn(RendererTables()),
                         [](const ::testing::TestParamInfo<RendererTable>& info)
                         {
                             std::string name = info.param.renderer;
                             // A slash is not allowed in a test name. In "Falagard/StaticText" it
                             // stands at index 8, so the text from index 9 on, "StaticText", is
                             // used. A name without a slash would be kept whole, as npos + 1 wraps
                             // round to 0.
                             return name.substr(name.find('/') + 1);
                         });

// Each renamed property answers under its new name with its type; the stock name is unknown
// (present false; a get logs the unknown-name text and answers nothing).
TEST_F(PropertyNamesTest, TheRenamedNamesReplaceTheStockOnes)
{
    // Fixes the size of the list, so an entry cannot be dropped or added unnoticed; change the
    // number together with the list.
    ASSERT_EQ(Renames().size(), 35u);
    for (const Rename& rename : Renames())
    {
        // Labels each failure in the loop with its entry, for example "CEGUI/Tree TreeSort".
        SCOPED_TRACE(std::string(rename.windowType) + " " + rename.name);
        Window* window = Create(rename.windowType, rename.renderer);
        ASSERT_NE(window, nullptr);
        const Property* property = window->findProperty(rename.name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getDataType(), rename.type);
        EXPECT_FALSE(window->isPropertyPresent(rename.stockName));
        // The expectation below compares the complete log, so the message left by the previous
        // entry has to go first.
        log->Clear();
        EXPECT_EQ(window->getProperty(rename.stockName), "");
        // For the stock name "Sort" the one line expected is "There is no Property named 'Sort'
        // available in the get."
        EXPECT_EQ(log->Messages(),
                  (std::vector<std::string>{std::string("There is no Property named '") +
                                            rename.stockName + "' available in the get."}));
    }
}

// Setting a stock name changes nothing; the new name does what the stock one did.
TEST_F(PropertyNamesTest, ListboxSortSortsAndSortSetsNothing)
{
    Window* list = Create("CEGUI/Listbox");
    list->setProperty("Sort", "True");
    EXPECT_EQ(list->getProperty("ListboxSort"), "False");
    // The log is not cleared beforehand, so this also requires that making the list box and
    // reading "ListboxSort" log nothing. The set has its own wording, ending in "set" where a read
    // ends in "get".
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "There is no Property named 'Sort' available in the set."}));
    list->setProperty("ListboxSort", "True");
    // Asks the widget itself and not the property, which shows that the new name reaches the
    // sorting state. The cast to a reference throws if the window is not a list box, and that
    // fails the test.
    EXPECT_TRUE(dynamic_cast<CEGUI::Listbox&>(*list).isSortEnabled());
}

// The drop list of a combo box is a list box: it answers the list box's names, not the stock
// ones.
TEST_F(PropertyNamesTest, TheComboDropListAnswersTheListboxNames)
{
    Window* drop = Create("CEGUI/ComboDropList");
    ASSERT_NE(drop, nullptr);
    // Each name must lead to the very object that Listbox registered, so the drop list inherits
    // the properties and has no copies of its own.
    for (const char* name : {"ListboxSort", "ListBoxMultiSelect", "ListForceHorzScrollbar",
                             "ListForceVertScrollbar", "ListboxItemTooltips"})
        EXPECT_EQ(drop->findProperty(name), CEGUI::Listbox::d_propertyInitializer.find(name))
            << name;
    EXPECT_FALSE(drop->isPropertyPresent("Sort"));
    // Written and read back, to show that the inherited name also works on this type and is not
    // merely listed.
    drop->setProperty("ListboxSort", "True");
    EXPECT_EQ(drop->getProperty("ListboxSort"), "True");
}

// The misspelt names stay exactly as stored layouts spell them.
TEST_F(PropertyNamesTest, TheMisspeltNamesAreKept)
{
    struct Case
    {
        const char* type;
        const char* name;
        const char* correct;
    };
    // Each case is checked both ways, the kept spelling present and the tidy one absent.
    // Correcting a spelling in a widget therefore fails twice here, and adding the tidy name
    // beside the old one fails once.
    for (const Case& c : std::vector<Case>{
             {"CEGUI/ScrollablePane", "LableForceVertScrollbar", "LabelForceVertScrollbar"},
             {"CEGUI/ScrollablePane", "LableForceHorzScrollbar", "LabelForceHorzScrollbar"},
             {"CEGUI/Combobox", "ComForceHorzScrollbar", "ComboForceHorzScrollbar"},
             {"CEGUI/FrameWindow", "FraFrameEnabled", "FrameFrameEnabled"},
             {"CEGUI/Listbox", "ListBoxMultiSelect", "ListboxMultiSelect"},
         })
    {
        Window* window = Create(c.type);
        EXPECT_TRUE(window->isPropertyPresent(c.name)) << c.name;
        EXPECT_FALSE(window->isPropertyPresent(c.correct)) << c.correct;
    }
}

// Check boxes and radio buttons lost their own "Selected": the name is the button base's,
// which selects them; the widgets of the dropped classes have no factories.
TEST_F(PropertyNamesTest, TheRemovedPropertiesAndClassesAreGone)
{
    for (const char* type : {"CEGUI/Checkbox", "CEGUI/RadioButton", "CEGUI/TabButton"})
    {
        Window* button = Create(type);
        // The object found must be the one from ButtonBase; a "Selected" registered again by a
        // derived button would be a different object.
        EXPECT_EQ(button->findProperty("Selected"),
                  CEGUI::ButtonBase::d_propertyInitializer.find("Selected"))
            << type;
        button->setProperty("Selected", "True");
        // Reads the button's own state after the set, so the shared property has to act on each of
        // the three types.
        EXPECT_TRUE(dynamic_cast<CEGUI::ButtonBase&>(*button).isSelected()) << type;
    }
    const CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
    for (const char* type :
         {"CEGUI/MultiColumnList", "CEGUI/ListHeader", "CEGUI/ListHeaderSegment"})
        EXPECT_FALSE(factories.isFactoryPresent(type)) << type;
    // "MaskText" is a text now, not a flag.
    Window* edit = Create("CEGUI/Editbox");
    // Its row in the class table has the default "normal", which would make no sense for a bool.
    EXPECT_EQ(edit->findProperty("MaskText")->getDataType(), "string");
}

// "HoverScale"'s default text "0.9f" is never the text of a value.
TEST_F(PropertyNamesTest, HoverScaleIsNeverAtItsDefaultText)
{
    Window* button = Create("CEGUI/PushButton");
    // Asked before anything is set: even an untouched button does not count as being at its
    // default, since its value is never written with the trailing f.
    EXPECT_FALSE(button->isPropertyDefault("HoverScale"));
    button->setProperty("HoverScale", "0.9");
    // Setting the same number changes nothing, because the texts are compared and "0.9" is not
    // "0.9f". Code that leaves out properties at their default would therefore never leave out
    // this one.
    EXPECT_FALSE(button->isPropertyDefault("HoverScale"));
}

// A scrollable pane iterates its ten names, then the window's, then its own instance ones.
TEST_F(PropertyNamesTest, AScrollablePaneIteratesItsTableThenTheWindowsThenItsOwn)
{
    Window* pane = Create("CEGUI/ScrollablePane");
    // The smallest property that can be added to a single window: reading gives an empty text and
    // writing does nothing. The test needs only its name and its place in the iteration.
    struct TExtra : Property
    {
        TExtra() : Property("AuditExtra", "an instance property", "string") {}
        String get(const CEGUI::PropertyReceiver*) const override { return String(); }
        void set(CEGUI::PropertyReceiver*, const String&) override {}
    } extra;
    pane->addProperty(&extra);
    std::vector<std::string> names;
    // Puts the iteration at its start; nextProperty then hands out one property per call and null
    // after the last.
    pane->beginPropertyIteration();
    while (const Property* property = pane->nextProperty())
        names.push_back(property->getName().c_str());
    // The property is a local object, so the pane has to let go of it before the test returns. The
    // names are copied by now and are not affected.
    pane->removeProperty("AuditExtra");

    // Gathered in a set because the test fixes only the order of the three groups, not the order
    // inside a group.
    std::set<std::string> own;
    for (const ClassTable& table : ClassTables())
        if (std::string(table.className) == "ScrollablePane")
            for (const Row& row : table.rows)
                own.insert(row.name);
    std::set<std::string> window;
    for (const Property* property : Window::d_propertyInitializer.getRegistrationOrder())
        window.insert(property->getName().c_str());
    // The 1 stands for "AuditExtra". A name present in both tables but iterated once would make
    // the sum too large, so the groups may not overlap. Stopping on a mismatch also protects the
    // iterator arithmetic below, which needs at least eleven names.
    ASSERT_EQ(names.size(), own.size() + window.size() + 1);
    // The 10 is the number of rows in the ScrollablePane table and has to change with it, here and
    // in the next line.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 10), own);
    // The range stops one short of the end to leave out the instance property, which is checked by
    // itself.
    EXPECT_EQ(std::set<std::string>(names.begin() + 10, names.end() - 1), window);
    EXPECT_EQ(names.back(), "AuditExtra");
}

// While a layout loads at System scale 2 the scaled end-cap widths double; other floats keep
// the text written.
TEST_F(PropertyNamesTest, TheEndCapWidthsScaleWhileALayoutLoads)
{
    TTempDir dir;
    // Maps the group "audit" to the temporary directory, so that the load below finds the file by
    // its bare name.
    provider.setResourceGroupDirectory("audit", dir.Path().c_str());
    const std::string layout =
        "<GUILayout><Window Type=\"CEGUI/ProgressBar\" Name=\"bar\">"
        "<Property Name=\"ProgressLWidth\" Value=\"8\"/>"
        "<Property Name=\"ProgressRWidth\" Value=\"3\"/>"
        "<Property Name=\"ProgressStepSize\" Value=\"0.5\"/></Window></GUILayout>";
    // The stream is a temporary that closes at the end of the statement, so the layout is
    // completely on disk before it is loaded.
    std::ofstream(dir / "bar.layout", std::ios::binary)
        .write(layout.data(), static_cast<std::streamsize>(layout.size()));
    // Has to be set before the load, because the widths are multiplied while the layout is being
    // read.
    Sys().setSystemScale(2.0f);
    Window* bar = Windows().loadWindowLayout("bar.layout", "", "audit");
    ASSERT_NE(bar, nullptr);
    // 8 times 2 gives 16 and, on the next line, 3 times 2 gives 6. The step size has no scale flag
    // in its row, so 0.5 stays 0.5.
    EXPECT_EQ(bar->getProperty("ProgressLWidth"), "16");
    EXPECT_EQ(bar->getProperty("ProgressRWidth"), "6");
    EXPECT_EQ(bar->getProperty("ProgressStepSize"), "0.5");
    // Outside a load the value is taken as given.
    bar->setProperty("ProgressLWidth", "8");
    // The system scale is still 2 here, so an unscaled 8 shows that it is the loading, and not the
    // scale alone, that doubles a width.
    EXPECT_EQ(bar->getProperty("ProgressLWidth"), "8");
}
} // namespace
