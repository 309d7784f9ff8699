/*
 * Draws a window's "main" imagery and then, if the window is an SLable with a layout, its rich
 * text on top. Both go to the same window, the text by way of the shared SLayoutRender.
 */
#include "ui/gameui/widgets/text/SFalLable.h"

#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

namespace CEGUI
{
const char* const SFalLable::TypeName = "Falagard/Lable";

SFalLable::SFalLable(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalLable::render()
{
    Window* window = getWindow();
    if (window == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*window, "SFalLable", "render");
    if (look == nullptr)
        return;
    // A look without "main", or one that fails to draw, still lets the text be drawn.
    try
    {
        look->getStateImagery(String("main"))
            .render(*window, nullptr, nullptr, window->getEffectiveScale());
    }
    catch (const Exception&)
    {
    }
    auto* lable = dynamic_cast<SLable*>(window);
    if (lable == nullptr || lable->GetLayout() == nullptr)
        return;
    SLayoutRender& render = SLayoutRender::Instance();
    // Draw takes no target argument, so the window's buffer must be set on the shared renderer
    // first. It is cleared afterwards so that no later drawing ends up in this window.
    render.m_Target = window->getGeometryBuffer();
    lable->GetLayout()->Draw(0, 0, 0.0f, window->getEffectiveScale(), window->getEffectiveAlpha());
    render.m_Target = nullptr;
}
} // namespace CEGUI
