#pragma once

#include <cstdint>
#include <string>

/// Keeps small secrets (the saved login password) apart from the settings
/// files, under a name. The platform decides where they live.
class ISecretStore
{
public:
    virtual ~ISecretStore() = default;
    /// 1 and `out` = the secret when one is kept under `name`; 0 otherwise (`out` kept).
    virtual int32_t Get(const std::string& name, std::string* out) = 0;
    /// Keeps `value` under `name`, replacing an older one; 1 when stored.
    virtual int32_t Set(const std::string& name, const std::string& value) = 0;
    /// Forgets the secret under `name`; 1 when none is kept any more.
    virtual int32_t Erase(const std::string& name) = 0;
};
