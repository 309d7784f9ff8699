#pragma once

#include "ui/gameui/widgets/tree/STreeItemBase.h"
#include "ui/third/cegui/text/CentredRenderedString.h"

namespace CEGUI
{
/// A framed tree item whose text is centred across its row.
class SCenterAlignedTreeItem : public STreeItemBase
{
public:
    explicit SCenterAlignedTreeItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                                    bool disabled = false, bool autoDelete = true);

    /// The base setter, then the text is parsed and centred again at the next use.
    void setAnsiText(const char* text) override;
    Size getPixelSize() const override;
    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;

private:
    /// Parses when needed and centres the text in `area`.
    void FormatText(const Size& area) const;
    void ParseOwnText() const;

    ColourRect m_TextColours{colour(0xFFFFFFFF)};
    Font* m_Font = nullptr;
    uchar m_FontSize = DEFAULT_FONT_SIZE;
    mutable RenderedString m_Parsed;
    mutable CentredRenderedString m_Formatter{m_Parsed};
    mutable bool m_ParsedValid = false;
    mutable bool m_FormattedValid = false;
    mutable uint m_LastGlyphType = 0;
};

SCenterAlignedTreeItem* CreateCenterAlignedTreeItem(const char* text, uint itemID = 0,
                                                    void* itemData = nullptr, bool disabled = false,
                                                    bool autoDelete = true);
} // namespace CEGUI
