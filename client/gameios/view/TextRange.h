#pragma once

#include <cstdint>

#include "client/gameios/view/TextPosition.h"

/// A stretch of the game view's text buffer from `start` to `end`; copies
/// are plain values.
class TextRange
{
public:
    TextRange() = default;
    TextRange(const TextPosition& start, const TextPosition& end) : m_start(start), m_end(end) {}

    /// The range from `start` to `end`.
    static TextRange rangeWithStart(const TextPosition& start, const TextPosition& end)
    {
        return TextRange(start, end);
    }

    const TextPosition& start() const { return m_start; }
    const TextPosition& end() const { return m_end; }
    void setStartPostion(const TextPosition& start) { m_start = start; }
    void setEndPostion(const TextPosition& end) { m_end = end; }

    /// Whether both ends are the same position.
    bool isEmpty() const { return m_start == m_end; }
    /// End minus start as a signed 32-bit value.
    int32_t length() const { return static_cast<int32_t>(m_end.position() - m_start.position()); }

private:
    TextPosition m_start;
    TextPosition m_end;
};
