#pragma once

#include "ui/third/cegui/text/RenderedString.h"

#include <memory>
#include <vector>

namespace CEGUI
{
class RenderedStringComponent;

/// Word wrapping's cut of a rendered string into pieces, in one walk over its lines: every
/// line wider than 0 and than the width is split at the width, each split making a piece of
/// the lines not yet taken and the part of the line that fits (see `RenderedString::split`);
/// the last piece holds what is left. Each component is measured once, a line's rest only as
/// far as the width, and nothing is copied per split. UI thread only.
class RenderedStringWrapSplitter
{
public:
    /// The pieces of `string` at `width`; at least one, the last holding the lines after the
    /// last split.
    static std::vector<RenderedString> split(const RenderedString& string, float width);

private:
    using Component = std::unique_ptr<RenderedStringComponent>;

    explicit RenderedStringWrapSplitter(float width);

    /// Takes line `line` of `string` (copies of its components) as the line being split.
    void loadLine(const RenderedString& string, size_t line);
    /// Splits the loaded line while its rest is too wide, then keeps the rest in the pending
    /// piece.
    void wrapLine();
    /// Whether the rest of the line (from `d_head`) is wider than 0 and than the width.
    bool restIsTooWide() const;
    /// The split `RenderedString::split` makes of the rest of the line; false when the whole
    /// rest went into the piece.
    bool splitRest();
    /// A split of the head component while it alone is too wide, one piece per part.
    void splitWideHead();
    /// Moves components [`d_head`, `end`) onto the pending piece's last line.
    void takeUpTo(size_t end);
    /// Ends the pending piece and starts an empty one.
    void finishPiece();
    /// Measures the head component again after a split changed it.
    void remeasureHead();

    float d_width;
    /// How far a line's rest is measured before it counts as too wide: past this it is
    /// wider than 0 and than the width. Infinite (measure it all) where a component of the
    /// line has a negative width, as measuring may not stop before a later one.
    float d_measureLimit = 0.0f;
    std::vector<RenderedString> d_pieces;
    RenderedString d_pending;
    /// The line being split: its components from `d_head` on are still to place, with their
    /// widths (the head's possibly short of its whole width but past `d_measureLimit`).
    std::vector<Component> d_line;
    std::vector<float> d_widths;
    size_t d_head = 0;
};
} // namespace CEGUI
