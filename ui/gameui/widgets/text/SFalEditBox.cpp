/*
 * Draws an edit box in layout mode in two passes, the look's state imagery and then the rich text
 * through DrawLayout. It draws nothing when the window is no SEditBox, has no layout or has no
 * look.
 */
#include "ui/gameui/widgets/text/SFalEditBox.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"

namespace CEGUI
{
const char* const SFalEditBox::TypeName = "Falagard/LayoutEditBox";

SFalEditBox::SFalEditBox(const String& type) : FalagardEditbox(type)
{
}

void SFalEditBox::render()
{
    auto* box = dynamic_cast<SEditBox*>(getWindow());
    if (box == nullptr || !box->IsUsingLayout())
        return;
    const WidgetLookFeel* look = FindRendererLook(*box, "SFalEditBox", "render");
    if (look == nullptr)
        return;
    // Disabled is tested before read-only, so a box that is both gets the "Disabled" imagery.
    const char* state = "Enabled";
    if (box->isDisabled())
        state = "Disabled";
    else if (box->isReadOnly())
        state = "ReadOnly";
    // A state that fails to draw leaves the frame without it; the text is still drawn.
    try
    {
        look->getStateImagery(String(state))
            .render(*box, nullptr, nullptr, box->getEffectiveScale());
    }
    catch (const Exception&)
    {
    }
    box->DrawLayout();
}
} // namespace CEGUI
