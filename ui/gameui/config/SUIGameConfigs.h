#pragma once

#include <string>

#include "ui/gameui/config/IGameConfigs.h"
#include "ui/gameui/xml/SXMLElem.h"

class ISecretStore;
class SLog;

/// A settings store: one XML file of sections and keys under the users folder
/// (see IGameConfigs). There are three, the common, the user and the account
/// store, made on first use and saved once more at program exit. A file is
/// only ever replaced whole (written beside it, synced, renamed); store files
/// are 0600 and their folders 0700. The login password ("LoginInfo",
/// "Password") never goes into the file: it lives in the secret store under
/// the store file's name, and reads as if it were a key. Main thread.
class SUIGameConfigs : public IGameConfigs
{
public:
    /// The default users folder.
    static constexpr const char* DEFAULT_USERS_ROOT = "./users";

    /// Makes `folder` the users folder (null or empty: the default). Any thread.
    static void SetUsersRoot(const char* folder);
    /// The users folder. Any thread.
    static std::string GetUsersRoot();

    /// The common store (the application host's).
    static SUIGameConfigs& GetCommonConfigs();
    /// The store of the player's settings.
    static SUIGameConfigs& GetUserConfigs();
    /// The store of the account's settings.
    static SUIGameConfigs& GetAccountConfigs();

    /// Saves the three stores (those never loaded write nothing): the exit save of a program that
    /// ends without destroying its objects.
    static void SaveAll();

    /// An empty store, bound to no file.
    SUIGameConfigs();
    /// Saves the store (as Save).
    ~SUIGameConfigs() override;
    SUIGameConfigs(const SUIGameConfigs&) = delete;
    SUIGameConfigs& operator=(const SUIGameConfigs&) = delete;

    /// Where refusals and damaged files are reported (borrowed; null: nowhere).
    void SetLog(SLog* log) { m_log = log; }
    /// The file of the last load ("" before any).
    const std::string& GetPath() const { return m_path; }
    /// 1 when values changed since the last load or save.
    int32_t IsChanged() const { return m_changed; }

    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 0; }
    /// 0 without touching anything for a name holding "/", "\" or "..", or a folder with a ".."
    /// segment or "\"; 0 also for a file that cannot be parsed, which is then never written back
    /// unless a value is set.
    int32_t Load(const char* name, const char* folder, int32_t force) override;
    /// 0 before any load, for a damaged file nothing was set in, or when the file cannot be
    /// written (the old file stays, the store stays changed).
    int32_t Save() override;
    void Reset() override;
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue) override;
    void SetInt(const char* section, const char* key, int32_t value) override;
    uint32_t GetUInt(const char* section, const char* key, uint32_t defaultValue) override;
    void SetUInt(const char* section, const char* key, uint32_t value) override;
    std::string GetString(const char* section, const char* key, const char* defaultValue) override;
    void SetString(const char* section, const char* key, const char* value) override;
    int32_t GetBool(const char* section, const char* key, int32_t defaultValue) override;
    void SetBool(const char* section, const char* key, uint32_t value) override;
    int32_t HasKey(const char* section, const char* key) override;

private:
    /// Whether `section`/`key` is the password, which the secret store keeps.
    static bool IsPassword(const char* section, const char* key);
    /// Whether the name and folder keep the file inside the users folder.
    static bool IsSafeLocation(const std::string& name, const std::string& folder);
    /// The key element, or for the password an element in `passwordHolder` holding it; null when
    /// missing.
    const SXMLElem* FindKey(const char* section, const char* key, SXMLElem* passwordHolder);
    /// Reads the file at m_path into the tree; 1 when read, 0 when missing or damaged.
    int32_t ReadFile();
    /// Takes the password over from the secret store, or from an old file's plain key.
    void LoadPassword();
    /// Writes a changed password to the secret store; false when that failed.
    bool SavePassword();
    /// The store's own secret store or the file store in the users folder, then `action` on it.
    template <class Action> int32_t WithSecrets(const Action& action);
    /// Writes one line to the log.
    void Log(const char* text);

    int32_t m_loaded = 0;
    SXMLElem m_root;
    std::string m_path;
    int32_t m_changed = 0;
    std::string m_usersRoot;           // the users folder of the last load
    std::string m_secretName;          // the store file's name below the users folder
    std::string m_password;            // held here, never in the tree
    bool m_hasPassword = false;        // a password is set
    bool m_passwordChanged = false;    // the secret store is behind
    bool m_damaged = false;            // the file on disk could not be parsed
    SLog* m_log = nullptr;             // borrowed
    ISecretStore* m_secrets = nullptr; // borrowed
};
