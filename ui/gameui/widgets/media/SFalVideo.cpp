/*
 * Renders an SVideo: the look's "Main" imagery goes in first and the window adds its video quad
 * afterwards, so the quad lies on top.
 */
#include "ui/gameui/widgets/media/SFalVideo.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/media/SVideo.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

namespace CEGUI
{
const char* const SFalVideo::TypeName = "Falagard/Video";

SFalVideo::SFalVideo(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalVideo::render()
{
    auto* window = dynamic_cast<SVideo*>(getWindow());
    if (window == nullptr)
        return;
    // Without a look nothing is drawn, not even the quad; a look without "Main" still gets the
    // quad.
    const WidgetLookFeel* look = FindRendererLook(*window, "SFalVideo", "render");
    if (look == nullptr)
        return;
    if (look->isStateImageryPresent("Main"))
        look->getStateImagery("Main").render(*window, nullptr, nullptr,
                                             window->getEffectiveScale());
    window->populateGeometryBuffer();
}
} // namespace CEGUI
