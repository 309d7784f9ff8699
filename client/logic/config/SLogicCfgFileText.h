#pragma once

#include <cstdint>

/// The whole text of a configuration table's file, read through the package
/// file system and held until the table has parsed it: in the shared load
/// buffer when it exists, is free and the text with its terminator fits,
/// else in a block of its own. One thread at a time.
class SLogicCfgFileText
{
public:
    SLogicCfgFileText() = default;
    /// Forgets the text.
    ~SLogicCfgFileText();
    SLogicCfgFileText(const SLogicCfgFileText&) = delete;
    SLogicCfgFileText& operator=(const SLogicCfgFileText&) = delete;

    /// Forgets any text, then reads the file at `path` whole; 1 when every byte was read (the
    /// text is then zero-terminated), else 0 with no text (file missing, size unknown or beyond
    /// 32 bits, short read, no memory).
    int32_t Read(const char* path);
    /// The text read, or null.
    char* GetText() const { return m_text; }
    /// 1 when the text lies in the shared load buffer.
    int32_t IsInLoadBuffer() const { return m_text && !m_owned ? 1 : 0; }
    /// Drops the text: frees its own block or gives the load buffer back.
    void Forget();

private:
    char* m_text = nullptr;
    bool m_owned = false;
};
