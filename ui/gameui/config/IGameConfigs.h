#pragma once

#include <cstdint>
#include <string>

#include "engine/base/core/ITolvek.h"

/// A store of the player's settings kept in an XML file under the users
/// folder (SUIGameConfigs::SetUsersRoot), as the application host and the UI
/// scripts read it. Not reference counted: AddRef, Release and GetRefCount do
/// nothing. The slot order is fixed.
class IGameConfigs : public ITolvek
{
public:
    /// Loads the store file `name` in `folder` ("" or starting with "/"); a loaded store stays
    /// bound to its file unless `force` is not 0. 1 when loaded (now or before).
    virtual int32_t Load(const char* name, const char* folder, int32_t force) = 0;
    /// Writes the store's file; 1 when written.
    virtual int32_t Save() = 0;
    /// Empties the store.
    virtual void Reset() = 0;
    /// The integer of `key` in `section`, or `defaultValue`.
    virtual int32_t GetInt(const char* section, const char* key, int32_t defaultValue) = 0;
    /// Sets the integer of `key` in `section`.
    virtual void SetInt(const char* section, const char* key, int32_t value) = 0;
    /// The unsigned integer of `key` in `section`, or `defaultValue`.
    virtual uint32_t GetUInt(const char* section, const char* key, uint32_t defaultValue) = 0;
    /// Sets the unsigned integer of `key` in `section`.
    virtual void SetUInt(const char* section, const char* key, uint32_t value) = 0;
    /// The text of `key` in `section`, or `defaultValue`.
    virtual std::string GetString(const char* section, const char* key,
                                  const char* defaultValue) = 0;
    /// Sets the text of `key` in `section`.
    virtual void SetString(const char* section, const char* key, const char* value) = 0;
    /// 1 when the text of `key` is "1", 0 for any other text, `defaultValue` when it is missing
    /// or empty.
    virtual int32_t GetBool(const char* section, const char* key, int32_t defaultValue) = 0;
    /// Stores `value` as its decimal text (a true flag as "1").
    virtual void SetBool(const char* section, const char* key, uint32_t value) = 0;
    /// 1 when `key` exists in `section`.
    virtual int32_t HasKey(const char* section, const char* key) = 0;

protected:
    ~IGameConfigs() override = default;
};

/// The common (not user-bound) store, or null while there is none.
IGameConfigs* GetGameCommonConfigs();
/// Makes `configs` the common store (borrowed; null: none).
void SSetGameCommonConfigs(IGameConfigs* configs);
