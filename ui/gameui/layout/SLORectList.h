#pragma once

#include "ui/gameui/layout/SLORect.h"

#include <vector>

/// The free area of a layout box, kept twice as disjoint rectangles: the column list cuts beside
/// a subtracted rectangle at full height, the row list above and below it at full width. Both
/// lists cover the same area. Copies are deep. The lists keep their storage from change to
/// change, so a layout that cuts a line at a time allocates only when a list outgrows what it
/// held before. UI thread only: every record shares the scratch storage of `Subtract`.
class SLORectList
{
public:
    using Rects = std::vector<SLORect>;

    /// Both lists empty.
    SLORectList() = default;

    /// Both lists become [box]; a box without area (width or height 0 or less) is ignored and
    /// the old free area stays.
    void Reset(const SLORect& box);
    /// Removes `cut` from the free area in both lists; a rectangle without area changes nothing.
    void Subtract(const SLORect& cut);
    /// Sorts the column list (top, then left; stable) and gives its first rectangle, or the zero
    /// rectangle when it is empty. Valid until the next change of this record.
    const SLORect& FirstColumn();
    /// Sorts the row list likewise and gives its first rectangle, or the zero rectangle.
    const SLORect& FirstRow();
    /// Whether the row list holds a rectangle.
    bool HasRows() const { return !m_Rows.empty(); }

    /// The column list, front to back.
    const Rects& GetColumns() const { return m_Columns; }
    /// The row list, front to back.
    const Rects& GetRows() const { return m_Rows; }

    /// Appends to `pieces` the parts of `free` beside `overlap` at the full height of `free`
    /// (above, left, right, below).
    static void SplitColumns(const SLORect& free, const SLORect& overlap,
                             std::vector<SLORect>& pieces);
    /// Appends to `pieces` the parts of `free` above and below `overlap` at the full width of
    /// `free` (above, left, right, below).
    static void SplitRows(const SLORect& free, const SLORect& overlap,
                          std::vector<SLORect>& pieces);

private:
    using Splitter = void (*)(const SLORect&, const SLORect&, std::vector<SLORect>&);

    static void SubtractFrom(Rects& rects, const SLORect& cut, Splitter split, Rects& scratch);
    // Stable by top, then left.
    static void Sort(Rects& rects);

    Rects m_Columns;
    Rects m_Rows;
};
