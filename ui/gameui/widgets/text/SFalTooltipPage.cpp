/*
 * Draws a tooltip page: the look's "Main" imagery first, then the page's layout at the top left
 * corner of the look's "ClientArea". Imagery that fails to draw does not stop the text, but a
 * missing or failing area does, because the text's position comes from it.
 */
#include "ui/gameui/widgets/text/SFalTooltipPage.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/text/STooltipPage.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/NamedArea.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

#include <cmath>
#include <cstdint>

namespace CEGUI
{
namespace
{
/// Truncation toward zero of a look's pixel value, kept inside 32 bits (NaN gives 0).
int32_t PagePixels(float value)
{
    // Must come first: every comparison with NaN is false, so it would fall through to the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    // The largest float below 2^31; the next one up no longer fits the cast.
    if (value >= 2147483520.0f)
        return 2147483520;
    return static_cast<int32_t>(value);
}
} // namespace

const char* const SFalTooltipPage::TypeName = "Falagard/GameTooltipPage";

SFalTooltipPage::SFalTooltipPage(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalTooltipPage::render()
{
    Window* window = getWindow();
    if (window == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*window, "SFalTooltipPage", "render");
    if (look == nullptr)
        return;
    try
    {
        look->getStateImagery(String("Main"))
            .render(*window, nullptr, nullptr, window->getEffectiveScale());
    }
    catch (const Exception&)
    {
    }
    auto* page = dynamic_cast<STooltipPage*>(window);
    if (page == nullptr)
        return;
    const String clientArea("ClientArea");
    Rect client;
    try
    {
        const NamedArea& area = look->getNamedArea(clientArea);
        // The lookup has logged a look without the area: the text has no place to go.
        if (!look->isNamedAreaDefined(clientArea))
            return;
        client = area.getArea().getPixelRect(*window);
    }
    catch (const Exception&)
    {
        return;
    }
    // Only the corner is passed on, not the area's size. Fractions are cut toward zero, so 10.7
    // becomes 10 and -3.9 becomes -3.
    page->DrawLayout(PagePixels(client.d_left), PagePixels(client.d_top));
}
} // namespace CEGUI
