#pragma once

#include "ui/third/cegui/widgets/ItemListBaseWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/PopupMenu": a popup menu draws nothing of its look (its items still draw
/// themselves); its items go in the look's area "ItemRenderArea". UI thread only.
class FalagardPopupMenu : public ItemListBaseWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardPopupMenu(const String& type);

    /// Draws nothing.
    void render() override {}
    /// The look's "ItemRenderArea" in the menu's pixels; an empty rectangle without a look.
    Rect getItemRenderArea() const override;
};
} // namespace CEGUI
