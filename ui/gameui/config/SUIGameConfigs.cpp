/*
 * Keeps settings as a tree of section and key elements, read from one XML file and written back
 * whole. Load fixes the file's path and comes first, as Save does nothing while the path is empty.
 * Getters and setters work in memory on text values, with FindKey and SetString diverting the
 * login password to fields of its own. LoadPassword fills those fields once the file is read, and
 * SavePassword hands them to the secret store before the file is written. The users folder is
 * shared between threads under a lock; the trees have none.
 */
#include "ui/gameui/config/SUIGameConfigs.h"

#include <memory>
#include <mutex>
#include <new>

#include "engine/base/io/SLog.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/system/SDir.h"
#include "ui/gameui/config/SConfigFileWriter.h"
#include "ui/gameui/config/SConfigTree.h"
#include "ui/gameui/config/SFileSecretStore.h"
#include "ui/gameui/xml/STiXmlDocument.h"
#include "ui/gameui/xml/SXMLFileIo.h"

namespace
{
std::mutex g_lock; // set by the engine's start-up, read by the UI's thread
std::string g_usersRoot = SUIGameConfigs::DEFAULT_USERS_ROOT;

// A store file is a few settings; anything this large is not one.
constexpr uint32_t MAX_FILE_SIZE = 16u * 1024u * 1024u;
// Store files hold the player's login data.
constexpr mode_t FILE_MODE = 0600;
const char* const LOGIN_SECTION = "LoginInfo";
const char* const PASSWORD_KEY = "Password";
} // namespace

void SUIGameConfigs::SetUsersRoot(const char* folder)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A store copies this folder during Load, so a change leaves a loaded store at its old place
    // until its next full load.
    g_usersRoot = folder != nullptr && folder[0] != '\0' ? folder : DEFAULT_USERS_ROOT;
}

std::string SUIGameConfigs::GetUsersRoot()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_usersRoot;
}

SUIGameConfigs& SUIGameConfigs::GetCommonConfigs()
{
    static SUIGameConfigs instance;
    return instance;
}

SUIGameConfigs& SUIGameConfigs::GetUserConfigs()
{
    static SUIGameConfigs instance;
    return instance;
}

SUIGameConfigs& SUIGameConfigs::GetAccountConfigs()
{
    static SUIGameConfigs instance;
    return instance;
}

void SUIGameConfigs::SaveAll()
{
    GetCommonConfigs().Save();
    GetUserConfigs().Save();
    GetAccountConfigs().Save();
}

SUIGameConfigs::SUIGameConfigs()
{
    SConfigTree::Clear(&m_root);
}

SUIGameConfigs::~SUIGameConfigs()
{
    Save();
}

bool SUIGameConfigs::IsPassword(const char* section, const char* key)
{
    return section != nullptr && key != nullptr && std::string(section) == LOGIN_SECTION &&
           std::string(key) == PASSWORD_KEY;
}

bool SUIGameConfigs::IsSafeLocation(const std::string& name, const std::string& folder)
{
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    if (folder.find('\\') != std::string::npos)
        return false;
    // Walks the segments between slashes, so only a whole ".." is refused: "a/../b" fails on its
    // second segment, "a/..b" passes. The last segment ends at the text's end, which moves start
    // one past it and stops the loop; an empty folder is one empty segment and passes.
    size_t start = 0;
    while (start <= folder.size())
    {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        if (folder.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

int32_t SUIGameConfigs::Load(const char* name, const char* folder, int32_t force)
{
    // Without force a loaded store keeps its file, whatever name is given. One whose file was
    // missing still has m_loaded at 0 and reads again.
    if (m_loaded != 0 && force == 0)
        return 1;
    // A C string cannot hold a zero byte, so the names end at the first one.
    const std::string nameText = name != nullptr ? name : "";
    const std::string folderText = folder != nullptr ? folder : "";
    if (!IsSafeLocation(nameText, folderText))
    {
        Log("SUIGameConfigs::Load - refused a store name or folder that leaves the users folder");
        return 0;
    }
    // Pending values belong to the old path and secret name, so they are written before both are
    // replaced below.
    if (m_changed != 0)
        Save();
    m_path.clear();
    SConfigTree::Clear(&m_root);
    m_changed = 0;
    m_damaged = false;
    m_hasPassword = false;
    m_passwordChanged = false;
    m_password.clear();

    const std::string root = GetUsersRoot();
    m_usersRoot = root;
    SDirCreate(root.c_str(), 0);
    SDirCreate((root + folderText).c_str(), 0);
    // With the root "./users", folder "/p1" and name "ui" give the secret name "/p1/ui.cfg" and
    // the path "./users/p1/ui.cfg".
    m_secretName = folderText + "/" + nameText + ".cfg";
    m_path = root + m_secretName;
    m_loaded = ReadFile();
    // Follows the read because it looks for a plain key in the tree. It also runs when the file is
    // missing, as the secret store may still hold a password; the result speaks for the file
    // alone.
    LoadPassword();
    return m_loaded;
}

int32_t SUIGameConfigs::ReadFile()
{
    SPakfile file;
    if (!file.Open(m_path.c_str()))
        return 0;
    uint32_t high = 0;
    const uint32_t size = file.GetFileSize(&high);
    if (size == 0)
        return 0;
    // The limit itself passes: 16777216 bytes are read, while 16777217 mark the file damaged,
    // which keeps Save off it until a value is set.
    if (high != 0 || size > MAX_FILE_SIZE)
    {
        m_damaged = true;
        Log("SUIGameConfigs::Load - the store file is too large to be one; it is left as it is");
        return 0;
    }
    // One byte more, zero: the parser's input ends there.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size) + 1]());
    uint32_t count = 0;
    if (buffer == nullptr || !file.ReadFile(buffer.get(), size, &count) || count == 0)
        return 0;
    file.Close();
    STiXmlDocument document;
    if (!document.LoadFromBuffer(buffer.get(), count))
    {
        // Nothing of a damaged file is kept, so nothing read partially is ever written back.
        m_damaged = true;
        if (m_log != nullptr)
            m_log->Printf("SUIGameConfigs::Load - the store file cannot be parsed: %s (row %d, "
                          "column %d); it is left as it is",
                          document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
        return 0;
    }
    const TiXmlElement* fileRoot = document.FirstChildElement();
    if (fileRoot == nullptr)
        return 0;
    SXMLFileIo io;
    io.ReadElem(fileRoot, &m_root);
    return 1;
}

// Without a store of its own, the object builds a file store for this one call. It uses the folder
// copied at the last load, not the current global one, so the secret stays under the same root as
// the settings file. The action's result is passed on, and both callers take nonzero as success.
template <class Action> int32_t SUIGameConfigs::WithSecrets(const Action& action)
{
    if (m_secrets != nullptr)
        return action(*m_secrets);
    SFileSecretStore store(m_usersRoot);
    return action(store);
}

void SUIGameConfigs::LoadPassword()
{
    const SXMLElem* plain = SConfigTree::FindKey(&m_root, LOGIN_SECTION, PASSWORD_KEY);
    // A plain key wins over the secret store, which is not even asked in that case.
    if (plain != nullptr)
    {
        // An old file kept it in plain text: it moves to the secret store and leaves the file
        // at the next save, with every other copy of it.
        m_password = plain->GetAttr(SConfigTree::VALUE, "");
        // The value is copied first because `plain` points into the tree and must not be used once
        // its element is removed.
        SConfigTree::Remove(&m_root,
                            SConfigTree::FindAllKeys(&m_root, LOGIN_SECTION, PASSWORD_KEY));
        m_hasPassword = true;
        m_passwordChanged = true;
        m_changed = 1;
        return;
    }
    std::string secret;
    if (WithSecrets([&](ISecretStore& store) { return store.Get(m_secretName, &secret); }) != 0)
    {
        m_password = secret;
        m_hasPassword = true;
    }
}

bool SUIGameConfigs::SavePassword()
{
    if (!m_passwordChanged)
        return true;
    const int32_t stored = WithSecrets(
        [&](ISecretStore& store) {
            return m_hasPassword ? store.Set(m_secretName, m_password) : store.Erase(m_secretName);
        });
    if (stored == 0)
        return false;
    // Cleared only after the store accepted the change, so a failed attempt is repeated by the
    // next Save.
    m_passwordChanged = false;
    return true;
}

int32_t SUIGameConfigs::Save()
{
    if (m_path.empty())
        return 0;
    if (m_damaged && m_changed == 0)
        return 0;
    // The password goes first, and a failure there skips the file write. An old file with a plain
    // password is therefore not replaced until the secret store has taken it over, so the password
    // is never lost from both places.
    if (!SavePassword() || SConfigFileWriter::Write(&m_root, m_path, false, FILE_MODE) == 0)
    {
        Log("SUIGameConfigs::Save - the store file could not be written; the old one stays");
        return 0;
    }
    m_changed = 0;
    m_damaged = false;
    return 1;
}

void SUIGameConfigs::Reset()
{
    SConfigTree::Clear(&m_root);
    // Marks an erase for the next Save; until then the secret store still holds the old password.
    if (m_hasPassword)
        m_passwordChanged = true;
    m_hasPassword = false;
    m_password.clear();
}

// The password is copied into the caller's element so that getters can read it like any other key.
// The result may point to that element, so it must not outlive `passwordHolder`.
const SXMLElem* SUIGameConfigs::FindKey(const char* section, const char* key,
                                        SXMLElem* passwordHolder)
{
    if (section == nullptr || key == nullptr)
        return nullptr;
    if (IsPassword(section, key))
    {
        if (!m_hasPassword)
            return nullptr;
        passwordHolder->SetAttr(SConfigTree::VALUE, m_password);
        return passwordHolder;
    }
    return SConfigTree::FindKey(&m_root, section, key);
}

int32_t SUIGameConfigs::GetInt(const char* section, const char* key, int32_t defaultValue)
{
    SXMLElem holder;
    const SXMLElem* found = FindKey(section, key, &holder);
    return found != nullptr ? found->GetAttrInt(SConfigTree::VALUE, defaultValue) : defaultValue;
}

void SUIGameConfigs::SetInt(const char* section, const char* key, int32_t value)
{
    SetString(section, key, std::to_string(value).c_str());
}

uint32_t SUIGameConfigs::GetUInt(const char* section, const char* key, uint32_t defaultValue)
{
    SXMLElem holder;
    const SXMLElem* found = FindKey(section, key, &holder);
    if (found == nullptr)
        return defaultValue;
    // Numbers are stored in decimal; any other text (one set as a string) is no number.
    const std::string text = found->GetAttr(SConfigTree::VALUE, "");
    // SetInt with -5 stores "-5", whose minus sign fails this test, so the default comes back;
    // "42" passes and is converted.
    const bool decimal = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    return decimal ? found->GetAttrUInt(SConfigTree::VALUE, defaultValue) : defaultValue;
}

void SUIGameConfigs::SetUInt(const char* section, const char* key, uint32_t value)
{
    SetString(section, key, std::to_string(value).c_str());
}

std::string SUIGameConfigs::GetString(const char* section, const char* key,
                                      const char* defaultValue)
{
    const std::string fallback = defaultValue != nullptr ? defaultValue : "";
    SXMLElem holder;
    const SXMLElem* found = FindKey(section, key, &holder);
    return found != nullptr ? found->GetAttr(SConfigTree::VALUE, fallback) : fallback;
}

void SUIGameConfigs::SetString(const char* section, const char* key, const char* value)
{
    if (section == nullptr || key == nullptr)
        return;
    const std::string text = value != nullptr ? value : "";
    if (IsPassword(section, key))
    {
        // An empty text still counts as a password: HasKey answers 1 and SavePassword stores it
        // instead of erasing the entry.
        m_password = text;
        m_hasPassword = true;
        m_passwordChanged = true;
    }
    else
    {
        SConfigTree::SetValue(&m_root, section, key, text);
    }
    m_changed = 1;
}

int32_t SUIGameConfigs::GetBool(const char* section, const char* key, int32_t defaultValue)
{
    const std::string text = GetString(section, key, "");
    // A missing key and an empty value both give the default. Any other text than "1" reads as 0,
    // so "true" does too, even with a default of 1.
    if (text.empty())
        return defaultValue;
    return text == "1" ? 1 : 0;
}

void SUIGameConfigs::SetBool(const char* section, const char* key, uint32_t value)
{
    SetString(section, key, std::to_string(value).c_str());
}

int32_t SUIGameConfigs::HasKey(const char* section, const char* key)
{
    SXMLElem holder;
    return FindKey(section, key, &holder) != nullptr ? 1 : 0;
}

void SUIGameConfigs::Log(const char* text)
{
    // Passed as an argument, not as the format, so a percent sign in the text is printed as it is.
    if (m_log != nullptr)
        m_log->Printf("%s", text);
}
