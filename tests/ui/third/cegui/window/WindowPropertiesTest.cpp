/*
 * Pins down the string property interface of a CEGUI Window: which properties exist, how each is
 * declared, how text converts both ways, and what ends up in a saved layout. A table of expected
 * rows is checked against the live property set, and the later tests set values through
 * setProperty and read them back through getProperty or the typed getters. SetWhileLoading
 * imitates a layout load by holding a load scale around a single set. WriteLayout and TOwnedWindow
 * serve the XML tests, which compare serialized text with exact strings, so whitespace and the
 * order of elements count there.
 */
#include "ui/third/cegui/window/WindowProperties.h"
#include "tests/ui/third/cegui/window/TWindowFixture.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::Property;
using CEGUI::String;
using CEGUI::Window;

using WindowPropertiesTest = TWindowFixture;

// One expected declaration. The first test compares all six fields with what the window's property
// object reports, so a change to a property's declaration needs the same change in its row.
struct TPropertyRow
{
    // Serves both as the lookup key for findProperty and as the text expected from getName.
    const char* name;
    // Matched exactly, and an empty string is a real expectation: UnifiedAreaRect, UnifiedPosition
    // and UnifiedSize declare no type. The text "float" also steers SetWhileLoading.
    const char* dataType;
    // Compared as text and not as a number, so "1" would not match "1.0". Composite values need
    // the exact braces and commas, as in "{{0.2,0},{0.1,0}}".
    const char* defaultValue;
    // False keeps a property out of layouts even when it is changed. This is used where another
    // row carries the same data: UnifiedSize is false because UnifiedWidth and UnifiedHeight are
    // true and hold its two halves.
    bool writesXML;
    // Matters to SetWhileLoading just for rows of type "float". AutoToAndFroDistance is the one
    // row that sets it; udim and int rows leave it false and can still be scaled.
    bool scaleOnLoad;
    // Compared character for character, including double spaces and spelling, so the property's
    // help text and this row have to be edited together.
    const char* help;
};

// Every Window property in registration order, as layouts and scripts know them.
const TPropertyRow kRows[] = {
    {"Alpha", "float", "1", true, false,
     "Property to get/set the alpha value of the Window.  Value is floating point number."},
    {"AlwaysOnTop", "bool", "False", true, false,
     "Property to get/set the 'always on top' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"ClippedByParent", "bool", "True", true, false,
     "Property to get/set the 'clipped by parent' setting for the Window.  Value is either "
     "\"True\" or \"False\"."},
    {"DestroyedByParent", "bool", "True", true, false,
     "Property to get/set the 'destroyed by parent' setting for the Window.  Value is either "
     "\"True\" or \"False\"."},
    {"Disabled", "bool", "False", true, false,
     "Property to get/set the 'disabled state' setting for the Window.  Value is either \"True\" "
     "or \"False\"."},
    {"FontSize", "uint", "10", true, false,
     "Property to get/set the font size for the window. Value is unsigned int."},
    {"Font", "string", "", true, false,
     "Property to get/set the font for the Window.  Value is the name of the font to use (must be "
     "loaded already)."},
    {"ID", "int", "0", true, false,
     "Property to get/set the ID value of the Window.  Value is an unsigned integer number."},
    {"InheritsAlpha", "bool", "True", true, false,
     "Property to get/set the 'inherits alpha' setting for the Window.  Value is either \"True\" "
     "or \"False\"."},
    {"MouseCursorImage", "image", "", true, false,
     "Property to get/set the mouse cursor image for the Window.  Value should be \"set:<imageset "
     "name> image:<image name>\"."},
    {"RestoreOldCapture", "bool", "False", true, false,
     "Property to get/set the 'restore old capture' setting for the Window.  Value is either "
     "\"True\" or \"False\"."},
    {"Text", "string", "", true, false,
     "Property to get/set the text / caption for the Window.  Value is the text string to use."},
    {"Visible", "bool", "True", true, false,
     "Property to get/set the 'visible state' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"ZOrderChangeEnabled", "bool", "True", true, false,
     "Property to get/set the 'z-order changing enabled' setting for the Window.  Value is either "
     "\"True\" or \"False\"."},
    {"WantsMultiClickEvents", "bool", "False", true, false,
     "Property to get/set whether the window will receive double-click and triple-click events.  "
     "Value is either \"True\" or \"False\"."},
    {"MouseButtonDownAutoRepeat", "bool", "False", true, false,
     "Property to get/set whether the window will receive autorepeat mouse button down events.  "
     "Value is either \"True\" or \"False\"."},
    {"AutoRepeatDelay", "float", "0.3", true, false,
     "Property to get/set the autorepeat delay.  Value is a floating point number indicating the "
     "delay required in seconds."},
    {"AutoRepeatRate", "float", "0.06", true, false,
     "Property to get/set the autorepeat rate.  Value is a floating point number indicating the "
     "rate required in seconds."},
    {"DistributeCapturedInputs", "bool", "False", true, false,
     "Property to get/set whether captured inputs are passed to child windows.  Value is either "
     "\"True\" or \"False\"."},
    {"CustomTooltipType", "string", "", true, false,
     "Property to get/set the custom tooltip for the window.  Value is the type name of the custom "
     "tooltip."},
    {"Tooltip", "string", "", true, false,
     "Property to get/set the tooltip text for the window.  Value is the tooltip text for the "
     "window."},
    {"InheritsTooltipText", "bool", "True", true, false,
     "Property to get/set whether the window inherits its parents tooltip text when it has none of "
     "its own.  Value is either \"True\" or \"False\"."},
    {"RiseOnClick", "bool", "False", true, false,
     "Property to get/set whether the window will come tot he top of the z order when clicked.  "
     "Value is either \"True\" or \"False\"."},
    {"VerticalAlignment", "string", "Top", true, false,
     "Property to get/set the windows vertical alignment.  Value is one of \"Top\", \"Centre\" or "
     "\"Bottom\"."},
    {"HorizontalAlignment", "string", "Left", true, false,
     "Property to get/set the windows horizontal alignment.  Value is one of \"Left\", \"Centre\" "
     "or \"Right\"."},
    {"AbsoluteXPosition", "int", "0", false, false,
     "Property to get/set the windows absoluted position x-corrdinate. Value is an integer."},
    {"AbsoluteYPosition", "int", "0", false, false,
     "Property to get/set the windows absoluted position y-corrdinate. Value is an interger."},
    {"AbsoluteWidth", "int", "0", false, false,
     "Property to get/set windows absolute width. Value is an integer."},
    {"AbsoluteHeight", "int", "0", false, false,
     "Property to get/set windows absolute height. Value is an integer."},
    {"UnifiedAreaRect", "", "{{0,0},{0,0},{0,0},{0,0}}", false, false,
     "Property to get/set the unified area rectangle for the Window.  Value is a \"URect\" "
     "describing the window area."},
    {"UnifiedPosition", "", "{{0,0},{0,0}}", false, false,
     "Property to get/set the unified position for the Window.  Value is a \"UVector2\" describing "
     "the position of the window area."},
    {"UnifiedXPosition", "udim", "{0,0}", true, false,
     "Property to get/set the unified position x-coordinate for the Window.  Value is a \"UDim\" "
     "describing the position of the window area."},
    {"UnifiedYPosition", "udim", "{0,0}", true, false,
     "Property to get/set the unified position y-coordinate for the Window.  Value is a \"UDim\" "
     "describing the position of the window area."},
    {"UnifiedSize", "", "{{0.2,0},{0.1,0}}", false, false,
     "Property to get/set the unified size for the Window.  Value is a \"UVector2\" describing the "
     "size of the window area."},
    {"UnifiedWidth", "udim", "{0,0}", true, false,
     "Property to get/set the unified width for the Window.  Value is a \"UDim\" describing the "
     "width of the window area."},
    {"UnifiedHeight", "udim", "{0,0}", true, false,
     "Property to get/set the unified height for the Window.  Value is a \"UDim\" describing the "
     "height of the window area."},
    {"MousePassThroughEnabled", "bool", "False", true, false,
     "Property to get/set whether the window ignores mouse events and pass them through to any "
     "windows behind it.  Value is either \"True\" or \"False\"."},
    {"WindowRenderer", "string", "", true, false,
     "Property to get/set the windows assigned window renderer objects name.  Value is a string."},
    {"LookNFeel", "string", "", false, false,
     "Property to get/set the windows assigned look'n'feel.  Value is a string."},
    {"DragDropTarget", "bool", "True", true, false,
     "Property to get/set whether the Window will receive drag and drop related notifications.  "
     "Value is either \"True\" or \"False\"."},
    {"AutoRenderingSurface", "bool", "False", true, false,
     "Property to get/set whether the Window will automatically attempt to use a full imagery "
     "caching RenderingSurface (if supported by the renderer).  Value is either \"True\" or "
     "\"False\"."},
    {"Rotation", "vector3", "x:0 y:0 z:0", true, false,
     "Property to get/set the windows rotation factors.  Value is \"x:[x_float] y:[y_float] "
     "z:[z_float]\"."},
    {"XRotation", "float", "0", false, false,
     "Property to get/set the windows x axis rotation factor.  Value is a floating point number."},
    {"YRotation", "float", "0", false, false,
     "Property to get/set the windows y axis rotation factor.  Value is a floating point number."},
    {"ZRotation", "float", "0", false, false,
     "Property to get/set the windows z axis rotation factor.  Value is a floating point number."},
    {"NonClient", "bool", "False", true, false,
     "Property to get/set the 'non-client' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"TextParsingEnabled", "bool", "True", true, false,
     "Property to get/set the text parsing setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"ShownSoundEffect", "soundeffect", "", true, false,
     "Property to get/set the sound effect played when the Window has been shown.Value is the file "
     "name of the sound effect."},
    {"HidenSoundEffect", "soundeffect", "", true, false,
     "Property to get/set the sound effect played when the Window has been hiden.Value is the file "
     "name of the sound effect."},
    {"Scale", "float", "1", true, false, "Property to get/set the scale of the window."},
    {"ScalePivot", "uvector2", "{{0,0},{0,0}}", true, false,
     "Property to get/set the pivot of scaling."},
    {"AutoToAndFroDistance", "float", "0", true, true,
     "Property to get/set the distance of the \"auto to and fro\"."},
    {"AutoToAndFroInterval", "float", "0", true, false,
     "Property to get/set the interval of the \"auto to and fro\"."},
    {"Pivot", "uvector2", "{{0.5,0},{0.5,0}}", true, false, "Property to get/set the pivot."},
    {"ClickedSound", "soundeffect", "", true, false,
     "Property to get/set the sound effect played when the Window has been clicked.Value is the "
     "file name of the sound effect."},
    {"EntersSound", "soundeffect", "", true, false,
     "Property to get/set the sound effect played when the mouse cursor enters the window.Value is "
     "the file name of the sound effect."},
    {"UIEffectNumber", "uint", "0", true, false, "Property to get/set the number of UI effects."},
    {"SuperTop", "bool", "False", true, false,
     "Property to get/set the 'super top' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"BlowUpScale", "float", "2", true, false,
     "Property to get/set the 'blow up scale' setting for the Window.  Value is floating point "
     "number."},
    {"BlowUpTime", "float", "0.5", true, false,
     "Property to get/set the 'blow up time' setting for the Window.  Value is floating point "
     "number."},
    {"UnderLine", "bool", "False", true, false,
     "Property to get/set the 'under line' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"Strikeout", "bool", "False", true, false,
     "Property to get/set the 'strikeout' setting for the Window. Value is either \"True\" or "
     "\"False\"."},
    {"AutoMovingTime", "float", "0.5", true, false,
     "Property to get/set the time spended on auto moving for the Window. Value is floating point "
     "number."},
    {"GlyphType", "string", "Normal", true, false,
     "Value is either \"Normal\" or \"BoldNormal\" or \"Bordered\" or \"BoldBordered\"."},
    {"InheritsDisable", "bool", "True", true, false, "Inherit Father Window's statue of disable"},
    {"InheritTransform", "bool", "True", true, false,
     "Property to get/set the 'Transform' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"EffectClip", "bool", "False", true, false,
     "Property to get/set the 'UiEffectClip' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
    {"AutoCtrlMotion", "bool", "True", true, false,
     "Property to get/set the window movement is affected by the configuration properties"},
    {"InheritSpeed", "bool", "True", true, false,
     "Property to get/set the 'InheritSpeed' setting for the Window.  Value is either \"True\" or "
     "\"False\"."},
};

// Copies the value into a std::string within the same statement, so the result does not depend on
// the lifetime of the CEGUI string it came from, and EXPECT_EQ compares contents and not pointers.
std::string Get(const Window& window, const char* name)
{
    return window.getProperty(name).c_str();
}

// What the layout loader does with one property: lengths follow the load scale, except a
// "float" that does not ask for it, which is taken as written.
void SetWhileLoading(Window& window, const char* name, const char* value, float scale)
{
    // The scope is given the address of the by-value parameter, which outlives this local object.
    // It ends when the function returns, so one call cannot leave a scale behind for the next.
    CEGUI::LoadScaleScope loading(&scale);
    const Property* property = window.findProperty(name);
    // A fatal assertion needs a void function and returns from this helper alone; the calling test
    // carries on. It must come before the dereference below.
    ASSERT_NE(property, nullptr) << name;
    // With a scale of 2, Alpha "0.5" takes this branch and stays 0.5, while AutoToAndFroDistance
    // "3" is also a "float" but asks for scaling, falls through and becomes 6.
    if (property->getDataType() == "float" && !property->isScaleOnLoad())
    {
        // A nested scope with a null scale suspends the outer one for this single set. It is
        // destroyed before the outer scope, so the two unwind in the right order.
        CEGUI::LoadScaleScope unscaled(nullptr);
        window.setProperty(name, value);
        return;
    }
    // Non-float types arrive here with the scale active, but that does not mean they change:
    // AbsoluteHeight goes from 40 to 80, while FontSize stays 12. The conversion behind each
    // property decides.
    window.setProperty(name, value);
}

// The window written inside a "GUILayout" element opened by the test.
class TWritableWindow : public TWindow
{
public:
    using TWindow::TWindow;
    using Window::writeAutoChildWindowXML;
};

// A window with the defaults of a freshly made one, destroyed (with the children it destroys)
// at the end of the test.
class TOwnedWindow
{
public:
    // Takes the name first and the type second, the reverse of the window constructor it calls.
    // Both are plain strings, so a swapped pair would compile and show up as exchanged Type and
    // Name attributes in the XML.
    TOwnedWindow(const char* name, const char* type) : m_window(new TWritableWindow(type, name)) {}
    // destroy() is a call on the object itself, so it has to run before the memory is released by
    // delete.
    ~TOwnedWindow()
    {
        m_window->destroy();
        delete m_window;
    }
    // The holder owns a raw pointer, and a copied holder would destroy and delete the same window
    // a second time.
    TOwnedWindow(const TOwnedWindow&) = delete;
    TOwnedWindow& operator=(const TOwnedWindow&) = delete;
    // The constness of the holder does not pass on to the window: a const TOwnedWindow still gives
    // a window that can be changed.
    TWritableWindow* operator->() const { return m_window; }
    TWritableWindow& operator*() const { return *m_window; }

private:
    // Owned by this object and set once in the constructor, so it is not null for as long as the
    // holder lives.
    TWritableWindow* m_window;
};

// Returns the complete document, made of the XML declaration, a GUILayout element and the window
// inside it. Callers can compare the whole string or search it for fragments.
std::string WriteLayout(const Window& window)
{
    std::ostringstream out;
    {
        // The serializer lives in an inner block so that it is destroyed before the stream is read
        // below. The 4 is the number of spaces per nesting level, as the expected strings show: a
        // Window starts at column 4 and its Property elements at column 8.
        CEGUI::XMLSerializer xml(out, 4);
        xml.openTag("GUILayout");
        window.writeXMLToStream(xml);
        // Balances the openTag above; the window closes its own element in between.
        xml.closeTag();
    }
    return out.str();
}

// The count and the row loop complement each other: a new property without a row breaks the count,
// and a row whose property is gone or renamed fails its lookup.
TEST_F(WindowPropertiesTest, EveryRowDeclaresItsNameTypeDefaultFlagsAndHelp)
{
    TWindow* window = Make("W");
    std::vector<std::string> iterated;
    // The iteration position is kept in the window, so it has to be reset before the first
    // nextProperty call. The loop then ends on the null pointer that marks the end of the set.
    window->beginPropertyIteration();
    while (const Property* property = window->nextProperty())
        iterated.emplace_back(property->getName().c_str());
    // Not fatal on purpose of the flow: after a wrong count the loop still runs and can name the
    // row that is missing.
    EXPECT_EQ(iterated.size(), std::size(kRows));

    for (const TPropertyRow& row : kRows)
    {
        // Adds the property name to each failure in this pass, since the checks below share the
        // same source lines for all rows.
        SCOPED_TRACE(row.name);
        const Property* property = window->findProperty(row.name);
        // Fatal, because the next lines dereference the pointer. The first missing property
        // therefore ends the test, and later rows are not looked at.
        ASSERT_NE(property, nullptr);
        EXPECT_STREQ(property->getName().c_str(), row.name);
        EXPECT_STREQ(property->getDataType().c_str(), row.dataType);
        EXPECT_STREQ(property->getDefault(window).c_str(), row.defaultValue);
        EXPECT_EQ(property->doesWriteXML(), row.writesXML);
        EXPECT_EQ(property->isScaleOnLoad(), row.scaleOnLoad);
        EXPECT_STREQ(window->getPropertyHelp(row.name).c_str(), row.help);
    }
}

TEST_F(WindowPropertiesTest, RemovedAndUnknownNamesAreNotProperties)
{
    TWindow* window = Make("W");
    EXPECT_FALSE(window->isPropertyPresent("UnifiedMinSize"));
    EXPECT_FALSE(window->isPropertyPresent("UnifiedMaxSize"));
    // Shows that asking for an absent name is silent. It has to stand before the set below, which
    // does add a message.
    EXPECT_TRUE(log->Messages().empty());

    // Setting an unknown name is reported in the log and does not throw. Comparing the whole
    // vector also proves that exactly one message was added.
    window->setProperty("Nope", "1");
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "There is no Property named 'Nope' available in the set."}));
}

// All cases run in order on one window, so state carries over from one to the next.
// HorizontalAlignment uses this: "Centre" is stored first, and the misspelt case "centre" then
// reads "Left", which shows that an unknown word goes back to the default and does not keep the
// earlier value.
TEST_F(WindowPropertiesTest, ConversionsOfTheNamedAndNumericRows)
{
    TWindow* window = Make("W");
    struct Case
    {
        const char* name;
        const char* value;
        // The text expected back, which differs from the input when a value is not accepted or is
        // normalized. "yes" for a bool reads "False" and lower-case "true" reads "True", whereas
        // "boldnormal" is not matched to BoldNormal. FontSize "266" reads "10", which is the
        // default and also equals 266 - 256.
        const char* reads;
    };
    const Case cases[] = {
        {"FontSize", "266", "10"},
        {"GlyphType", "boldnormal", "Normal"},
        {"GlyphType", "BoldBordered", "BoldBordered"},
        {"GlyphType", "Bordered", "Bordered"},
        {"VerticalAlignment", "middle", "Top"},
        {"VerticalAlignment", "Bottom", "Bottom"},
        {"HorizontalAlignment", "Centre", "Centre"},
        {"HorizontalAlignment", "centre", "Left"},
        {"Disabled", "yes", "False"},
        {"AlwaysOnTop", "true", "True"},
        {"ID", "42", "42"},
        {"UnifiedXPosition", "{0.5,3}", "{0.5,3}"},
        {"UnifiedAreaRect", "{{0,1},{0,2},{0,30},{0,40}}", "{{0,1},{0,2},{0,30},{0,40}}"},
        {"UnifiedSize", "{{0,29},{0,38}}", "{{0,29},{0,38}}"},
        {"Rotation", "x:0 y:10 z:30", "x:0 y:10 z:30"},
        {"ZRotation", "45", "45"},
        {"ClickedSound", "click.wav", "click.wav"},
        {"AutoMovingTime", "1.5", "1.5"},
        {"UIEffectNumber", "3", "3"},
        {"UIEffectNumber", "1", "1"},
    };
    for (const Case& c : cases)
    {
        // The value is part of the trace because names such as GlyphType and UIEffectNumber occur
        // in several cases.
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        window->setProperty(c.name, c.value);
        EXPECT_EQ(Get(*window, c.name), c.reads);
    }
    // Checks the stored number through the typed getter, so the result does not rest on the text
    // conversion alone.
    EXPECT_EQ(window->getFontSize(), 10u);
    // Rotation was set to "x:0 y:10 z:30" and ZRotation to 45 afterwards. Reading 10 and 45
    // together shows that the one-axis row changes its own axis and leaves the others alone.
    EXPECT_EQ(Get(*window, "Rotation"), "x:0 y:10 z:45");
    // The cases set 3 and then 1, so this also covers lowering the count.
    EXPECT_EQ(window->getUIEffectCount(), 1u);
}

// The bound is 256 and is itself allowed. A larger number is dropped and not clamped: after 2, the
// value 4000000000 leaves 2 and not 256.
TEST_F(WindowPropertiesTest, UIEffectNumberAboveTheBoundIsRefused)
{
    TWindow* window = Make("W");
    window->setProperty("UIEffectNumber", "2");
    // Fits an unsigned 32-bit integer but not a signed one, so it arrives as a valid, very large
    // count, and the bound has to stop it.
    window->setProperty("UIEffectNumber", "4000000000");
    EXPECT_EQ(window->getUIEffectCount(), 2u);
    window->setProperty("UIEffectNumber", "256");
    EXPECT_EQ(window->getUIEffectCount(), 256u);
    // One above the bound. The count stays at 256 from the step before, which pins the limit
    // exactly between 256 and 257.
    window->setProperty("UIEffectNumber", "257");
    EXPECT_EQ(window->getUIEffectCount(), 256u);
}

TEST_F(WindowPropertiesTest, GlyphTypeStoredAsTwoReadsBordered)
{
    TWindow* window = Make("W");
    // Goes past the text parser and stores the number directly, so this checks the reading
    // direction by itself. Counting from 0, 2 is the third name in the row's help text.
    window->setGlyphType(2);
    EXPECT_EQ(Get(*window, "GlyphType"), "Bordered");
}

// Reading must have no side effect here: a window that never uses motion answers from the defaults
// and carries no motion record.
TEST_F(WindowPropertiesTest, MotionRowsAnswerDefaultsWithoutMakingTheRecord)
{
    TWindow* window = Make("W");
    EXPECT_EQ(Get(*window, "BlowUpScale"), "2");
    EXPECT_EQ(Get(*window, "BlowUpTime"), "0.5");
    EXPECT_EQ(Get(*window, "AutoToAndFroDistance"), "0");
    EXPECT_EQ(Get(*window, "AutoToAndFroInterval"), "0");
    // Has to come after the four reads, since it proves that none of them created the record.
    EXPECT_EQ(window->getWindowMotion(), nullptr);

    // The first set creates the record. The BlowUp values are read again below because they now
    // have a record behind them and must still give 2 and 0.5.
    window->setProperty("AutoToAndFroDistance", "4");
    ASSERT_NE(window->getWindowMotion(), nullptr);
    EXPECT_EQ(Get(*window, "AutoToAndFroDistance"), "4");
    EXPECT_EQ(Get(*window, "BlowUpScale"), "2");
    EXPECT_EQ(Get(*window, "BlowUpTime"), "0.5");
}

// The effective state and the default check can disagree. A child of a disabled parent reads
// Disabled as "True", yet the property still counts as default because the child's own flag was
// not touched.
TEST_F(WindowPropertiesTest, DisabledAndVisibleReadTheirDefaultsFromTheOwnFlags)
{
    TWindow* parent = Make("P");
    TWindow* child = Make("C");
    parent->addChildWindow(child);
    parent->setProperty("Disabled", "True");
    parent->setProperty("Visible", "False");

    EXPECT_EQ(Get(*child, "Disabled"), "True");
    EXPECT_TRUE(child->isPropertyDefault("Disabled"));
    EXPECT_FALSE(parent->isPropertyDefault("Disabled"));
    // Visible differs from Disabled: the child of a hidden parent still reads "True", so the value
    // comes from its own flag and not from what is on screen.
    EXPECT_EQ(Get(*child, "Visible"), "True");
    EXPECT_TRUE(child->isPropertyDefault("Visible"));
    EXPECT_FALSE(parent->isPropertyDefault("Visible"));
}

// The property gives the child's own text, and gives nothing while that text merely repeats the
// parent's. "Hint" under a parent with "Hint" reads empty, "Other" reads "Other", and with
// inheritance off "Hint" is shown again.
TEST_F(WindowPropertiesTest, TooltipOfAChildRepeatingItsParentReadsEmpty)
{
    TWindow* parent = Make("P");
    TWindow* child = Make("C");
    parent->addChildWindow(child);
    parent->setProperty("Tooltip", "Hint");
    // The child has no text of its own yet, so the parent's tooltip does not leak into the child's
    // property.
    EXPECT_EQ(Get(*child, "Tooltip"), "");
    child->setProperty("Tooltip", "Hint");
    EXPECT_EQ(Get(*child, "Tooltip"), "");
    child->setProperty("Tooltip", "Other");
    EXPECT_EQ(Get(*child, "Tooltip"), "Other");
    // Turned off before the same text is set once more, so the final read covers a child that
    // repeats its parent without inheriting from it.
    child->setProperty("InheritsTooltipText", "False");
    child->setProperty("Tooltip", "Hint");
    EXPECT_EQ(Get(*child, "Tooltip"), "Hint");
}

// An untouched window is not at the declared default of this row; it gets there once its size is
// 0.2 by 0.1 in relative units with zero offsets. The row is not written to XML, so the difference
// adds no element to a layout.
TEST_F(WindowPropertiesTest, UnifiedSizeDefaultIsTheChangedOne)
{
    TWindow* window = Make("W");
    EXPECT_FALSE(window->isPropertyDefault("UnifiedSize"));
    window->setSize(CEGUI::UVector2(CEGUI::UDim(0.2f, 0.0f), CEGUI::UDim(0.1f, 0.0f)));
    EXPECT_TRUE(window->isPropertyDefault("UnifiedSize"));
}

// A name that cannot be resolved leaves the font and the cursor unset, and both properties still
// count as default, as does setting an empty cursor name.
TEST_F(WindowPropertiesTest, FontAndCursorNamesThatAreNotLoadedChangeNothing)
{
    TWindow* window = Make("W");
    window->setProperty("Font", "Arial-10");
    window->setProperty("MouseCursorImage", "set:Look image:Arrow");
    window->setProperty("MouseCursorImage", "");
    EXPECT_EQ(window->getFont(), nullptr);
    EXPECT_EQ(Get(*window, "Font"), "");
    EXPECT_EQ(Get(*window, "MouseCursorImage"), "");
    EXPECT_TRUE(window->isPropertyDefault("Font"));
    EXPECT_TRUE(window->isPropertyDefault("MouseCursorImage"));
    // The blank cursor is a deliberate choice and must not be taken for no cursor at all, so the
    // property stops being default.
    window->setMouseCursor(CEGUI::BlankMouseCursor);
    EXPECT_FALSE(window->isPropertyDefault("MouseCursorImage"));
}

// Covers both paths of SetWhileLoading with a scale of 2. For unified values just the absolute
// offset grows: "{0.25,7}" becomes "{0.25,14}" and keeps its relative 0.25, and both offsets of
// ScalePivot double. Rotation, a vector3, keeps its angles.
TEST_F(WindowPropertiesTest, LoadScaleFollowsTheFloatRule)
{
    TWindow* window = Make("W");
    struct Case
    {
        const char* name;
        const char* value;
        const char* reads;
    };
    const Case cases[] = {
        {"UnifiedWidth", "{0.25,7}", "{0.25,14}"},
        {"UnifiedXPosition", "{0.5,10}", "{0.5,20}"},
        {"AutoRepeatDelay", "0.3", "0.3"},
        {"Alpha", "0.5", "0.5"},
        {"AutoToAndFroDistance", "3", "6"},
        {"AbsoluteHeight", "40", "80"},
        {"Rotation", "x:0 y:0 z:30", "x:0 y:0 z:30"},
        {"ScalePivot", "{{0.5,4},{0,1}}", "{{0.5,8},{0,2}}"},
        {"FontSize", "12", "12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetWhileLoading(*window, c.name, c.value, 2.0f);
        EXPECT_EQ(Get(*window, c.name), c.reads);
    }
    // Outside a load nothing is scaled.
    window->setProperty("AutoToAndFroDistance", "3");
    // The property held 6 from the loop above. Reading 3 shows that the new value was stored as
    // written and that the scopes opened by SetWhileLoading have ended.
    EXPECT_EQ(Get(*window, "AutoToAndFroDistance"), "3");
}

// Alpha is the single change, so one Property element is expected and the other rows are absent.
// The whole text is compared, which also fixes the blank line after the declaration and the space
// before each closing bracket.
TEST_F(WindowPropertiesTest, WritesOnlyChangedPropertiesInsideTheWindowElement)
{
    TOwnedWindow window("W", "T");
    window->setProperty("Alpha", "0.5");
    EXPECT_EQ(WriteLayout(*window), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "\n"
                                    "<GUILayout >\n"
                                    "    <Window Type=\"T\" Name=\"W\" >\n"
                                    "        <Property Name=\"Alpha\" Value=\"0.5\" />\n"
                                    "    </Window>\n"
                                    "</GUILayout>\n");
}

// Sets geometry partly through the combined rows and expects it back through the rows that carry
// one axis each. UnifiedSize "{{0,30},{0,40}}" has to appear as UnifiedWidth "{0,30}" and
// UnifiedHeight "{0,40}", and XRotation as the x part of Rotation.
TEST_F(WindowPropertiesTest, GeometryIsWrittenOnlyThroughTheOneAxisUnifiedRows)
{
    TOwnedWindow window("W", "T");
    window->setProperty("UnifiedXPosition", "{0.5,3}");
    window->setProperty("UnifiedSize", "{{0,30},{0,40}}");
    window->setProperty("XRotation", "10");
    // No renderer is assigned, so this value is refused; the row is also marked as not written,
    // and the name must be absent from the layout.
    window->setProperty("LookNFeel", "L");
    const std::string text = WriteLayout(*window);
    EXPECT_NE(text.find("<Property Name=\"UnifiedXPosition\" Value=\"{0.5,3}\" />"),
              std::string::npos);
    EXPECT_NE(text.find("<Property Name=\"UnifiedWidth\" Value=\"{0,30}\" />"), std::string::npos);
    EXPECT_NE(text.find("<Property Name=\"UnifiedHeight\" Value=\"{0,40}\" />"), std::string::npos);
    EXPECT_NE(text.find("<Property Name=\"Rotation\" Value=\"x:10 y:0 z:0\" />"),
              std::string::npos);
    // Plain substring searches are enough, as the written names do not contain these:
    // "UnifiedXPosition" does not include "UnifiedPosition", and "Rotation" does not include
    // "XRotation". UnifiedYPosition is a written row but is missing here because it still has its
    // default.
    for (const char* never :
         {"UnifiedAreaRect", "UnifiedPosition", "\"UnifiedSize\"", "XRotation", "AbsoluteWidth",
          "AbsoluteXPosition", "LookNFeel", "UnifiedYPosition"})
    {
        EXPECT_EQ(text.find(never), std::string::npos) << never;
    }
}

// Text with a line break goes between the tags and not into the Value attribute, where an XML
// parser would turn the break into a space. The second line starts at column 0, since indentation
// there would become part of the text.
TEST_F(WindowPropertiesTest, TwoLineTextIsWrittenAsElementText)
{
    TOwnedWindow window("W", "T");
    window->setProperty("Text", "one\ntwo");
    EXPECT_NE(WriteLayout(*window).find("        <Property Name=\"Text\" >one\ntwo</Property>\n"),
              std::string::npos);
}

// A round trip through property strings: the changed values of one window are set on a fresh one,
// and both must then serialize alike. Each of the six values chosen differs from its default and
// belongs to a row that is written.
TEST_F(WindowPropertiesTest, ChangedPropertiesReadBackIntoANewWindow)
{
    TOwnedWindow source("S", "T");
    source->setProperty("Alpha", "0.25");
    source->setProperty("UnifiedXPosition", "{0.5,3}");
    source->setProperty("GlyphType", "BoldNormal");
    source->setProperty("SuperTop", "True");
    source->setProperty("ShownSoundEffect", "open.wav");
    source->setProperty("Pivot", "{{0,0},{1,0}}");

    TOwnedWindow copy("C", "T");
    source->beginPropertyIteration();
    std::vector<std::pair<std::string, std::string>> changed;
    while (const Property* property = source->nextProperty())
    {
        // Both conditions are needed to match what a layout contains: the row must be marked for
        // writing, and its value must differ from the default.
        if (property->doesWriteXML() && !source->isPropertyAtDefault(property))
            changed.emplace_back(property->getName().c_str(), property->get(&*source).c_str());
    }
    EXPECT_EQ(changed.size(), 6u);
    for (const auto& entry : changed)
        copy->setProperty(entry.first.c_str(), entry.second.c_str());
    const std::string written = WriteLayout(*source);
    const std::string readBack = WriteLayout(*copy);
    // The two windows have different names, so the comparison starts at the first Property
    // element. The offsets can be required to match because "S" and "C" are equally long; a longer
    // name on one side would break the check below.
    const size_t first = written.find("<Property");
    ASSERT_NE(first, std::string::npos);
    ASSERT_EQ(readBack.find("<Property"), first);
    EXPECT_EQ(readBack.substr(first), written.substr(first));
}

// Covers three kinds of children: an ordinary one is written even with nothing changed, an auto
// window without changes is left out, and a changed auto window becomes an AutoWindow element. Its
// suffix is the name without the parent's part, so "P__auto_b__" gives "__auto_b__".
TEST_F(WindowPropertiesTest, ChildrenAreWrittenAndEmptyAutoWindowsLeftOut)
{
    TOwnedWindow parent("P", "T");
    // These pointers are not deleted by the test. The children keep DestroyedByParent at its
    // default of True and go when the parent is destroyed.
    auto* child = new TWritableWindow(String("T"), String("C"));
    auto* autoEmpty = new TWritableWindow(String("T"), String("P__auto_a__"));
    auto* autoChanged = new TWritableWindow(String("T"), String("P__auto_b__"));
    parent->addChildWindow(child);
    parent->addChildWindow(autoEmpty);
    parent->addChildWindow(autoChanged);
    // This one change is all that separates the auto window that is written from the one that is
    // skipped.
    autoChanged->setProperty("Alpha", "0.5");

    std::ostringstream out;
    {
        CEGUI::XMLSerializer xml(out, 4);
        // Can be called from here because TWritableWindow makes the method public. The false
        // result tells the caller that no element was written.
        EXPECT_FALSE(autoEmpty->writeAutoChildWindowXML(xml));
    }
    // The declaration and the blank line come from creating the serializer, so this text means
    // that the window itself added nothing.
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n");

    EXPECT_EQ(WriteLayout(*parent), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "\n"
                                    "<GUILayout >\n"
                                    "    <Window Type=\"T\" Name=\"P\" >\n"
                                    "        <Window Type=\"T\" Name=\"C\" />\n"
                                    "        <AutoWindow NameSuffix=\"__auto_b__\" >\n"
                                    "            <Property Name=\"Alpha\" Value=\"0.5\" />\n"
                                    "        </AutoWindow>\n"
                                    "    </Window>\n"
                                    "</GUILayout>\n");
}

// The setter has no visible effect, as the getter still answers false after being given true, and
// that false does not hold back writing either. With no changed properties the window is a single
// self-closing element.
TEST_F(WindowPropertiesTest, WritingIsNeverRefusedAndItsSwitchDoesNothing)
{
    TOwnedWindow window("W", "T");
    window->setWritingXMLAllowed(true);
    EXPECT_FALSE(window->isWritingXMLAllowed());
    EXPECT_NE(WriteLayout(*window).find("<Window Type=\"T\" Name=\"W\" />"), std::string::npos);
}

// Both sets are refused with a log message and without an exception. The look depends on a
// renderer, and since the first set assigns none, the second one must fail too.
TEST_F(WindowPropertiesTest, RendererAndLookRowsLogTheirRefusals)
{
    TOwnedWindow window("W", "T");
    window->setProperty("WindowRenderer", "");
    window->setProperty("LookNFeel", "L");
    // The messages are compared in call order and identify the window differently: the first
    // quotes its type 'T', the second its name 'W'. Creating the window must log nothing for this
    // comparison to hold.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "Window::setWindowRenderer: Attempt to assign a 'null' window renderer to "
                  "window 'T'.",
                  "Window::setLookNFeel: There must be a window renderer assigned to the "
                  "window 'W' to set its look'n'feel"}));
    // Both properties still read empty, so the refused look name was not stored.
    EXPECT_EQ(Get(*window, "WindowRenderer"), "");
    EXPECT_EQ(Get(*window, "LookNFeel"), "");
}
} // namespace
