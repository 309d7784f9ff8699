#pragma once

#include "ui/gameui/config/ISecretStore.h"

/// The secret store of this platform, which has no device key store: one file
/// "secrets" (mode 0600) in the users folder (mode 0700). It keeps the secrets
/// from other local users and out of the settings files that players copy and
/// send around; it is NOT secret against the local root user or anyone who
/// runs as the player. Every call reads the file; a change rewrites it whole
/// (replaced only once written). One thread at a time.
class SFileSecretStore : public ISecretStore
{
public:
    /// The store in `folder` (the users folder).
    explicit SFileSecretStore(const std::string& folder);

    int32_t Get(const std::string& name, std::string* out) override;
    int32_t Set(const std::string& name, const std::string& value) override;
    int32_t Erase(const std::string& name) override;

    /// The file's path.
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};
