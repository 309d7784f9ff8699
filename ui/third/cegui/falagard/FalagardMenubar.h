#pragma once

#include "ui/third/cegui/widgets/ItemListBaseWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Menubar": the bar's state imagery ("Enabled"/"Disabled"); its items go in the
/// look's area "ItemRenderArea". UI thread only.
class FalagardMenubar : public ItemListBaseWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardMenubar(const String& type);

    void render() override;
    /// The look's "ItemRenderArea" in the bar's pixels; logs and answers an empty rectangle
    /// without a look.
    Rect getItemRenderArea() const override;
};
} // namespace CEGUI
