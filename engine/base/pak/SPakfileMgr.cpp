/*
 * Finds game files across update packages, base packages, downloaded pieces and the disk, and owns
 * the archives and the two downloaders. Init reads the package list, opens the archives and, when
 * given a URL, starts the package downloader; Shutdown undoes this in the order the threads need.
 * Lookups normalise the path, and its CRC-32 also names the piece file and the download
 * descriptor. The package downloader's thread calls back into NeedDownload, GetShadowInfo and
 * InstallPiece, so the package lists must not change while it runs. The first fault met is kept
 * under its own lock for a later report.
 */
#include "engine/base/pak/SPakfileMgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SPAK_LIST_FILE_INFO.h"
#include "engine/base/pak/SPakArchive.h"
#include "engine/base/pak/SPieceFile.h"
#include "engine/base/pak/STabRFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SFileReadFault.h"
#include "engine/base/system/SPath.h"

namespace
{
// Holds no ownership: SetInstance only stores the pointer, and the manager's destructor takes it
// out again.
std::atomic<SPakfileMgr*> g_instance{nullptr};

// The normalised name, or false when it is longer than any indexed name.
bool NormalizeEntryName(const char* path, std::string& name)
{
    // The normalised text is never longer than the input, so a buffer of the input's size holds
    // it; the resize then drops the unused tail. For example "./Scripts\A.lua" becomes
    // "scripts/a.lua".
    name.assign(strlen(path) + 1, '\0');
    SPakNormalizeName(path, name.data(), 0);
    name.resize(strlen(name.c_str()));
    return name.size() <= SPAK_MAX_NAME;
}

// Why the package at `path`, which did not open, cannot be used.
std::string PackageFault(const std::string& path)
{
    // When the file itself gives no read fault, its contents are left as the reason the open
    // failed.
    const std::string fault = SFileReadFault(path.c_str());
    return fault.empty() ? "is not a package: cut short or damaged" : fault;
}

// Writes the formatted text when it fits; else an empty output and 0.
int32_t FormatPath(char* output, uint32_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int32_t FormatPath(char* output, uint32_t capacity, const char* format, ...)
{
    if (output == nullptr || capacity == 0)
        return 0;
    va_list args;
    va_start(args, format);
    int written = vsnprintf(output, capacity, format, args);
    va_end(args);
    // A cut name would be another file's.
    if (written < 0 || static_cast<uint32_t>(written) >= capacity)
    {
        output[0] = '\0';
        return 0;
    }
    return 1;
}

// Cell 2 of a descriptor: an unsigned decimal, 0 when empty.
uint32_t ParseCrc(const char* text)
{
    // A CRC-32 can reach 4294967295, which is beyond a signed 32-bit value, so the text is parsed
    // as unsigned 64-bit and then narrowed.
    return static_cast<uint32_t>(strtoull(text, nullptr, 10));
}
} // namespace

// The key is taken from the normalised name, so "./A\B.lua" and "a/b.lua" share one. Only the
// first word carries the CRC-32; the two zeros still appear in piece file names, as in
// "123_0_0.ssk".
int32_t SMakeNameKey(const char* path, uint32_t key[3])
{
    if (path == nullptr || path[0] == '\0' || key == nullptr)
        return 0;
    std::string name(strlen(path) + 1, '\0');
    SPakNormalizeName(path, name.data(), 0);
    key[0] = SToCrc32(name.data(), static_cast<int32_t>(strlen(name.c_str())));
    key[1] = 0;
    key[2] = 0;
    return 1;
}

SPakfileMgr::SPakfileMgr()
{
    m_uriLock.Init();
}

SPakfileMgr::~SPakfileMgr()
{
    Shutdown();
    SPakfileMgr* self = this;
    // Clears the instance only when it is still this manager, so one that was set in the meantime
    // stays. The exchange overwrites `self` on a mismatch, which is why a local copy is passed.
    g_instance.compare_exchange_strong(self, nullptr);
}

// A missing list returns before Shutdown, so the packages opened earlier stay in use. Past that
// point the result is 1 even when packages fail to open; GetFirstFault tells of those failures.
int32_t SPakfileMgr::Init(const char* listPath, int32_t option, const char* url)
{
    (void)option;
    if (listPath == nullptr || !SDirIsExist(listPath))
        return 0;
    Shutdown();
    {
        std::lock_guard<std::mutex> guard(m_faultLock);
        m_firstFault = SFileFault();
    }
    SPAK_LIST_FILE_INFO list;
    list.Local = 0;
    SParsePakList(listPath, &list);
    NoteListFault(listPath, list.PakDir);
    m_pakDir = list.PakDir;
    m_pakUpdateNamePerfix = list.PakUpdateNamePerfix;
    m_autoDownload = list.AutoDownload;
    m_autoDownloadDir = list.AutoDownloadDir;
    m_local = list.Local;

    // Update packages are numbered without gaps; the first missing number
    // ends them. The highest number is searched first.
    for (int32_t number = 0;; ++number)
    {
        // With numbers 0, 1 and 3 on disk, 0 and 1 are opened and 3 is never looked at. Inserting
        // at the front leaves the list as 1, 0, which is the order FindEntry walks.
        std::string path = m_pakDir + "/" + m_pakUpdateNamePerfix + std::to_string(number) + ".spk";
        SPakArchive* archive = nullptr;
        if (!SPakArchiveOpen(path.c_str(), &archive))
        {
            // A number that is there but does not open hides its updates and every later one.
            if (SDirIsExist(path.c_str()))
                NoteFault(path, PackageFault(path));
            break;
        }
        // m_checkCrc outlives Shutdown, so a choice made through SetCheckCrc before Init also
        // reaches the archives opened here.
        SPakArchiveSetCheckCrc(archive, m_checkCrc);
        m_updatePaks.insert(m_updatePaks.begin(), SUpdatePakInfo{number, path, archive});
    }
    // Base packages keep the order of the list, and the earlier one wins a lookup. Unlike with the
    // updates, one that does not open is noted and skipped, and the rest are still opened.
    for (const std::string& name : list.Paks)
    {
        std::string path = m_pakDir + "/" + name;
        SPakArchive* archive = nullptr;
        if (SPakArchiveOpen(path.c_str(), &archive))
        {
            SPakArchiveSetCheckCrc(archive, m_checkCrc);
            m_basePaks.push_back(SPAKWRWRAPPER{archive, path});
        }
        else
            NoteFault(path, PackageFault(path));
    }
    // Comes after the packages are open, because the downloader's thread searches them through
    // NeedDownload.
    if (url != nullptr && url[0] != '\0' && !m_autoDownloadDir.empty())
    {
        // A downloader that cannot start is not kept: without it the files are found only where
        // they already are, rather than queued to a thread that never runs.
        auto* downloader = new SPakDownloader(this, m_pakDir.c_str());
        if (downloader->Start(m_autoDownloadDir.c_str(), url))
            m_pakDownloader.store(downloader);
        else
            delete downloader;
    }
    // Until this is set FindEntry finds nothing, and Shutdown takes it as the sign that there are
    // packages to close.
    m_initialised = 1;
    return 1;
}

// Called before any package is opened, so a fault of the list takes the single slot ahead of the
// package faults that may follow from it.
void SPakfileMgr::NoteListFault(const char* listPath, const std::string& pakDir)
{
    const std::string fault = SFileReadFault(listPath);
    if (!fault.empty())
        NoteFault(listPath, fault);
    else if (pakDir.empty())
        NoteFault(listPath, "is not a package list: it names no package folder ([PakDir])");
}

void SPakfileMgr::NoteFault(const std::string& file, const std::string& what) const
{
    std::lock_guard<std::mutex> guard(m_faultLock);
    // Later faults are dropped, as they may only be consequences of the first. An empty File marks
    // the slot as free, so a fault noted under an empty name gives way to the next one.
    if (m_firstFault.File.empty())
        m_firstFault = SFileFault{file, what};
}

SPakfileMgr::SFileFault SPakfileMgr::GetFirstFault() const
{
    std::lock_guard<std::mutex> guard(m_faultLock);
    return m_firstFault;
}

std::string SPakfileMgr::GetReadFault(const char* path) const
{
    char copy[SPATH_SIZE];
    if (path == nullptr || !SPathCopyNormalized(path, copy, SPATH_SIZE) || copy[0] == '\0')
        return "is missing";
    if (SDirIsExist(copy))
        return SFileReadFault(copy);
    // With a null entry FindEntry only consults the indexes, so an empty answer here says that the
    // entry is listed, not that its data reads.
    return FindEntry(copy, nullptr, nullptr) ? "" : "is missing";
}

// `otherwise` is the caller's own finding, used when the file is there and shows no read fault,
// such as content that could not be understood.
void SPakfileMgr::NoteFileFault(const char* path, const std::string& otherwise) const
{
    const std::string fault = GetReadFault(path);
    NoteFault(path != nullptr ? path : "", fault.empty() ? otherwise : fault);
}

// With a null `entry` this only asks the index and opens nothing. An indexed entry that does not
// open is noted and reported as not found, which lets FindEntry go on to an older package that may
// hold the same name.
int32_t SPakfileMgr::TryPackage(const SPakArchive* archive, const std::string& path,
                                const char* name, SPakEntry** entry) const
{
    if (SPakArchiveHasEntry(archive, name) == 0)
        return 0;
    if (entry == nullptr || SPakEntryOpen(archive, name, entry) != 0)
        return 1;
    NoteFault(path, std::string("its entry ") + name + " is damaged");
    return 0;
}

// The downloaders stop first because their threads may still be using this manager and its
// archives. Each pointer is exchanged for null before the stop, so calls that load it afterwards
// find no downloader. Entries must be closed by their users before this, as an archive may not go
// before its entries.
void SPakfileMgr::Shutdown()
{
    // The URI downloader may have been enabled on a manager that was never initialised.
    if (SPakDownloader* downloader = m_pakDownloader.exchange(nullptr))
    {
        downloader->Stop();
        delete downloader;
    }
    if (SURIDownloader* downloader = m_uriDownloader.exchange(nullptr))
    {
        downloader->Stop();
        delete downloader;
    }
    // Guards only the packages; the downloaders above are stopped either way.
    if (!m_initialised)
        return;
    for (SPAKWRWRAPPER& package : m_basePaks)
        SPakArchiveClose(package.archive);
    for (SUpdatePakInfo& package : m_updatePaks)
        SPakArchiveClose(package.archive);
    m_basePaks.clear();
    m_updatePaks.clear();
    m_initialised = 0;
}

void SPakfileMgr::SetInstance(SPakfileMgr* manager)
{
    g_instance.store(manager);
}

SPakfileMgr* SPakfileMgr::GetInstance()
{
    return g_instance.load();
}

int32_t SPakfileMgr::IsPathExist(const char* path) const
{
    char copy[SPATH_SIZE];
    if (path == nullptr || !SPathCopyNormalized(path, copy, SPATH_SIZE) || copy[0] == '\0')
        return 0;
    // Both orders ask the same three places and give the same answer; the Local setting only
    // decides which is tried first.
    if (m_local)
        return SDirIsExist(copy) || IsPieceExist(copy) || FindEntry(copy, nullptr, nullptr) ? 1 : 0;
    return FindEntry(copy, nullptr, nullptr) || IsPieceExist(copy) || SDirIsExist(copy) ? 1 : 0;
}

// Reaches the open archives, where it applies to entries opened from now on, and is remembered for
// a later Init. The package lists are walked without a lock, so this must not overlap Init or
// Shutdown.
void SPakfileMgr::SetCheckCrc(int32_t check)
{
    m_checkCrc = check != 0 ? 1 : 0;
    for (const SUpdatePakInfo& package : m_updatePaks)
        SPakArchiveSetCheckCrc(package.archive, m_checkCrc);
    for (const SPAKWRWRAPPER& package : m_basePaks)
        SPakArchiveSetCheckCrc(package.archive, m_checkCrc);
}

int32_t SPakfileMgr::FindEntry(const char* path, const char* pakName, SPakEntry** entry) const
{
    std::string name;
    if (!m_initialised || path == nullptr || !NormalizeEntryName(path, name))
        return 0;
    // The updates are searched even when a base package is named, so an update can replace a file
    // of that package.
    for (const SUpdatePakInfo& package : m_updatePaks)
    {
        if (TryPackage(package.archive, package.path, name.c_str(), entry))
            return 1;
    }
    if (pakName != nullptr)
    {
        std::string wanted(strlen(pakName) + 1, '\0');
        SPakNormalizeName(pakName, wanted.data(), 0);
        wanted.resize(strlen(wanted.c_str()));
        for (const SPAKWRWRAPPER& package : m_basePaks)
        {
            // The name is compared with the full path the package was opened under, folder
            // included. Once it matches, the answer of that package is final and no other base
            // package is tried.
            if (package.path == wanted)
                return TryPackage(package.archive, package.path, name.c_str(), entry);
        }
        // A name that matches no open base package finds nothing, rather than falling back to the
        // whole list.
        return 0;
    }
    for (const SPAKWRWRAPPER& package : m_basePaks)
    {
        if (TryPackage(package.archive, package.path, name.c_str(), entry))
            return 1;
    }
    return 0;
}

void SPakfileMgr::CloseEntry(SPakEntry* entry) const
{
    SPakEntryClose(entry);
}

// When the path gives no piece name, `*piece` is left untouched; when the piece does not open, it
// is set to null.
int32_t SPakfileMgr::OpenPiece(const char* path, SPieceFile** piece) const
{
    char file[SPATH_SIZE];
    if (piece == nullptr || !GetPieceFilePath(path, file, SPATH_SIZE))
        return 0;
    *piece = SPieceFile::Open(file);
    return *piece != nullptr ? 1 : 0;
}

void SPakfileMgr::ClosePiece(SPieceFile* piece) const
{
    SPieceFile::Close(piece);
}

// Tells only that a file of the piece's name exists; its contents are not looked at.
int32_t SPakfileMgr::IsPieceExist(const char* path) const
{
    char file[SPATH_SIZE];
    return GetPieceFilePath(path, file, SPATH_SIZE) && SDirIsExist(file) ? 1 : 0;
}

// `file` stays where it is, and SPakDownloader deletes it after a success. The piece's folder is
// not made here; SPakDownloader creates it before the transfer starts.
int32_t SPakfileMgr::InstallPiece(const char* path, const char* file) const
{
    char piece[SPATH_SIZE];
    if (file == nullptr || SDirIsDirectory(file) || !GetPieceFilePath(path, piece, SPATH_SIZE))
        return 0;
    // Readers on other threads may have the piece open: the copy is made
    // beside it and renamed over it, so they see the old or the new piece.
    // Thread ids are unique across the system, and a thread installs one
    // piece at a time.
    std::string temporary = std::string(piece) + "." + std::to_string(gettid()) + ".tmp";
    if (!SDirCopy(file, temporary.c_str(), 1))
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    // The data is flushed before the rename, so that after a crash the piece's name does not stand
    // for a copy that was only partly written.
    SFile::Sync(temporary.c_str());
    if (rename(temporary.c_str(), piece) != 0)
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    return 1;
}

int32_t SPakfileMgr::GetNameKey(const char* path, uint32_t key[3]) const
{
    return SMakeNameKey(path, key);
}

int32_t SPakfileMgr::GetPieceFolder(const char* path, char* output, uint32_t capacity) const
{
    if (output == nullptr || capacity == 0)
        return 0;
    output[0] = '\0';
    if (path == nullptr || capacity < 3)
        return 0;
    // "./" and the first component, each '.' dropped with the character
    // after it; so "./scripts/a.lua" and "scripts/a.lua" give "./scripts".
    uint32_t out = 0;
    output[out++] = '.';
    output[out++] = '/';
    // Three bytes are set aside for "./" and the terminator. With a capacity of 8 the limit is 5,
    // so "scripts/a.lua" gives "./scrip", which fills the buffer exactly.
    const uint32_t limit = capacity - 3;
    uint32_t count = 0;
    const char* at = path;
    while (*at != '\0' && *at != '/' && *at != '\\' && count < limit)
    {
        if (*at == '.')
        {
            // A '.' at the very end has no character after it; skipping two would step over the
            // terminator and read past the text.
            if (at[1] == '\0')
                break;
            at += 2;
            // Dropped characters count towards the limit as well, so the output can only be
            // shorter than the limit allows. A path without a folder is treated the same way:
            // "a.lua" loses ".l" and gives "./aua".
            count += 2;
            continue;
        }
        output[out++] = *at++;
        ++count;
    }
    output[out] = '\0';
    return 1;
}

// For "scripts/a.lua" with a CRC-32 of 123 the result is "./scripts/123_0_0.ssk". The output is
// emptied on failure, so a caller that ignores the result does not use an old path.
int32_t SPakfileMgr::GetPieceFilePath(const char* path, char* output, uint32_t capacity) const
{
    uint32_t key[3];
    char folder[SPATH_SIZE];
    if (!GetNameKey(path, key) || !GetPieceFolder(path, folder, SPATH_SIZE))
    {
        if (output != nullptr && capacity > 0)
            output[0] = '\0';
        return 0;
    }
    return FormatPath(output, capacity, "%s/%u_%u_%u.ssk", folder, key[0], key[1], key[2]);
}

int32_t SPakfileMgr::GetShadowFilePath(const char* path, char* output, uint32_t capacity) const
{
    uint32_t key[3];
    if (!GetNameKey(path, key))
    {
        if (output != nullptr && capacity > 0)
            output[0] = '\0';
        return 0;
    }
    return FormatPath(output, capacity, "%s/%u.shw", m_autoDownload.c_str(), key[0]);
}

// Both outputs must hold SPATH_SIZE bytes. Row 1 of the descriptor gives the file name in cell 1
// and the server folder in cell 4; an empty cell passes as "", and SPakDownloader refuses an empty
// file name itself.
int32_t SPakfileMgr::GetShadowInfo(const char* path, char* fileName, char* serverFolder) const
{
    char descriptor[SPATH_SIZE];
    if (fileName == nullptr || serverFolder == nullptr ||
        !GetShadowFilePath(path, descriptor, SPATH_SIZE))
        return 0;
    STabRFile table;
    if (!table.Load(descriptor))
        return 0;
    // The cells name a file and a folder: longer ones are refused, not cut.
    if (table.GetCellLength(1, 1) >= static_cast<int32_t>(SPATH_SIZE) ||
        table.GetCellLength(1, 4) >= static_cast<int32_t>(SPATH_SIZE))
        return 0;
    table.GetStr(1, 1, "", fileName, SPATH_SIZE);
    table.GetStr(1, 4, "", serverFolder, SPATH_SIZE);
    return 1;
}

// A plain file on disk settles it with 0, whatever its content. Otherwise the descriptor's CRC-32
// is compared with the piece and then with the packaged entry, and a match of either means no
// download. With 500 expected, a piece of 400 and an entry of 450 give 1.
int32_t SPakfileMgr::NeedDownload(const char* path) const
{
    char copy[SPATH_SIZE];
    if (path == nullptr || !SPathCopyNormalized(path, copy, SPATH_SIZE) || SDirIsExist(copy))
        return 0;
    char descriptor[SPATH_SIZE];
    if (!GetShadowFilePath(copy, descriptor, SPATH_SIZE))
        return 0;
    // A file without a descriptor is never downloaded.
    STabRFile table;
    if (!table.Load(descriptor))
        return 0;
    char cell[SPATH_SIZE];
    table.GetStr(1, 2, "", cell, SPATH_SIZE);
    const uint32_t expected = ParseCrc(cell);

    SPieceFile* piece = nullptr;
    if (OpenPiece(copy, &piece))
    {
        uint32_t crc = SPieceFile::GetCrc(piece);
        ClosePiece(piece);
        if (crc == expected)
            return 0;
    }
    SPakEntry* entry = nullptr;
    // An entry found nowhere, or one that is indexed but does not open, has to be fetched.
    if (!FindEntry(copy, nullptr, &entry))
        return 1;
    uint32_t crc = 0;
    // This is the value from the package's directory, so no entry data is read or inflated for the
    // comparison. The entry was opened for this alone and is closed at once.
    SPakEntryGetCrc(entry, &crc);
    CloseEntry(entry);
    return crc != expected ? 1 : 0;
}

int32_t SPakfileMgr::DownloadSupport() const
{
    return m_pakDownloader.load() != nullptr ? 1 : 0;
}

int32_t SPakfileMgr::AddDownloadTask(const char* path, int32_t append)
{
    SPakDownloader* downloader = m_pakDownloader.load();
    if (downloader == nullptr)
        return 0;
    // Only the value 1 appends; another nonzero value, such as 2, puts the task first.
    return downloader->AddTask(path, append == 1 ? 1 : 0);
}

void SPakfileMgr::CancelDownload(const char* path)
{
    SPakDownloader* downloader = m_pakDownloader.load();
    // A path that needs no download is not passed on, so no cancel is queued for it.
    if (downloader != nullptr && NeedDownload(path))
        downloader->Cancel(path);
}

const SPakDownloader::SPakDownloadMsg* SPakfileMgr::GetDownloadMessage()
{
    SPakDownloader* downloader = m_pakDownloader.load();
    // Null stands both for no downloader and for no message waiting. The message is the
    // downloader's own copy, overwritten by the next call, and one thread alone may read.
    return downloader != nullptr ? downloader->GetMessage() : nullptr;
}

int32_t SPakfileMgr::EnableURICache(const char* directory)
{
    // The lock keeps two callers from each starting a downloader. Once one runs, a further call
    // returns 1 and its directory is ignored.
    SScopedLock lock(m_uriLock);
    if (m_uriDownloader.load() != nullptr)
        return 1;
    if (directory == nullptr || directory[0] == '\0')
        return 0;
    // Only a downloader whose thread runs is published: the loader's thread
    // takes the pointer at any moment and keeps using what it took.
    auto* downloader = new SURIDownloader();
    if (!downloader->Start(directory))
    {
        delete downloader;
        return 0;
    }
    m_uriDownloader.store(downloader);
    return 1;
}

int32_t SPakfileMgr::ClearURICache(const char* subFolder)
{
    // The pointer is loaded once, so the null test and the call see the same downloader even if
    // EnableURICache publishes one in between.
    SURIDownloader* downloader = m_uriDownloader.load();
    return downloader != nullptr ? downloader->ClearCache(subFolder) : 0;
}

int32_t SPakfileMgr::LoadURI(const char* uri, int32_t requestId, const char* subFolder)
{
    SURIDownloader* downloader = m_uriDownloader.load();
    // 0 also answers when the URI cache was never enabled; nothing is kept to be loaded later.
    return downloader != nullptr ? downloader->AddTask(uri, requestId, subFolder) : 0;
}

const SURIDownloader::SURIDownloadMsg* SPakfileMgr::GetURIMessage()
{
    SURIDownloader* downloader = m_uriDownloader.load();
    return downloader != nullptr ? downloader->GetMessage() : nullptr;
}
