#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/base/pak/SDownloaderThread.h"

class SPakfileMgr;

/// Fetches game files on demand: a queued path that has a download
/// descriptor is fetched from the download server into the download folder,
/// unpacked (LZMA-alone), checked as a piece file and installed as the path's
/// piece; each outcome is posted as an SPakDownloadMsg, only once the files of
/// the download folder are as the outcome leaves them (a reader that sees
/// message 0 or 1 finds no file of that download left there). One transfer at
/// a time, on the downloader's own thread.
///
/// Threads: Start and Stop belong to the owner (the package file manager);
/// AddTask and Cancel may come from any thread (the queue has its own lock);
/// GetMessage from one reader thread only (the resource loader). Run, the
/// transfer and the installs run on the downloader's thread.
class SPakDownloader final : public SDownloaderThread
{
public:
    /// Longest game path in characters that a task may name.
    static constexpr uint32_t MAX_PATH_LENGTH = 255;
    /// Bytes of the message ring's buffer.
    static constexpr uint32_t RING_SIZE = 2097152;
    /// The largest record of the message ring.
    static constexpr uint32_t LARGEST_MESSAGE = 4288;
    /// Retries of a piece that cannot be installed, 100 ms or more apart; after the last one
    /// fails the download ends as failed (the piece is deleted, message 1 posted).
    static constexpr uint32_t MAX_INSTALL_RETRIES = 50;

    /// A queued request: download (1) or cancel (2) of a path.
    struct SPakDownloadTask
    {
        std::string path;
        int32_t kind;
    };
    /// A verified piece whose installation failed, retried from `retryTime` on; `retries` counts
    /// the retries that failed.
    struct SPakCombineTask
    {
        std::string path;
        std::string file;
        uint32_t retryTime;
        uint32_t retries;
    };
    /// One outcome: 0 the file is ready, 1 the download failed, 2 progress (a received, b
    /// total), 3 speed (a bytes per second).
    struct SPakDownloadMsg
    {
        int32_t type;
        char path[MAX_PATH_LENGTH + 1];
        uint64_t a;
        uint64_t b;
    };

    static constexpr int32_t TASK_CANCEL = 2;
    static constexpr int32_t MSG_READY = 0;
    static constexpr int32_t MSG_FAILED = 1;
    static constexpr int32_t MSG_PROGRESS = 2;
    static constexpr int32_t MSG_SPEED = 3;

    /// `manager` (non-owning) answers which files need downloading and installs pieces; `pakDir`
    /// is the package folder, where pieces delivered with the packages wait.
    SPakDownloader(const SPakfileMgr* manager, const char* pakDir);
    /// Stops the thread when it still runs.
    ~SPakDownloader() override;

    /// Creates the download folder, the message ring and the HTTP downloader and starts the
    /// thread; 1, or 0 for a null argument or a failed step (nothing is left running).
    int32_t Start(const char* downloadDir, const char* serverUrl);
    /// Queues a download of the path, at the end when `append` is nonzero, else first; 0 for a
    /// null, empty or over-long path.
    int32_t AddTask(const char* path, int32_t append);
    /// Removes every queued task of the path and queues one cancel first; nothing for a null or
    /// empty path.
    void Cancel(const char* path);
    /// The next message, or null; valid until the next call. One reader thread.
    const SPakDownloadMsg* GetMessage();

private:
    bool RunNextTask() override;
    void FinishTask(bool succeeded) override;
    void OnTransferEvent(const SDTaskEvent& event, bool ours) override;
    void OnPass() override;
    void ForgetTransfer() override;
    void StartTask(const std::string& path);
    // Copies the file into the path's piece; on failure sets the retry time 100 ms on.
    bool Install(const std::string& path, const std::string& file, uint32_t& retryTime);
    void RetryInstalls();
    void ClearCurrent();
    void Post(int32_t type, const std::string& path, uint64_t a, uint64_t b);
    // The descriptor's cell 2 (the expected CRC-32 of the content), 0 when empty or unreadable.
    uint32_t ReadExpectedCrc(const std::string& path) const;

    const SPakfileMgr* m_manager; // non-owning: the owner
    std::string m_pakDir;
    std::string m_downloadDir;
    std::string m_serverUrl;
    std::string m_currentPath;
    std::string m_tempFile;
    std::string m_fileName;
    std::string m_serverFolder;
    int32_t m_compressed = 0;
    uint32_t m_expectedCrc = 0;
    std::list<SPakDownloadTask> m_tasks; // guarded by the queue lock
    std::list<SPakCombineTask> m_installs;
    SPakDownloadMsg m_message = {}; // the reader's copy of the last message taken
};
