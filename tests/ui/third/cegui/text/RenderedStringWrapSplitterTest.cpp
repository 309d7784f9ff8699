#include "ui/third/cegui/text/RenderedStringWrapSplitter.h"
#include "tests/ui/third/cegui/text/TTextFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Word wrapping's cut of rendered strings into pieces, over DejaVu Sans text at size 16: the
// exact lines of a table of cases, and the same pieces as splitting the rest of the string
// again and again with `RenderedString::split` (how wrapping was done before it walked the
// text once) over a sweep of widths.
namespace
{
using CEGUI::RenderedString;
using CEGUI::RenderedStringWrapSplitter;

class RenderedStringWrapSplitterTest : public TTextFixture
{
protected:
    /// Each piece described: lines joined by "/", components by "|".
    static std::vector<std::string> Pieces(const std::vector<RenderedString>& pieces)
    {
        std::vector<std::string> out;
        for (const RenderedString& piece : pieces)
            out.push_back(Describe(piece));
        return out;
    }

    /// The pieces made by splitting a copy of the string while a line is wider than 0 and
    /// than the width, every split taking the lines before it and starting over.
    static std::vector<std::string> RepeatedSplits(const RenderedString& string, float width)
    {
        std::vector<std::string> out;
        RenderedString rest(string);
        RenderedString left;
        for (size_t line = 0; line < rest.getLineCount(); ++line)
        {
            float lineWidth = 0.0f;
            while ((lineWidth = rest.getPixelSize(line).d_width) > 0.0f && lineWidth > width)
            {
                rest.split(line, width, left);
                out.push_back(Describe(left));
                line = 0;
            }
        }
        out.push_back(Describe(rest));
        return out;
    }
};

struct WrapCase
{
    const char* markup;
    float width;
    std::vector<std::string> pieces;
};

TEST_F(RenderedStringWrapSplitterTest, PiecesHoldTheLinesOfEachCase)
{
    // The lines as wrapping gave them before it walked the text once.
    const std::vector<WrapCase> cases = {
        // Nothing to wrap: one piece, lines kept.
        {"short\nlines", 200, {"short/lines"}},
        {"", 25, {""}},
        // A long word over two lines: cut inside it, the second line carried along.
        {"short\nlines", 45, {"sho", "rt/line", "s"}},
        // Words carried to the next piece; the blank at the cut dropped.
        {"aaa bbb ccc ddd", 100, {"aaa bbb", "ccc ddd"}},
        {"aaa bbb ccc ddd", 140, {"aaa bbb ccc", "ddd"}},
        {"aaa bbb ccc ddd", 25, {"a", "a", "a", "b", "b", "b", "cc", "c", "d", "d", "d"}},
        // The split of a later line takes the earlier lines with it; trailing lines stay last.
        {"one\ntwo three four\nfive", 140, {"one/two three", "four/five"}},
        {"one\ntwo three four\nfive", 45, {"one/two", "thr", "ee", "fou", "r/five"}},
        // Empty lines and a run of blanks between words.
        {"a\n\nbb     cc\n", 45, {"a//bb", "cc/"}},
        {"a\n\nbb     cc\n", 1, {"a", "//b", "b", "c", "c", "/"}},
        // A long word in a narrow box: at least one character a piece.
        {"abcdefghij", 45, {"abc", "def", "ghij"}},
        {"abcdefghij", 25, {"a", "b", "c", "d", "ef", "g", "hi", "j"}},
        {"xy abcdefghij z", 100, {"xy", "abcdefg", "hij z"}},
        {"wide", 1, {"w", "i", "d", "e", ""}},
        // Colours split the text into components; cuts inside later components.
        {"red [colour='FFFF0000']green blue[colour='FFFFFFFF'] white",
         140,
         {"red |green", "blue| white"}},
        {"red [colour='FFFF0000']green blue[colour='FFFFFFFF'] white",
         45,
         {"red", " |", "gre", "en", "blu", "e|", "whi", "te"}},
        // An image that does not fit the rest of a line starts the next piece; one wider than
        // the box takes a line of its own.
        {"aaa bbb [image='set:Icons image:Gold'] ccc",
         45,
         {"aaa", "bbb", " |<img 20 x 10>|", "ccc"}},
        {"aaa bbb [image='set:Icons image:Gold'] ccc",
         1,
         {"a", "a", "a", "b", "b", "b", " ", "/<img 20 x 10>", " ", "c", "c", "c", ""}},
        // Padding counts in the width.
        {"[padding='l:30 t:0 r:0 b:0']aaa bbb", 100, {"aaa bbb", ""}},
        {"[padding='l:30 t:0 r:0 b:0']aaa bbb", 45, {"aaa", "bbb", ""}},
    };
    for (const WrapCase& wrapCase : cases)
    {
        const RenderedString rs = Parse(wrapCase.markup);
        EXPECT_EQ(Pieces(RenderedStringWrapSplitter::split(rs, wrapCase.width)), wrapCase.pieces)
            << wrapCase.markup << " at " << wrapCase.width;
    }
}

TEST_F(RenderedStringWrapSplitterTest, PiecesMatchRepeatedSplitsAtEveryWidth)
{
    // Each markup is one string written over several lines.
    const char* const markups[] = {
        ("The caravan left at dawn [colour='FFFF4040']under guard[colour='FFFFFFFF'] towards the "
         "northern pass,\n[image='set:Icons image:Gold'] 120 gold [padding='l:2 t:0 r:2 "
         "b:0']for each crate[padding='l:0 t:0 r:0 b:0'] and a promise of more.\n"),
        "averyveryveryverylongwordwithoutanyblank and then\n\n   some   blanks   \t  ",
        ("[padding='l:-4 t:0 r:0 b:0']negative padding[padding='l:0 t:0 r:0 b:0'] makes "
         "lines shorter[image='set:Icons image:Gold'][image='set:Icons image:Gold']"),
    };
    for (const char* markup : markups)
    {
        const RenderedString rs = Parse(markup);
        std::vector<float> widths = {-5.0f, 0.0f, Extent("a"), Extent("The caravan"),
                                     Extent("averyvery")};
        for (float width = 0.25f; width < 400.0f; width += 1.75f)
            widths.push_back(width);
        for (float width : widths)
            EXPECT_EQ(Pieces(RenderedStringWrapSplitter::split(rs, width)),
                      RepeatedSplits(rs, width))
                << markup << " at " << width;
    }
}

TEST_F(RenderedStringWrapSplitterTest, RecordingComponentsSplitAsTheStringSplitsThem)
{
    // Components that cannot be split: a too-wide one takes a line of its own.
    RenderedString rs;
    rs.appendComponent(TRecordingComponent("a", 40, 10, 0, calls));
    rs.appendComponent(TRecordingComponent("b", 50, 10, 0, calls));
    rs.appendComponent(TRecordingComponent("c", 120, 10, 0, calls));
    rs.appendLineBreak();
    rs.appendComponent(TRecordingComponent("d", 10, 10, 0, calls));
    for (float width : {0.0f, 45.0f, 90.0f, 100.0f, 130.0f, 500.0f})
        EXPECT_EQ(Pieces(RenderedStringWrapSplitter::split(rs, width)), RepeatedSplits(rs, width))
            << width;
}
} // namespace
