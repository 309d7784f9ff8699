#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/base/core/SLinearMemPool.h"
#include "engine/base/core/SMeteredMemory.h"

/// A key of an INI section; its texts live in the owner's string memory.
struct SINIKEY
{
    uint32_t nameHash;
    const char* name;
    /// Null before the first value is set.
    const char* value;
};

/// A table from name hashes to `T` whose memory a script's growth counts (SMeteredMemory).
template <class T>
using SIniHashIndex = std::unordered_map<uint32_t, T, std::hash<uint32_t>, std::equal_to<uint32_t>,
                                         SMeteredAllocator<std::pair<const uint32_t, T>>>;

/// The keys of a section in their first-seen order.
using SIniKeyList = std::list<SINIKEY, SMeteredAllocator<SINIKEY>>;

/// A section of an INI store, named with its brackets ("[MAIN]").
struct SINISECTION
{
    uint32_t nameHash;
    const char* name;
    SIniKeyList keys;
    /// The keys by name hash, once the section holds more than a few keys
    /// (empty until then: a short list is searched faster than a table).
    SIniHashIndex<SIniKeyList::iterator> keyIndex;
};

/// INI text parsed into sections of key-value pairs. Sections and keys are
/// known by the hash of their names: two names with the same hash are the
/// same name. Beside the lists (which keep the first-seen order) an index by
/// hash finds a section at once, and each section's own index its keys, so
/// loading grows linearly with the text and a key is found among its
/// section's keys alone. Section arguments may be given with or without brackets; a
/// name that does not begin with '[' is looked up as "[name]". All texts
/// stay in the store's string memory until SIniFile::Clear or destruction.
/// Its memory is SMeteredMemory's: inside a script's growth it counts against
/// the script's state, and a change past its limit throws std::bad_alloc and
/// leaves the sections and keys as they were. One thread at a time.
class SIniCtrl
{
public:
    /// Bytes of one page of string memory: the longest name or value + 1.
    static constexpr int32_t STRING_PAGE_SIZE = 4096;

    SIniCtrl();
    virtual ~SIniCtrl();
    SIniCtrl(const SIniCtrl&) = delete;
    SIniCtrl& operator=(const SIniCtrl&) = delete;

    /// The hash of a name (brackets included for sections).
    static uint32_t HashName(const char* name);

    /// Empties the store and reads the text (up to its first zero byte); 1,
    /// or 0 when the string memory runs out (the text read so far stays).
    int32_t Parse(const char* text);
    /// Sets the value, creating the section and the key at the ends of their
    /// lists when missing; 1, or 0 for a null section or key or a text that
    /// does not fit a page of string memory (nothing is changed then).
    int32_t WriteString(const char* section, const char* key, const char* value);
    /// WriteString of the number in decimal.
    int32_t WriteInt(const char* section, const char* key, int32_t value);
    /// 1 when the key exists, its value copied into the buffer (at most
    /// size - 1 bytes, always terminated); 0 when the section or key is missing.
    int32_t FindValue(const char* section, const char* key, char* buffer, int32_t size);
    /// 1 when FindValue found the key; else the default (when given) is
    /// copied the same way and the result is 0; 0 for a null buffer.
    int32_t ReadString(const char* section, const char* key, const char* defaultValue, char* buffer,
                       int32_t size);
    /// 1 with the decimal value (of the first 31 characters; an empty value
    /// gives 0) when the key exists; else the default and 0.
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue, int32_t* value);
    /// 1 with the value (of the first 63 characters) as a float when the key
    /// exists; else the default and 0.
    int32_t ReadFloat(const char* section, const char* key, float* value, float defaultValue);

protected:
    using SectionList = std::list<SINISECTION, SMeteredAllocator<SINISECTION>>;
    using KeyList = SIniKeyList;

    /// Takes the sections and keys of `other` in place of its own, which `other` gets, and its
    /// texts beside its own, which stay (other's string memory is left empty); the section
    /// iterator goes to the end. Nothing is allocated.
    void TakeSections(SIniCtrl& other);

    /// The section of that name (bracketed when needed), or null.
    SINISECTION* FindSection(const char* section);
    SectionList::iterator FindSectionPosition(const char* section);
    /// The key of that name in the section, or null.
    SINIKEY* FindKey(SINISECTION* section, const char* key);
    /// Removes the section and its keys (a valid position of the list).
    void EraseSection(SectionList::iterator section);
    /// Removes the key of that name from the section when it is there.
    void EraseKey(SINISECTION* section, const char* key);
    /// Removes every section; the texts stay in the string memory.
    void RemoveAllSections();

    SectionList m_sections;
    SectionList::iterator m_iterator;
    SLinearMemPool m_strings;

private:
    // Sizes the section index for the lines of a text about to be parsed.
    void ReserveSectionIndex(const char* text);
    // The key of that name hash in the section, or null.
    static SINIKEY* FindKeyByHash(SINISECTION& section, uint32_t keyHash);
    // Appends a key to the section's list (and its index when it has one).
    static SINIKEY* AppendKey(SINISECTION& section, const char* name);
    // WriteString into the section, or into a new section of that name when
    // target is null; the section written to, or null when nothing changed.
    SINISECTION* WriteToSection(SINISECTION* target, const char* section, const char* key,
                                const char* value);

    SIniHashIndex<SectionList::iterator> m_sectionIndex;
};
