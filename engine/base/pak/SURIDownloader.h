#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/base/pak/SDownloaderThread.h"

/// Fetches files named by URIs into a cache folder, each under the MD5 of its
/// URI, and answers every request with the local path: at once for a local
/// reference ("file://" and a relative path) or a cached file, after one
/// transfer otherwise. One transfer at a time, on the downloader's own thread.
///
/// Threads: Start and Stop belong to the owner (the package file manager);
/// AddTask may come from any thread (the queue has its own lock), ClearCache
/// from the script thread; GetMessage from one reader thread only (the
/// resource loader). Run and the transfers run on the downloader's thread.
class SURIDownloader final : public SDownloaderThread
{
public:
    /// Bytes of the message ring's buffer.
    static constexpr uint32_t RING_SIZE = 2097152;
    /// The largest record of the message ring.
    static constexpr uint32_t LARGEST_MESSAGE = 2112;
    /// Longest URI in characters (the transfer record's URL field less its terminator).
    static constexpr uint32_t MAX_URI_LENGTH = 255;

    /// A queued request.
    struct SURIDownloadTask
    {
        std::string uri;
        std::string subFolder; ///< may be empty
        int32_t requestId;
        int32_t kind; ///< 1 download
    };
    /// One answer: status 0 the file is at `localPath`, 1 the request failed.
    struct SURIDownloadMsg
    {
        int32_t status;
        char localPath[256];
        int32_t requestId;
    };

    SURIDownloader();
    /// Stops the thread when it still runs.
    ~SURIDownloader() override;

    /// Creates the cache folder, the message ring and the HTTP downloader and starts the thread;
    /// 1, or 0 for a null folder or a failed step (nothing is left running).
    int32_t Start(const char* cacheDir);
    /// Queues a request; 0 for a null, empty or over-long URI, or a sub-folder that is absolute
    /// or has ".." components.
    int32_t AddTask(const char* uri, int32_t requestId, const char* subFolder);
    /// The next answer, or null; valid until the next call. One reader thread.
    const SURIDownloadMsg* GetMessage();
    /// Deletes the cache folder, or only the sub-folder when one is given, with its contents;
    /// 1, or 0 for an absolute sub-folder, one with ".." components, or a failed deletion.
    int32_t ClearCache(const char* subFolder);

private:
    bool RunNextTask() override;
    void FinishTask(bool succeeded) override;
    void ForgetTransfer() override;
    void StartTask(const SURIDownloadTask& task);
    void Post(int32_t status, const std::string& path, int32_t requestId);

    std::string m_cacheDir;
    std::string m_currentUri;
    std::string m_localFile;
    int32_t m_requestId = 0;
    std::list<SURIDownloadTask> m_tasks; // guarded by the queue lock
    SURIDownloadMsg m_message = {};      // the reader's copy of the last answer taken
};
