#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/config/SLogicCfgFile.h"

struct SIniConfigKeyValDec;
struct SIniConfigSectionDec;

/// An INI table: one record with a slot per declared key, addressed by
/// section and key number. Built on the loading or update thread, then read
/// without locks; getters never fail (bad numbers, or a key of another kind
/// than the getter's, give -1, 0 or ""). Each section's place in the record
/// is fixed at the load from the sizes its keys had then, so keys added to a
/// section later never share storage with another section's.
/// Subclasses add typed getters and may convert values with SetInt right
/// after the base Load.
class SIniConfigHelper : public SLogicCfgFile
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's sections, which must
    /// outlive it.
    SIniConfigHelper(const char* path, const std::vector<SIniConfigSectionDec>* sections);

    /// Builds the record: a key whose partner "<key>Updatable" holds a nonzero integer in the new
    /// file (or every key without `previous`) is read from the file, every other key keeps
    /// `previous`'s value. 1, or 0 without content, for a text that does not parse, with no
    /// declared keys or without memory.
    int32_t Load(ILogicCfg* previous) override;
    /// The record size rounded up to a multiple of 1024; 0 without a record.
    uint32_t GetMemSize() override;

    /// The slot as an int; -1 without a record, for a section or key number out of range, or for
    /// a key that is not an int key.
    int32_t GetInt(int32_t section, int32_t key) const;
    /// The slot as a float; 0 in the same cases for float keys.
    float GetFloat(int32_t section, int32_t key) const;
    /// The slot's text; "" in the same cases for string keys.
    const char* GetStr(int32_t section, int32_t key) const;
    /// Writes the int into the slot of an int key; nothing in the same cases.
    void SetInt(int32_t section, int32_t key, int32_t value);

protected:
    ~SIniConfigHelper() override;

    /// The slot of that section and key when the key is of `kind` and was declared when the
    /// record was built, else null.
    char* SlotAt(int32_t section, int32_t key, int32_t kind) const;

private:
    std::unique_ptr<char[]> m_record;
    const std::vector<SIniConfigSectionDec>* m_sections; // the creator's, shared
    // Where each section starts in the record and how many bytes its keys
    // took at the load: keys declared later are not in it.
    std::vector<int32_t> m_sectionOffsets;
    std::vector<int32_t> m_sectionSizes;
    int32_t m_recordSize = 0;
};
