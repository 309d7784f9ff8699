/*
 * Runs an edit box whose text lives in a layout object once one is attached; without a layout the
 * writing and clearing methods do nothing. Written text becomes an element and ends in WriteElem,
 * which applies the length limit, the mask and the default look, then lays out, scrolls and
 * reports the change. ClearText rebuilds the layout from the width and alignment, so setting
 * either empties the box. Attach the layout before setting colours or the selection brush, because
 * those are dropped without one. UpdateScroll keeps the caret in view and hands its position to
 * ReportCaret.
 */
#include "ui/gameui/widgets/text/SEditBox.h"

#include "engine/base/system/SConvert.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLOString.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/gameui/layout/SUITranslator.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CEGUI
{
namespace
{
// These objects are shared by the boxes and hold no box's value. They are defined ahead of
// d_propertyInitializer, which takes their addresses.
SEditBoxProperties::SLayoutWidth s_LayoutWidth;
SEditBoxProperties::SUseLayout s_UseLayout;
SEditBoxProperties::SInputNumberOnly s_InputNumberOnly;
SEditBoxProperties::SInputCharacterOnly s_InputCharacterOnly;
SEditBoxProperties::SSelectionBrush s_SelectionBrush;
SEditBoxProperties::SSelectionColor s_SelectionColor;
SEditBoxProperties::STextArea s_TextArea;
SEditBoxProperties::STextColors s_TextColors;
SEditBoxProperties::STextHorzAlignment s_TextHorzAlignment;
SEditBoxProperties::SCanPasteElement s_CanPasteElement;

/// The element that `GetNewElemInfo` hands to the scripts, shared by every box.
SLOElemInfo s_NewElemInfo;

constexpr utf32 ReplacementChar = 0xFFFD;

void LogError(const char* message)
{
    // Messages logged while no System exists are dropped.
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}

SLOColour ToLayoutColour(const colour& c)
{
    SLOColour out;
    out.r = c.getRed();
    out.g = c.getGreen();
    out.b = c.getBlue();
    out.a = c.getAlpha();
    return out;
}

colour ToUiColour(const SLOColour& c)
{
    return colour(c.r, c.g, c.b, c.a);
}

SLOColourRect ToLayoutColours(const ColourRect& rect)
{
    SLOColourRect out;
    out.m_TopLeft = ToLayoutColour(rect.d_top_left);
    out.m_TopRight = ToLayoutColour(rect.d_top_right);
    out.m_BottomLeft = ToLayoutColour(rect.d_bottom_left);
    out.m_BottomRight = ToLayoutColour(rect.d_bottom_right);
    return out;
}

ColourRect ToUiColours(const SLOColourRect& rect)
{
    return ColourRect(ToUiColour(rect.m_TopLeft), ToUiColour(rect.m_TopRight),
                      ToUiColour(rect.m_BottomLeft), ToUiColour(rect.m_BottomRight));
}

/// The UTF-16 units of `text`, a code point above the basic plane as its surrogate pair.
std::vector<uint16_t> ToUtf16(const String& text)
{
    std::vector<uint16_t> units;
    units.reserve(text.length() + 1);
    for (String::size_type i = 0; i < text.length(); ++i)
    {
        const utf32 cp = text[i];
        // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits
        // 0x200 give 0xDE00.
        if (cp > 0xFFFF && cp <= 0x10FFFF)
        {
            units.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        else
        {
            // Values beyond 0x10FFFF have no UTF-16 form and turn into U+FFFD.
            units.push_back(cp > 0xFFFF ? static_cast<uint16_t>(ReplacementChar)
                                        : static_cast<uint16_t>(cp));
        }
    }
    // The terminator lets callers pass the bare pointer without a length, and gives even an empty
    // text one readable unit.
    units.push_back(0);
    return units;
}

/// Appends the code points of `length` UTF-16 units to `out`: a pair of surrogates gives one
/// code point, a surrogate without its partner U+FFFD.
void AppendUtf16(const uint16_t* units, uint32_t length, String& out)
{
    for (uint32_t i = 0; i < length; ++i)
    {
        const uint32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // The bound is tested before the next unit is read, so a high surrogate in last place
        // never reads past the end.
        if (high && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600. The extra step of
            // i then skips the low half, which would otherwise be appended again as U+FFFD.
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else
        {
            out.push_back(high || low ? ReplacementChar : unit);
        }
    }
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(value, std::numeric_limits<int32_t>::min()),
                          std::numeric_limits<int32_t>::max()));
}

/// Truncation toward zero of a pixel value, kept inside 32 bits.
int32_t ToPixels(float value)
{
    // NaN passes through no clamp reliably and its conversion to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value))
        return 0;
    // The upper bound is the largest float below 2 to the power 31. The fraction is cut after the
    // clamp, so -3.7 gives -3.
    return ClampToInt32(
        static_cast<int64_t>(std::min(std::max(value, -2147483648.0f), 2147483520.0f)));
}
} // namespace

PropertyInitializer SEditBox::d_propertyInitializer{
    &s_LayoutWidth,    &s_UseLayout, &s_InputNumberOnly, &s_InputCharacterOnly, &s_SelectionBrush,
    &s_SelectionColor, &s_TextArea,  &s_TextColors,      &s_TextHorzAlignment,  &s_CanPasteElement};

const char* const SEditBox::WidgetTypeName = "CEGUI/LayoutEditBox";

SEditBoxFactory SEditBoxFactory::Instance;

// A new box has no layout. The start values of width, alignment and the paste flag match the
// defaults that the properties at the end of the file declare, and have to be kept in step with
// them by hand.
SEditBox::SEditBox(const String& type, const String& name)
    : PropertyChain(type, name), m_Layout(nullptr), m_ScrollX(0), m_ScrollY(0), m_LastCaretX(0),
      m_LastCaretY(0), m_Dragging(0), m_CaretVisible(0), m_NumberOnly(0), m_CharacterOnly(0),
      m_CanPasteElement(1), m_CaretBlinkInterval(CaretBlinkInterval), m_LastBlinkTime(0.0f),
      m_ElapsedTime(0.0f), m_RevealTime(0.0f), m_LayoutWidth(0.0f, 0.0f),
      m_TextHorzAlignment("left")
{
    // Maps each key to the member function that handles it; both enter keys share one handler.
    m_KeyFuncs[Key::ArrowLeft] = &SEditBox::KeyLeft;
    m_KeyFuncs[Key::ArrowRight] = &SEditBox::KeyRight;
    m_KeyFuncs[Key::Home] = &SEditBox::KeyHome;
    m_KeyFuncs[Key::End] = &SEditBox::KeyEnd;
    m_KeyFuncs[Key::Backspace] = &SEditBox::KeyBackspace;
    m_KeyFuncs[Key::Delete] = &SEditBox::KeyDelete;
    m_KeyFuncs[Key::Return] = &SEditBox::KeyReturn;
    m_KeyFuncs[Key::NumpadEnter] = &SEditBox::KeyReturn;
    // Copy, paste and cut belong to the platform keyboard: the box takes them and does nothing.
    m_KeyFuncs[Key::C] = &SEditBox::KeyNothing;
    m_KeyFuncs[Key::V] = &SEditBox::KeyNothing;
    m_KeyFuncs[Key::X] = &SEditBox::KeyNothing;
}

SEditBox::~SEditBox()
{
    // The scripts are told while the elements still exist, since the list is destroyed with the
    // box right after this body.
    ForgetElemInfos();
    delete m_Layout;
}

void SEditBox::ForgetElemInfos()
{
    // The scripts' handles of GetElemInfoByIdx point into the list: they die before it changes.
    for (const SLOElemInfo& info : m_ElemInfos)
        ScriptModule::notifyObjectDestroyed(&info, "SLOElemInfo");
}

size_t SEditBox::GetUsedBytes() const
{
    // Counts the members' own sizes, the characters of the alignment name and the layout's memory.
    // The elements held by m_ElemInfos are not included, and a new member needs its own term here.
    size_t bytes = Editbox::GetUsedBytes() + sizeof(m_Layout) + sizeof(m_ScrollX) +
                   sizeof(m_ScrollY) + sizeof(m_LastCaretX) + sizeof(m_LastCaretY) +
                   sizeof(m_Dragging) + sizeof(m_CaretVisible) + sizeof(m_NumberOnly) +
                   sizeof(m_CharacterOnly) + sizeof(m_CanPasteElement) +
                   sizeof(m_CaretBlinkInterval) + sizeof(m_LastBlinkTime) + sizeof(m_ElapsedTime) +
                   sizeof(m_KeyFuncs) + sizeof(m_TextColours) + sizeof(m_RevealTime) +
                   sizeof(m_ElemInfos) + sizeof(m_TextArea) + sizeof(m_LayoutWidth) +
                   sizeof(m_TextHorzAlignment) + std::string(m_TextHorzAlignment.c_str()).size();
    if (m_Layout != nullptr)
        bytes += m_Layout->GetMemSize();
    return bytes;
}

// ---- Script operations --------------------------------------------------------------------

SLOElemInfo* SEditBox::GetNewElemInfo()
{
    // Each call resets and returns the same object, so a script must write its element before
    // asking for another one.
    s_NewElemInfo.Reset();
    return &s_NewElemInfo;
}

void SEditBox::SetElemInfoTextColor(SLOElemInfo* elem, const char* colours)
{
    if (elem == nullptr || colours == nullptr)
    {
        LogError("error param at calling SEditBox::SetElemInfoTextColor. ");
        return;
    }
    elem->m_Colours = ToLayoutColours(PropertyHelper::stringToColourRect(String(colours)));
}

int32_t SEditBox::GetElemInfosCount()
{
    if (m_Layout == nullptr)
        return 0;
    // Takes a fresh snapshot of the layout's elements for GetElemInfoByIdx. Element pointers
    // handed out earlier become invalid, so scripts are notified before the list is cleared.
    ForgetElemInfos();
    m_ElemInfos.clear();
    m_Layout->GetElemInfos(m_ElemInfos);
    return static_cast<int32_t>(std::min<size_t>(m_ElemInfos.size(), INT32_MAX));
}

SLOElemInfo* SEditBox::GetElemInfoByIdx(int32_t index)
{
    // The index refers to the snapshot of the last GetElemInfosCount call, not to the live layout,
    // so that call has to come first. An index out of range gives null.
    if (index < 0 || static_cast<size_t>(index) >= m_ElemInfos.size())
        return nullptr;
    return &m_ElemInfos[static_cast<size_t>(index)];
}

void SEditBox::ClearText()
{
    if (m_Layout == nullptr)
        return;
    // A pixel width of 200 with alignment left produces w=200 and one empty segment with tha=left.
    // Width and alignment reach the layout only through this text.
    const std::string markup = "<Layout w=" + std::to_string(LayoutPixelWidth()) +
                               "><Seg tha=" + m_TextHorzAlignment.c_str() + "></Seg></Layout>";
    m_Layout->Clear();
    m_Layout->SetMarkup(markup.c_str());
    m_Layout->Relayout();
    m_Layout->SetSelection(0, 0);
    // WriteElem may have switched the mask mode for its last text, so the mode is set back to the
    // box's own mask type here.
    m_Layout->SetMaskMode(static_cast<int32_t>(getTextMaskType()));
    m_Layout->SetMaskChar(LayoutMaskChar());
    ApplyLayoutClip();
    UpdateScroll();
    Redraw();
}

void SEditBox::SetTextColor(const char* colours)
{
    if (m_Layout == nullptr || colours == nullptr)
        return;
    SetTextColours(PropertyHelper::stringToColourRect(String(colours)));
}

void SEditBox::SetTextColours(const ColourRect& colours)
{
    if (m_Layout == nullptr)
        return;
    // The copy serves GetTextColours and colours the elements that are written later without
    // colours of their own. Without a layout the method has already returned and the copy stays as
    // it was.
    m_TextColours = ToLayoutColours(colours);
    m_Layout->SetTextColours(m_TextColours);
}

uint32_t SEditBox::GetTextLength()
{
    // This is the same count that WriteElem holds against the maximum length. Without a layout the
    // length of the toolkit's text is returned.
    if (m_Layout != nullptr)
        return m_Layout->GetUnitCount();
    return static_cast<uint32_t>(std::min<size_t>(getText().length(), UINT32_MAX));
}

void SEditBox::SetSelection(uint32_t start, uint32_t end)
{
    if (m_Layout != nullptr)
        m_Layout->SetSelection(start, end);
    else
        setSelection(start, end);
    UpdateScroll();
}

int32_t SEditBox::GetEditMask() const
{
    // Each condition adds its own bit: a masked box that takes numbers only gives 2 + 4 = 6.
    int32_t mask = 0;
    if (m_CharacterOnly != 0)
        mask |= 1;
    if (m_NumberOnly != 0)
        mask |= 2;
    if (getTextMaskType() != TMT_Normal)
        mask |= 4;
    return mask;
}

String SEditBox::GetUtf8Text()
{
    String text;
    if (m_Layout == nullptr)
        return text;
    // Uses a list of its own instead of m_ElemInfos, so element pointers the scripts hold stay
    // valid. Elements other than text are left out, and without a layout the result is empty.
    std::vector<SLOElemInfo> infos;
    m_Layout->GetElemInfos(infos);
    for (const SLOElemInfo& info : infos)
    {
        if (info.GetElemType() == SLOET_TEXT)
            AppendUtf16(info.m_Content.At(0), info.m_Content.Length(), text);
    }
    return text;
}

float SEditBox::GetLayoutScreenYOffset()
{
    const float height = getPixelSize().d_height;
    if (m_Layout == nullptr)
        return height;
    // Starts from the caret position last stored by ReportCaret, which does not follow the caret
    // while the box is read-only or without input focus.
    const float y = CoordConverter::windowToScreenY(this, static_cast<float>(m_LastCaretY));
    const char* name = m_Layout->GetCaretFontName();
    Font* font = nullptr;
    if (name == nullptr || *name == '\0')
    {
        if (const System* system = System::getSingletonPtr())
            font = system->getDefaultFont();
    }
    else if (FontManager* fonts = FontManager::getSingletonPtr())
    {
        // A name the font manager does not know leaves the font null, and the box height then
        // stands in for the font height.
        if (fonts->isDefined(String(name)))
            font = &fonts->get(String(name));
    }
    const float h =
        font != nullptr
            ? font->getFontHeight(m_Layout->GetCaretFontSize(),
                                  static_cast<uint>(m_Layout->GetCaretGlyphType()), 1.0f)
            : height;
    // One and a half font heights below the caret's position: a caret at screen y 400 with a
    // height of 20 gives 430.
    return y + 1.5f * h;
}

void SEditBox::Write(const char* text)
{
    if (text == nullptr || m_Layout == nullptr)
        return;
    // A password box's text never reaches the log, not even as a failed conversion.
    SLOString converted;
    if (getTextMaskType() != TMT_Normal)
        converted.SetAnsiQuiet(text);
    else
        converted.SetAnsi(text);
    // Passing false marks the text as not typed, so in a box with the TMT_SubMark mask none of it
    // is revealed.
    WriteUtf16(converted.At(0), false);
}

void SEditBox::Write(SLOElemInfo* elem)
{
    if (elem == nullptr)
    {
        LogError("error param at calling SEditBox::Write. ");
        return;
    }
    // WriteElem works on the caller's element itself: it may shorten the content and fills in the
    // alignment, font size and missing colours.
    WriteElem(*elem, false);
}

void SEditBox::Overwrite(const char* text)
{
    // A null text still empties the box, because only the write is skipped.
    ClearText();
    Write(text);
}

std::string SEditBox::GetElemsText()
{
    std::string text;
    // Refreshes the shared snapshot, so element pointers obtained before this call are no longer
    // valid.
    GetElemInfosCount();
    for (const SLOElemInfo& info : m_ElemInfos)
    {
        if (info.GetElemType() == SLOET_TEXT)
            text += SUITranslator::Instance().ElemInfoToText(&info, 0xFF);
    }
    return text;
}

void SEditBox::RefreshLayout()
{
    if (m_Layout == nullptr)
        return;
    m_Layout->Relayout();
    UpdateScroll();
    Redraw();
}

void SEditBox::DrawLayout()
{
    if (m_Layout == nullptr)
        return;
    // The caret shows only in the visible phase of its blinking and only in an editable box.
    m_Layout->ShowCaret(IsEditable() && m_CaretVisible != 0);
    SLayoutRender& render = SLayoutRender::Instance();
    // The renderer is one object shared by the layouts, so it is pointed at this box's buffer just
    // for the draw and reset afterwards.
    render.m_Target = getGeometryBuffer();
    m_Layout->SetCaretFontSize(static_cast<uint8_t>(getFontSize() & 0xFF));
    m_Layout->Draw(m_ScrollX, m_ScrollY, 0.0f, getScale(), getEffectiveAlpha());
    render.m_Target = nullptr;
}

// ---- Layout mode ---------------------------------------------------------------------------

void SEditBox::SetLayout(ILayout* layout)
{
    if (layout == m_Layout)
        return;
    // The box owns its layout and deletes the previous one. Passing the current layout returns
    // above, which keeps it from being deleted while still in use.
    delete m_Layout;
    m_Layout = layout;
    if (m_Layout == nullptr)
    {
        Redraw();
        return;
    }
    // Gives the new layout its width, alignment, mask and clip before onLayoutAttached runs, so
    // that hook finds it ready for use.
    ClearText();
    UpdateScroll();
    onLayoutAttached();
}

void SEditBox::SetUseLayout(bool use)
{
    // Passing true to a box that already has a layout replaces it with a new, empty one.
    if (use)
        SetLayout(SLayout::Create(&SLayoutRender::Instance()));
    else
        SetLayout(nullptr);
}

void SEditBox::SetLayoutWidth(const UDim& width)
{
    // The width is part of the markup that ClearText writes, so a new width takes effect by
    // starting over with an empty text.
    m_LayoutWidth = width;
    ClearText();
}

String SEditBox::GetSelectionBrush() const
{
    String name;
    if (m_Layout != nullptr)
    {
        const SLOString& brush = m_Layout->GetSelectionBrush();
        AppendUtf16(brush.At(0), brush.Length(), name);
    }
    return name;
}

void SEditBox::SetSelectionBrush(const String& image)
{
    if (m_Layout == nullptr)
        return;
    // The units are kept in a named vector so that the pointer stays valid while the layout string
    // is built from it.
    const std::vector<uint16_t> units = ToUtf16(image);
    m_Layout->SetSelectionBrush(SLOString(units.data()));
}

ColourRect SEditBox::GetSelectionColours() const
{
    if (m_Layout == nullptr)
        return ColourRect();
    return ToUiColours(m_Layout->GetSelectionColours());
}

void SEditBox::SetSelectionColours(const ColourRect& colours)
{
    if (m_Layout != nullptr)
        m_Layout->SetSelectionColours(ToLayoutColours(colours));
}

void SEditBox::SetTextArea(const URect& area)
{
    m_TextArea = area;
    // The horizontal scroll starts again from zero, and UpdateScroll then moves it only as far as
    // the caret requires.
    m_ScrollX = 0;
    UpdateScroll();
    Redraw();
}

ColourRect SEditBox::GetTextColours() const
{
    return ToUiColours(m_TextColours);
}

void SEditBox::SetTextHorzAlignment(const String& alignment)
{
    // A value other than right or left is stored as center, and reading the property gives center
    // back. The text is lost, as the alignment takes effect through ClearText.
    if (alignment == "right" || alignment == "left")
        m_TextHorzAlignment = alignment;
    else
        m_TextHorzAlignment = "center";
    ClearText();
}

int32_t SEditBox::LayoutPixelWidth() const
{
    // The scale is a share of the box width: a box 300 wide with scale 0.5 and offset 10 gives
    // 160.
    return ToPixels(getPixelSize().d_width * m_LayoutWidth.d_scale + m_LayoutWidth.d_offset);
}

uint16_t SEditBox::LayoutMaskChar() const
{
    // The layout keeps the mask as one signed byte widened: code points above 127 come out as
    // 0xFF80 and up.
    const auto low = static_cast<int8_t>(static_cast<uint8_t>(getMaskCodePoint() & 0xFF));
    // 0x2A stays 0x002A, while 0xE9 is negative as a signed byte and widens to 0xFFE9.
    return static_cast<uint16_t>(static_cast<int16_t>(low));
}

Rect SEditBox::TextAreaPixels() const
{
    return m_TextArea.asAbsolute(getPixelSize());
}

void SEditBox::ApplyLayoutClip()
{
    if (m_Layout == nullptr)
        return;
    const Rect area = TextAreaPixels();
    SLORect clip;
    // The last two values are a width and a height: edges at 10 and 110 are passed as 10 and 100.
    clip.Set(ToPixels(area.d_left), ToPixels(area.d_top), ToPixels(area.d_right - area.d_left),
             ToPixels(area.d_bottom - area.d_top));
    m_Layout->SetClipRect(clip);
}

void SEditBox::Redraw()
{
    invalidateWithFlags(RR_CONTENT);
}

void SEditBox::FireEvent(int id)
{
    WindowEventArgs args(this);
    fireEvent(id, args);
}

// ---- Writing --------------------------------------------------------------------------------

void SEditBox::WriteUtf16(const uint16_t* text, bool typed)
{
    if (text == nullptr || m_Layout == nullptr)
        return;
    SLOElemInfo elem;
    elem.Reset();
    elem.SetElemType(SLOET_TEXT);
    elem.m_VertAlign = SLayout::AlignBottom;
    // With the flag off, WriteElem counts the text by its units and not as a single one.
    elem.SetShowDes(false);
    elem.m_Content.SetUtf16(text);
    elem.m_Description.SetUtf16(text);
    WriteElem(elem, typed);
}

void SEditBox::WriteElem(SLOElemInfo& elem, bool typed)
{
    if (m_Layout == nullptr)
        return;
    // An image or an element shown by its description takes one unit whatever its content. It is
    // never shortened, as the room is at least one once the check below has passed.
    const bool single = elem.GetElemType() == SLOET_IMAGE || elem.HasFlag(SLOElemHeader::ShowDes);
    const uint64_t need = single ? 1 : elem.m_Content.Length();
    uint32_t anchor = 0;
    uint32_t caret = 0;
    m_Layout->GetSelection(anchor, caret);
    // The selection may run either way, so the smaller end is subtracted to keep the unsigned
    // difference from wrapping.
    const uint64_t selected = anchor > caret ? anchor - caret : caret - anchor;
    const uint64_t length = m_Layout->GetUnitCount();
    // Selected units count as already gone. With a maximum of 10, a length of 9 and 3 units
    // selected, 6 are kept and 4 more fit.
    const uint64_t kept = length > selected ? length - selected : 0;
    const uint64_t maximum = getMaxTextLength();
    // A full box returns here with the layout unchanged and no change event.
    if (maximum <= kept)
        return;
    const uint64_t room = maximum - kept;
    if (room < need)
        elem.m_Content = elem.m_Content.SubString(0, static_cast<uint32_t>(room - 1));

    if (getTextMaskType() == TMT_SubMark)
    {
        if (typed)
        {
            // A typed character is left readable for RevealSeconds. It lands at the lower end of
            // the selection, so that end is the index to reveal.
            m_Layout->SetMaskMode(SLOMTT_SUBMARK);
            m_RevealTime = RevealSeconds;
            m_Layout->SetRevealIndex(static_cast<int32_t>(std::min(anchor, caret)));
        }
        else
        {
            // Text that was not typed is masked at once, which also ends a reveal still running
            // from earlier typing.
            m_Layout->SetMaskMode(SLOMTT_ALLMARK);
        }
    }

    elem.m_VertAlign = SLayout::AlignBottom;
    // An element still in the default colours counts as uncoloured and takes the box's. One
    // deliberately given exactly those default colours is treated the same way.
    if (elem.m_Colours.EqualsRounded(SLOColourRect()))
        elem.m_Colours = m_TextColours;
    elem.SetFontSize(static_cast<int>(getFontSize() & 0xFF));

    // The order matters: the caret position that UpdateScroll reads is current only after the new
    // element has been laid out, and listeners hear of the change last, when text and scroll
    // agree.
    m_Layout->InsertElemInfo(elem);
    m_Layout->Relayout();
    UpdateScroll();
    Redraw();
    WindowEventArgs args(this);
    // The qualified name calls the window's own handler directly and bypasses the overrides in the
    // classes between it and this box.
    Window::onTextChanged(args);
}

bool SEditBox::CodePageAccepts(const uint16_t* text, uint32_t units)
{
    // The output of the test is thrown away; one buffer serves every box. Four bytes per unit
    // and the terminator hold the longest encoding of any code page.
    static std::vector<char> s_Converted(128);
    // 31 units need 125 bytes and fit the first buffer of 128; 32 units need 129 and make it grow.
    // It never shrinks again.
    const size_t needed = 4 * static_cast<size_t>(units) + 1;
    if (needed > UINT32_MAX)
        return false;
    if (s_Converted.size() < needed)
        s_Converted.resize(needed);
    // A result of -1 means that the text cannot be converted to the box's code page.
    return SConvertFromUtf16(text, units, s_Converted.data(),
                             static_cast<uint32_t>(s_Converted.size()),
                             getCodePageName().c_str()) != -1;
}

// ---- Scrolling ------------------------------------------------------------------------------

void SEditBox::UpdateScroll()
{
    if (m_Layout == nullptr)
        return;
    const Rect area = TextAreaPixels();
    const int64_t left = ToPixels(area.d_left);
    const int64_t width = ToPixels(area.d_right - area.d_left);
    int32_t cx = 0;
    int32_t cy = 0;
    m_Layout->GetCaretPos(cx, cy);
    // The caret position is relative to the layout, and adding the scroll gives its place in the
    // box. The sums are made in 64 bits so that extreme values cannot overflow before they are
    // clamped.
    const int64_t x = static_cast<int64_t>(m_ScrollX) + cx;
    const int64_t right = left + width;
    if (m_TextHorzAlignment == "center")
    {
        if (x > right)
            m_ScrollX = ClampToInt32(right - cx);
        else if (x < right / 2)
            m_ScrollX = ClampToInt32(width / 2 - ToPixels(m_LayoutWidth.d_offset) / 2);
    }
    else if (x < left)
    {
        // Scrolls just far enough to put the caret on the left edge. With left 0, a scroll of -30
        // and a caret at 20, x is -10 and the scroll becomes -20.
        m_ScrollX = ClampToInt32(left - cx);
    }
    else if (x > right)
    {
        // With a right edge at 100 and a caret at 130, the scroll becomes -30 and the caret sits
        // on the edge. A caret between the edges leaves the scroll alone.
        m_ScrollX = ClampToInt32(right - cx);
    }
    // There is no vertical scrolling: the layout starts at the top of the text area.
    m_ScrollY = ToPixels(area.d_top);
    ReportCaret();
}

void SEditBox::ReportCaret()
{
    // Only a focused, editable box reports its caret, so the stored position may be older than the
    // caret's real one.
    if (isReadOnly() || !hasInputFocus() || m_Layout == nullptr)
        return;
    int32_t cx = 0;
    int32_t cy = 0;
    m_Layout->GetCaretPos(cx, cy);
    const int32_t x = ClampToInt32(static_cast<int64_t>(m_ScrollX) + cx);
    const int32_t y = ClampToInt32(static_cast<int64_t>(m_ScrollY) + cy);
    if (x != m_LastCaretX)
    {
        // Stored before the event fires, so a handler that asks for the position gets the new one,
        // and a nested call with the same caret fires nothing.
        m_LastCaretX = x;
        FireEvent(SUIE_CaratXPositionChanged);
    }
    if (y != m_LastCaretY)
    {
        m_LastCaretY = y;
        FireEvent(SUIE_CaratYPositionChanged);
    }
}

// ---- Properties -----------------------------------------------------------------------------

namespace SEditBoxProperties
{
SLayoutWidth::SLayoutWidth() : SWidgetProperty("LayoutWidth", "", "udim", "{0,0}")
{
}

String SLayoutWidth::get(const PropertyReceiver* receiver) const
{
    // The cast is unchecked: the property must only be used with an SEditBox as its receiver.
    return PropertyHelper::udimToString(static_cast<const SEditBox*>(receiver)->GetLayoutWidth());
}

void SLayoutWidth::set(PropertyReceiver* receiver, const String& value)
{
    // Goes through SetLayoutWidth, so setting this property also empties the box.
    static_cast<SEditBox*>(receiver)->SetLayoutWidth(PropertyHelper::stringToUDim(value));
}

SUseLayout::SUseLayout() : SAccessorProperty("EditUseLayout", "", "bool", "False")
{
}

SInputNumberOnly::SInputNumberOnly() : SAccessorProperty("InputNumberOnly", "", "bool", "False")
{
}

SInputCharacterOnly::SInputCharacterOnly()
    : SAccessorProperty("InputCharacterOnly", "", "bool", "False")
{
}

// The brush name is held by the layout alone: without one it reads as empty and a new value is
// ignored.
SSelectionBrush::SSelectionBrush() : SAccessorProperty("SelectionBrush", "", "image", "")
{
}

SSelectionColor::SSelectionColor() : SAccessorProperty("SelectionColor", "", "colorrect", "")
{
}

STextArea::STextArea()
    : SAccessorProperty("EditTextArea", "Area of edit rect", "urect", "{{0,0},{0,0},{0,0},{0,0}}")
{
}

STextColors::STextColors()
    : SAccessorProperty("TextColors", "The color rect of the text.", "colorrect",
                        "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF")
{
}

STextHorzAlignment::STextHorzAlignment()
    : SAccessorProperty("TextHorzAlignment",
                        "Property to get/set the horizontal formatting mode. Value is one of the "
                        "\"left\", \"right\", \"center\".",
                        "string", "left")
{
}

SCanPasteElement::SCanPasteElement() : SAccessorProperty("CanPasteElement", "", "bool", "True")
{
}
} // namespace SEditBoxProperties
} // namespace CEGUI
