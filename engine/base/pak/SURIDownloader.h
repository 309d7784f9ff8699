#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/base/pak/IDownload.h"
#include "engine/base/io/SPacketRing.h"
#include "engine/base/core/SSpinLock.h"
#include "engine/base/core/SThread.h"

/// Fetches files named by URIs into a cache folder, each under the MD5 of its
/// URI, and answers every request with the local path: at once for a local
/// reference ("file://" and a relative path) or a cached file, after one
/// transfer otherwise. One transfer at a time, on the downloader's own thread.
///
/// Threads: Start and Stop belong to the owner (the package file manager);
/// AddTask may come from any thread (the queue has its own lock), ClearCache
/// from the script thread; GetMessage from one reader thread only (the
/// resource loader). Run and the transfers run on the downloader's thread.
class SURIDownloader : public SThread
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
    /// Stops and joins the thread, frees the ring and releases the HTTP downloader.
    void Stop();
    /// Queues a request; 0 for a null, empty or over-long URI, or a sub-folder that is absolute
    /// or has ".." components.
    int32_t AddTask(const char* uri, int32_t requestId, const char* subFolder);
    /// The next answer, or null; valid until the next call. One reader thread.
    const SURIDownloadMsg* GetMessage();
    /// Deletes the cache folder, or only the sub-folder when one is given, with its contents;
    /// 1, or 0 for an absolute sub-folder, one with ".." components, or a failed deletion.
    int32_t ClearCache(const char* subFolder);

    /// The download loop.
    int32_t Run() override;

private:
    void StartTask(const SURIDownloadTask& task);
    // Takes one event of the running transfer and acts on it.
    void TakeEvent();
    void FinishTask(bool succeeded);
    void Post(int32_t status, const std::string& path, int32_t requestId);
    void FlushPending();

    std::string m_cacheDir;
    std::atomic<int32_t> m_stop{0};
    IDownload* m_download = nullptr; // owned; released by Stop
    int32_t m_busy = 0;
    std::string m_currentUri;
    std::string m_localFile;
    std::string m_lockFile;
    int32_t m_lockFd = -1;
    SDTaskInfo m_record = {};
    int32_t m_requestId = 0;
    SSpinLock m_queueLock; // guards m_tasks
    std::list<SURIDownloadTask> m_tasks;
    // Answers the ring had no room for, oldest first; posted before newer ones.
    std::list<SURIDownloadMsg> m_pending;
    std::vector<uint8_t> m_buffer;
    SPacketRing m_ring;
    SURIDownloadMsg m_message = {}; // the reader's copy of the last answer taken
};
