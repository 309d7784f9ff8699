#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// The UTF-16 text buffer of the rich-text layout: a growable array of 16-bit units holding
/// zero-terminated text, every unit one character (surrogate pairs get no special treatment).
/// The array may hold zero units after the terminator; its size is at least the length + 1.
/// Copies are values: a copy shares the units until either side changes them, so copying an
/// element with its texts costs no copy of the texts. A text may also be a view of a stretch of
/// a shared array (the line pieces of a relayout, `SLOPieceArena`); it gets units of its own
/// when it changes. UI thread only.
class SLOString
{
public:
    /// Empty text, room for 128 units reserved.
    SLOString();
    SLOString(const SLOString& other) = default;
    SLOString& operator=(const SLOString& other) = default;
    /// `ansi` in the UI code page (`SetAnsi`); null gives the empty text.
    explicit SLOString(const char* ansi);
    /// A zero-terminated UTF-16 text (`SetUtf16`); null gives the empty text.
    explicit SLOString(const uint16_t* utf16);

    /// Copies the other array unit for unit.
    void Assign(const SLOString& other);
    /// Converts `ansi` from the UI code page; null keeps the text, a failed conversion leaves
    /// the empty text. Logs a partial conversion with both byte lists to the UI log.
    void SetAnsi(const char* ansi);
    /// As `SetAnsi`, but never writes the text to the log (for masked input such as passwords).
    void SetAnsiQuiet(const char* ansi);
    /// Replaces the text by `utf16` (null: the empty text); the size becomes length + 1.
    void SetUtf16(const uint16_t* utf16);
    /// Inserts the zero-terminated `utf16` before unit `index`; nothing when `index` is beyond
    /// the length.
    void Insert(const uint16_t* utf16, uint32_t index);
    /// Appends the text of `other` at the end of this text.
    void Append(const SLOString& other);
    /// Units `first` to `last` inclusive (stopping at the last unit before the array's final
    /// one); the empty text when `last` < `first` or `first` is not below size - 1.
    SLOString SubString(uint32_t first, uint32_t last) const;
    /// The address of unit `index`, or of the array's last unit when `index` is beyond it; the
    /// units may be changed through it (this text stops sharing them first).
    uint16_t* At(uint32_t index);
    /// The address of unit `index`, or of the array's last unit when `index` is beyond it.
    const uint16_t* At(uint32_t index) const;
    /// The array size - 1 (the length only when no zero units follow the terminator).
    uint32_t Size() const;
    /// The number of units before the first zero unit.
    uint32_t Length() const;
    /// Bytes reserved by the array.
    uint32_t MemSize() const;
    /// Equal when both arrays have the same size and units, zero units after the terminator
    /// included.
    bool operator==(const SLOString& other) const;
    /// Whether the text built from `ansi` is not `==` this one.
    bool DiffersFrom(const char* ansi) const;

private:
    friend class SLOPieceArena;
    /// A view of `size` units from `offset` of `units`, whose first `length` units are not zero
    /// and unit `length` is (the units of a view never change).
    SLOString(std::shared_ptr<std::vector<uint16_t>> units, uint32_t offset, uint32_t size,
              uint32_t length);
    void ConvertAnsi(const char* ansi, bool logMissing);
    void LogMissing(const char* ansi, uint32_t byteCount, int32_t written) const;
    /// The first unit of the text's array and the array's size.
    const uint16_t* Data() const { return m_Units->data() + m_Offset; }
    size_t ArraySize() const { return m_View ? m_ViewSize : m_Units->size(); }
    /// The units, this text's own from now on (copied when they are shared or viewed).
    std::vector<uint16_t>& OwnUnits();

    /// Never null; copies share it (a moved-from text stays a valid copy).
    std::shared_ptr<std::vector<uint16_t>> m_Units;
    /// A view is the `m_ViewSize` units from `m_Offset` of `m_Units`; otherwise the text's array
    /// is the whole vector (offset 0).
    uint32_t m_Offset = 0;
    uint32_t m_ViewSize = 0;
    /// The length of a view, known when it is cut: a relayout asks it of every line piece.
    uint32_t m_ViewLength = 0;
    bool m_View = false;
};
