#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/core/ITolvek.h"

/// One XML settings file of sections and keys, named by its whole path: loaded
/// at most once, changed in memory, written only when told to. Not reference
/// counted: Release deletes it at once. One thread at a time.
class IXmlConfigs : public ITolvek
{
public:
    /// Reads the file at `path` through the package file system once; the path is remembered
    /// when the read succeeds or `remember` is not 0. 1 when loaded (now or before).
    virtual int32_t Load(const char* path, int32_t remember) = 0;
    /// Writes the tree to `path`, or to the remembered path when `path` is empty, with the UTF-8
    /// byte-order mark when `bom` is not 0, replacing the file only once it is whole. 1 when
    /// written; 0 without a path or when the file cannot be written.
    virtual int32_t Save(const char* path, int32_t bom) = 0;
    /// Empties the tree and names the root "Root".
    virtual void Clear() = 0;
    /// The key's value as unsigned; 0 when the key is missing.
    virtual uint32_t GetUInt(const char* section, const char* key) = 0;
    /// When the key exists: `out` = its value as unsigned, returns 1; otherwise 0, `out` kept.
    virtual int32_t GetUInt(const char* section, const char* key, uint32_t* out) = 0;
    virtual void SetUInt(const char* section, const char* key, uint32_t value) = 0;
    /// The key's value as signed; 0 when the key is missing.
    virtual int32_t GetInt(const char* section, const char* key) = 0;
    /// When the key exists: `out` = its value as signed, returns 1; otherwise 0, `out` kept.
    virtual int32_t GetInt(const char* section, const char* key, int32_t* out) = 0;
    virtual void SetInt(const char* section, const char* key, int32_t value) = 0;
    /// The key's value; empty when the key is missing.
    virtual std::string GetString(const char* section, const char* key) = 0;
    /// When the key exists: `out` = its value, returns 1; otherwise 0, `out` kept.
    virtual int32_t GetString(const char* section, const char* key, std::string* out) = 0;
    /// Sets the key's value, creating the section and the key when missing.
    virtual void SetString(const char* section, const char* key, const char* value) = 0;
    /// 0 for the empty name; else whether the section exists.
    virtual int32_t HasSection(const char* section) = 0;
    /// 0 when either name is empty; else whether the key exists.
    virtual int32_t HasKey(const char* section, const char* key) = 0;
    /// map[child's "Name"] = child's "Value" for every child of the section, in order (a later
    /// duplicate wins); nothing when the section is missing.
    virtual void GetSection(const char* section, std::map<std::string, std::string>* map) = 0;
    /// 1 when a load succeeded.
    virtual int32_t IsLoaded() = 0;

protected:
    ~IXmlConfigs() override = default;
};

/// A new, empty settings file object; the caller ends its use with Release.
IXmlConfigs* CreateXmlConfigs();
