#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/widgets/ListboxTextItem.h"

#include <cstdint>

namespace CEGUI
{
class Font;

/// An entry of the game's combo box list: lit up while the pointer is over it, its text in the
/// combo box's colours (hovered, else selected, else normal) and its selection brush under it
/// while hovered or selected. UI thread only.
class SComboBoxItem : public ListboxTextItem
{
public:
    /// `text` in the UI code page.
    SComboBoxItem(const char* text, uint itemID, void* itemData, bool disabled, bool autoDelete);

    /// A new item of those arguments, owned by the caller (or the list it is added to).
    static SComboBoxItem* CreateComboBoxItem(const char* text, uint itemID, void* itemData,
                                             bool disabled = false, bool autoDelete = true);

    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;

    void SetHovering(uint32_t hovering) { m_Hovering = hovering; }
    uint32_t GetHovering() const { return m_Hovering; }
    /// The image named in the image text form; none when it does not resolve.
    void SetSelectionBrush(const String& image);
    /// The id read as a signed number.
    int32_t GetIDAsInt() const { return static_cast<int32_t>(getID()); }

private:
    /// The text parsed as the item's settings and `glyphType` say, again only after one of them
    /// changed.
    const RenderedString& Parsed(Font* font, uint glyphType) const;

    uint32_t m_Hovering;
    // What the text was last parsed from (the toolkit item keeps its own parse to itself).
    mutable RenderedString m_Parsed;
    mutable String m_ParsedText;
    mutable const Font* m_ParsedFont;
    mutable uint m_ParsedGlyphType;
    mutable uchar m_ParsedFontSize;
    mutable ColourRect m_ParsedColours;
    mutable bool m_ParsedValid;
};
} // namespace CEGUI
