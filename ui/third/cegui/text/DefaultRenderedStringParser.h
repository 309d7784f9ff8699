#pragma once

#include "ui/third/cegui/text/RenderedStringParser.h"

namespace CEGUI
{
/// The verbatim parser of windows whose text parsing is off: the whole text as one text
/// component on one line, brackets and line feeds kept as they are. UI thread only.
class DefaultRenderedStringParser : public RenderedStringParser
{
public:
    RenderedString parse(const String& input, Font* initialFont, uchar fontSize, uint glyphType,
                         const ColourRect* initialColours) override;
};
} // namespace CEGUI
