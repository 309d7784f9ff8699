#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// The local store of the voice files: a persistent folder ("voice" in the user's documents
/// folder) and a temporary one ("voice" in the system's temporary folder), each made on first
/// use, with a voice file named by its voice id alone. Names that could leave the folder are
/// refused.
///
/// It also holds general file utilities: whole-file reads and atomic writes, a small keyed
/// archive, folder listings, moves, the mark that keeps a file out of backups and the body of a
/// multipart form.
///
/// The archive file: the 8 bytes "TVKARCH1", a 32-bit entry count, then per entry a 32-bit key
/// length, the key's bytes, a 64-bit value length and the value's bytes (all numbers
/// little-endian, nothing after the last entry). archiverModel writes one entry, "Data".
///
/// Threads: any thread.
class FileHelper
{
public:
    /// The longest voice id accepted, in bytes.
    static constexpr size_t MAX_NAME_BYTES = 127;

    /// The process's helper, made on the first call.
    static FileHelper* sharedInstance();

    /// Whether `name` may name a voice file: 1 to 127 bytes of letters, digits, '_', '-' and '.',
    /// and neither "." nor "..".
    static bool isSafeName(const std::string& name);

    /// Sets the user's documents folder (the host's users folder); the persistent folder is
    /// "voice" inside it.
    void setDocumentPath(const std::string& path);
    /// Sets the system's temporary folder; by default TMPDIR, or "/tmp" when that is not an
    /// absolute path.
    void setTemporaryPath(const std::string& path);
    /// The user's documents folder.
    std::string getDocumentPath();

    /// The persistent folder ("<documents>/voice").
    std::string persistentFolder();
    /// The temporary folder ("<temporary>/voice").
    std::string temporaryFolder();
    /// The path of `name` in the persistent folder, making the folder when missing; empty for a
    /// name isSafeName refuses.
    std::string defaultFileName(const std::string& name);
    /// The path of `name` in the temporary folder, making the folder when missing; empty for a
    /// name isSafeName refuses.
    std::string defaultTempFileName(const std::string& name);
    /// The path of `name` in the folder that `type` chooses: "1" the persistent one, anything
    /// else the temporary one; empty for a refused name.
    std::string pathForType(const std::string& type, const std::string& name);
    /// Whether a file or folder exists at `path`.
    bool isExistPath(const std::string& path);
    /// Deletes the file, or the folder with everything in it (links are removed, never
    /// followed); true when it is gone.
    bool removeItemAtPath(const std::string& path);

    /// A field value of a multipart form: text, or bytes sent as a file.
    struct FormValue
    {
        std::string data;
        bool isBytes = false;
    };

    /// The boundary between the parts of a form body.
    static constexpr const char* FORM_BOUNDARY = "------------0x0x0x0x0x0x0x0x";
    /// The extended attribute that keeps a file out of backups ("user." namespace on Linux).
    static constexpr const char* SKIP_BACKUP_ATTRIBUTE = "user.com.apple.MobileBackup";
    /// The key of the object in an archive.
    static constexpr const char* ARCHIVE_KEY = "Data";

    /// The bytes of the file at `path`; nothing when there is no file (logged) or it cannot be
    /// read.
    std::optional<std::string> getObjectFromPath(const std::string& path);
    /// Writes `bytes` as the file at `path` atomically: a new file beside it, renamed over the
    /// old one, which is kept unchanged on any failure; true when written.
    bool writeObject(const std::string& bytes, const std::string& path);
    /// Writes `object` under the key "Data" as an archive at `path`, atomically; true when written.
    bool archiverModel(const std::string& object, const std::string& path);
    /// The object under the key "Data" of the archive at `path`; nothing when the file is
    /// missing, malformed or holds no such key.
    std::optional<std::string> unArchiverModel(const std::string& path);
    /// The names of the folder's entries in byte order, only its sub-folders when `onlyDirectory`
    /// is set; empty when `path` is no folder or cannot be listed (logged).
    std::vector<std::string> getFilelistByPath(const std::string& path, bool onlyDirectory);
    /// The number of the folder's entries whose names do not contain "Store"; 0 when it cannot be
    /// listed (logged).
    int32_t getFileCountByPath(const std::string& path);
    /// Moves the file or folder `from` to `to`, which must not exist yet; true when moved, else
    /// the reason is logged.
    bool moveFilesFrom(const std::string& from, const std::string& to);
    /// Marks the existing file at `path` as kept out of backups (SKIP_BACKUP_ATTRIBUTE set to the
    /// byte 1); true when marked, false for a missing file or a file system without extended
    /// attributes.
    bool addSkipBackupAttributeToItemAtURL(const std::string& path);
    /// The same mark; a failure is logged with the file's name and the reason.
    bool addSkipBackupAttributeToItemAtURL_iOS5_1(const std::string& path);
    /// The body of a multipart form of `fields` (by name) separated by FORM_BOUNDARY; byte values
    /// are sent as files named after their field. Empty when a name holds a quote, CR or LF,
    /// which would break the part's header.
    static std::string
    generateFormDataFromPostDictionary(const std::map<std::string, FormValue>& fields);

private:
    FileHelper();
    static bool listEntries(const std::string& path, std::vector<std::string>& names);
    static std::string pathIn(const std::string& folder, const std::string& name);

    std::mutex m_lock; // guards the two folders
    std::string m_documentPath;
    std::string m_temporaryPath;
};
