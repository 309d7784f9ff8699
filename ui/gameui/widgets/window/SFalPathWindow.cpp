/*
 * Draws one copy of a path window's marker image at each stored point, reading the image name and
 * the points afresh on every render.
 */
#include "ui/gameui/widgets/window/SFalPathWindow.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/frame/RenderFrameImagery.h"
#include "ui/gameui/widgets/window/SPathWindow.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
const char* const SFalPathWindow::TypeName = "Falagard/PathWindow";

SFalPathWindow::SFalPathWindow(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalPathWindow::render()
{
    // The cast also gives null for a window of another type, which then draws nothing.
    auto* window = dynamic_cast<SPathWindow*>(getWindow());
    if (window == nullptr)
        return;
    // The look serves only as a condition here; the drawing below takes nothing from it.
    if (FindRendererLook(*window, "SFalPathWindow", "render") == nullptr)
        return;
    const Image* image = PropertyHelper::stringToImage(window->GetPointImg());
    GeometryBuffer* buffer = window->getGeometryBuffer();
    if (image == nullptr || buffer == nullptr)
        return;
    const Size size = image->getSize();
    const ColourRect white(colour(1.0f, 1.0f, 1.0f, 1.0f));
    for (uint i = 0; i < window->GetPointCount(); ++i)
    {
        const Vector2 p = window->GetPoint(i);
        // A 16 x 16 image at point (40, 25) covers (40, 25) to (56, 41).
        const Rect area(p.d_x, p.d_y, p.d_x + size.d_width, p.d_y + size.d_height);
        RenderFrameBackground(*buffer, area, image, white, nullptr, HF_LEFT_ALIGNED, VF_TOP_ALIGNED,
                              IRM_NORMAL, window->getAlpha(), window->getEffectiveScale());
    }
}
} // namespace CEGUI
