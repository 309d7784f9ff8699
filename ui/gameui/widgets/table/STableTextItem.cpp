/*
 * Lays out and draws the text of a table cell, keeping the finished layout between drawings. Draw
 * and GetHeight both go through FormatText when no usable layout exists: it parses m_Text into
 * m_ParsedText, then has a formatter arrange the result. The formatter works on m_ParsedText
 * itself, so parsing has to come first. Changes of text or colours only clear m_FormattedValid and
 * leave the work to the next Draw or GetHeight. The create functions at the end turn local text
 * into new items.
 */
#include "ui/gameui/widgets/table/STableTextItem.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"
#include "ui/third/cegui/text/RightAlignedRenderedString.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
/// The toolkit's formatting codes as the items receive them.
enum : uint32_t
{
    TEXT_LEFT = 0,
    TEXT_RIGHT = 1,
    TEXT_CENTRED = 2,
    TEXT_JUSTIFIED = 3,
    TEXT_WORDWRAP_LEFT = 4,
    TEXT_WORDWRAP_RIGHT = 5,
    TEXT_WORDWRAP_CENTRED = 6,
    TEXT_WORDWRAP_JUSTIFIED = 7,
    // The vertical codes are numbered apart from the horizontal ones: 1 means right in one set and
    // centred in the other, so compare each field only with its own set. Top, code 0, has no name
    // here; Draw arrives at it when neither vertical code matches.
    TEXT_VERT_CENTRED = 1,
    TEXT_VERT_BOTTOM = 2
};

const argb_t TEXT_WHITE = 0xFFFFFFFFu;
const uint8_t TEXT_DEFAULT_FONT_SIZE = 9;
} // namespace

// Nothing is laid out yet: with m_FormattedValid at 0 and no formatter, the first Draw or
// GetHeight does it, when an owner and its font may be known.
STableTextItemBase::STableTextItemBase(const String& text, uint32_t horzFormatting,
                                       uint32_t vertFormatting)
    : m_TextColours(colour(TEXT_WHITE)), m_FontSize(TEXT_DEFAULT_FONT_SIZE), m_GlyphType(0),
      m_HorzFormatting(horzFormatting), m_VertFormatting(vertFormatting),
      m_FormatterHorzFormatting(horzFormatting), m_ShowUnderLine(0), m_FormattedValid(0),
      m_FormatCount(0)
{
    m_Text = text;
}

// Defaulted here because the header only forward-declares FormattedRenderedString, and unique_ptr
// needs the complete type to delete the formatter.
STableTextItemBase::~STableTextItemBase() = default;

Font* STableTextItemBase::GetFont() const
{
    // An owner's answer is final, even a null one; the system default serves only items without an
    // owner.
    if (m_OwnerWindow != nullptr)
        return m_OwnerWindow->getFont(true);
    const System* system = System::getSingletonPtr();
    return system != nullptr ? system->getDefaultFont() : nullptr;
}

void STableTextItemBase::SetTextColor(const ColourRect& colours)
{
    m_TextColours = colours;
    // The parser works the colours into m_ParsedText, so a redraw of the old layout would still
    // show the old ones.
    m_FormattedValid = 0;
}

void STableTextItemBase::SetTextColor(const char* colours)
{
    if (colours == nullptr)
        return;
    SetTextColor(PropertyHelper::stringToColourRect(FromAnsi(colours)));
}

void STableTextItemBase::Reset()
{
    m_Text.clear();
    m_FormattedValid = 0;
}

void STableTextItemBase::SetAnsiText(const char* text)
{
    STableItem::SetAnsiText(text);
    m_FormattedValid = 0;
}

// The formatter is built over the member m_ParsedText, not over a copy made here. The header
// declares that member before m_Formatter, so the formatter is destroyed first; keep that order.
std::unique_ptr<FormattedRenderedString>
STableTextItemBase::MakeFormatter(uint32_t formatting) const
{
    switch (formatting)
    {
    case TEXT_RIGHT:
        return std::make_unique<RightAlignedRenderedString>(m_ParsedText);
    case TEXT_CENTRED:
        return std::make_unique<CentredRenderedString>(m_ParsedText);
    case TEXT_JUSTIFIED:
        return std::make_unique<JustifiedRenderedString>(m_ParsedText);
    case TEXT_WORDWRAP_LEFT:
        return std::make_unique<RenderedStringWordWrapper<LeftAlignedRenderedString>>(m_ParsedText);
    case TEXT_WORDWRAP_RIGHT:
        return std::make_unique<RenderedStringWordWrapper<RightAlignedRenderedString>>(
            m_ParsedText);
    case TEXT_WORDWRAP_CENTRED:
        return std::make_unique<RenderedStringWordWrapper<CentredRenderedString>>(m_ParsedText);
    case TEXT_WORDWRAP_JUSTIFIED:
        return std::make_unique<RenderedStringWordWrapper<JustifiedRenderedString>>(m_ParsedText);
    // Code 0 and values above 7 end here, so the result is never null.
    default:
        return std::make_unique<LeftAlignedRenderedString>(m_ParsedText);
    }
}

void STableTextItemBase::FormatText(const Size& area)
{
    BasicRenderedStringParser parser;
    // Assigning to the same member keeps its address, which an existing formatter relies on.
    m_ParsedText = parser.parse(m_Text, GetFont(), m_FontSize, m_GlyphType, &m_TextColours);
    // A formatter's class is fixed by the formatting it was made for, so it can be reused only
    // while that code is unchanged; m_FormatterHorzFormatting remembers it.
    if (m_Formatter == nullptr || m_FormatterHorzFormatting != m_HorzFormatting)
    {
        m_Formatter = MakeFormatter(m_HorzFormatting);
        m_FormatterHorzFormatting = m_HorzFormatting;
    }
    else
    {
        m_Formatter->setRenderedString(m_ParsedText);
    }
    // Both branches have attached the new text by now; the extent that Draw and GetHeight read
    // afterwards comes from this call.
    m_Formatter->format(area);
    m_FormattedValid = 1;
    ++m_FormatCount;
}

void STableTextItemBase::Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip,
                              const ColourRect& colours, uint32_t glyphType, float scale)
{
    if (GetFont() == nullptr)
        return;
    const Size area(cell.getWidth(), cell.getHeight());
    if (glyphType != m_GlyphType)
    {
        // Stored before FormatText, which hands m_GlyphType to the parser; in the other order the
        // text would be parsed for the previous type.
        m_GlyphType = glyphType;
        FormatText(area);
    }
    else if (m_FormattedValid == 0 || m_Formatter == nullptr)
    {
        FormatText(area);
    }
    const float textHeight = m_Formatter->getVerticalExtent();
    Vector2 position(cell.d_left, cell.d_top);
    // In a cell from y 100 to 130 with text 12 high, bottom gives 130 - 12 = 118, centred gives
    // 100 + (30 - 12) * 0.5 = 109, and top stays at 100. Text taller than the cell starts above it
    // in the first two cases.
    if (m_VertFormatting == TEXT_VERT_BOTTOM)
        position.d_y = cell.d_bottom - textHeight;
    else if (m_VertFormatting == TEXT_VERT_CENTRED)
        position.d_y = cell.d_top + (cell.getHeight() - textHeight) * 0.5f;
    // Only left and right forms are moved, by 4 pixels away from the edge they align to; centred
    // and justified text uses the cell's left edge as it is.
    if (m_HorzFormatting == TEXT_LEFT || m_HorzFormatting == TEXT_WORDWRAP_LEFT)
        position.d_x += TextInset;
    else if (m_HorzFormatting == TEXT_RIGHT || m_HorzFormatting == TEXT_WORDWRAP_RIGHT)
        position.d_x -= TextInset;
    m_Formatter->draw(buffer, position, &colours, clip, m_ShowUnderLine == 1 ? 1u : 0u, scale);
}

float STableTextItemBase::GetHeight(float width)
{
    // The row height is what is being asked for, so the area has height 0 and only the width
    // guides the layout. An existing valid layout is used as it stands, and `width` is then not
    // looked at.
    if (m_FormattedValid == 0 || m_Formatter == nullptr)
        FormatText(Size(width, 0.0f));
    return m_Formatter->getVerticalExtent();
}

size_t STableTextItemBase::GetUsedBytes() const
{
    // The size difference adds just this class's own members, as STableItem reports its part
    // itself.
    size_t bytes = STableItem::GetUsedBytes() + m_ParsedText.GetUsedBytes() +
                   sizeof(STableTextItemBase) - sizeof(STableItem);
    if (m_Formatter != nullptr)
        bytes += m_Formatter->GetUsedBytes();
    return bytes;
}

STableTextItem::STableTextItem(const String& text)
    : STableTextItemBase(text, TEXT_CENTRED, TEXT_VERT_CENTRED)
{
}

STableTextItemBase* CreateTableTextItemBase(const char* text, uint32_t horzFormatting,
                                            uint32_t vertFormatting)
{
    if (text == nullptr)
        return nullptr;
    // The item comes from new and is handed over as a raw pointer, so the receiver has to see to
    // its deletion.
    return new STableTextItemBase(STableItem::FromAnsi(text), horzFormatting, vertFormatting);
}

STableTextItem* CreateTableTextItem(const char* text)
{
    if (text == nullptr)
        return nullptr;
    return new STableTextItem(STableItem::FromAnsi(text));
}
} // namespace CEGUI
