#pragma once

#include "ui/gameui/widgets/table/STableItem.h"

class ILayout;

namespace CEGUI
{
/// A rich-text cell: layout markup (its "\n" escapes turned into line breaks) laid out by the
/// cell's own layout, drawn at the cell's left, centred vertically, and as high as its content.
/// The markup goes to the layout only; the cell's text stays empty.
class STableLayoutItem : public STableItem
{
public:
    STableLayoutItem();
    /// Destroys the layout.
    ~STableLayoutItem() override;

    void Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip, const ColourRect& colours,
              uint32_t glyphType, float scale) override;
    /// Sets empty markup.
    void Reset() override;
    /// Lays `markup` out; null is ignored.
    void SetAnsiText(const char* markup) override;
    size_t GetUsedBytes() const override;
    /// The content's height, whatever the width.
    float GetHeight(float width) override;

    ILayout* GetLayout() const { return m_Layout; }

private:
    ILayout* m_Layout;
};

/// A rich-text cell with an empty layout.
STableLayoutItem* CreateTableLayoutItem();
} // namespace CEGUI
