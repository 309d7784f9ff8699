#pragma once

#include "ui/gameui/widgets/tree/STreeItemBase.h"

namespace CEGUI
{
/// A framed tree item showing its text right of the state button, centred in its row.
class STreeItem : public STreeItemBase
{
public:
    explicit STreeItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                       bool disabled = false, bool autoDelete = true);

    Size getPixelSize() const override;
    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;

    /// 1 underlines the text.
    void SetUnderline(uint32_t flag) { m_Underline = flag; }
    void SetTextOffset(float x, float y);

private:
    uint32_t m_Underline = 0;
    float m_TextOffsetX = 0.0f;
    float m_TextOffsetY = 0.0f;
};

/// The item scripts create; `text` in the local code page.
STreeItem* CreateSTreeItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                           bool disabled = false, bool autoDelete = true);
} // namespace CEGUI
