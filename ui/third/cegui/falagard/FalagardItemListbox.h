#pragma once

#include "ui/third/cegui/widgets/ItemListBaseWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/ItemListbox": the list's state imagery ("Enabled"/"Disabled") and its item area,
/// the look's "ItemRenderArea" or its variant for the bars that show ("ItemRenderAreaHScroll",
/// "ItemRenderAreaVScroll", "ItemRenderAreaHVScroll") where the look has one. UI thread only.
class FalagardItemListbox : public ItemListBaseWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardItemListbox(const String& type);

    /// Without a look: logged, nothing drawn.
    void render() override;
    /// Without a look: logged, an empty rectangle.
    Rect getItemRenderArea() const override;
};
} // namespace CEGUI
