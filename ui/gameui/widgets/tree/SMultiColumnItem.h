#pragma once

#include "ui/gameui/widgets/tree/STreeItemBase.h"

#include <vector>

namespace CEGUI
{
/// A framed tree item showing columns of text side by side, each of its own width.
class SMultiColumnItem : public STreeItemBase
{
public:
    /// One column: its parsed text, width, glyph type, colours and underline flag.
    struct SColItem
    {
        RenderedString text;
        float width = 0.0f;
        uint glyphType = 0;
        ColourRect colours;
        uint32_t underline = 0;
    };

    /// The item always starts enabled; `disabled` is accepted for the creators' sake.
    explicit SMultiColumnItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                              bool disabled = false, bool autoDelete = true);
    ~SMultiColumnItem() override;

    Size getPixelSize() const override;
    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;
    void reset() override;

    /// Appends a column (`text` in the local code page; null ignored).
    void AddColItem(const char* text, float width, uint32_t underline = 0);
    /// All four colours of column `index` (ARGB); an index past the columns is ignored.
    void SetColColor(size_t index, uint32_t argb);
    size_t GetColCount() const { return m_Columns.size(); }
    const SColItem& GetCol(size_t index) const { return m_Columns[index]; }

private:
    std::vector<SColItem> m_Columns;
};

SMultiColumnItem* CreateSMultiColumnItem(const char* text, uint itemID = 0,
                                         void* itemData = nullptr, bool disabled = false,
                                         bool autoDelete = true);
} // namespace CEGUI
