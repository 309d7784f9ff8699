#pragma once

#include <mutex>
#include <string>

/// The local store of the voice files: a persistent folder ("voice" in the user's documents
/// folder) and a temporary one ("voice" in the system's temporary folder), each made on first
/// use, with a voice file named by its voice id alone. Names that could leave the folder are
/// refused.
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

private:
    FileHelper();
    static std::string pathIn(const std::string& folder, const std::string& name);

    std::mutex m_lock; // guards the two folders
    std::string m_documentPath;
    std::string m_temporaryPath;
};
