#pragma once

#include <cstddef>
#include <cstdint>

/// The string pool of the configuration tables: one bump allocator with
/// pages of PAGE_SIZE bytes for every text cell of the tab tables (and the
/// words of tables with formats of their own). Texts are never freed one by
/// one; the registry's Clear frees them all at once. Not locked: tables load
/// one at a time.
class SLogicCfgStrPool
{
public:
    /// Bytes of one page.
    static constexpr int32_t PAGE_SIZE = 2048;

    /// A zero-terminated copy of `length` bytes of `text`, living until FreeAll; a text too long
    /// for a page gets a block of its own, freed with the pages. Null when memory runs out.
    static char* Copy(const char* text, size_t length);
    /// Copy of the whole zero-terminated text (null counts as "").
    static char* Copy(const char* text);
    /// Frees every page and every block of a long text; the next copy starts a fresh page.
    static void FreeAll();
    /// The number of pages in use.
    static int32_t GetPageCount();
};
