/*
 * Translates between the names used in look'n'feel text and enumeration values. Each reader passes
 * its own table and default to one shared search, then casts the number back to its enumeration.
 * Two writers go the other way: dimension types reuse their reader's table, while font metrics
 * have a switch of their own.
 */
#include "ui/third/cegui/falagard/FalagardXMLHelper.h"

#include <cstddef>

namespace CEGUI
{
namespace
{
// Pairs a name with a plain number, so that one search can serve tables of different enumerations.
// A row must hold a value of the enumeration its reader casts to, since the cast checks nothing.
struct NamedValue
{
    const char* name;
    uint32 value;
};

// The first whole, case-sensitive match in table order wins; so the order of the rows is part
// of the file format (text formatting tests "CentreAligned" first).
template <size_t N> uint32 lookUp(const String& str, const NamedValue (&table)[N], uint32 def)
{
    // The array is taken by reference and its length deduced, so a new row needs no change here.
    for (const NamedValue& row : table)
        if (str == row.name)
            return row.value;
    return def;
}

// "TopAligned" has no row: it reaches VF_TOP_ALIGNED through the default, as does a misspelling
// such as "centreAligned".
const NamedValue VERT_FORMATS[] = {{"CentreAligned", VF_CENTRE_ALIGNED},
                                   {"BottomAligned", VF_BOTTOM_ALIGNED},
                                   {"Tiled", VF_TILED},
                                   {"Stretched", VF_STRETCHED}};
// "LeftAligned" is likewise left to the default of the reader.
const NamedValue HORZ_FORMATS[] = {{"CentreAligned", HF_CENTRE_ALIGNED},
                                   {"RightAligned", HF_RIGHT_ALIGNED},
                                   {"Tiled", HF_TILED},
                                   {"Stretched", HF_STRETCHED}};
// Alignments know no tiling or stretching, so "Tiled" gives VA_TOP here and not an error.
const NamedValue VERT_ALIGNMENTS[] = {{"CentreAligned", VA_CENTRE}, {"BottomAligned", VA_BOTTOM}};
const NamedValue HORZ_ALIGNMENTS[] = {{"CentreAligned", HA_CENTRE}, {"RightAligned", HA_RIGHT}};
const NamedValue VERT_TEXT_FORMATS[] = {{"CentreAligned", VTF_CENTRE_ALIGNED},
                                        {"BottomAligned", VTF_BOTTOM_ALIGNED}};
// The last key is compared letter by letter as it stands; "VerticalAligned" would not match it and
// would give HTF_LEFT_ALIGNED.
const NamedValue HORZ_TEXT_FORMATS[] = {{"CentreAligned", HTF_CENTRE_ALIGNED},
                                        {"RightAligned", HTF_RIGHT_ALIGNED},
                                        {"Justified", HTF_JUSTIFIED},
                                        {"WordWrapLeftAligned", HTF_WORDWRAP_LEFT_ALIGNED},
                                        {"WordWrapCentreAligned", HTF_WORDWRAP_CENTRE_ALIGNED},
                                        {"WordWrapRightAligned", HTF_WORDWRAP_RIGHT_ALIGNED},
                                        {"WordWrapJustified", HTF_WORDWRAP_JUSTIFIED},
                                        {"VerticlAligned", HTF_VERTICL_ALIGNED}};
// Used for reading and for writing, so renaming a row changes both the text accepted and the text
// produced.
const NamedValue DIMENSION_TYPES[] = {{"LeftEdge", DT_LEFT_EDGE},   {"XPosition", DT_X_POSITION},
                                      {"TopEdge", DT_TOP_EDGE},     {"YPosition", DT_Y_POSITION},
                                      {"RightEdge", DT_RIGHT_EDGE}, {"BottomEdge", DT_BOTTOM_EDGE},
                                      {"Width", DT_WIDTH},          {"Height", DT_HEIGHT},
                                      {"XOffset", DT_X_OFFSET},     {"YOffset", DT_Y_OFFSET}};
// "HorzExtent" needs no row, because the reader's default is already FMT_HORZ_EXTENT.
const NamedValue FONT_METRICS[] = {{"LineSpacing", FMT_LINE_SPACING}, {"Baseline", FMT_BASELINE}};
const NamedValue OPERATORS[] = {{"Add", DOP_ADD},
                                {"Subtract", DOP_SUBTRACT},
                                {"Multiply", DOP_MULTIPLY},
                                {"Divide", DOP_DIVIDE}};
// The background has no name of its own here; it is what the reader gives for an unmatched text.
const NamedValue FRAME_PARTS[] = {{"TopLeftCorner", FIC_TOP_LEFT_CORNER},
                                  {"TopRightCorner", FIC_TOP_RIGHT_CORNER},
                                  {"BottomLeftCorner", FIC_BOTTOM_LEFT_CORNER},
                                  {"BottomRightCorner", FIC_BOTTOM_RIGHT_CORNER},
                                  {"LeftEdge", FIC_LEFT_EDGE},
                                  {"RightEdge", FIC_RIGHT_EDGE},
                                  {"TopEdge", FIC_TOP_EDGE},
                                  {"BottomEdge", FIC_BOTTOM_EDGE}};
const NamedValue RENDER_MODES[] = {{"Gray", IRM_GRAY}};
const NamedValue PROPERTY_DIM_TYPES[] = {{"UVector2", PDT_UVECTOR2}};
} // namespace

VerticalFormatting FalagardXMLHelper::stringToVertFormat(const String& str)
{
    return static_cast<VerticalFormatting>(lookUp(str, VERT_FORMATS, VF_TOP_ALIGNED));
}

HorizontalFormatting FalagardXMLHelper::stringToHorzFormat(const String& str)
{
    return static_cast<HorizontalFormatting>(lookUp(str, HORZ_FORMATS, HF_LEFT_ALIGNED));
}

VerticalAlignment FalagardXMLHelper::stringToVertAlignment(const String& str)
{
    return static_cast<VerticalAlignment>(lookUp(str, VERT_ALIGNMENTS, VA_TOP));
}

HorizontalAlignment FalagardXMLHelper::stringToHorzAlignment(const String& str)
{
    return static_cast<HorizontalAlignment>(lookUp(str, HORZ_ALIGNMENTS, HA_LEFT));
}

VerticalTextFormatting FalagardXMLHelper::stringToVertTextFormat(const String& str)
{
    return static_cast<VerticalTextFormatting>(lookUp(str, VERT_TEXT_FORMATS, VTF_TOP_ALIGNED));
}

HorizontalTextFormatting FalagardXMLHelper::stringToHorzTextFormat(const String& str)
{
    return static_cast<HorizontalTextFormatting>(lookUp(str, HORZ_TEXT_FORMATS, HTF_LEFT_ALIGNED));
}

DimensionType FalagardXMLHelper::stringToDimensionType(const String& str)
{
    return static_cast<DimensionType>(lookUp(str, DIMENSION_TYPES, DT_INVALID));
}

FontMetricType FalagardXMLHelper::stringToFontMetricType(const String& str)
{
    // The text that fontMetricTypeToString writes for FMT_HORZ_EXTENT matches no row and so comes
    // back as the same value by this default.
    return static_cast<FontMetricType>(lookUp(str, FONT_METRICS, FMT_HORZ_EXTENT));
}

DimensionOperator FalagardXMLHelper::stringToDimensionOperator(const String& str)
{
    // An empty or unknown operator name becomes DOP_NOOP, so a caller cannot tell the two apart.
    return static_cast<DimensionOperator>(lookUp(str, OPERATORS, DOP_NOOP));
}

FrameImageComponent FalagardXMLHelper::stringToFrameImageComponent(const String& str)
{
    return static_cast<FrameImageComponent>(lookUp(str, FRAME_PARTS, FIC_BACKGROUND));
}

ImageryRenderMode FalagardXMLHelper::stringToImageryRenderMode(const String& str)
{
    return static_cast<ImageryRenderMode>(lookUp(str, RENDER_MODES, IRM_NORMAL));
}

PropertyDimType FalagardXMLHelper::stringToPropertyDimType(const String& str)
{
    return static_cast<PropertyDimType>(lookUp(str, PROPERTY_DIM_TYPES, PDT_UDIM));
}

String FalagardXMLHelper::dimensionTypeToString(DimensionType dim)
{
    // Searches the reader's table by value: DT_WIDTH gives "Width". A value without a row falls
    // through to "Invalid", which stringToDimensionType turns into DT_INVALID, again for want of a
    // row.
    for (const NamedValue& row : DIMENSION_TYPES)
        if (row.value == dim)
            return String(row.name);
    return String("Invalid");
}

String FalagardXMLHelper::fontMetricTypeToString(FontMetricType metric)
{
    switch (metric)
    {
    case FMT_BASELINE:
        return String("Baseline");
    case FMT_HORZ_EXTENT:
        return String("HorzExtent");
    // Takes FMT_LINE_SPACING together with values outside the enumeration. The fallback differs
    // from the reader's: an unknown number is written as "LineSpacing", while an unknown text is
    // read as FMT_HORZ_EXTENT.
    default:
        return String("LineSpacing");
    }
}
} // namespace CEGUI
