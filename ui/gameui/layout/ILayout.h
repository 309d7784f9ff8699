#pragma once

#include "engine/base/core/ITolvek.h"
#include "ui/gameui/layout/SLOColourRect.h"
#include "ui/gameui/layout/SLOElemInfo.h"
#include "ui/gameui/layout/SLORect.h"
#include "ui/gameui/layout/SLOString.h"

#include <cstdint>
#include <vector>

/// How text elements are shown.
enum SLOMaskType
{
    SLOMTT_NORMAL = 0,  ///< as they are
    SLOMTT_ALLMARK = 1, ///< every unit replaced by the mask character
    SLOMTT_SUBMARK = 2, ///< every unit but the one at the reveal index replaced
};

/// The rich-text engine of one widget as the widgets see it: markup in, positions, drawing,
/// caret and selection out. Created by `SLayout::Create` and destroyed by its owner through
/// the destructor; the reference count does not manage its life. UI thread only.
class ILayout : public ITolvek
{
public:
    ~ILayout() override = default;

    /// Parses `markup` into a fresh box and marks the positions stale.
    virtual void SetMarkup(const char* markup) = 0;
    /// Draws the layout with its origin at (x, y) of the widget.
    virtual void Draw(int32_t x, int32_t y, float reserved, float scale, float alpha) = 0;
    /// (0, 0, width, height) of the content, margins included; `measured` takes the width
    /// from the placed segments instead of the box.
    virtual SLORect GetExtent(bool measured) = 0;
    /// (0, 0, box width plus both side margins, height as `GetExtent`).
    virtual SLORect GetBoxExtent() = 0;
    virtual void SetClipRect(const SLORect& clip) = 0;
    /// The element strictly containing (x, y), copied into `info`.
    virtual bool GetElemInfoAt(int32_t x, int32_t y, SLOElemInfo& info) = 0;
    virtual void SetSelection(uint32_t anchor, uint32_t caret) = 0;
    virtual void GetSelection(uint32_t& anchor, uint32_t& caret) = 0;
    virtual void DeleteSelection() = 0;
    /// Back to the empty state, caret hidden.
    virtual void Clear() = 0;
    /// The pixel position of caret unit `unit`.
    virtual void GetUnitPos(uint32_t unit, int32_t& x, int32_t& y) = 0;
    virtual void ShowCaret(bool show) = 0;
    /// Stores `alpha` clamped to 0..1.
    virtual void SetCaretAlpha(float alpha) = 0;
    virtual void SetCaretFontSize(uint8_t size) = 0;
    /// Whether the first segment holds an element.
    virtual bool HasContent() = 0;
    /// Recolours the plain text elements and makes `colours` the default text colours.
    virtual void SetTextColours(const SLOColourRect& colours) = 0;
    virtual void InsertElemInfo(const SLOElemInfo& info) = 0;
    /// Recomputes every position at once.
    virtual void Relayout() = 0;
    virtual uint32_t GetElemInfos(std::vector<SLOElemInfo>& infos) = 0;
    virtual uint32_t GetUnitAtPoint(int32_t x, int32_t y) = 0;
    /// Caret units of all segments, line-end markers left out.
    virtual uint32_t GetUnitCount() = 0;
    /// Turns every backslash-n pair of `text` into one newline, in place.
    virtual void UnescapeNewlines(char* text) = 0;
    virtual void SetTextDrawParam(int32_t param) = 0;
    virtual void SetMaskChar(uint16_t maskChar) = 0;
    virtual void SetMaskMode(int32_t mode) = 0;
    virtual void SetRevealIndex(int32_t index) = 0;
    /// Sets the box width; the caller relayouts.
    virtual void SetWidth(int32_t width) = 0;
    virtual void GetCaretPos(int32_t& x, int32_t& y) = 0;
    virtual void MoveCaretToElemEnd(bool extend) = 0;
    virtual void MoveCaretUp(bool extend) = 0;
    virtual void MoveCaretDown(bool extend) = 0;
    virtual void SetCaretAtPoint(int32_t x, int32_t y, bool extend) = 0;
    virtual void SetSelectionBrush(const SLOString& brush) = 0;
    virtual const SLOString& GetSelectionBrush() = 0;
    virtual void SetSelectionColours(const SLOColourRect& colours) = 0;
    virtual const SLOColourRect& GetSelectionColours() = 0;
    virtual void SetDrawLimit(uint32_t limit) = 0;
    virtual uint32_t GetDrawLimit() = 0;
    /// Draws every unit again.
    virtual void ResetDrawLimit() = 0;
    virtual void SetEditMode(bool editMode) = 0;
    /// Approximate bytes held by the layout and its content.
    virtual uint32_t GetMemSize() = 0;
    virtual uint8_t GetCaretFontSize() = 0;
    virtual const char* GetCaretFontName() = 0;
    virtual int32_t GetCaretGlyphType() = 0;
};
