/*
 * Draws slot windows by object type: render looks up the routine for the slot's type and runs it.
 * The routines share helpers for the icon, the timer wipe and the count, and combine them in
 * different orders, which decides what covers what, as they draw into the slot's own buffer. Most
 * routines need the look assigned to the window and draw nothing without it; the mini buff works
 * from the window's size alone. Timer progress is the passed time divided by the total time.
 */
#include "ui/gameui/widgets/slot/SFalGameObject.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/slot/SGameObject.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"

#include <algorithm>
#include <cstdio>

namespace CEGUI
{
namespace
{
/// The wipes' darkening.
const colour SlotWipeColour(0xD3000000);
const colour SlotWhite(0xFFFFFFFF);

/// The pixel rectangle of the look's "ObjArea"; false (silently) when the look has none or it
/// cannot be evaluated.
bool ObjArea(const WidgetLookFeel& look, const Window& window, Rect& area)
{
    if (!look.isNamedAreaDefined("ObjArea"))
        return false;
    // The caller's rectangle is written only when the evaluation succeeds, so the result must be
    // tested before the rectangle is used.
    try
    {
        area = look.getNamedArea("ObjArea").getArea().getPixelRect(window);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

/// pass / total; false when both are 0, where the slot has no timer to show.
bool TimerRatio(const SGameObject& slot, float& ratio)
{
    if (slot.GetTotalTime() == 0.0f && slot.GetPassTime() == 0.0f)
        return false;
    // With 3 passed of 12 in total the ratio is 0.25. It is not limited here: 15 of 12 gives 1.25.
    ratio = slot.GetPassTime() / slot.GetTotalTime();
    return true;
}
} // namespace

const char* const SFalGameObject::TypeName = "Falagard/GameObject";

SFalGameObject::SFalGameObject(const String& type) : WindowRenderer(type, String("Window"))
{
    // A type that is not entered here is drawn as nothing, so a new object type needs its routine
    // added.
    m_Routines[SGameObject::SOT_Idle] = &SFalGameObject::RenderIdle;
    m_Routines[SGameObject::SOT_Buff] = &SFalGameObject::RenderBuff;
    m_Routines[SGameObject::SOT_Item] = &SFalGameObject::RenderItem;
    m_Routines[SGameObject::SOT_MiniBuff] = &SFalGameObject::RenderMiniBuff;
    m_Routines[SGameObject::SOT_Skill] = &SFalGameObject::RenderSkill;
    m_Routines[SGameObject::SOT_Material] = &SFalGameObject::RenderMaterial;
}

void SFalGameObject::render()
{
    auto* slot = dynamic_cast<SGameObject*>(getWindow());
    if (slot == nullptr)
        return;
    const auto routine = m_Routines.find(slot->GetObjType());
    if (routine != m_Routines.end())
        (this->*routine->second)(*slot);
}

void SFalGameObject::RenderObject(SGameObject& slot) const
{
    const WidgetLookFeel* look = FindRendererLook(slot, "SFalGameObject", "RenderObject");
    if (look == nullptr)
        return;
    const PropertyHelper::ImageHashId icon =
        PropertyHelper::stringToImageHashId(slot.GetObjImage());
    // Both halves of the image id must be non-zero; an enabled slot without a usable icon
    // therefore shows the "Disabled" imagery.
    const bool shown = !slot.isDisabled() && icon.first != 0 && icon.second != 0;
    look->getStateImagery(shown ? "Enabled" : "Disabled")
        .render(slot, nullptr, nullptr, slot.getEffectiveScale());
}

void SFalGameObject::RenderIdle(SGameObject& slot) const
{
    const WidgetLookFeel* look = FindRendererLook(slot, "SFalGameObject", "RenderIdle");
    if (look == nullptr)
        return;
    // The idle imagery goes first so that the object lies over it.
    look->getStateImagery("Idle").render(slot, nullptr, nullptr, slot.getEffectiveScale());
    RenderObject(slot);
}

void SFalGameObject::RenderItem(SGameObject& slot) const
{
    // A single item shows no number; the count appears from 2 upwards.
    RenderCountedObject(slot, 2);
}

void SFalGameObject::RenderMaterial(SGameObject& slot) const
{
    // A material shows its count even when it is 0; only a negative count is left out.
    RenderCountedObject(slot, 0);
}

void SFalGameObject::RenderCountedObject(SGameObject& slot, int32_t minCount) const
{
    const WidgetLookFeel* look = FindRendererLook(slot, "SFalGameObject", "RenderItem");
    if (look == nullptr)
        return;
    RenderObject(slot);
    float ratio = 0.0f;
    // A timer that has run past its end is held at 1, so 15 of 12 draws as a finished wipe.
    if (slot.IsCoolingDown() != 0 && TimerRatio(slot, ratio))
        RenderCoolDown(slot, *look, std::min(ratio, 1.0f));
    // Drawn after the wipe, so the digits stay undimmed on top of it.
    if (slot.GetCount() >= minCount)
        RenderCount(slot);
}

void SFalGameObject::RenderSkill(SGameObject& slot) const
{
    const WidgetLookFeel* look = FindRendererLook(slot, "SFalGameObject", "RenderSkill");
    if (look == nullptr)
        return;
    RenderObject(slot);
    // Here the count comes before the wipe, the reverse of items, so the wipe can darken the
    // digits.
    if (slot.GetCount() > 1)
        RenderCount(slot);
    float ratio = 0.0f;
    if (slot.IsCoolingDown() != 0 && TimerRatio(slot, ratio))
        RenderCoolDown(slot, *look, std::clamp(ratio, 0.0f, 1.0f));
}

void SFalGameObject::RenderCoolDown(SGameObject& slot, const WidgetLookFeel& look,
                                    float ratio) const
{
    Rect area;
    GeometryBuffer* buffer = slot.getGeometryBuffer();
    // A look without a usable "ObjArea" gives no wipe; the icon and the count are still drawn.
    if (buffer == nullptr || !ObjArea(look, slot, area))
        return;
    m_CoolDown.Draw(*buffer, area, SlotWipeColour, ratio);
}

void SFalGameObject::RenderBuff(SGameObject& slot) const
{
    const WidgetLookFeel* look = FindRendererLook(slot, "SFalGameObject", "RenderBuff");
    Rect area;
    if (look == nullptr || !ObjArea(*look, slot, area))
        return;
    RenderBuffIcon(slot, area);
}

void SFalGameObject::RenderMiniBuff(SGameObject& slot) const
{
    // The area starts at (0, 0) because geometry is given relative to the window, not to the
    // screen.
    const Rect& outer = slot.getUnclippedOuterRect();
    RenderBuffIcon(slot, Rect(0.0f, 0.0f, outer.getWidth(), outer.getHeight()));
}

void SFalGameObject::RenderBuffIcon(SGameObject& slot, const Rect& area) const
{
    GeometryBuffer* buffer = slot.getGeometryBuffer();
    if (buffer == nullptr)
        return;
    // An unknown or unset icon is skipped, and the wipe below is drawn all the same.
    if (const Image* icon = PropertyHelper::stringToImage(slot.GetObjImage()))
        icon->draw(*buffer, area, nullptr, ColourRect(SlotWhite), TopLeftToBottomRight, false,
                   slot.getEffectiveScale());
    // The buff's wipe shows whether or not its timer runs.
    float ratio = 0.0f;
    if (TimerRatio(slot, ratio))
        m_Elapse.Draw(*buffer, area, SlotWipeColour, ratio);
}

void SFalGameObject::RenderCount(SGameObject& slot) const
{
    Font* font = slot.getFont();
    // The window's own font comes first, then the system's default; with neither, no count is
    // drawn.
    if (font == nullptr)
        if (System* system = System::getSingletonPtr())
            font = system->getDefaultFont();
    GeometryBuffer* buffer = slot.getGeometryBuffer();
    if (font == nullptr || buffer == nullptr)
        return;
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
    // enough.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(slot.GetCount()));
    const String text(digits);
    const uchar size = static_cast<uchar>(slot.getFontSize());
    const uint glyphType = slot.getGlyphType();
    const float width = font->getTextExtent(text, size, glyphType, 1.0f);
    const float spacing = font->getLineSpacing(size, glyphType, 1.0f);
    // The anchor becomes the left edge of the text. With an anchor at 40 and a text 12 wide, right
    // format gives 28 and centred gives 34; other formats leave it at 40.
    Vector2 anchor = slot.GetCountPosition();
    if (slot.GetCountHFormat() == SGameObject::SCF_Right)
        anchor.d_x -= width;
    else if (slot.GetCountHFormat() == SGameObject::SCF_Centre)
        anchor.d_x -= width * 0.5f;
    const float scale = slot.getEffectiveScale();
    if (const Image* back = PropertyHelper::imageHashIdToImage(slot.GetCountBackgroundId()))
    {
        const Size backSize = back->getSize();
        ColourRect colours(SlotWhite);
        colours.setAlpha(slot.getEffectiveAlpha());
        // Centred on the digits, not on the original anchor: text from 28, 12 wide, puts a
        // background 16 wide at 26.
        const Vector2 at(anchor.d_x + width * 0.5f - backSize.d_width * 0.5f,
                         anchor.d_y - backSize.d_height * 0.5f);
        back->draw(*buffer, at, nullptr, colours, TopLeftToBottomRight, false, scale);
    }
    // Drawn after the background so that it lies on top. Moving up by half a line centres the text
    // on the anchor's height, as the background is.
    font->drawText(*buffer, text, Vector2(anchor.d_x, anchor.d_y - spacing * 0.5f), nullptr,
                   ColourRect(SlotWhite), size, glyphType, scale, 0.0f, 1.0f, 1.0f);
}
} // namespace CEGUI
