#pragma once

#include "ui/gameui/layout/SLOElemHeader.h"
#include "ui/gameui/layout/SLOString.h"

#include <cstdint>
#include <string>

class SLOElemInfo;

/// An element as a layout keeps it: the header, the content (text, or the image name of a
/// picture) and the description shown instead of the content under `ShowDes`. UI thread only.
class SLayoutElement : public SLOElemHeader
{
public:
    /// A text element whose font size (255) and glyph type (-1) come from its segment.
    SLayoutElement();

    /// Copies the header, content and description of `info`.
    void FromElemInfo(const SLOElemInfo& info);
    /// Caret units: 1 for a picture or a `ShowDes` element, else the content's length.
    uint32_t GetLength() const;
    /// Whether the description holds text.
    bool HasDescription() const;
    /// Converts `ansi` from the UI code page into the content.
    void SetAnsiContent(const char* ansi);
    /// Replaces the content by a UTF-16 text.
    void SetContent(const uint16_t* utf16);
    /// Inserts a UTF-16 text into the content before unit `index`.
    void InsertContent(const uint16_t* utf16, uint32_t index);
    /// Removes the content's units `first` to `last` (exclusive), both cut to the length.
    void RemoveTextRange(uint32_t first, uint32_t last);
    /// Whether `a` and `b` may be joined into one text run: both plain text (no `ShowDes`) with
    /// the same font name and size, game-object type and colours (rounded to bytes).
    static bool CanMerge(const SLayoutElement& a, const SLayoutElement& b);
    /// Applies one attribute text of an element tag, found by the hash of its key alone (keys
    /// of equal hash act alike); what does not fit is ignored.
    void SetAttribute(const std::string& text);
    /// Fills the process-wide table of element attributes once.
    static void RegisterAttributes();

    SLOString m_Content;
    SLOString m_Description;
    /// Whether the last relayout gave this element its rectangles; elements it could not fit
    /// keep stale ones and are left alone by drawing and picking. Kept outside the header so
    /// that header comparisons do not see it.
    bool m_Placed = false;
    /// Working state of a relayout that wraps this text: the units at the front of the content
    /// that the line pieces before it took, and the length of what is left (`UnknownLength`
    /// until measured). The relayout drops those units from the content before it ends.
    uint32_t m_WrapSkip = 0;
    uint32_t m_WrapLength = UnknownLength;
    /// Working state of a relayout: whether the text was cut after its first newline (or
    /// has none to cut), or is not text.
    bool m_NewlinesCut = true;
    static constexpr uint32_t UnknownLength = UINT32_MAX;
};
