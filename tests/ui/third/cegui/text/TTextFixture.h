/*
 * Gives the text tests a common base: fonts, one small image, a markup parser, and two ways to
 * check a draw without looking at pixels. Layout checks append recording components to a rendered
 * string, let the code under test draw it, and read the calls back from the shared journal
 * `calls`. Drawing checks go into a fake geometry buffer, and its quads and lines are turned into
 * text so that two draws can be compared as strings. Parsed or split strings are compared in the
 * same way, through a short textual form of their lines and components.
 */
#pragma once

#include "tests/ui/third/cegui/font/TFontFixture.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringComponent.h"
#include "ui/third/cegui/text/RenderedStringImageComponent.h"
#include "ui/third/cegui/text/RenderedStringTextComponent.h"
#include "ui/third/cegui/text/RenderedStringWidgetComponent.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// What a recording component was asked to draw.
struct TDrawCall
{
    std::string name;
    bool polychrome;
    float x;
    float y;
    float verticalSpace;
    float spaceExtra;
    // Stays 0 for a column draw, because drawVertical takes no decorations argument.
    CEGUI::uint decorations;
    float drawScale;
    /// A column draw: `verticalSpace` holds the column width.
    bool vertical = false;
};

// A component of a fixed size and blank count that journals its draws: the stand-in for exact
// layout checks of lines and formatters.
class TRecordingComponent : public CEGUI::RenderedStringComponent
{
public:
    // The journal is kept by pointer and is not owned, so it must outlive this component and the
    // copies made of it.
    TRecordingComponent(std::string name, float width, float height, size_t spaces,
                        std::vector<TDrawCall>& journal)
        : m_name(std::move(name)), m_width(width), m_height(height), m_spaces(spaces),
          m_journal(&journal)
    {
    }

    void draw(CEGUI::GeometryBuffer&, const CEGUI::Vector2& position, const CEGUI::ColourRect*,
              const CEGUI::Rect*, float verticalSpace, float spaceExtra, CEGUI::uint decorations,
              float drawScale) const override
    {
        // The last member, `vertical`, is left out of the braces and so keeps its default of
        // false.
        m_journal->push_back({m_name, false, position.d_x, position.d_y, verticalSpace, spaceExtra,
                              decorations, drawScale});
    }
    void drawPolychrome(CEGUI::GeometryBuffer&, const CEGUI::Vector2& position,
                        const CEGUI::colour&, const CEGUI::colour&, const CEGUI::colour&,
                        const CEGUI::Rect*, float verticalSpace, float spaceExtra,
                        CEGUI::uint decorations, float drawScale) const override
    {
        m_journal->push_back({m_name, true, position.d_x, position.d_y, verticalSpace, spaceExtra,
                              decorations, drawScale});
    }
    void drawVertical(CEGUI::GeometryBuffer&, const CEGUI::Vector2& position,
                      const CEGUI::ColourRect*, const CEGUI::Rect*, float columnWidth,
                      float spaceExtra, float drawScale) const override
    {
        // The column width goes into the verticalSpace slot, decorations are recorded as 0, and
        // the closing true marks the entry as a column draw.
        m_journal->push_back({m_name, false, position.d_x, position.d_y, columnWidth, spaceExtra, 0,
                              drawScale, true});
    }
    CEGUI::Size getPixelSize() const override { return CEGUI::Size(m_width, m_height); }
    /// The same size in a column.
    CEGUI::Size getVerticalPixelSize() const override { return CEGUI::Size(m_width, m_height); }
    // Refusing to split makes a wrapper place the component whole; both split methods return null
    // to match.
    bool canSplit() const override { return false; }
    CEGUI::RenderedStringComponent* split(float, bool) override { return nullptr; }
    CEGUI::RenderedStringComponent* splitVertical(float, bool) override { return nullptr; }
    CEGUI::RenderedStringComponent* clone() const override
    {
        // The caller owns the copy. It points at the same journal, so draws made by the copies
        // held in a rendered string still reach the test's vector, even when the component
        // appended was a temporary.
        return new TRecordingComponent(*this);
    }
    size_t getSpaceCount() const override { return m_spaces; }
    size_t GetUsedBytes() const override { return sizeof(*this); }

private:
    std::string m_name;
    float m_width;
    float m_height;
    size_t m_spaces;
    std::vector<TDrawCall>* m_journal;
};

// The font fixture with DejaVu Sans ("Sans", the System's default font) and DejaVu Sans Mono
// ("Mono") loaded, an imageset "Icons" whose image "Gold" is 20 x 10, and the markup parser.
// Text is measured at font size 16, glyph type 0.
class TTextFixture : public TFontFixture
{
protected:
    static constexpr CEGUI::uchar SIZE = 16;

    // The base SetUp has to run first, since the fonts, texture and imageset below are made with
    // what it prepares.
    void SetUp() override
    {
        TFontFixture::SetUp();
        sans = &MakeFont("Sans", {SANS});
        mono = &MakeFont("Mono", {MONO});
        iconTexture = &renderer.createTexture(CEGUI::Size(64, 64));
        CEGUI::Imageset& icons =
            CEGUI::ImagesetManager::getSingleton().create("Icons", *iconTexture);
        // The source area runs from 0,0 to 20,10 in the 64 x 64 texture, which gives the 20 x 10
        // size that the layout tests calculate with.
        icons.defineImage("Gold", CEGUI::Rect(0, 0, 20, 10), CEGUI::Point(0, 0));
        gold = icons.getImage("Gold");
        // Cleared last, so that a test comparing the log with an exact list sees none of the setup
        // messages.
        log->Clear();
    }

    // The final null means that no initial colours are given to the parser.
    CEGUI::RenderedString Parse(const char* text)
    {
        return parser.parse(CEGUI::String(text), sans, SIZE, 0, nullptr);
    }

    float Extent(const char* text) const { return sans->getTextExtent(text, SIZE, 0); }
    float Height() const { return sans->getFontHeight(SIZE, 0); }

    CEGUI::RenderedStringTextComponent Text(const char* text) const
    {
        return CEGUI::RenderedStringTextComponent(CEGUI::String(text), sans, SIZE, 0);
    }

    /// Lines joined by "/", components by "|": a text component as its text, an image as
    /// "<img W x H>", a window as "<win NAME>" ("<win>" without one).
    static std::string Describe(const CEGUI::RenderedString& rs)
    {
        std::string out;
        for (size_t line = 0; line < rs.getLineCount(); ++line)
        {
            if (line > 0)
                out += "/";
            // getLine gives the index of the line's first component and their count, so the
            // indexes run through the whole string and do not restart on each line. An empty line
            // adds nothing but its separator: an empty line followed by the image reads "/<img 20
            // x 10>".
            const auto [first, count] = rs.getLine(line);
            for (size_t i = first; i < first + count; ++i)
            {
                if (i > first)
                    out += "|";
                out += DescribeComponent(*rs.getComponent(i));
            }
        }
        return out;
    }

    // The casts are tried in turn, and a component of another type, such as TRecordingComponent,
    // gives "?". Image sizes are cut to whole numbers, so a fraction of a pixel does not show up
    // here.
    static std::string DescribeComponent(const CEGUI::RenderedStringComponent& component)
    {
        if (const auto* text = dynamic_cast<const CEGUI::RenderedStringTextComponent*>(&component))
            return text->getText().c_str();
        if (const auto* image =
                dynamic_cast<const CEGUI::RenderedStringImageComponent*>(&component))
        {
            const CEGUI::Size size = image->getPixelSize();
            return "<img " + std::to_string(static_cast<int>(size.d_width)) + " x " +
                   std::to_string(static_cast<int>(size.d_height)) + ">";
        }
        if (const auto* widget =
                dynamic_cast<const CEGUI::RenderedStringWidgetComponent*>(&component))
            return widget->getWindow()
                       ? std::string("<win ") + widget->getWindow()->getName().c_str() + ">"
                       : std::string("<win>");
        return "?";
    }

    /// Every quad and line of `target` as text (rectangle, texture coordinates, corner colours),
    /// to compare a draw with the font or image draw it should amount to.
    static std::string Dump(const FakeGeometryBuffer& target)
    {
        std::string out;
        char entry[256];
        for (const FakeGeometryBuffer::Quad& quad : target.Quads())
        {
            // The four colours follow the order of the quad's own colour array. %g prints six
            // significant digits, so differences smaller than that compare as equal.
            std::snprintf(entry, sizeof entry,
                          "quad %g,%g,%g,%g tex %g,%g,%g,%g %08X %08X %08X %08X\n",
                          quad.rect.d_left, quad.rect.d_top, quad.rect.d_right, quad.rect.d_bottom,
                          quad.texRect.d_left, quad.texRect.d_top, quad.texRect.d_right,
                          quad.texRect.d_bottom, CEGUI::argb_t(quad.colours[0]),
                          CEGUI::argb_t(quad.colours[1]), CEGUI::argb_t(quad.colours[2]),
                          CEGUI::argb_t(quad.colours[3]));
            out += entry;
        }
        for (const auto& [start, end] : target.Lines())
        {
            std::snprintf(entry, sizeof entry, "line %g,%g-%g,%g %08X\n", start.position.d_x,
                          start.position.d_y, end.position.d_x, end.position.d_y,
                          CEGUI::argb_t(start.colour_val));
            out += entry;
        }
        return out;
    }

    // Filled in by SetUp and not freed by this class; null until then.
    CEGUI::FreeTypeFont* sans = nullptr;
    CEGUI::FreeTypeFont* mono = nullptr;
    CEGUI::Texture* iconTexture = nullptr;
    const CEGUI::Image* gold = nullptr;
    CEGUI::BasicRenderedStringParser parser;
    FakeGeometryBuffer buffer{"text", nullptr};
    // The journal handed to recording components. As a fixture member it outlives the rendered
    // strings local to a test body, whose components keep pointing at it. Tests clear it between
    // two draws to count from zero again.
    std::vector<TDrawCall> calls;
};
