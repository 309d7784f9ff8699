#pragma once

#include "ui/gameui/widgets/tree/STreeItemBase.h"

class ILayout;

namespace CEGUI
{
/// A framed tree item showing rich-text markup through its own layout.
class SLayoutTreeItem : public STreeItemBase
{
public:
    /// `markup` goes to the layout unconverted; the item's own text stays empty.
    explicit SLayoutTreeItem(const char* markup, uint itemID = 0, void* itemData = nullptr,
                             bool disabled = false, bool autoDelete = true);
    ~SLayoutTreeItem() override;
    SLayoutTreeItem(const SLayoutTreeItem&) = delete;
    SLayoutTreeItem& operator=(const SLayoutTreeItem&) = delete;

    /// Sets the markup (null ignored).
    void setAnsiText(const char* markup) override;
    Size getPixelSize() const override;
    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;

    ILayout* GetLayout() const { return m_Layout; }

private:
    ILayout* m_Layout;
};

SLayoutTreeItem* CreateLayoutTreeItem(const char* markup, uint itemID = 0, void* itemData = nullptr,
                                      bool disabled = false, bool autoDelete = true);
} // namespace CEGUI
