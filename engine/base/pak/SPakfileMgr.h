#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/core/SMutex.h"

#include "engine/base/pak/IPakfileMgrDownloads.h"
#include "engine/base/pak/SPakDownloader.h"
#include "engine/base/pak/SURIDownloader.h"

struct SPakArchive;
struct SPakEntry;
class SPieceFile;

/// The name key of a path: the CRC-32 of the path normalised with its
/// trailing slash kept, then 0 and 0 in `key`; 1, or 0 for a null or empty
/// path.
int32_t SMakeNameKey(const char* path, uint32_t key[3]);

/// An opened base package: its archive and its path (the package folder, '/'
/// and the name as the list writes it).
struct SPAKWRWRAPPER
{
    SPakArchive* archive;
    std::string path;
};

/// The engine's file system: finds every game file as a downloaded piece, an
/// entry of an update package, an entry of a base package or a plain file,
/// keeps the download descriptors (.shw) of the files that may be fetched on
/// demand, and installs downloaded pieces. One manager per process, published
/// with SetInstance.
///
/// Init and Shutdown run while no other thread uses the manager; in between
/// the package lists are only read, so lookups, entry reads and the other
/// operations may come from any thread without a lock. The download
/// operations forward to the downloaders, whose queues have their own locks;
/// each downloader's messages have one reader thread. EnableURICache and
/// ClearURICache come from the script thread while the loader's thread uses
/// the URI downloader: a downloader is published only once it runs, and stays
/// until Shutdown.
class SPakfileMgr : public IPakfileMgrDownloads
{
public:
    /// An opened update package: its number, path and archive.
    struct SUpdatePakInfo
    {
        int32_t number;
        std::string path;
        SPakArchive* archive;
    };

    SPakfileMgr();
    /// Shuts the manager down.
    ~SPakfileMgr() override;
    SPakfileMgr(const SPakfileMgr&) = delete;
    SPakfileMgr& operator=(const SPakfileMgr&) = delete;

    /// A game file that could not be used: its path as the file system names it (relative to
    /// the working folder, as the list and the callers give it) and what is wrong with it.
    struct SFileFault
    {
        std::string File;
        std::string What;
    };

    /// Parses the package list at `listPath` and opens the update packages
    /// (numbered from 0 to the first missing one) and the base packages that
    /// open; `option` has no effect. With a non-empty `url` (the download
    /// server) and a download folder in the list, starts the package
    /// downloader (none when it cannot start). 1, or 0 for a null path or a
    /// list that does not exist. A list that exists but cannot be read or names
    /// no package folder, and a listed package that does not open, are noted as
    /// faults (NoteFault) and passed over.
    int32_t Init(const char* listPath, int32_t option, const char* url);
    /// Stops and frees both downloaders, closes every package and clears the
    /// lists.
    void Shutdown();
    /// Makes `manager` (or null) the instance SPakfile and the loaders use.
    static void SetInstance(SPakfileMgr* manager);
    /// The instance set by SetInstance, or null.
    static SPakfileMgr* GetInstance();

    /// 1 between a successful Init and Shutdown.
    int32_t IsInitialised() const { return m_initialised; }
    /// The local-first flag of the package list.
    int32_t IsLocalFirst() const { return m_local; }
    /// With `check` nonzero, package entries opened from now on (in the
    /// packages open now and in those a later Init opens) check their data
    /// against the CRC-32 of the directory (SPakArchiveSetCheckCrc). Off by
    /// default; set while no other thread opens entries.
    void SetCheckCrc(int32_t check);
    /// 1 when the path exists as a package entry, a piece file or a plain
    /// file; 0 for a null, empty or over-long path.
    int32_t IsPathExist(const char* path) const;
    /// Looks the path up in the update packages (highest number first), then
    /// in the base package named `pakName` only, or without a name in the
    /// base packages in list order; 1 when found, with the entry opened into
    /// `*entry` when `entry` is not null (the caller closes it with
    /// CloseEntry). A package whose entry does not open is passed over (and
    /// noted as a fault).
    int32_t FindEntry(const char* path, const char* pakName, SPakEntry** entry) const;
    /// Closes an entry from FindEntry; nothing for null.
    void CloseEntry(SPakEntry* entry) const;
    /// 1 with the path's piece file opened into `*piece` (the caller closes
    /// it with ClosePiece), 0 when it is missing or damaged.
    int32_t OpenPiece(const char* path, SPieceFile** piece) const;
    /// Closes a piece from OpenPiece; nothing for null.
    void ClosePiece(SPieceFile* piece) const;
    /// 1 when the path's piece file exists (its content is not checked).
    int32_t IsPieceExist(const char* path) const;
    /// Puts a copy of `file` in place of the path's piece file, replacing it
    /// in one step (readers see the old or the new piece, never a mix); 1, or
    /// 0 when the copy fails (the piece folder must exist).
    int32_t InstallPiece(const char* path, const char* file) const;
    /// Keeps `file` and `what` as the first fault of a game file unless one is kept since Init;
    /// the lookups note the entries they pass over, other modules the game files they cannot
    /// use. Any thread.
    void NoteFault(const std::string& file, const std::string& what) const;
    /// The first fault noted since Init; an empty File when there is none. Any thread.
    SFileFault GetFirstFault() const;
    /// Why the game file `path` cannot be read: SFileReadFault's words for a plain file, "is
    /// missing" when it is nowhere; empty when it is a package entry (then its bytes are what is
    /// wrong). Any thread.
    std::string GetReadFault(const char* path) const;
    /// Notes `path` as a fault: GetReadFault's words, or `otherwise` when it has none.
    void NoteFileFault(const char* path, const std::string& otherwise) const;
    /// The name key of the path (SMakeNameKey).
    int32_t GetNameKey(const char* path, uint32_t key[3]) const;
    /// Writes the piece folder of the path ("./" and its first component)
    /// into `output` of `capacity` bytes; 1, or 0 for a null argument or a
    /// capacity below 3.
    int32_t GetPieceFolder(const char* path, char* output, uint32_t capacity) const;
    /// Writes the path's piece file "folder/key_0_0.ssk"; 1, or 0 with an
    /// empty output when the key cannot be made or the name does not fit.
    int32_t GetPieceFilePath(const char* path, char* output, uint32_t capacity) const;
    /// Writes the path's descriptor "AutoDownload/key.shw"; 1, or 0 with an
    /// empty output when the key cannot be made or the name does not fit.
    int32_t GetShadowFilePath(const char* path, char* output, uint32_t capacity) const;
    /// Copies cells 1 (server file name) and 4 (server folder) of line 1 of
    /// the path's descriptor into buffers of SPATH_SIZE bytes; 1, or 0 when
    /// the descriptor does not load or a cell is longer than 255 bytes.
    int32_t GetShadowInfo(const char* path, char* fileName, char* serverFolder) const;
    /// 1 when the file must still be downloaded: it has a descriptor, is not
    /// a plain file, has no piece with the descriptor's CRC-32 and no package
    /// entry with that CRC-32.
    int32_t NeedDownload(const char* path) const override;

    /// 1 when a package downloader exists.
    int32_t DownloadSupport() const override;
    /// Queues a download of the path on the package downloader; 0 without
    /// one.
    int32_t AddDownloadTask(const char* path, int32_t append) override;
    /// Queues a cancel of the path's download when a package downloader
    /// exists and the path still needs downloading.
    void CancelDownload(const char* path) override;
    /// The package downloader's next message (valid until the next call), or
    /// null without one or without a downloader.
    const SPakDownloader::SPakDownloadMsg* GetDownloadMessage() override;
    /// Creates and starts the URI downloader on the folder; 1, also when one
    /// exists already (its folder is kept), 0 for a null or empty folder or
    /// when it cannot start.
    int32_t EnableURICache(const char* directory);
    /// Deletes the URI cache folder, or only its sub-folder when one is given;
    /// 0 without a URI downloader, for a sub-folder outside the cache or when
    /// the deletion fails.
    int32_t ClearURICache(const char* subFolder);
    /// Queues a URI download answered with `requestId`; 0 without a URI
    /// downloader or when it refuses the request.
    int32_t LoadURI(const char* uri, int32_t requestId, const char* subFolder) override;
    /// The URI downloader's next answer (valid until the next call), or null.
    const SURIDownloader::SURIDownloadMsg* GetURIMessage() override;

private:
    int32_t m_initialised = 0;
    std::vector<SUpdatePakInfo> m_updatePaks; // highest number first
    std::vector<SPAKWRWRAPPER> m_basePaks;    // in list order
    // Owned: made by Init and EnableURICache, published once started, stopped and freed by
    // Shutdown. Other threads read them while EnableURICache runs.
    std::atomic<SPakDownloader*> m_pakDownloader{nullptr};
    std::atomic<SURIDownloader*> m_uriDownloader{nullptr};
    SMutex m_uriLock; // one EnableURICache at a time
    std::string m_pakDir;
    std::string m_pakUpdateNamePerfix;
    std::string m_autoDownload;
    std::string m_autoDownloadDir;
    int32_t m_local = 0;
    int32_t m_checkCrc = 0;
    // Notes the fault of the list itself, or the list naming no package folder.
    void NoteListFault(const char* listPath, const std::string& pakDir);
    // Looks the name up in one package (at `path`): presence without `entry`, else an opened
    // entry; an entry that is indexed but does not open is noted as a fault.
    int32_t TryPackage(const SPakArchive* archive, const std::string& path, const char* name,
                       SPakEntry** entry) const;
    mutable std::mutex m_faultLock; // guards m_firstFault
    mutable SFileFault m_firstFault;
};
