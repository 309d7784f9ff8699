#pragma once

#include "ui/gameui/layout/SLOElemHeader.h"
#include "ui/gameui/layout/SLOString.h"

#include <cstdint>

class SLayoutElement;

/// The exchange form of one rich-text element between widgets, the element markup translator,
/// the layout and the scripts: the header and five texts. The three extra texts are only copied,
/// compared and emptied here. UI thread only.
class SLOElemInfo : public SLOElemHeader
{
public:
    /// A text element of font size 10 and glyph type 0.
    SLOElemInfo();

    /// Headers equal field by field and all five texts `==`.
    bool operator==(const SLOElemInfo& other) const;
    /// Negation of `==`.
    bool operator!=(const SLOElemInfo& other) const { return !(*this == other); }

    /// Copies the header, content and description of `element`; the extra texts stay.
    void FromElement(const SLayoutElement& element);
    /// Back to a default header with font size 0 and empty texts.
    void Reset();

    /// The element type.
    int GetElemType() const { return m_ElemType; }
    /// Stores `type` when below 3, else `SLOET_TEXT`.
    void SetElemType(int type);
    /// The game-object type.
    int GetGameObjType() const { return m_GameObjType; }
    /// Stores `type` when below 19, else `SLOGOT_NOTHING`.
    void SetGameObjType(int type);
    /// Id `index`, or 0 when `index` is above 5.
    uint32_t GetGameObjIdByIdx(uint32_t index) const;
    /// Stores `id` at `index` when `index` is at most 5.
    void SetGameObjIdByIdx(uint32_t index, uint32_t id);
    /// The content from a text in the UI code page.
    void SetContent(const char* ansi);
    /// The description from a text in the UI code page.
    void SetDescription(const char* ansi);
    /// Colours from "r,g,b[,a]" (three or four numbers 0 to 255; otherwise the numbers read are
    /// taken as 0-to-1 values); also keeps the packed ARGB value.
    void SetColor(const char* text);
    /// Colours from a packed RGB value (alpha stays opaque); keeps the value as given.
    void SetColorNum(uint32_t argb);
    /// The packed colour kept by `SetColor` or `SetColorNum`.
    uint32_t Get16HexColor() const { return m_HexColor; }
    /// Sets or clears `ShowDes`.
    void SetShowDes(bool on) { SetFlag(ShowDes, on); }
    /// Sets or clears `DrawUnderLine`.
    void SetDrawUnderLine(bool on) { SetFlag(DrawUnderLine, on); }
    /// Stores the low 8 bits of `size`.
    void SetFontSize(int size);
    /// The font size, 0 to 255.
    int GetFontSize() const { return m_FontSize; }

    SLOString m_Content;
    SLOString m_Description;
    SLOString m_ExtraText1;
    SLOString m_ExtraText2;
    SLOString m_ExtraText3;
};
