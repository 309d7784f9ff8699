#pragma once

#include <cstdint>
#include <string>

/// A store of the player's settings kept in an XML file under the users
/// folder (SUIGameConfigs::SetUsersRoot), as the application host reads it.
class IGameConfigs
{
public:
    /// Loads the store `name` of `user` ("" for the common store); `force` reloads one loaded
    /// before. 1 when loaded.
    virtual int32_t Load(const char* name, const char* user, int32_t force) = 0;
    /// The integer of `key` in `section`, or `defaultValue`.
    virtual int32_t GetInt(const char* section, const char* key, int32_t defaultValue) = 0;
    /// Writes the store's file.
    virtual void Save() = 0;
    /// Sets the integer of `key` in `section`.
    virtual void SetInt(const char* section, const char* key, int32_t value) = 0;
    /// Sets the unsigned integer of `key` in `section`.
    virtual void SetUInt(const char* section, const char* key, uint32_t value) = 0;
    /// The text of `key` in `section`, or `defaultValue`.
    virtual std::string GetString(const char* section, const char* key,
                                  const char* defaultValue) = 0;
    /// Sets the text of `key` in `section`.
    virtual void SetString(const char* section, const char* key, const char* value) = 0;
    /// The flag of `key` in `section` (1 or 0), or `defaultValue`.
    virtual int32_t GetBool(const char* section, const char* key, int32_t defaultValue) = 0;

protected:
    virtual ~IGameConfigs() = default;
};

/// The common (not user-bound) store, or null while there is none.
IGameConfigs* GetGameCommonConfigs();
/// Makes `configs` the common store (borrowed; null: none).
void SSetGameCommonConfigs(IGameConfigs* configs);
