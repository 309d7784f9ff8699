/*
 * Maps a text formatting to a newly made formatter object over the given text, which the caller
 * then owns. The four plain alignments each have their own class, and the word-wrapped ones reuse
 * those classes as the template argument of a common wrapper.
 */
#include "ui/third/cegui/falagard/HorizontalFormatter.h"

#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/FormattedRenderedString.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"
#include "ui/third/cegui/text/RightAlignedRenderedString.h"

namespace CEGUI
{
std::unique_ptr<FormattedRenderedString>
makeHorizontalFormatter(HorizontalTextFormatting formatting, const RenderedString& text)
{
    switch (formatting)
    {
    case HTF_LEFT_ALIGNED:
        return std::make_unique<LeftAlignedRenderedString>(text);
    case HTF_RIGHT_ALIGNED:
        return std::make_unique<RightAlignedRenderedString>(text);
    case HTF_CENTRE_ALIGNED:
        return std::make_unique<CentredRenderedString>(text);
    case HTF_JUSTIFIED:
        return std::make_unique<JustifiedRenderedString>(text);
    // Wrapping and alignment are separate: the wrapper is the same in these four cases and only
    // the aligning class changes, so a new alignment needs a case in both groups.
    case HTF_WORDWRAP_LEFT_ALIGNED:
        return std::make_unique<RenderedStringWordWrapper<LeftAlignedRenderedString>>(text);
    case HTF_WORDWRAP_RIGHT_ALIGNED:
        return std::make_unique<RenderedStringWordWrapper<RightAlignedRenderedString>>(text);
    case HTF_WORDWRAP_CENTRE_ALIGNED:
        return std::make_unique<RenderedStringWordWrapper<CentredRenderedString>>(text);
    case HTF_WORDWRAP_JUSTIFIED:
        return std::make_unique<RenderedStringWordWrapper<JustifiedRenderedString>>(text);
    // Nothing is logged here, so callers must test the result before using it.
    default:
        return nullptr;
    }
}
} // namespace CEGUI
