/*
 * Draws the common-window look and then one number for each visible slot of a rotating drum. The
 * drum's rotation gives a small offset for the slot nearest the middle, and the other slots follow
 * at whole item angles from it. Each slot's angle then decides its size, colour, flattening and
 * height on the window, while the drum itself supplies the number.
 */
#include "ui/gameui/widgets/container/SFalSelectContainer.h"

#include "ui/gameui/widgets/container/SSelectContainer.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/render/GeometryBuffer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace CEGUI
{
namespace
{
/// How one slot's number is drawn.
struct SSlotStyle
{
    int32_t size;
    colour tint;
    float verticalScale;
};

/// The offset (radians) of the number nearest the middle from the middle: the rotation in whole
/// degrees, its remainder by the whole-degree item angle. 0 when the item angle is below a
/// degree (the remainder would be taken by 0).
float NearestOffset(float rotation, float itemAngle, float item)
{
    // With 20-degree items, a rotation of 45.5 degrees leaves 5, so the nearest number sits at -5
    // degrees; 55.5 leaves 15, and the next number is nearer, at +5. Negative rotations mirror
    // this.
    const int64_t degrees = static_cast<int64_t>(rotation * 180.0f / SSelectContainer::Pi);
    const int64_t step = static_cast<int64_t>(itemAngle);
    if (step == 0)
        return 0.0f;
    const float rest = static_cast<float>((degrees < 0 ? -degrees : degrees) % step) *
                       SSelectContainer::Pi / 180.0f;
    if (rotation >= 0.0f)
        return rest < item * 0.5f ? -rest : item - rest;
    return rest < item * 0.5f ? rest : rest - item;
}

/// The style of a slot at `angle` radians from the middle, `item` radians apart.
SSlotStyle SlotStyle(const SSelectContainer& drum, float angle, float item, bool enabled)
{
    const float near = std::cos(item);
    const float slot = std::cos(angle);
    // The strict comparison also protects the division below: an item angle whose cosine is 1 can
    // never pass it.
    if (slot > near && enabled)
    {
        // Runs from 0 at one item angle to 1 in the middle. With 20-degree items and sizes 12 to
        // 20, a slot at 10 degrees gets about 0.75 and size 17, the fraction being cut off.
        const float f = (slot - near) / (1.0f - near);
        const int32_t low = drum.GetMinFontSize();
        const int32_t high = drum.GetMaxFontSize();
        const colour normal = drum.GetNormalFontColor();
        return {static_cast<int32_t>(static_cast<float>(low) + f * static_cast<float>(high - low)),
                normal + (drum.GetSelectedFontColor() - normal) * f, 1.0f};
    }
    return {drum.GetMinFontSize(),
            enabled ? drum.GetNormalFontColor() : colour(SFalSelectContainer::DisabledColour),
            slot};
}
} // namespace

const char* const SFalSelectContainer::TypeName = "Falagard/SelectContainer";

SFalSelectContainer::SFalSelectContainer(const String& type)
    : SFalCommonWindow(type, "SFalSelectContainer")
{
}

void SFalSelectContainer::render()
{
    SFalCommonWindow::render();
    auto* drum = dynamic_cast<SSelectContainer*>(getWindow());
    if (drum == nullptr || drum->GetShowCount() < 0 || drum->GetNumbers().empty())
        return;
    Font* font = drum->getFont(true);
    GeometryBuffer* buffer = drum->getGeometryBuffer();
    const float item = drum->GetItemAngle() * SSelectContainer::Pi / 180.0f;
    if (font == nullptr || buffer == nullptr || std::fabs(item) <= SContainerWindow::Still)
        return;
    const int32_t count = drum->GetShowCount();
    const float nearest = NearestOffset(drum->GetRotation(), drum->GetItemAngle(), item);
    // Five slots run from -2 to 2 item angles, four from -2 to 1.
    const int32_t half = count < 2 ? 0 : count / 2;
    const Size& size = drum->getPixelSize();
    const uint glyphType = drum->getGlyphType();
    const float scale = drum->getEffectiveScale();
    for (int32_t i = 0; i < count; ++i)
    {
        const float offset = item * static_cast<float>(i - half);
        char text[16];
        // The number is looked up by the slot's whole offset; the rotation's remainder only shifts
        // where it is drawn.
        std::snprintf(text, sizeof(text), "%d", drum->GetCurSelectedNum(offset));
        const String number(text);
        const float angle = nearest + offset;
        const SSlotStyle style = SlotStyle(*drum, angle, item, drum->IsItemEnabled(offset) != 0);
        // The size is passed on as one byte, so the drum's font sizes must stay within 0 to 255.
        const auto fontSize = static_cast<uchar>(style.size);
        const float width = font->getTextExtent(number, fontSize, glyphType, 1.0f);
        const float height = font->getFontHeight(fontSize, glyphType, 1.0f);
        // The sine projects the drum onto the window: 0 degrees is the middle, 30 degrees three
        // quarters of the way down. Half the flattened text height is taken off to centre the
        // number there.
        const Vector2 position(size.d_width * 0.5f - width * 0.5f,
                               (std::sin(angle) + 1.0f) * size.d_height * 0.5f -
                                   style.verticalScale * height * 0.5f);
        font->drawText(*buffer, number, position, nullptr, ColourRect(style.tint), fontSize,
                       glyphType, scale, 0.0f, 1.0f, style.verticalScale);
    }
}
} // namespace CEGUI
