#pragma once

#include "ui/third/cegui/base/Base.h"

namespace CEGUI
{
class ColourRect;
class Font;
class RenderedString;
class String;

/// Turns a window's text into a rendered string. UI thread only.
class RenderedStringParser
{
public:
    virtual ~RenderedStringParser() = default;

    /// The rendered string of `input`, its text in `initialFont` (null: the parser's own
    /// initial font), `fontSize` and `glyphType`, coloured `initialColours` (null: the
    /// parser's own initial colours).
    virtual RenderedString parse(const String& input, Font* initialFont, uchar fontSize,
                                 uint glyphType, const ColourRect* initialColours) = 0;
};
} // namespace CEGUI
