/*
 * Checks FalagardXMLHelper's conversions between attribute texts and enum values in both
 * directions. Small wrapper functions bring the string readers to one signature, so that a single
 * table of rows can drive them. One test walks that table, where near misses in case, spelling or
 * spacing stand beside the accepted names. The other casts numbers to enum values and checks the
 * names written for them, including numbers that have no name of their own.
 */
#include "ui/third/cegui/falagard/FalagardXMLHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using CEGUI::FalagardXMLHelper;
using CEGUI::String;

// One row of the table: convert(text) has to give expected. The label in what takes no part in the
// conversion and appears just in the failure message.
struct NameCase
{
    const char* what;
    // Holds one of the wrappers below. The helpers return different enum types, so their addresses
    // could not be stored directly under a common function pointer type.
    std::function<unsigned(const String&)> convert;
    const char* text;
    unsigned expected;
};

// This wrapper and those after it return the helper's enum as unsigned through the implicit
// conversion of an unscoped enum. The table can then state its expectations as plain numbers.
unsigned VertFormat(const String& s)
{
    return FalagardXMLHelper::stringToVertFormat(s);
}
unsigned HorzFormat(const String& s)
{
    return FalagardXMLHelper::stringToHorzFormat(s);
}
unsigned VertAlignment(const String& s)
{
    return FalagardXMLHelper::stringToVertAlignment(s);
}
unsigned HorzAlignment(const String& s)
{
    return FalagardXMLHelper::stringToHorzAlignment(s);
}
unsigned VertText(const String& s)
{
    return FalagardXMLHelper::stringToVertTextFormat(s);
}
unsigned HorzText(const String& s)
{
    return FalagardXMLHelper::stringToHorzTextFormat(s);
}
unsigned DimType(const String& s)
{
    return FalagardXMLHelper::stringToDimensionType(s);
}
unsigned Metric(const String& s)
{
    return FalagardXMLHelper::stringToFontMetricType(s);
}
unsigned Operator(const String& s)
{
    return FalagardXMLHelper::stringToDimensionOperator(s);
}
unsigned FramePart(const String& s)
{
    return FalagardXMLHelper::stringToFrameImageComponent(s);
}
unsigned RenderMode(const String& s)
{
    return FalagardXMLHelper::stringToImageryRenderMode(s);
}
unsigned PropertyDimForm(const String& s)
{
    return FalagardXMLHelper::stringToPropertyDimType(s);
}

// Expected values are literal numbers, so reordering an enum shows up here as a failure. Unmatched
// text does not give 0 everywhere: a dimension falls back to 10, the value of "Invalid", and a
// font metric to 2, the value of "HorzExtent". In the horizontal text formats the centre is 2 and
// the right 1, the reverse of the other horizontal tables, and each word-wrapped form is its plain
// form plus 4, as with "RightAligned" 1 and "WordWrapRightAligned" 5.
const std::vector<NameCase>& Cases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<NameCase> cases = {
        {"vert format", VertFormat, "TopAligned", 0},
        {"vert format", VertFormat, "CentreAligned", 1},
        {"vert format", VertFormat, "BottomAligned", 2},
        {"vert format", VertFormat, "Stretched", 3},
        {"vert format", VertFormat, "Tiled", 4},
        {"vert format", VertFormat, "tiled", 0},
        {"vert format", VertFormat, "", 0},
        {"horz format", HorzFormat, "LeftAligned", 0},
        {"horz format", HorzFormat, "CentreAligned", 1},
        {"horz format", HorzFormat, "RightAligned", 2},
        {"horz format", HorzFormat, "Stretched", 3},
        {"horz format", HorzFormat, "Tiled", 4},
        {"horz format", HorzFormat, "Tiled ", 0},
        {"vert alignment", VertAlignment, "CentreAligned", 1},
        {"vert alignment", VertAlignment, "BottomAligned", 2},
        {"vert alignment", VertAlignment, "Tiled", 0},
        {"horz alignment", HorzAlignment, "CentreAligned", 1},
        {"horz alignment", HorzAlignment, "RightAligned", 2},
        {"horz alignment", HorzAlignment, "Stretched", 0},
        {"vert text", VertText, "CentreAligned", 1},
        {"vert text", VertText, "BottomAligned", 2},
        {"vert text", VertText, "Stretched", 0},
        {"horz text", HorzText, "LeftAligned", 0},
        {"horz text", HorzText, "CentreAligned", 2},
        {"horz text", HorzText, "RightAligned", 1},
        {"horz text", HorzText, "Justified", 3},
        {"horz text", HorzText, "WordWrapLeftAligned", 4},
        {"horz text", HorzText, "WordWrapCentreAligned", 6},
        {"horz text", HorzText, "WordWrapRightAligned", 5},
        {"horz text", HorzText, "WordWrapJustified", 7},
        {"horz text", HorzText, "VerticlAligned", 8},
        {"horz text", HorzText, "VerticalAligned", 0},
        {"horz text", HorzText, "verticlaligned", 0},
        {"horz text", HorzText, "Vertical", 0},
        {"horz text", HorzText, "centrealigned", 0},
        {"dimension", DimType, "LeftEdge", 0},
        {"dimension", DimType, "XPosition", 1},
        {"dimension", DimType, "TopEdge", 2},
        {"dimension", DimType, "YPosition", 3},
        {"dimension", DimType, "RightEdge", 4},
        {"dimension", DimType, "BottomEdge", 5},
        {"dimension", DimType, "Width", 6},
        {"dimension", DimType, "Height", 7},
        {"dimension", DimType, "XOffset", 8},
        {"dimension", DimType, "YOffset", 9},
        {"dimension", DimType, "Invalid", 10},
        {"dimension", DimType, "", 10},
        {"metric", Metric, "LineSpacing", 0},
        {"metric", Metric, "Baseline", 1},
        {"metric", Metric, "HorzExtent", 2},
        {"metric", Metric, "", 2},
        {"operator", Operator, "Add", 1},
        {"operator", Operator, "Subtract", 2},
        {"operator", Operator, "Multiply", 3},
        {"operator", Operator, "Divide", 4},
        {"operator", Operator, "add", 0},
        {"frame part", FramePart, "Background", 0},
        {"frame part", FramePart, "TopLeftCorner", 1},
        {"frame part", FramePart, "TopRightCorner", 2},
        {"frame part", FramePart, "BottomLeftCorner", 3},
        {"frame part", FramePart, "BottomRightCorner", 4},
        {"frame part", FramePart, "LeftEdge", 5},
        {"frame part", FramePart, "RightEdge", 6},
        {"frame part", FramePart, "TopEdge", 7},
        {"frame part", FramePart, "BottomEdge", 8},
        {"render mode", RenderMode, "Gray", 1},
        {"render mode", RenderMode, "Gray ", 0},
        {"render mode", RenderMode, "Grey", 0},
        {"render mode", RenderMode, "gray", 0},
        {"render mode", RenderMode, "", 0},
        {"property dim", PropertyDimForm, "UVector2", 1},
        {"property dim", PropertyDimForm, "uvector2", 0},
        {"property dim", PropertyDimForm, "", 0},
    };
    return cases;
}

TEST(FalagardXMLHelperTest, NamesConvertWholeAndCaseSensitive)
{
    // EXPECT_EQ lets the loop go on after a failure, so one run reports each wrong row. The quotes
    // in the message make a trailing space visible, as in "Gray ".
    for (const NameCase& c : Cases())
        EXPECT_EQ(c.convert(String(c.text)), c.expected) << c.what << " \"" << c.text << "\"";
}

TEST(FalagardXMLHelperTest, ValuesWriteTheirNamesWithFallbacks)
{
    const std::vector<std::pair<unsigned, const char*>> dims = {
        {0, "LeftEdge"}, {6, "Width"}, {9, "YOffset"}, {10, "Invalid"}, {77, "Invalid"}};
    for (const auto& dim : dims)
        EXPECT_EQ(
            FalagardXMLHelper::dimensionTypeToString(static_cast<CEGUI::DimensionType>(dim.first)),
            String(dim.second))
            << dim.first;
    // Writing and reading fall back differently for font metrics: the number 5 is written as
    // "LineSpacing", whose value is 0, while the table above reads an empty text as 2.
    const std::vector<std::pair<unsigned, const char*>> metrics = {
        {0, "LineSpacing"}, {1, "Baseline"}, {2, "HorzExtent"}, {5, "LineSpacing"}};
    for (const auto& metric : metrics)
        EXPECT_EQ(FalagardXMLHelper::fontMetricTypeToString(
                      static_cast<CEGUI::FontMetricType>(metric.first)),
                  String(metric.second))
            << metric.first;
}
} // namespace
