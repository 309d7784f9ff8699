#pragma once

#include <vector>

/// The texts a tab table was parsed from. The readers cut a text in place
/// (TABs and row ends become zero bytes) and point their cells into it, so
/// a loaded file costs no copy of its cells; the texts live until Clear or
/// destruction. One thread at a time.
class STabTextStore
{
public:
    STabTextStore() = default;
    ~STabTextStore();
    STabTextStore(const STabTextStore&) = delete;
    STabTextStore& operator=(const STabTextStore&) = delete;

    /// Takes over a zero-terminated text from SCMalloc (it is freed with
    /// SCFree) and returns it.
    char* Adopt(char* text);
    /// A writable copy of the zero-terminated text, kept here; null when
    /// memory runs out.
    char* Copy(const char* text);
    /// Frees every text.
    void Clear();

private:
    std::vector<char*> m_texts;
};
