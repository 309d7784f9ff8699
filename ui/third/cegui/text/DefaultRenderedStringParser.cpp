/*
 * Wraps the whole input in a single text component without looking for tags or line breaks.
 */
#include "ui/third/cegui/text/DefaultRenderedStringParser.h"

#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringTextComponent.h"

namespace CEGUI
{
RenderedString DefaultRenderedStringParser::parse(const String& input, Font* initialFont,
                                                  uchar fontSize, uint glyphType,
                                                  const ColourRect* initialColours)
{
    RenderedString result;
    RenderedStringTextComponent text(input, initialFont, fontSize, glyphType);
    // Null colours leave the component with those it was constructed with.
    if (initialColours)
        text.setColours(*initialColours);
    // `text` is a local, so the result takes a clone of it.
    result.appendComponent(text);
    return result;
}
} // namespace CEGUI
