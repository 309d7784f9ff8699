#pragma once

#include <cstdint>

/// A place in the game view's text buffer: an index of UTF-16 code units.
class TextPosition
{
public:
    TextPosition() = default;
    explicit TextPosition(uint32_t position) : m_position(position) {}

    /// A position at `position`.
    static TextPosition positionWithInteger(uint32_t position) { return TextPosition(position); }

    uint32_t position() const { return m_position; }
    void setPosition(uint32_t position) { m_position = position; }

    bool operator==(const TextPosition& other) const { return m_position == other.m_position; }
    bool operator!=(const TextPosition& other) const { return m_position != other.m_position; }

private:
    uint32_t m_position = 0;
};
