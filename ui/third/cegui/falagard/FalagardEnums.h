#pragma once

#include "ui/third/cegui/base/Base.h"

// The enumerations of look'n'feel files, with the values that their names map to. The
// alignments of child widgets are the window's own (`HorizontalAlignment`,
// `VerticalAlignment`).
namespace CEGUI
{
/// Vertical placement of an image in its area.
enum VerticalFormatting : uint32
{
    VF_TOP_ALIGNED = 0,
    VF_CENTRE_ALIGNED = 1,
    VF_BOTTOM_ALIGNED = 2,
    VF_STRETCHED = 3,
    VF_TILED = 4
};

/// Horizontal placement of an image in its area.
enum HorizontalFormatting : uint32
{
    HF_LEFT_ALIGNED = 0,
    HF_CENTRE_ALIGNED = 1,
    HF_RIGHT_ALIGNED = 2,
    HF_STRETCHED = 3,
    HF_TILED = 4
};

/// Vertical placement of text in its area.
enum VerticalTextFormatting : uint32
{
    VTF_TOP_ALIGNED = 0,
    VTF_CENTRE_ALIGNED = 1,
    VTF_BOTTOM_ALIGNED = 2
};

/// Horizontal placement of text in its area; `HTF_VERTICL_ALIGNED` lays text out top to bottom.
enum HorizontalTextFormatting : uint32
{
    HTF_LEFT_ALIGNED = 0,
    HTF_RIGHT_ALIGNED = 1,
    HTF_CENTRE_ALIGNED = 2,
    HTF_JUSTIFIED = 3,
    HTF_WORDWRAP_LEFT_ALIGNED = 4,
    HTF_WORDWRAP_RIGHT_ALIGNED = 5,
    HTF_WORDWRAP_CENTRE_ALIGNED = 6,
    HTF_WORDWRAP_JUSTIFIED = 7,
    HTF_VERTICL_ALIGNED = 8
};

/// What a dimension measures, and which edge of an area it sets.
enum DimensionType : uint32
{
    DT_LEFT_EDGE = 0,
    DT_X_POSITION = 1,
    DT_TOP_EDGE = 2,
    DT_Y_POSITION = 3,
    DT_RIGHT_EDGE = 4,
    DT_BOTTOM_EDGE = 5,
    DT_WIDTH = 6,
    DT_HEIGHT = 7,
    DT_X_OFFSET = 8,
    DT_Y_OFFSET = 9,
    DT_INVALID = 10
};

/// The font measure a font dimension takes.
enum FontMetricType : uint32
{
    FMT_LINE_SPACING = 0,
    FMT_BASELINE = 1,
    FMT_HORZ_EXTENT = 2
};

/// How a dimension combines its value with its operand.
enum DimensionOperator : uint32
{
    DOP_NOOP = 0,
    DOP_ADD = 1,
    DOP_SUBTRACT = 2,
    DOP_MULTIPLY = 3,
    DOP_DIVIDE = 4
};

/// The nine parts of a frame.
enum FrameImageComponent : uint32
{
    FIC_BACKGROUND = 0,
    FIC_TOP_LEFT_CORNER = 1,
    FIC_TOP_RIGHT_CORNER = 2,
    FIC_BOTTOM_LEFT_CORNER = 3,
    FIC_BOTTOM_RIGHT_CORNER = 4,
    FIC_LEFT_EDGE = 5,
    FIC_RIGHT_EDGE = 6,
    FIC_TOP_EDGE = 7,
    FIC_BOTTOM_EDGE = 8,
    FIC_FRAME_IMAGE_COUNT = 9
};

/// How frame and imagery components draw their images.
enum ImageryRenderMode : uint32
{
    IRM_NORMAL = 0,
    IRM_GRAY = 1
};

/// How a property dimension reads its definition's value.
enum PropertyDimType : uint32
{
    PDT_UDIM = 0,
    PDT_UVECTOR2 = 1
};
} // namespace CEGUI
