#pragma once

#include "ui/gameui/layout/SLOString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// Storage for the text pieces a relayout cuts (the lines of a text split after its newlines,
/// the parts of a wrapped text): each piece is copied with a terminator into chunks the arena
/// keeps, and is a view of its chunk. Cutting a text into many pieces so costs a few chunks,
/// and chunks no piece uses any more are filled again, so a relayout does not depend on what
/// the heap did before. A piece that is changed gets units of its own. UI thread only.
class SLOPieceArena
{
public:
    /// Units of a chunk (a longer piece gets a chunk of its own size).
    static constexpr uint32_t CHUNK_UNITS = 16384;

    /// Pieces from here on fill the chunks that no text holds any more from their start; those
    /// that texts still hold are left to them.
    void Rewind();
    /// A text `==` the `count` units at `units` followed by one zero unit.
    SLOString Piece(const uint16_t* units, uint32_t count);

private:
    std::vector<std::shared_ptr<std::vector<uint16_t>>> m_Chunks;
    size_t m_Current = 0;
    size_t m_Used = 0;
};
