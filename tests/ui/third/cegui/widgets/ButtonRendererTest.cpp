/*
 * Checks which state imagery each button renderer chooses by giving every state its own colour and
 * reading the colours back. The fixture registers an image and the renderer factories, then writes
 * a look file and has it parsed, so that a test can attach a renderer and a look by name. Tests
 * set the button's flags, call the renderer directly and compare the quads that land in a fake
 * geometry buffer. Tables of cases cover the order in which flags win and the fallback when a look
 * lacks a state.
 */
#include "ui/third/cegui/falagard/FalagardButton.h"

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/widgets/TButtonFixture.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/widgets/Checkbox.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/TabButton.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The button renderers pick the state to draw from the button's state; every state of the test
// looks draws one quad over the button in its own colour.
namespace
{
using CEGUI::String;
using TPushButton = TButtonOf<CEGUI::PushButton>;
using TCheckbox = TButtonOf<CEGUI::Checkbox>;

// Starts at offset 0, 0 and takes scale 1 of the width and height, so a quad covers the whole
// window whatever its size.
const char* const WHOLE_AREA = "<Area><Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                               "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                               "<Dim type=\"Width\"><UnifiedDim scale=\"1\" type=\"Width\" /></Dim>"
                               "<Dim type=\"Height\"><UnifiedDim scale=\"1\" type=\"Height\" />"
                               "</Dim></Area>";

/// A state `name` drawing the image "Dot" over the window in `colour`.
std::string State(const std::string& name, const std::string& colour)
{
    // The section and the state share one name, and the state has a single layer with that one
    // section. Each state therefore gives exactly one quad, and its colour identifies the state.
    return "<ImagerySection name=\"" + name + "\"><ImageryComponent>" + WHOLE_AREA +
           "<Image imageset=\"Dots\" image=\"Dot\" /><Colour colour=\"" + colour +
           "\" /><VertFormat type=\"Stretched\" /><HorzFormat type=\"Stretched\" />"
           "</ImageryComponent></ImagerySection><StateImagery name=\"" +
           name + "\"><Layer><Section section=\"" + name + "\" /></Layer></StateImagery>";
}

class ButtonRendererTest : public TButtonFixture
{
protected:
    // Prepares what the tests refer to by name: the "Dots" image set, the renderers and three
    // looks. They differ in what they leave out, since "T/Button" has no selected states,
    // "T/NoPushedOff" also lacks "PushedOff", and "T/Toggle" has both kinds.
    ButtonRendererTest()
    {
        CEGUI::Texture& texture = renderer.createTexture(CEGUI::Size(8, 8));
        CEGUI::ImagesetManager::getSingleton()
            .create("Dots", texture)
            .defineImage("Dot", CEGUI::Rect(0, 0, 8, 8), CEGUI::Point(0, 0));
        module.registerAllFactories();
        // The last byte of the colour tells the states apart: A0 to A4 are the plain ones and B0
        // to B3 the selected ones. "Hover" is defined in every look so that a renderer choosing it
        // would show A1 and fail the test.
        const std::string button = State("Normal", "FF0000A0") + State("Hover", "FF0000A1") +
                                   State("Pushed", "FF0000A2") + State("Disabled", "FF0000A4");
        // "SelectedHover" and "SelectedDisabled" are left out, which makes the toggle tests for
        // those flags go through the fallback.
        const std::string toggle = State("SelectedNormal", "FF0000B0") +
                                   State("SelectedPushed", "FF0000B2") +
                                   State("SelectedPushedOff", "FF0000B3");
        WriteLooks("<WidgetLook name=\"T/Button\">" + button + State("PushedOff", "FF0000A3") +
                   "</WidgetLook><WidgetLook name=\"T/NoPushedOff\">" + button +
                   "</WidgetLook><WidgetLook name=\"T/Toggle\">" + button +
                   State("PushedOff", "FF0000A3") + toggle + "</WidgetLook>");
        // Tests compare or count log messages, so those from the setup must not remain.
        log->Clear();
    }

    void WriteLooks(const std::string& looks)
    {
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the parser opens it.
        std::ofstream(dir / "buttons.looknfeel", std::ios::binary)
            << "<Falagard>" << looks << "</Falagard>";
        provider.setResourceGroupDirectory("looks", dir.Path().c_str());
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("buttons.looknfeel",
                                                                             "looks");
    }

    /// A button of class `T` on the sheet with `renderer` and `look` ("" for none).
    template <typename T> T* Skinned(const char* name, const char* rendererType, const char* look)
    {
        // Buttons stay on the sheet after a case is done, so a loop passes a different name for
        // each one.
        T* const button = MakeButton<T>(name, 100, 100);
        button->setWindowRenderer(rendererType);
        if (*look != '\0')
            button->setLookNFeel(look);
        // With an empty `look` the button keeps its renderer but has no look, the combination that
        // the logging test needs.
        return button;
    }

    /// The colour of each quad the renderer draws now, as "AARRGGBB".
    static std::vector<std::string> Drawn(CEGUI::Window& window)
    {
        // The cast is unchecked and holds because the test renderer hands out fake buffers. The
        // window must also have a window renderer, as it is used without a null check.
        auto& buffer = static_cast<FakeGeometryBuffer&>(*window.getGeometryBuffer());
        // Removes quads of earlier draws, so the result describes this one render.
        buffer.reset();
        window.getWindowRenderer()->render();
        std::vector<std::string> colours;
        for (const FakeGeometryBuffer::Quad& quad : buffer.Quads())
        {
            char text[16];
            // A state has one colour for the whole quad, so the first corner is enough. Eight hex
            // digits and the terminator fit easily in the 16 characters.
            std::snprintf(text, sizeof text, "%08X", CEGUI::argb_t(quad.colours[0]));
            colours.emplace_back(text);
        }
        return colours;
    }

    TTempDir dir;
    CEGUI::FalagardWRModule module;
};

// The table gives the order in which flags win. Disabled beats everything, giving A4 with all four
// flags set. Next comes pushed, which is A2 while hovering and A3 otherwise, even when selected.
// Selected without a push also gives A2. Hovering alone stays at A0. A look without "PushedOff"
// falls back to "Normal" and not to "Pushed".
TEST_F(ButtonRendererTest, TheButtonDrawsThePushedStateByHoverAndSelectionButNeverHover)
{
    const struct
    {
        const char* name;
        const char* look;
        bool disabled;
        bool pushed;
        bool hovering;
        bool selected;
        const char* drawn;
    } cases[] = {
        {"disabled", "T/Button", true, true, true, true, "FF0000A4"},
        {"pushed and hovering", "T/Button", false, true, true, false, "FF0000A2"},
        {"pushed, not hovering", "T/Button", false, true, false, false, "FF0000A3"},
        {"pushed, not hovering, selected", "T/Button", false, true, false, true, "FF0000A3"},
        {"selected", "T/Button", false, false, false, true, "FF0000A2"},
        {"hovering only", "T/Button", false, false, true, false, "FF0000A0"},
        {"nothing", "T/Button", false, false, false, false, "FF0000A0"},
        {"no PushedOff in the look", "T/NoPushedOff", false, true, false, false, "FF0000A0"},
    };
    for (const auto& entry : cases)
    {
        auto* button = Skinned<TPushButton>(entry.name, "Falagard/Button", entry.look);
        button->setEnabled(!entry.disabled);
        // Pushed and hovering are forced so that combinations can be tested without finding an
        // input sequence for each.
        button->Force(entry.pushed, entry.hovering);
        button->setSelected(entry.selected);
        EXPECT_EQ(Drawn(*button), std::vector<std::string>{entry.drawn}) << entry.name;
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

TEST_F(ButtonRendererTest, TheSystemButtonDrawsAsTheButton)
{
    auto* button = Skinned<TPushButton>("b", "Falagard/SystemButton", "T/Button");
    button->setSelected(true);
    EXPECT_EQ(Drawn(*button), std::vector<std::string>{"FF0000A2"});
}

TEST_F(ButtonRendererTest, AButtonWithoutLookLogsAndDrawsNothing)
{
    auto* button = Skinned<TPushButton>("b", "Falagard/Button", "");
    // Counts exact matches, including the trailing space of the message, and counts afresh at each
    // call.
    const auto wlfMessages = [&]()
    {
        return std::count(log->Messages().begin(), log->Messages().end(),
                          "FalagardButton::render: wlf is null. ");
    };
    EXPECT_TRUE(Drawn(*button).empty());
    EXPECT_EQ(wlfMessages(), 1);
    Drawn(*button);
    EXPECT_EQ(wlfMessages(), 2) << "at each render";
}

// A selected box takes the same state as an unselected one with "Selected" in front, so pushed and
// hovering goes from A2 to B2 and pushed off from A3 to B3. Selected and hovering gives B0, the
// selected normal state.
TEST_F(ButtonRendererTest, TheToggleButtonPrefixesSelectedStates)
{
    const struct
    {
        const char* name;
        bool pushed;
        bool hovering;
        bool selected;
        const char* drawn;
    } cases[] = {
        {"idle", false, false, false, "FF0000A0"},
        {"selected", false, false, true, "FF0000B0"},
        {"selected, hovering", false, true, true, "FF0000B0"},
        {"selected, pushed", true, true, true, "FF0000B2"},
        {"selected, pushed off", true, false, true, "FF0000B3"},
        {"pushed off", true, false, false, "FF0000A3"},
    };
    for (const auto& entry : cases)
    {
        auto* box = Skinned<TCheckbox>(entry.name, "Falagard/ToggleButton", "T/Toggle");
        box->Force(entry.pushed, entry.hovering);
        box->setSelected(entry.selected);
        EXPECT_EQ(Drawn(*box), std::vector<std::string>{entry.drawn}) << entry.name;
    }
    // Selected and disabled, without a "SelectedDisabled": the selected normal state.
    auto* box = Skinned<TCheckbox>("disabled", "Falagard/ToggleButton", "T/Toggle");
    box->setSelected(true);
    box->setEnabled(false);
    // "T/Toggle" does define "Disabled" as A4, so B0 shows that a missing selected state falls
    // back to the selected normal one before any plain state.
    EXPECT_EQ(Drawn(*box), std::vector<std::string>{"FF0000B0"});
    // A look without any selected state: "Normal".
    auto* plain = Skinned<TCheckbox>("plain", "Falagard/ToggleButton", "T/Button");
    plain->setSelected(true);
    EXPECT_EQ(Drawn(*plain), std::vector<std::string>{"FF0000A0"});
}

TEST_F(ButtonRendererTest, TheTabButtonDrawsNothingOfItsLook)
{
    auto* tab = Skinned<TButtonOf<CEGUI::TabButton>>("tab", "Falagard/TabButton", "T/Button");
    // An empty result must come from the renderer's choice. The assertion excludes a renderer that
    // was refused, which would also leave Drawn with a null pointer.
    ASSERT_NE(tab->getWindowRenderer(), nullptr);
    tab->setSelected(true);
    // The look has both "Normal" and "Pushed", so a renderer that used it for a selected tab would
    // have produced a quad.
    EXPECT_TRUE(Drawn(*tab).empty());
}

// A renderer accepts certain window classes, and a refused one leaves the window with none. The
// second case shows that being a button is not enough: the tab renderer turns down a push button.
TEST_F(ButtonRendererTest, TheButtonRenderersRefuseWindowsThatAreNoButtons)
{
    auto* plain = MakeButton<TInputWindow>("plain", 100, 100);
    plain->setWindowRenderer("Falagard/Button");
    EXPECT_EQ(plain->getWindowRenderer(), nullptr);
    auto* push = MakeButton<TPushButton>("push", 100, 100);
    push->setWindowRenderer("Falagard/TabButton");
    EXPECT_EQ(push->getWindowRenderer(), nullptr);
}

TEST_F(ButtonRendererTest, TheStateIsDrawnAtTheEffectiveScale)
{
    auto* button = Skinned<TPushButton>("b", "Falagard/Button", "T/Button");
    const auto width = [&]()
    {
        auto& buffer = static_cast<FakeGeometryBuffer&>(*button->getGeometryBuffer());
        buffer.reset();
        button->getWindowRenderer()->render();
        return buffer.Quads().empty() ? 0.0f : buffer.Quads().front().rect.getWidth();
    };
    // Measured before the sheet is scaled. The button's own scale does not change, so the halved
    // width comes from its parent.
    const float full = width();
    sheet->setScale(0.5f);
    EXPECT_FLOAT_EQ(width(), full * 0.5f);
}
} // namespace
