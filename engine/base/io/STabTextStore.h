#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/core/SMeteredMemory.h"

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
    /// SCFree) and returns it; null for null. When the store cannot keep it
    /// (std::bad_alloc, which this passes on) the text is freed.
    char* Adopt(char* text);
    /// The same for a block of SMeteredMemory of `capacity` bytes (freed with
    /// SMeteredMemory::Free).
    char* AdoptMetered(char* text, size_t capacity);
    /// A writable copy of the zero-terminated text, kept here; null when
    /// memory runs out.
    char* Copy(const char* text);
    /// Frees the text adopted or copied last (none: nothing).
    void DropLast();
    /// Frees every text.
    void Clear();

private:
    struct SText
    {
        char* text;
        size_t capacity; // of a block of SMeteredMemory; 0 for SCMalloc's
    };

    char* Keep(SText text);
    static void Release(const SText& text);

    std::vector<SText, SMeteredAllocator<SText>> m_texts;
};
