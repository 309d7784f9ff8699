/*
 * Draws a switch button in layers, back to front: frame, background, knob, text. The selected
 * state picks the imagery for background and text, and the window's effective scale is passed to
 * each layer. A layer whose imagery or image is missing is left out without stopping the others.
 */
#include "ui/gameui/widgets/button/SFalSwitchButton.h"

#include "ui/gameui/widgets/button/SSwitchButton.h"
#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
namespace
{
void RenderStateIfPresent(const WidgetLookFeel& look, Window& window, const char* state,
                          float scale)
{
    if (!look.isStateImageryPresent(String(state)))
        return;
    // An Exception from one layer ends here, so the layers after it are still drawn.
    try
    {
        look.getStateImagery(String(state)).render(window, nullptr, nullptr, scale);
    }
    catch (const Exception&)
    {
    }
}
} // namespace

const char* const SFalSwitchButton::TypeName = "Falagard/SwitchButton";

SFalSwitchButton::SFalSwitchButton(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalSwitchButton::render()
{
    auto* button = dynamic_cast<SSwitchButton*>(getWindow());
    if (button == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*button, "SFalSwitchButton", "render");
    if (look == nullptr)
        return;
    const float scale = button->getEffectiveScale();
    const bool on = button->isSelected();
    RenderStateIfPresent(*look, *button, "Frame", scale);
    // Selected takes the "PushedOff" imagery and unselected the "Normal" one, here and for the
    // text.
    RenderStateIfPresent(*look, *button, on ? "PushedOffBg" : "NormalBg", scale);
    const Image* knob = button->GetKnobImage();
    GeometryBuffer* buffer = button->getGeometryBuffer();
    if (knob != nullptr && buffer != nullptr)
    {
        // The clip starts at the button's own origin, so the knob is cut at the button's edges.
        const Rect clip(0.0f, 0.0f, button->getAbsoluteWidth(), button->getAbsoluteHeight());
        // White keeps the image's own colours; only the window's effective alpha changes the
        // result.
        colour white(0xFFFFFFFFu);
        white.setAlpha(button->getEffectiveAlpha());
        knob->draw(*buffer, button->GetCursorPos(), &clip, ColourRect(white), TopLeftToBottomRight,
                   !on && button->GetGreyOff(), scale);
    }
    RenderStateIfPresent(*look, *button, on ? "PushedOffText" : "NormalText", scale);
}
} // namespace CEGUI
