/*
 * Keeps one progress value as a stack of equal bars and draws the topmost, with a second bar
 * behind it that trails after a change. The values of single bars live in maps keyed by full
 * property name, and the PropertyGroup objects only translate between those maps and text.
 * SetProgressBarNum has to run before SetCurBarNum, which clips to the bars that exist.
 * SetDelayProgress starts a small state machine that updateSelf advances and GetDelayedValue
 * reads, while DoRender works out the top bar and the trailing fill anew on each draw.
 */
#include "ui/gameui/widgets/progress/SMultiProgressBar.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/progress/SMultiProgressBarProperties.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// One object of each kind serves all windows of the class, with the window passed in as the
// receiver. They stand above d_propertyInitializer because such objects of one source file are
// constructed from top to bottom.
SCurBarFont s_CurBarFont;
SCurBarFontSize s_CurBarFontSize;
SCurBarPosition s_CurBarPosition;
SDelayProgressImage s_DelayProgressImage;
SDelayProgressImageColor s_DelayProgressImageColor;
SDelayProgressLeftWidth s_DelayProgressLeftWidth;
SDelayProgressLeft s_DelayProgressLeft;
SDelayProgressRightWidth s_DelayProgressRightWidth;
SDelayProgressRight s_DelayProgressRight;
SDelayProgressTime s_DelayProgressTime;
SProgressBarNum s_ProgressBarNum;
SProgressDelay s_ProgressDelay;

/// The per-bar property names before the bar number, in group order.
const char* const BarStems[SMultiProgressBar::BF_Count] = {
    "ProgressImage",     "ProgressImageColor", "ProgressLeftImage",
    "ProgressLeftWidth", "ProgressRightImage", "ProgressRightWidht"};

// Bar numbers in names start at 1, so BF_LeftWidth of bar 2 gives "ProgressLeftWidth2". The result
// is both the property's name and the key of its value in the stores, so registration and lookup
// must both build it here.
String BarPropertyName(SMultiProgressBar::BarField field, uint bar)
{
    return String(BarStems[field]) + PropertyHelper::uintToString(bar);
}

// White as a tint leaves the colours of an image as they are.
const colour OpaqueWhite(0xFFFFFFFF);
} // namespace

PropertyInitializer SMultiProgressBar::d_propertyInitializer{
    &s_CurBarFont,         &s_CurBarFontSize,          &s_CurBarPosition,
    &s_DelayProgressImage, &s_DelayProgressImageColor, &s_DelayProgressLeftWidth,
    &s_DelayProgressLeft,  &s_DelayProgressRightWidth, &s_DelayProgressRight,
    &s_DelayProgressTime,  &s_ProgressBarNum,          &s_ProgressDelay};

const char* const SMultiProgressBar::WidgetTypeName = "CEGUI/SMultiProgressBar";

SMultiProgressBarFactory SMultiProgressBarFactory::Instance;

// ---- Per-bar property groups --------------------------------------------------------------

SMultiProgressBar::PropertyGroup::PropertyGroup(uint bar)
{
    // Each slot has to match its BarField, since Get indexes the array with the field and
    // dereferences the pointer. A field added to the enum needs a slot filled here and a stem in
    // BarStems.
    m_Properties[BF_Image] = std::make_unique<SProgressImage>(BarPropertyName(BF_Image, bar));
    m_Properties[BF_Colour] =
        std::make_unique<SProgressImageColor>(BarPropertyName(BF_Colour, bar));
    m_Properties[BF_LeftImage] =
        std::make_unique<SProgressLeftImage>(BarPropertyName(BF_LeftImage, bar));
    m_Properties[BF_LeftWidth] =
        std::make_unique<SProgressLeftWidth>(BarPropertyName(BF_LeftWidth, bar));
    m_Properties[BF_RightImage] =
        std::make_unique<SProgressRightImage>(BarPropertyName(BF_RightImage, bar));
    m_Properties[BF_RightWidth] =
        std::make_unique<SProgressRightWidth>(BarPropertyName(BF_RightWidth, bar));
}

// Defined here so that the header gets by with a forward declaration of Property: deleting through
// unique_ptr needs the complete type.
SMultiProgressBar::PropertyGroup::~PropertyGroup() = default;

// Counts the property objects only; the values they expose sit in the window's maps and are added
// by GetUsedBytes.
uint SMultiProgressBar::PropertyGroup::GetTotalSize() const
{
    uint total = 0;
    for (const std::unique_ptr<Property>& property : m_Properties)
        total += static_cast<uint>(property->GetUsedBytes());
    return total;
}

// ---- The window ---------------------------------------------------------------------------

SMultiProgressBar::SMultiProgressBar(const String& type, const String& name)
    : PropertyChain(type, name)
{
}

SMultiProgressBar::~SMultiProgressBar()
{
    // The instance table refers to the groups' properties: drop the references first.
    for (const std::unique_ptr<PropertyGroup>& group : m_Groups)
        for (int field = 0; field < BF_Count; ++field)
            removeProperty(group->Get(static_cast<BarField>(field)).getName());
}

size_t SMultiProgressBar::GetUsedBytes() const
{
    size_t bytes = SProgressBar::GetUsedBytes() + sizeof(m_Groups) + sizeof(m_BarCount) +
                   sizeof(m_BarsInUse) + sizeof(m_Images) + sizeof(m_Colours) +
                   sizeof(m_LeftImages) + sizeof(m_LeftWidths) + sizeof(m_RightImages) +
                   sizeof(m_RightWidths) + sizeof(m_HeldValue) + sizeof(m_HoldTime) +
                   m_DelayLeft.GetUsedBytes() + m_DelayRight.GetUsedBytes() +
                   m_DelayMiddle.GetUsedBytes() + sizeof(m_DelayColour) + sizeof(m_DelayLeftWidth) +
                   sizeof(m_DelayRightWidth) + sizeof(m_FallTime) + sizeof(m_DelayElapsed) +
                   sizeof(m_DelayState) + sizeof(m_LabelPosition) + sizeof(m_LabelPixel) +
                   m_LabelFont.GetUsedBytes() + sizeof(m_LabelFontSize);
    for (const std::unique_ptr<PropertyGroup>& group : m_Groups)
        bytes += group->GetTotalSize();
    // Keys count too, since each map holds its own copy of the property name. The bookkeeping of
    // the map nodes is not included.
    for (const TextStore* store : {&m_Images, &m_LeftImages, &m_RightImages})
        for (const auto& entry : *store)
            bytes += entry.first.GetUsedBytes() + entry.second.GetUsedBytes();
    for (const auto& entry : m_Colours)
        bytes += entry.first.GetUsedBytes() + sizeof(colour);
    for (const WidthStore* store : {&m_LeftWidths, &m_RightWidths})
        for (const auto& entry : *store)
            bytes += entry.first.GetUsedBytes() + sizeof(float);
    return bytes;
}

// Groups are added and removed at the back, so the group at position i belongs to bar i + 1, and
// m_BarCount equals the number of groups again on return. Going from 3 bars to 1 removes bar 3 and
// then bar 2.
void SMultiProgressBar::SetProgressBarNum(uint count)
{
    if (count > MaxBarCount)
    {
        // Every bar adds six properties: a downloaded layout must not ask for any number.
        if (System* system = System::getSingletonPtr())
            system->logMessage(
                "SMultiProgressBar::SetProgressBarNum: " + PropertyHelper::uintToString(count) +
                " bars asked, " + PropertyHelper::uintToString(MaxBarCount) +
                " kept. Window name is " + getName());
        count = MaxBarCount;
    }
    if (count == static_cast<uint>(m_BarCount))
        return;
    while (m_Groups.size() > count)
    {
        const PropertyGroup& group = *m_Groups.back();
        for (int field = 0; field < BF_Count; ++field)
        {
            // The table entry refers to the property, so it has to go before pop_back destroys the
            // object. Erasing the values keeps a bar created later under the same number from
            // inheriting them.
            const String& name = group.Get(static_cast<BarField>(field)).getName();
            removeProperty(name);
            EraseBarValues(name);
        }
        m_Groups.pop_back();
    }
    for (uint bar = static_cast<uint>(m_Groups.size()) + 1; bar <= count; ++bar)
    {
        // When the vector grows it moves only the unique_ptr, not the group, so the property
        // addresses registered below stay valid.
        m_Groups.push_back(std::make_unique<PropertyGroup>(bar));
        for (int field = 0; field < BF_Count; ++field)
            addProperty(&m_Groups.back()->Get(static_cast<BarField>(field)));
    }
    invalidateWithFlags(RR_CONTENT);
    m_BarCount = static_cast<int>(count);
}

void SMultiProgressBar::SetCurBarNum(uint count)
{
    if (count == m_BarsInUse)
        return;
    // Clipped to the bars that exist: with 3 bars a request for 5 stores 3, and before a bar is
    // created any request stores 0.
    m_BarsInUse = std::min(count, static_cast<uint>(m_BarCount));
    invalidateWithFlags(RR_CONTENT);
}

// Needs no field, because the stem in the name differs for each field: a name matches in at most
// one map, and erasing a missing key does nothing.
void SMultiProgressBar::EraseBarValues(const String& name)
{
    m_Images.erase(name);
    m_Colours.erase(name);
    m_LeftImages.erase(name);
    m_LeftWidths.erase(name);
    m_RightImages.erase(name);
    m_RightWidths.erase(name);
}

// Any field other than the left and right image falls through to m_Images, so callers must pass an
// image field.
SMultiProgressBar::TextStore& SMultiProgressBar::ImageStore(BarField field)
{
    return field == BF_LeftImage ? m_LeftImages : field == BF_RightImage ? m_RightImages : m_Images;
}

const SMultiProgressBar::TextStore& SMultiProgressBar::ImageStore(BarField field) const
{
    return field == BF_LeftImage ? m_LeftImages : field == BF_RightImage ? m_RightImages : m_Images;
}

// Any field but BF_RightWidth gets the left widths, so callers must pass a width field.
SMultiProgressBar::WidthStore& SMultiProgressBar::WidthStoreOf(BarField field)
{
    return field == BF_RightWidth ? m_RightWidths : m_LeftWidths;
}

const SMultiProgressBar::WidthStore& SMultiProgressBar::WidthStoreOf(BarField field) const
{
    return field == BF_RightWidth ? m_RightWidths : m_LeftWidths;
}

String SMultiProgressBar::GetBarText(BarField field, const String& name) const
{
    switch (field)
    {
    case BF_Colour:
    {
        // Looked up with find instead of the index operator, so that reading an unset value adds
        // no entry to the map.
        const auto found = m_Colours.find(name);
        return PropertyHelper::colourToString(found == m_Colours.end() ? colour() : found->second);
    }
    case BF_LeftWidth:
    case BF_RightWidth:
    {
        const WidthStore& store = WidthStoreOf(field);
        const auto found = store.find(name);
        return PropertyHelper::floatToString(found == store.end() ? 0.0f : found->second);
    }
    default:
    {
        const TextStore& store = ImageStore(field);
        const auto found = store.find(name);
        return found == store.end() ? String() : found->second;
    }
    }
}

// Colours and widths are parsed once here and drawing reads them ready to use, while image texts
// are kept as they came and resolved by BarImage at draw time. The index operator creates the
// entry on the first write and later writes replace its value.
void SMultiProgressBar::SetBarText(BarField field, const String& name, const String& text)
{
    switch (field)
    {
    case BF_Colour:
        m_Colours[name] = PropertyHelper::stringToColour(text);
        break;
    case BF_LeftWidth:
    case BF_RightWidth:
        WidthStoreOf(field)[name] = PropertyHelper::stringToFloat(text);
        break;
    default:
        ImageStore(field)[name] = text;
        break;
    }
    invalidateWithFlags(RR_CONTENT);
}

// Indexes start at 0 and names at 1, so index 1 reads "ProgressImage2". The check against the bar
// count matters because lowering the count leaves m_BarsInUse alone, so the top bar's index can
// lie past the bars that are left.
const Image* SMultiProgressBar::BarImage(BarField field, uint index) const
{
    if (index >= static_cast<uint>(m_BarCount))
        return nullptr;
    const TextStore& store = ImageStore(field);
    const auto found = store.find(BarPropertyName(field, index + 1));
    return found == store.end() ? nullptr : PropertyHelper::stringToImage(found->second);
}

float SMultiProgressBar::BarWidth(BarField field, uint index) const
{
    if (index >= static_cast<uint>(m_BarCount))
        return 0.0f;
    const WidthStore& store = WidthStoreOf(field);
    const auto found = store.find(BarPropertyName(field, index + 1));
    return found == store.end() ? 0.0f : found->second;
}

// An index past the bar count and an unset value give the same default colour.
colour SMultiProgressBar::BarColour(uint index) const
{
    if (index >= static_cast<uint>(m_BarCount))
        return colour();
    const auto found = m_Colours.find(BarPropertyName(BF_Colour, index + 1));
    return found == m_Colours.end() ? colour() : found->second;
}

// Compares addresses, not names, and so relies on the iteration handing out the very objects that
// were registered from the groups.
bool SMultiProgressBar::IsBarProperty(const Property* property) const
{
    for (const std::unique_ptr<PropertyGroup>& group : m_Groups)
        for (int field = 0; field < BF_Count; ++field)
            if (&group->Get(static_cast<BarField>(field)) == property)
                return true;
    return false;
}

// Runs while the "ProgressBarNum" element is open, so that the properties end up nested in it.
void SMultiProgressBar::WriteBarPropertiesXML(XMLSerializer& xml_stream) const
{
    for (const std::unique_ptr<PropertyGroup>& group : m_Groups)
    {
        for (int field = 0; field < BF_Count; ++field)
        {
            const Property& property = group->Get(static_cast<BarField>(field));
            if (property.doesWriteXML() && !property.isDefault(this))
                property.writeXMLToStream(this, xml_stream);
        }
    }
}

// The colour is passed over because an unset one reads as "FF000000" while its property declares
// an empty default, so it would never count as default.
bool SMultiProgressBar::AreBarPropertiesDefault() const
{
    for (const std::unique_ptr<PropertyGroup>& group : m_Groups)
        for (int field = 0; field < BF_Count; ++field)
            if (field != BF_Colour && !group->Get(static_cast<BarField>(field)).isDefault(this))
                return false;
    return true;
}

int SMultiProgressBar::writePropertiesXML(XMLSerializer& xml_stream) const
{
    // The iteration cursors are class-wide state, not part of the window's value.
    auto* self = const_cast<SMultiProgressBar*>(this);
    // Counts the properties written at window level; those nested inside "ProgressBarNum" are not
    // added.
    int written = 0;
    self->beginPropertyIteration();
    while (const Property* property = self->nextProperty())
    {
        try
        {
            // SProgressBarNum writes the bar properties inside its own element, so writing them
            // here as well would put them into the layout twice.
            if (IsBarProperty(property) || isPropertyAtDefault(property))
                continue;
            property->writeXMLToStream(this, xml_stream);
            // Raised only after the write has returned, so a property that throws is not counted.
            ++written;
        }
        catch (const InvalidRequestException&)
        {
            // A property that cannot be read for this window has nothing to write.
        }
    }
    return written;
}

// ---- Static property values ---------------------------------------------------------------

void SMultiProgressBar::SetCurBarFont(const String& font)
{
    m_LabelFont = font;
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetCurBarFontSize(uint size)
{
    // Only the low byte fits the field: a size of 300 is kept as 44.
    m_LabelFontSize = static_cast<uchar>(size & 0xFFu);
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetCurBarPosition(const UVector2& position)
{
    if (position == m_LabelPosition)
        return;
    m_LabelPosition = position;
    const Size& size = getPixelSize();
    // The scale is a share of the window and the offset is in pixels: at a width of 200, scale 0.5
    // and offset 10 give x = 110.
    m_LabelPixel = Vector2(size.d_width * position.d_x.d_scale + position.d_x.d_offset,
                           size.d_height * position.d_y.d_scale + position.d_y.d_offset);
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetDelayProgressImage(const String& image)
{
    m_DelayMiddle = image;
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetDelayProgressLeft(const String& image)
{
    m_DelayLeft = image;
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetDelayProgressRight(const String& image)
{
    m_DelayRight = image;
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetDelayProgressImageColor(const colour& value)
{
    m_DelayColour = value;
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetDelayProgressLeftWidth(float width)
{
    m_DelayLeftWidth = width;
    invalidateWithFlags(RR_CONTENT);
}

void SMultiProgressBar::SetDelayProgressTime(float time)
{
    // GetDelayedValue divides by this time, so zero and negative values must not get in. A NaN
    // fails the comparison as well.
    if (time > 0.0f)
        m_FallTime = time;
}

// ---- The delayed bar ----------------------------------------------------------------------

void SMultiProgressBar::SetDelayProgress(float value)
{
    // Clamping comes before the comparison, so 1.5 on a full bar counts as no change and starts no
    // delay.
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    const float progress = GetCurProgress();
    if (clamped == progress)
        return;
    // From idle, the value before the change is held and the hold time starts. A further change
    // while holding only restarts the time, so a quick series of changes shows as one drop from
    // the first value. While falling nothing is reset, and the fall goes on towards the new
    // progress.
    if (m_DelayState == 0)
    {
        m_HeldValue = progress;
        m_DelayElapsed = 0.0f;
        m_DelayState = 1;
    }
    else if (m_DelayState == 1)
        m_DelayElapsed = 0.0f;
    setProgress(clamped);
}

float SMultiProgressBar::GetDelayedValue() const
{
    const float progress = GetCurProgress();
    if (m_DelayState == 0)
        return progress;
    if (m_DelayState == 1)
        return m_HeldValue;
    // With the progress above the held value there is nothing to fall from, so the delayed bar
    // joins it at once.
    if (progress > m_HeldValue)
        return progress;
    // The fall is linear: held 0.8, progress 0.5 and a fall time of 0.33 give 0.8 - 0.11 * 0.3 /
    // 0.33 = 0.7 after 0.11 seconds.
    if (m_DelayElapsed < m_FallTime)
        return m_HeldValue - m_DelayElapsed * (m_HeldValue - progress) / m_FallTime;
    return progress;
}

void SMultiProgressBar::updateSelf(float elapsed)
{
    // The window's own update only: the timed run does not advance on this bar.
    Window::updateSelf(elapsed);
    if (m_DelayState == 1)
    {
        m_DelayElapsed += elapsed;
        if (m_DelayElapsed >= m_HoldTime)
        {
            // Time beyond the hold is dropped, so the fall starts at 0, and its first redraw comes
            // with the next update.
            m_DelayElapsed = 0.0f;
            m_DelayState = 2;
        }
    }
    else if (m_DelayState == 2)
    {
        if (m_DelayElapsed < m_FallTime)
        {
            // The update that passes the fall time still redraws, which puts the delayed bar on
            // its final value; the one after it returns to idle.
            m_DelayElapsed += elapsed;
            invalidateWithFlags(RR_CONTENT);
        }
        else
            m_DelayState = 0;
    }
}

// ---- Drawing ------------------------------------------------------------------------------

void SMultiProgressBar::GetTopBar(uint& index, float& fill) const
{
    // With 4 bars in use the span is 0.25, so a progress of 0.6 drops to 0.35 and then 0.10: index
    // 2, fill 0.4. Exactly 0.5 drops once to 0.25 and gives index 1 with fill 1, a full second bar
    // rather than an empty third. With no bars in use the whole range is one bar.
    const float span = m_BarsInUse > 0 ? 1.0f / static_cast<float>(m_BarsInUse) : 1.0f;
    float r = GetCurProgress();
    uint h = 0;
    // A remainder of at most 0.005 past a boundary stays with the lower bar.
    while (static_cast<double>(r) - static_cast<double>(span) > 0.005)
    {
        r -= span;
        ++h;
    }
    index = h;
    // The tolerance lets the fill go slightly above 1: 0.504 with 4 bars leaves 0.254 and gives
    // 1.016.
    fill = r / span;
}

String SMultiProgressBar::GetCurBarLabel() const
{
    uint top = 0;
    float fill = 0.0f;
    GetTopBar(top, fill);
    // The index counts from 0 and the label from 1, so a progress of 0 still reads "x1".
    return "x" + PropertyHelper::uintToString(top + 1);
}

void SMultiProgressBar::DoRender()
{
    if (getWindowRenderer() == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*this, "SMultiProgressBar", "DoRender");
    if (look == nullptr)
        return;
    const float scale = getEffectiveScale();
    // Drawing order is stacking order: the frame lies at the bottom, and the delayed bar comes
    // before the top bar so that the top bar covers the part they share.
    look->getStateImagery("Frame").render(*this, nullptr, nullptr, scale);

    const float span = m_BarsInUse > 0 ? 1.0f / static_cast<float>(m_BarsInUse) : 1.0f;
    uint top = 0;
    float topFill = 0.0f;
    GetTopBar(top, topFill);

    float d = GetDelayedValue();
    float delayedFill = 1.0f;
    // Above the top bar's range the delayed bar is drawn full; inside it the value is reduced in
    // the same way as the progress. With 4 bars and a progress of 0.6 the range ends at 0.75: a
    // delayed value of 0.9 gives fill 1, while 0.7 drops to 0.45 and 0.2 and gives 0.8.
    if (d < span * static_cast<float>(top + 1))
    {
        while (static_cast<double>(d) - static_cast<double>(span) > 0.005)
            d -= span;
        delayedFill = d / span;
    }
    DrawProgress(PropertyHelper::stringToImage(m_DelayLeft),
                 PropertyHelper::stringToImage(m_DelayRight),
                 PropertyHelper::stringToImage(m_DelayMiddle), m_DelayColour, m_DelayLeftWidth,
                 m_DelayRightWidth, delayedFill, scale);
    DrawProgress(BarImage(BF_LeftImage, top), BarImage(BF_RightImage, top), BarImage(BF_Image, top),
                 BarColour(top), BarWidth(BF_LeftWidth, top), BarWidth(BF_RightWidth, top), topFill,
                 scale);
    DrawLabel(scale);
}

void SMultiProgressBar::DrawLabel(float scale)
{
    Font* font = nullptr;
    // A font that is named but not defined suppresses the label; the default font steps in only
    // when no name is set.
    if (!m_LabelFont.empty())
    {
        FontManager* fonts = FontManager::getSingletonPtr();
        if (fonts == nullptr || !fonts->isDefined(m_LabelFont))
            return;
        font = &fonts->get(m_LabelFont);
    }
    else if (System* system = System::getSingletonPtr())
        font = system->getDefaultFont();
    GeometryBuffer* buffer = getGeometryBuffer();
    if (font == nullptr || buffer == nullptr)
        return;
    font->drawText(*buffer, GetCurBarLabel(), m_LabelPixel, nullptr, ColourRect(OpaqueWhite),
                   m_LabelFontSize, getGlyphType(), scale, 0.0f, 1.0f, 1.0f);
}

void SMultiProgressBar::DrawProgress(const Image* left, const Image* right, const Image* middle,
                                     const colour& barColour, float leftWidth, float rightWidth,
                                     float fill, float scale)
{
    const WidgetLookFeel* look = FindRendererLook(*this, "SMultiProgressBar", "DrawProgress");
    GeometryBuffer* buffer = getGeometryBuffer();
    if (look == nullptr || buffer == nullptr)
        return;
    Rect area = ProgressArea(*look, *this);
    const auto* renderer = dynamic_cast<const FalagardProgressBar*>(getWindowRenderer());
    const bool vertical = renderer != nullptr && renderer->isVertical();
    const bool reversed = renderer != nullptr && renderer->isReversed();
    // Only the edge at the growing end moves: vertical bars grow up from the bottom, or down from
    // the top when reversed, and horizontal ones grow to the right, or to the left when reversed.
    // A horizontal area from 10 to 210 with fill 0.4 ends at 90. Without a Falagard progress bar
    // renderer both flags are false and the bar grows to the right.
    if (vertical && reversed)
        area.d_bottom = area.d_top + area.getHeight() * fill;
    else if (vertical)
        area.d_top = area.d_bottom - area.getHeight() * fill;
    else if (reversed)
        area.d_left = area.d_right - area.getWidth() * fill;
    else
        area.d_right = area.d_left + area.getWidth() * fill;

    const ColourRect colours(barColour);
    if (middle != nullptr)
    {
        // The middle starts after the left cap only if there is a left image. Its right edge stays
        // at the end of the fill, because the right image is drawn over it afterwards.
        Rect m = area;
        if (left != nullptr)
            m.d_left += leftWidth;
        middle->draw(*buffer, m, &m, colours, TopLeftToBottomRight, false, scale);
    }
    if (left != nullptr)
        left->draw(*buffer, Rect(area.d_left, area.d_top, area.d_left + leftWidth, area.d_bottom),
                   nullptr, colours, TopLeftToBottomRight, false, scale);
    if (right != nullptr)
    {
        // The right image is neither stretched nor tinted: it starts rightWidth before the right
        // edge of the filled area and is centred by its own height. An image 30 high on an area 20
        // high starts 5 above it.
        const Size size = right->getSize();
        const Vector2 at(area.d_right - rightWidth,
                         area.d_top + (area.getHeight() - size.d_height) / 2.0f);
        right->draw(*buffer, at, nullptr, ColourRect(OpaqueWhite), TopLeftToBottomRight, false,
                    scale);
    }
}

// ---- "ProgressBarNum" ---------------------------------------------------------------------

String SProgressBarNum::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::uintToString(
        static_cast<const SMultiProgressBar*>(receiver)->GetProgressBarNum());
}

void SProgressBarNum::set(PropertyReceiver* receiver, const String& value)
{
    // Setting the count is what creates the per-bar properties, so it has to happen before a
    // layout names one of them.
    static_cast<SMultiProgressBar*>(receiver)->SetProgressBarNum(
        PropertyHelper::stringToUint(value));
}

bool SProgressBarNum::isDefault(const PropertyReceiver* receiver) const
{
    // A single bar makes this false, so the element that carries the bars' properties gets
    // written.
    return get(receiver) == "0" &&
           static_cast<const SMultiProgressBar*>(receiver)->AreBarPropertiesDefault();
}

void SProgressBarNum::writeXMLToStream(const PropertyReceiver* receiver,
                                       XMLSerializer& xml_stream) const
{
    // Leaving here drops the bars' properties too, since writePropertiesXML leaves them to this
    // element.
    if (!d_writeXML)
        return;
    xml_stream.openTag("Property").attribute("Name", d_name);
    const String value = get(receiver);
    // A line feed would not survive an attribute: such values go in as text.
    if (value.find(static_cast<utf32>('\n')) != String::npos)
        xml_stream.text(value);
    else
        xml_stream.attribute("Value", value);
    // Follows the value because attributes belong to the start tag and have to be written before a
    // child element opens.
    static_cast<const SMultiProgressBar*>(receiver)->WriteBarPropertiesXML(xml_stream);
    xml_stream.closeTag();
}
} // namespace CEGUI
