#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// The names of the look'n'feel enumerations. Every reader compares the whole text with the
/// names, exactly and case-sensitively, in a fixed order; a text that matches none gives the
/// enumeration's default. Stateless.
class FalagardXMLHelper
{
public:
    /// "TopAligned" (default), "CentreAligned", "BottomAligned", "Tiled", "Stretched".
    static VerticalFormatting stringToVertFormat(const String& str);
    /// "LeftAligned" (default), "CentreAligned", "RightAligned", "Tiled", "Stretched".
    static HorizontalFormatting stringToHorzFormat(const String& str);
    /// "TopAligned" (default), "CentreAligned", "BottomAligned".
    static VerticalAlignment stringToVertAlignment(const String& str);
    /// "LeftAligned" (default), "CentreAligned", "RightAligned".
    static HorizontalAlignment stringToHorzAlignment(const String& str);
    /// "TopAligned" (default), "CentreAligned", "BottomAligned".
    static VerticalTextFormatting stringToVertTextFormat(const String& str);
    /// "LeftAligned" (default), then "CentreAligned", "RightAligned", "Justified", the three
    /// word-wrapped forms, "WordWrapJustified" and "VerticlAligned" (spelled so).
    static HorizontalTextFormatting stringToHorzTextFormat(const String& str);
    /// The ten type names; anything else is `DT_INVALID`.
    static DimensionType stringToDimensionType(const String& str);
    /// "LineSpacing", "Baseline"; anything else is `FMT_HORZ_EXTENT`.
    static FontMetricType stringToFontMetricType(const String& str);
    /// "Add", "Subtract", "Multiply", "Divide"; anything else is `DOP_NOOP`.
    static DimensionOperator stringToDimensionOperator(const String& str);
    /// The eight corner and edge names; anything else is the background.
    static FrameImageComponent stringToFrameImageComponent(const String& str);
    /// "Gray" only; anything else (also "Grey", "gray") is normal.
    static ImageryRenderMode stringToImageryRenderMode(const String& str);
    /// "UVector2" only; anything else is the plain (UDim) form.
    static PropertyDimType stringToPropertyDimType(const String& str);

    /// The type's name; "Invalid" for any value outside 0-9.
    static String dimensionTypeToString(DimensionType dim);
    /// "Baseline", "HorzExtent"; "LineSpacing" for any other value.
    static String fontMetricTypeToString(FontMetricType metric);
};
} // namespace CEGUI
