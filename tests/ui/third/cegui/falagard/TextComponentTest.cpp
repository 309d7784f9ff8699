#include "ui/third/cegui/falagard/TextComponent.h"
#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/ImagerySection.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/RightAlignedRenderedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The text component of a look drawn into a window's fake geometry buffer with DejaVu Sans:
// which text and font it takes, how it lays the text out, its shadow and its three colours.
namespace
{
using namespace CEGUI;

// The markup parser, counting its parses.
class TCountingParser : public RenderedStringParser
{
public:
    RenderedString parse(const String& input, Font* font, uchar fontSize, uint glyphType,
                         const ColourRect* colours) override
    {
        ++parses;
        return markup.parse(input, font, fontSize, glyphType, colours);
    }

    BasicRenderedStringParser markup;
    int parses = 0;
};

// Two windows of one look, 200 x 40 at the origin, in "Sans" at size 16, and the look's
// definitions the cases need: a string switch "Switch", a horizontal formatting "Horz", a
// font name "FontName" and a top colour "Top" (default opaque red).
class TextComponentTest : public TTextFixture
{
protected:
    void SetUp() override
    {
        TTextFixture::SetUp();
        for (auto* slot : {&first, &second})
        {
            *slot = std::make_unique<Window>(String("DefaultWindow"),
                                             String(slot == &first ? "first" : "second"));
            (*slot)->setDestroyedByParent(false);
            (*slot)->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 40));
            (*slot)->setFontSize(SIZE);
            for (PropertyDefinitionBase* definition :
                 {static_cast<PropertyDefinitionBase*>(&switchProperty),
                  static_cast<PropertyDefinitionBase*>(&horzProperty),
                  static_cast<PropertyDefinitionBase*>(&fontProperty),
                  static_cast<PropertyDefinitionBase*>(&topProperty)})
                (*slot)->addProperty(definition);
        }
        component.setComponentArea(Area(10, 5, 200, 40));
        log->Clear();
    }
    void TearDown() override
    {
        System::getSingleton().setDefaultCustomRenderedStringParser(nullptr);
        for (auto* slot : {&first, &second})
        {
            (*slot)->clearProperties();
            (*slot)->destroy();
            slot->reset();
        }
    }

    static ComponentArea Area(float left, float top, float right, float bottom)
    {
        ComponentArea area;
        area.d_left = Dimension(AbsoluteDim(left), DT_LEFT_EDGE);
        area.d_top = Dimension(AbsoluteDim(top), DT_TOP_EDGE);
        area.d_right_or_width = Dimension(AbsoluteDim(right), DT_RIGHT_EDGE);
        area.d_bottom_or_height = Dimension(AbsoluteDim(bottom), DT_BOTTOM_EDGE);
        return area;
    }

    static FakeGeometryBuffer& BufferOf(const Window& window)
    {
        return static_cast<FakeGeometryBuffer&>(*window.getGeometryBuffer());
    }
    /// Draws the component for `window` into its emptied buffer.
    void Draw(const Window& window, const ColourRect* modColours = nullptr)
    {
        BufferOf(window).reset();
        component.render(window, modColours, nullptr, false, 1.0f);
    }
    /// What `font` draws of `text` at (x, y) in `colours`, as the fixture's dump.
    std::string Expected(Font& font, const char* text, float x, float y, argb_t colours,
                         uint decorations = 0)
    {
        FakeGeometryBuffer expected("expected", nullptr);
        font.drawText(expected, text, Vector2(x, y), nullptr, ColourRect(colour(colours)), SIZE, 0,
                      1.0f, 0.0f, 1.0f, 1.0f, decorations);
        return Dump(expected);
    }

    PropertyStringTmpl switchProperty{"Switch", "", "", false, false, false};
    PropertyStringTmpl horzProperty{"Horz", "LeftAligned", "", false, false, false};
    PropertyStringTmpl fontProperty{"FontName", "", "", false, false, false};
    PropertycolourTmpl topProperty{"Top", "FFFF0000", "color", false, false, false};
    std::unique_ptr<Window> first;
    std::unique_ptr<Window> second;
    TextComponent component;
};

TEST_F(TextComponentTest, TheTextComesFromThePropertyTheLookOrTheWindowInItsFont)
{
    first->setText("win");
    component.setText("look");
    Draw(*first);
    EXPECT_EQ(Dump(BufferOf(*first)), Expected(*sans, "look", 10, 5, 0xFFFFFFFF));

    component.setTextPropertySource("Switch");
    first->setProperty("Switch", "prop");
    Draw(*first);
    EXPECT_EQ(Dump(BufferOf(*first)), Expected(*sans, "prop", 10, 5, 0xFFFFFFFF));

    // Neither: the window's own text, in the font the component names.
    component.setTextPropertySource("");
    component.setText("");
    component.setFont("Mono");
    Draw(*first);
    EXPECT_EQ(Dump(BufferOf(*first)), Expected(*mono, "win", 10, 5, 0xFFFFFFFF));
    // A font property naming a font takes precedence.
    component.setFontPropertySource("FontName");
    first->setProperty("FontName", "Sans");
    Draw(*first);
    EXPECT_EQ(Dump(BufferOf(*first)), Expected(*sans, "win", 10, 5, 0xFFFFFFFF));
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(TextComponentTest, AFontNamingNoFontDrawsNothing)
{
    component.setText("abc");
    component.setFontPropertySource("FontName");
    first->setProperty("FontName", "Gone");
    Draw(*first);
    EXPECT_TRUE(BufferOf(*first).Quads().empty());

    component.setFontPropertySource("");
    component.setFont("Missing");
    Draw(*first);
    EXPECT_TRUE(BufferOf(*first).Quads().empty());
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(TextComponentTest, TheShadowIsBlackOnePixelRightAndDownBeforeTheText)
{
    component.setText("Hi");
    component.setUseTextShadow(true);
    first->setAlpha(0.5f);
    Draw(*first);
    // The shadow is black at the window's alpha; the text keeps its own colours.
    EXPECT_EQ(Dump(BufferOf(*first)),
              Expected(*sans, "Hi", 11, 6, 0x7F000000) + Expected(*sans, "Hi", 10, 5, 0xFFFFFFFF));

    // Both take the window's underline and strike-out, the shadow's lines first.
    first->setUnderLine(true);
    first->setStrikeout(true);
    Draw(*first);
    const auto lines = BufferOf(*first).Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(argb_t(lines[0].first.colour_val), 0x7F000000u);
    EXPECT_EQ(argb_t(lines[1].first.colour_val), 0x7F000000u);
    EXPECT_EQ(argb_t(lines[2].first.colour_val), 0xFFFFFFFFu);
    EXPECT_EQ(argb_t(lines[3].first.colour_val), 0xFFFFFFFFu);
    EXPECT_NE(lines[2].first.position.d_y, lines[3].first.position.d_y);
}

TEST_F(TextComponentTest, TheSwitchPropertiesReadTrueOnlyAsTrueOrLowerCaseTrue)
{
    component.setText("a");
    component.setUseTextShadowPropertySource("Switch");
    component.setUsePolychromeTextPropertySource("Switch");
    struct Case
    {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{"True", true}, Case{"true", true}, Case{"TRUE", false},
                          Case{"1", false}, Case{"", false}})
    {
        first->setProperty("Switch", c.value);
        EXPECT_EQ(component.isUsingTextShadow(*first), c.on) << c.value;
        EXPECT_EQ(component.isUsingPolychromeText(*first), c.on) << c.value;
        Draw(*first);
        // A shadowed three-colour "a": its glyph twice, each drawn in two halves.
        EXPECT_EQ(BufferOf(*first).Quads().size(), c.on ? 3u : 1u) << c.value;
    }
    // The fixed setting no longer applies while a property is named.
    component.setUseTextShadow(true);
    first->setProperty("Switch", "TRUE");
    EXPECT_FALSE(component.isUsingTextShadow(*first));
}

TEST_F(TextComponentTest, ThreeColourTextTakesItsColoursPerWindow)
{
    component.setText("H");
    component.setUsePolychromeText(true);
    // No colours given: opaque black in every band.
    Draw(*first);
    ASSERT_EQ(BufferOf(*first).Quads().size(), 2u);
    for (const auto& half : BufferOf(*first).Quads())
        for (const colour& corner : half.colours)
            EXPECT_EQ(argb_t(corner), 0xFF000000u);

    // The top colour from a definition: one window's own value, the other's the default.
    component.setTopColourPropertySource(&topProperty);
    component.setBottomColour(colour(0xFF0000FF));
    first->setProperty("Top", "FF00FF00");
    Draw(*first);
    Draw(*second);
    ASSERT_EQ(BufferOf(*first).Quads().size(), 2u);
    ASSERT_EQ(BufferOf(*second).Quads().size(), 2u);
    EXPECT_EQ(argb_t(BufferOf(*first).Quads()[0].colours[0]), 0xFF00FF00u);
    EXPECT_EQ(argb_t(BufferOf(*second).Quads()[0].colours[0]), 0xFFFF0000u);
    EXPECT_EQ(argb_t(BufferOf(*first).Quads()[1].colours[3]), 0xFF0000FFu);

    // Times the top-left modulating colour (no green), channel by channel; the other corners
    // (black) play no part.
    const ColourRect mod(colour(0xFFFF00FF), colour(0xFF000000), colour(0xFF000000),
                         colour(0xFF000000));
    Draw(*first, &mod);
    ASSERT_EQ(BufferOf(*first).Quads().size(), 2u);
    EXPECT_EQ(argb_t(BufferOf(*first).Quads()[0].colours[0]), 0xFF000000u);
    EXPECT_EQ(argb_t(BufferOf(*first).Quads()[1].colours[3]), 0xFF0000FFu);
}

TEST_F(TextComponentTest, TheFormatterChangesOnlyForAFormattingThatHasOne)
{
    component.setText("ab");
    component.setHorzFormattingPropertySource(&horzProperty);
    first->setProperty("Horz", "RightAligned");
    Draw(*first);
    const FormattedRenderedString* right = &component.getFormattedRenderedString();
    EXPECT_NE(dynamic_cast<const RightAlignedRenderedString*>(right), nullptr);
    EXPECT_EQ(Dump(BufferOf(*first)),
              Expected(*sans, "ab", 200 - sans->getTextExtent("ab", SIZE, 0), 5, 0xFFFFFFFF));

    // Top-to-bottom text has no formatter here: the right-aligned one stays, and is found again
    // when the formatting comes back.
    first->setProperty("Horz", "VerticlAligned");
    Draw(*first);
    EXPECT_EQ(&component.getFormattedRenderedString(), right);
    first->setProperty("Horz", "RightAligned");
    Draw(*first);
    EXPECT_EQ(&component.getFormattedRenderedString(), right);

    first->setProperty("Horz", "CentreAligned");
    Draw(*first);
    EXPECT_NE(dynamic_cast<const CentredRenderedString*>(&component.getFormattedRenderedString()),
              nullptr);
}

TEST_F(TextComponentTest, TheVerticalFormattingMovesTheTextInItsArea)
{
    component.setText("x");
    component.setComponentArea(Area(0, 0, 200, 40));
    const float height = Height();
    struct Case
    {
        VerticalTextFormatting formatting;
        float top;
    };
    for (const Case& c : {Case{VTF_TOP_ALIGNED, 0.0f}, Case{VTF_CENTRE_ALIGNED, (40 - height) / 2},
                          Case{VTF_BOTTOM_ALIGNED, 40 - height}})
    {
        component.setVerticalFormatting(c.formatting);
        Draw(*first);
        EXPECT_EQ(Dump(BufferOf(*first)), Expected(*sans, "x", 0, c.top, 0xFFFFFFFF))
            << c.formatting;
    }
}

TEST_F(TextComponentTest, AFixedTextIsParsedOnceUntilWhatItIsParsedFromChanges)
{
    TCountingParser counting;
    System::getSingleton().setDefaultCustomRenderedStringParser(&counting);
    component.setText("abc");
    Draw(*first);
    Draw(*first);
    EXPECT_EQ(counting.parses, 1);
    EXPECT_EQ(BufferOf(*first).Quads().size(), 3u);

    first->setFontSize(20);
    Draw(*first);
    EXPECT_EQ(counting.parses, 2) << "another font size";
    const ColourRect half(colour(0x80FFFFFF));
    Draw(*first, &half);
    EXPECT_EQ(counting.parses, 3) << "other colours";
    component.setText("abcd");
    Draw(*first, &half);
    EXPECT_EQ(counting.parses, 4) << "another text";
    EXPECT_EQ(BufferOf(*first).Quads().size(), 4u);
}

TEST_F(TextComponentTest, ACopyDrawsFromItsOwnTextAfterTheOriginalIsGone)
{
    auto original = std::make_unique<TextComponent>();
    original->setComponentArea(Area(10, 5, 200, 40));
    original->setText("copy");
    original->setHorizontalFormatting(HTF_WORDWRAP_CENTRE_ALIGNED);
    original->render(*first, nullptr, nullptr, false, 1.0f);
    ImagerySection section("s");
    section.addTextComponent(*original);
    original.reset();

    BufferOf(*first).reset();
    section.render(*first, nullptr, nullptr, false, 1.0f);
    const float x = 10 + (190 - sans->getTextExtent("copy", SIZE, 0)) / 2;
    EXPECT_EQ(Dump(BufferOf(*first)), Expected(*sans, "copy", x, 5, 0xFFFFFFFF));
}
} // namespace
