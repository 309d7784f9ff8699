#pragma once

#include <cstdint>

#include "engine/base/io/SIniCtrl.h"

/// An INI store that loads from the package file system and saves to a
/// plain file; the form scripts use. One thread at a time.
class SIniFile : public SIniCtrl
{
public:
    SIniFile() = default;
    ~SIniFile() override = default;

    /// Reads the whole file and parses it; 1 when it was read completely,
    /// else 0 with the store unchanged.
    int32_t Load(const char* path);
    /// Writes every section and key as CR LF lines to a plain file; 1 when
    /// every byte was written, 0 on failure or for an empty store (the file
    /// is then left empty).
    int32_t Save(const char* path);

    /// WriteString: 1, or 0 when it cannot store the texts.
    int32_t WriteVal(const char* section, const char* key, const char* value);
    /// The number ReadInt gives (the default when the key is missing).
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue);
    /// The stored value, or the default when the section or key is missing
    /// or the value is empty.
    const char* GetStr(const char* section, const char* key, const char* defaultValue);
    /// 1 when the section exists; 0 for a null or empty name.
    int32_t IsSecExist(const char* section);
    /// The number of sections.
    int32_t GetSecNum() const;
    /// Sets the section iterator to the first section.
    void RestartIterSec();
    /// The iterator's section name (with brackets), moving on; "" at the end.
    const char* NextIterSec();
    /// Removes the section and its keys when it exists.
    void RemoveSec(const char* section);
    /// Removes the key when the section and the key exist.
    void RemoveKey(const char* section, const char* key);
    /// Removes all sections and releases the string memory.
    void Clear();
};
