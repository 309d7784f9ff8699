/*
 * Keeps voice files in two folders and does the file work around them. A voice id becomes a path
 * through pathIn, which refuses names that hold a separator and makes the folder when it is
 * missing. Reads take a whole regular file; writes fill a new file beside the target, which then
 * takes over its name, and the archive functions build on both. Failures come back as return
 * values, and some are logged as well. The two folder paths are the shared state; the lock is held
 * just while they are read or set, so file work runs without it.
 */
#include "client/gameios/voice/FileHelper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/gameios/voice/SVoiceLog.h"
#include "engine/base/system/SDir.h"

namespace
{
constexpr const char* VOICE_FOLDER = "/voice";

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

std::string DefaultTemporaryPath()
{
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && tmp[0] == '/')
        return tmp;
    return "/tmp";
}

constexpr char ARCHIVE_MAGIC[] = "TVKARCH1";
constexpr size_t ARCHIVE_MAGIC_BYTES = sizeof(ARCHIVE_MAGIC) - 1;

void PutLittleEndian(std::string& out, uint64_t value, size_t bytes)
{
    // Lowest byte first: the key length 4, put as 4 bytes, becomes 04 00 00 00.
    for (size_t i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Reads a little-endian number of `bytes` bytes at `at`, moving past it; false when the data
// ends first.
bool TakeLittleEndian(const std::string& in, size_t& at, size_t bytes, uint64_t& value)
{
    if (in.size() - at < bytes)
        return false;
    value = 0;
    // Without the unsigned step, a byte such as 0xff would be sign-extended where char is signed
    // and would set the higher bits too.
    for (size_t i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += bytes;
    return true;
}

// Takes `length` bytes at `at`, moving past them; false when the data ends first.
bool TakeBytes(const std::string& in, size_t& at, uint64_t length, std::string& out)
{
    // `at` never passes the end of the data, so this subtraction cannot wrap, while a sum of `at`
    // and a huge length from the file could.
    if (in.size() - at < length)
        return false;
    out.assign(in, at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    return true;
}

// The whole regular file at `path`; false (errno set) when it cannot be opened or read.
bool ReadRegularFile(const std::string& path, std::string& data)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Asked of the open descriptor, not the path, so the check and the reads concern the same
    // file. EISDIR stands for everything that is not a regular file.
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode))
    {
        errno = EISDIR;
        ok = false;
    }
    data.clear();
    char buffer[65536];
    while (ok)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        else if (got == 0)
            break;
        else
            data.append(buffer, static_cast<size_t>(got));
    }
    // Closing may change errno, which getObjectFromPath turns into the logged reason. After a
    // failure `data` may hold the part read so far.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Writes all bytes to a new file named after `pattern` (its last six 'X' made unique), flushed
// to disk; the name it got (empty when nothing was made). False on any failure.
bool WriteNewFile(std::string pattern, const std::string& data, std::string& made)
{
    made.clear();
    // mkstemp writes the chosen name into `pattern`, which is why it is taken by value, and opens
    // the file for its owner only. `made` is set before the writing, so the caller can delete a
    // half-written file.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    made = pattern;
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    // Each call has its own statement, so the descriptor is closed even when fsync fails. Either
    // failure counts, as the data may then not be on disk.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return done == data.size() && synced && closed;
}

std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mark that keeps a file out of backups; 0, or the errno of the failure.
int SetSkipBackupMark(const std::string& path)
{
    struct stat info = {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return path.empty() ? ENOENT : errno;
    const unsigned char on = 1;
    // Flags of 0 create the attribute or replace it, so marking a file a second time succeeds.
    if (::setxattr(path.c_str(), FileHelper::SKIP_BACKUP_ATTRIBUTE, &on, 1, 0) != 0)
        return errno;
    return 0;
}
} // namespace

FileHelper* FileHelper::sharedInstance()
{
    // Made once even when several threads call first together, and never deleted, so it stays
    // usable while the process shuts down.
    static FileHelper* helper = new FileHelper();
    return helper;
}

FileHelper::FileHelper() : m_temporaryPath(DefaultTemporaryPath())
{
    // Without an absolute HOME the documents path stays empty until setDocumentPath is called.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        m_documentPath = std::string(home) + "/Documents";
}

bool FileHelper::isSafeName(const std::string& name)
{
    // The dot is an allowed byte, so the two special folder names are refused separately. A name
    // like "a..b" passes: without a slash it is one plain file name.
    if (name.empty() || name.size() > MAX_NAME_BYTES || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        if (!IsNameByte(c))
            return false;
    }
    return true;
}

void FileHelper::setDocumentPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_documentPath = path;
}

void FileHelper::setTemporaryPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_temporaryPath = path;
}

std::string FileHelper::getDocumentPath()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_documentPath;
}

std::string FileHelper::persistentFolder()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_documentPath + VOICE_FOLDER;
}

std::string FileHelper::temporaryFolder()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_temporaryPath + VOICE_FOLDER;
}

std::string FileHelper::pathIn(const std::string& folder, const std::string& name)
{
    if (!isSafeName(name))
        return std::string();
    if (!SDirIsDirectory(folder.c_str()))
        SDirCreate(folder.c_str(), 0);
    return folder + "/" + name;
}

std::string FileHelper::defaultFileName(const std::string& name)
{
    return pathIn(persistentFolder(), name);
}

std::string FileHelper::defaultTempFileName(const std::string& name)
{
    return pathIn(temporaryFolder(), name);
}

std::string FileHelper::pathForType(const std::string& type, const std::string& name)
{
    return type == "1" ? defaultFileName(name) : defaultTempFileName(name);
}

bool FileHelper::isExistPath(const std::string& path)
{
    return !path.empty() && SDirIsExist(path.c_str()) != 0;
}

bool FileHelper::removeItemAtPath(const std::string& path)
{
    return !path.empty() && SDirDelete(path.c_str()) != 0;
}

std::optional<std::string> FileHelper::getObjectFromPath(const std::string& path)
{
    if (!isExistPath(path))
    {
        SVoiceLog("传入的文件不存在:%s", path.c_str());
        return std::nullopt;
    }
    std::string data;
    if (!ReadRegularFile(path, data))
    {
        SVoiceLog("cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    return data;
}

bool FileHelper::writeObject(const std::string& bytes, const std::string& path)
{
    if (path.empty())
        return false;
    // Written beside the old file and renamed over it: the file is replaced whole or kept.
    std::string temporary;
    // The temporary name lies in the same folder, hence on the same file system, which rename
    // needs. The rename runs only after a complete, flushed write. The result has the permissions
    // mkstemp gave the new file, not those of the file it replaces.
    if (!WriteNewFile(path + ".XXXXXX", bytes, temporary) ||
        std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool FileHelper::archiverModel(const std::string& object, const std::string& path)
{
    const std::string key = ARCHIVE_KEY;
    // An object of 5 bytes gives a file of 33: 8 magic, 4 count, 4 key length, 4 key, 8 value
    // length and 5 value.
    std::string archive(ARCHIVE_MAGIC, ARCHIVE_MAGIC_BYTES);
    PutLittleEndian(archive, 1, 4);
    PutLittleEndian(archive, key.size(), 4);
    archive += key;
    PutLittleEndian(archive, object.size(), 8);
    archive += object;
    return writeObject(archive, path);
}

std::optional<std::string> FileHelper::unArchiverModel(const std::string& path)
{
    std::string archive;
    if (path.empty() || !ReadRegularFile(path, archive))
        return std::nullopt;
    // A file shorter than the magic compares unequal too, so `at` starts within the data below.
    if (archive.compare(0, ARCHIVE_MAGIC_BYTES, ARCHIVE_MAGIC) != 0)
        return std::nullopt;
    size_t at = ARCHIVE_MAGIC_BYTES;
    uint64_t count = 0;
    if (!TakeLittleEndian(archive, at, 4, count))
        return std::nullopt;
    // Every length is checked against the bytes left, so nothing grows beyond the file.
    std::optional<std::string> found;
    // An entry needs at least 12 bytes for its two lengths, so an overlarge count fails when the
    // data runs out instead of looping on.
    for (uint64_t entry = 0; entry < count; ++entry)
    {
        uint64_t keyBytes = 0;
        uint64_t valueBytes = 0;
        std::string key;
        std::string value;
        if (!TakeLittleEndian(archive, at, 4, keyBytes) || !TakeBytes(archive, at, keyBytes, key) ||
            !TakeLittleEndian(archive, at, 8, valueBytes) ||
            !TakeBytes(archive, at, valueBytes, value))
            return std::nullopt;
        // The first matching entry wins. Later ones are still read through, so that the check of
        // the end position covers them.
        if (key == ARCHIVE_KEY && !found)
            found = std::move(value);
    }
    if (at != archive.size())
        return std::nullopt;
    return found;
}

bool FileHelper::listEntries(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (dir == nullptr)
    {
        SVoiceLog("cannot list %s: %s", path.c_str(), std::strerror(path.empty() ? ENOENT : errno));
        return false;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be zero before each call.
    errno = 0;
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    // Saved before closedir, which may change it. A listing that broke off midway is dropped, not
    // returned in part.
    const int failure = errno;
    ::closedir(dir);
    if (failure != 0)
    {
        SVoiceLog("cannot list %s: %s", path.c_str(), std::strerror(failure));
        names.clear();
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

std::vector<std::string> FileHelper::getFilelistByPath(const std::string& path, bool onlyDirectory)
{
    std::vector<std::string> names;
    if (path.empty() || !SDirIsDirectory(path.c_str()) || !listEntries(path, names))
        return std::vector<std::string>();
    if (onlyDirectory)
    {
        // The entries are bare names, so each is joined to the folder first; alone it would be
        // looked up in the working directory.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& name)
                                   { return !SDirIsDirectory((path + "/" + name).c_str()); }),
                    names.end());
    }
    return names;
}

int32_t FileHelper::getFileCountByPath(const std::string& path)
{
    std::vector<std::string> names;
    if (!listEntries(path, names))
        return 0;
    int32_t count = 0;
    // The match is case-sensitive and anywhere in the name: "a.spx", ".DS_Store" and "Store1"
    // together count as 1.
    for (const std::string& name : names)
        count += name.find("Store") == std::string::npos ? 1 : 0;
    return count;
}

bool FileHelper::moveFilesFrom(const std::string& from, const std::string& to)
{
    const char* failure = nullptr;
    if (!isExistPath(from))
        failure = "there is nothing to move";
    else if (to.empty() || isExistPath(to))
        failure = "the destination already exists";
    else if (SDirMove(from.c_str(), to.c_str(), 0) == 0)
        failure = "the move failed";
    if (failure == nullptr)
        return true;
    SVoiceLog("cannot move %s to %s: %s", from.c_str(), to.c_str(), failure);
    return false;
}

bool FileHelper::addSkipBackupAttributeToItemAtURL(const std::string& path)
{
    return SetSkipBackupMark(path) == 0;
}

bool FileHelper::addSkipBackupAttributeToItemAtURL_iOS5_1(const std::string& path)
{
    const int failure = SetSkipBackupMark(path);
    if (failure == 0)
        return true;
    SVoiceLog("Error excluding %s from backup %s", LastPathComponent(path).c_str(),
              std::strerror(failure));
    return false;
}

std::string
FileHelper::generateFormDataFromPostDictionary(const std::map<std::string, FormValue>& fields)
{
    // A part starts with two dashes and FORM_BOUNDARY; the closing line adds two more dashes.
    // Parts follow the map's order, sorted by name, and an empty map gives just the closing line.
    const std::string line = std::string("--") + FORM_BOUNDARY;
    std::string body;
    for (const auto& [name, value] : fields)
    {
        // One refused name voids the whole body, including the parts already built.
        if (name.find_first_of("\"\r\n") != std::string::npos)
            return std::string();
        body += line + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + name + "\"";
        if (value.isBytes)
            body += "; filename=\"" + name + "\"";
        body += "\r\n\r\n";
        body += value.data + "\r\n";
    }
    body += line + "--\r\n";
    return body;
}
