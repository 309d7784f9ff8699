/*
 * Composes a window's picture from a background, a list of named images and a masking image on
 * top, and can narrow its hit area to an ellipse. Each named image lives in a slot of the
 * process-wide SBlendSlotTable; the window keeps only slot indexes, in m_DrawOrder for drawing and
 * in m_Names for lookup, and both must list the same slots. The layer setters change a slot or a
 * field and ask for a redraw, and populateGeometryBuffer turns the result into geometry. The slots
 * cache pixel rectangles, so whatever changes an area or the window's size has to recompute them.
 */
#include "ui/gameui/widgets/media/SBlendWindow.h"

#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/media/SBlendSlotTable.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
SBlendWindowProperties::SAlphaImage s_AlphaImage;
SBlendWindowProperties::SBackground s_Background;
SBlendWindowProperties::SBackgroundArea s_BackgroundArea;
SBlendWindowProperties::STrackCenter s_TrackCenter;
SBlendWindowProperties::STrackXSemiaxis s_TrackXSemiaxis;
SBlendWindowProperties::STrackYSemiaxis s_TrackYSemiaxis;

// The blend state the alpha image's texture is drawn with: it masks what lies below.
const int32_t ALPHA_DRAW_RECORD[SCEGUITexture::DRAW_RECORD_SIZE] = {0, 2, 9, 8, 0, 1, 1, 1, 0, 0};

// Whether `rect` lies wholly outside `window` (touching edges count as outside).
bool IsOutside(const Rect& rect, const Rect& window)
{
    // In a window 200 wide, a rectangle starting at x 200 is outside, while one from 199 to 260 is
    // not and still gets drawn.
    return rect.d_left >= window.d_right || rect.d_right <= window.d_left ||
           rect.d_top >= window.d_bottom || rect.d_bottom <= window.d_top;
}
} // namespace

// Holds the addresses of the property objects above, which are constructed first because they are
// defined earlier; a new property needs an object there and an entry here.
PropertyInitializer SBlendWindow::d_propertyInitializer{&s_AlphaImage,     &s_Background,
                                                        &s_BackgroundArea, &s_TrackCenter,
                                                        &s_TrackXSemiaxis, &s_TrackYSemiaxis};

const char* const SBlendWindow::WidgetTypeName = "CEGUI/BlendWindow";

SBlendWindowFactory SBlendWindowFactory::Instance;

String SBlendWindowProperties::STrackCenter::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::pointToString(
        static_cast<const SBlendWindow*>(receiver)->GetTrackCenter());
}

void SBlendWindowProperties::STrackCenter::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<SBlendWindow*>(receiver)->SetTrackCenter(PropertyHelper::stringToPoint(value));
}

SBlendWindow::SBlendWindow(const String& type, const String& name) : PropertyChain(type, name)
{
}

SBlendWindow::~SBlendWindow()
{
    // The slots belong to the process's table and outlive the window, so without this they would
    // stay marked in use.
    RemoveAllBlendImage();
}

SBlendImageParam& SBlendWindow::BlendImageParam()
{
    // One record serves all callers: each call clears it, even for a caller still holding the
    // reference, so fill it and hand it over before asking again.
    static SBlendImageParam param;
    param = SBlendImageParam();
    return param;
}

// Searches this window's names only, so two windows can use one name for different slots.
uint32_t SBlendWindow::findSlot(const String& name) const
{
    const auto found = m_Names.find(name);
    return found == m_Names.end() ? SBlendSlotTable::NO_SLOT : found->second;
}

bool SBlendWindow::IsBlendImagePresent(const String& name) const
{
    return findSlot(name) != SBlendSlotTable::NO_SLOT;
}

void SBlendWindow::AddBlendImage(const URect& area, const String& image, const String& name)
{
    // Tested before Take, so a refused name does not cost a slot.
    if (IsBlendImagePresent(name))
        return;
    SBlendSlotTable& table = SBlendSlotTable::Instance();
    const uint32_t index = table.Take();
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    SBlendSlot& slot = table.At(index);
    slot.area = area;
    slot.pixelRect = area.asAbsolute(getPixelSize());
    // If this gives null, the slot stays taken and keeps its place in the order; drawing passes
    // over it until an image is set.
    slot.image = PropertyHelper::stringToImage(image);
    slot.name = name;
    // m_DrawOrder is what later gives the slot back, m_Names is what the calls by name go through.
    m_DrawOrder.push_back(index);
    m_Names[name] = index;
    redraw();
}

void SBlendWindow::AddBlendImage(const String& image, const String& name)
{
    AddBlendImage(URect(), image, name);
}

// `index` is a position in m_DrawOrder, not a table index, so it shifts when an earlier image is
// removed.
void SBlendWindow::SetBlendImage(uint32_t index, const String& image)
{
    if (index >= m_DrawOrder.size())
        return;
    SBlendSlotTable::Instance().At(m_DrawOrder[index]).image = PropertyHelper::stringToImage(image);
    redraw();
}

void SBlendWindow::SetBlendImageByName(const String& name, const String& image)
{
    const uint32_t index = findSlot(name);
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    SBlendSlotTable::Instance().At(index).image = PropertyHelper::stringToImage(image);
    redraw();
}

void SBlendWindow::SetBlendImagePosByName(const UVector2& position, const String& name)
{
    const uint32_t index = findSlot(name);
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    SBlendSlot& slot = SBlendSlotTable::Instance().At(index);
    // d_max goes first because it needs the old d_min to keep the size: an area from offset 10 to
    // 60 moved to 100 ends at 60 - 10 + 100 = 150.
    slot.area.d_max = slot.area.d_max - slot.area.d_min + position;
    slot.area.d_min = position;
    slot.pixelRect = slot.area.asAbsolute(getPixelSize());
    redraw();
}

void SBlendWindow::SetBlendImagePosByName(float xScale, float xOffset, float yScale, float yOffset,
                                          const String& name)
{
    SetBlendImagePosByName(UVector2(UDim(xScale, xOffset), UDim(yScale, yOffset)), name);
}

void SBlendWindow::SetBlendImageSizeByName(float widthScale, float widthOffset, float heightScale,
                                           float heightOffset, const String& name)
{
    const uint32_t index = findSlot(name);
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    SBlendSlot& slot = SBlendSlotTable::Instance().At(index);
    slot.area.d_max =
        slot.area.d_min + UVector2(UDim(widthScale, widthOffset), UDim(heightScale, heightOffset));
    slot.pixelRect = slot.area.asAbsolute(getPixelSize());
    redraw();
}

void SBlendWindow::SetBlendImageAreaByName(const URect& area, const String& name)
{
    const uint32_t index = findSlot(name);
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    SBlendSlot& slot = SBlendSlotTable::Instance().At(index);
    slot.area = area;
    slot.pixelRect = area.asAbsolute(getPixelSize());
    redraw();
}

void SBlendWindow::SetBlendImageParamByName(const SBlendImageParam& param)
{
    const uint32_t index = findSlot(param.m_Name);
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    SBlendSlot& slot = SBlendSlotTable::Instance().At(index);
    slot.area = param.m_Area;
    slot.image = PropertyHelper::stringToImage(param.m_Image);
    slot.pixelRect = slot.area.asAbsolute(getPixelSize());
    redraw();
}

void SBlendWindow::RemoveBlendImageByName(const String& name)
{
    const uint32_t index = findSlot(name);
    if (index == SBlendSlotTable::NO_SLOT)
        return;
    // The index leaves both lists before the slot is released: once free, the slot can go to
    // another window, and a leftover index would draw or change that window's image.
    const auto at = std::find(m_DrawOrder.begin(), m_DrawOrder.end(), index);
    if (at != m_DrawOrder.end())
        m_DrawOrder.erase(at);
    m_Names.erase(name);
    SBlendSlotTable::Instance().Release(index);
    redraw();
}

void SBlendWindow::RemoveAllBlendImage()
{
    SBlendSlotTable& table = SBlendSlotTable::Instance();
    for (auto it = m_DrawOrder.rbegin(); it != m_DrawOrder.rend(); ++it)
        table.Release(*it);
    m_DrawOrder.clear();
    m_Names.clear();
}

std::vector<String> SBlendWindow::GetBlendImageNames() const
{
    std::vector<String> names;
    for (uint32_t index : m_DrawOrder)
        names.push_back(SBlendSlotTable::Instance().At(index).name);
    return names;
}

void SBlendWindow::SetOffset(float x, float y)
{
    m_Offset = Vector2(x, y);
    redraw();
}

String SBlendWindow::GetAlphaImageText() const
{
    return PropertyHelper::imageToString(GetAlphaImage());
}

void SBlendWindow::SetAlphaImageText(const String& text)
{
    SetAlphaImage(PropertyHelper::stringToImage(text));
}

// Looks the image up from its stored text at each call, so the window holds no pointer that could
// outlive the image.
const Image* SBlendWindow::GetAlphaImage() const
{
    return PropertyHelper::stringToImage(m_AlphaImage);
}

void SBlendWindow::SetAlphaImage(const Image* image)
{
    m_AlphaImage = PropertyHelper::imageToString(image);
    redraw();
}

void SBlendWindow::SetBackground(const String& text)
{
    if (text == m_Background)
        return;
    m_Background = text;
    redraw();
}

void SBlendWindow::SetBackgroundArea(const URect& area)
{
    if (area.d_min == m_BackgroundArea.d_min && area.d_max == m_BackgroundArea.d_max)
        return;
    m_BackgroundArea = area;
    redraw();
}

// Converts to screen coordinates because isHit expects them and turns them back into window pixels
// itself.
bool SBlendWindow::IsPointInTrackArea(float x, float y) const
{
    const Vector2 point(x, y);
    return isHit(CoordConverter::windowToScreen(this, &point), true);
}

// Each semi-axis above 0 adds the squared distance from the centre relative to that axis, and a
// sum up to 1 is a hit. With centre (50, 50) and semi-axes 40 and 20, the point (70, 60) gives
// 0.25 + 0.25 and hits, while (90, 60) gives 1 + 0.25 and misses. A semi-axis of 0 adds nothing
// and so does not limit its direction; with both at 0 Window's test decides alone.
bool SBlendWindow::isHit(const Vector2& position, bool allowDisabled) const
{
    if (!Window::isHit(position, allowDisabled))
        return false;
    const Vector2 p = CoordConverter::screenToWindow(this, &position);
    float ex = 0.0f;
    float ey = 0.0f;
    if (m_TrackXSemiaxis > 0.0f)
    {
        const float dx = p.d_x - m_TrackCenter.d_x;
        ex = dx * dx / (m_TrackXSemiaxis * m_TrackXSemiaxis);
    }
    if (m_TrackYSemiaxis > 0.0f)
    {
        const float dy = p.d_y - m_TrackCenter.d_y;
        ey = dy * dy / (m_TrackYSemiaxis * m_TrackYSemiaxis);
    }
    return ex + ey <= 1.0f;
}

void SBlendWindow::populateGeometryBuffer()
{
    GeometryBuffer* buffer = getGeometryBuffer();
    if (buffer == nullptr)
        return;
    const ColourRect white(colour(0xFFFFFFFF));
    const float scale = getEffectiveScale();
    const Rect window(Point(0.0f, 0.0f), getPixelSize());
    if (const Image* background = PropertyHelper::stringToImage(m_Background))
        background->draw(*buffer, m_BackgroundArea.asAbsolute(getPixelSize()), nullptr, white,
                         TopLeftToBottomRight, false, scale);
    SBlendSlotTable& table = SBlendSlotTable::Instance();
    for (uint32_t index : m_DrawOrder)
    {
        const SBlendSlot& slot = table.At(index);
        if (slot.image == nullptr)
            continue;
        // The offset is applied to a copy, so the cached rectangle stays valid when the offset
        // changes.
        Rect rect = slot.pixelRect;
        rect.offset(m_Offset);
        if (IsOutside(rect, window))
            continue;
        slot.image->draw(*buffer, rect, nullptr, white, TopLeftToBottomRight, false, scale);
    }
    const Image* alpha = GetAlphaImage();
    if (alpha == nullptr || alpha->getImageset() == nullptr)
        return;
    Texture* texture = alpha->getImageset()->getTexture();
    if (texture == nullptr)
        return;
    // The blend state is set on the texture, ahead of the draw below; a texture of another kind is
    // drawn without it.
    if (auto* engineTexture = dynamic_cast<SCEGUITexture*>(texture))
        engineTexture->SetDrawRecord(ALPHA_DRAW_RECORD);
    alpha->draw(*buffer, window, nullptr, white, TopLeftToBottomRight, false, scale);
}

// Rebuilds the cached rectangles from the unified areas: an edge at scale 0.5 plus 10 lies at 110
// pixels in a window 200 wide and at 210 once it is 400 wide. The background needs no such step,
// as its rectangle is computed at each draw.
void SBlendWindow::onSized(WindowEventArgs& e)
{
    Window::onSized(e);
    SBlendSlotTable& table = SBlendSlotTable::Instance();
    for (uint32_t index : m_DrawOrder)
    {
        SBlendSlot& slot = table.At(index);
        slot.pixelRect = slot.area.asAbsolute(getPixelSize());
    }
}
} // namespace CEGUI
