#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/base/core/SThreadHelper.h"

class DownLoadingDelegate;

/// Fetches one voice file from the voice server by its voice id
/// ("<server>/acceptVoice/index.php?act=sendVoice&file=<id>") on a worker thread of its own and
/// saves it in the folder of its storage type ("1" the persistent one, else the temporary one).
/// Only a 2xx answer is saved, through a temporary file renamed over the stored copy, so that a
/// failed fetch leaves an older copy as it was.
///
/// Threads: download, cancel and the destructor on the owner's thread; the transfer and the
/// delegate's reports on the worker thread.
class DownLoading
{
public:
    /// The largest voice file accepted, in bytes; a longer answer fails.
    static constexpr int64_t MAX_FILE_BYTES = 4 * 1024 * 1024;
    /// Seconds to connect, and seconds without progress after which the transfer has stalled.
    static constexpr int32_t TIMEOUT_SECONDS = 30;

    /// A download reporting to `delegate` (not owned; it must outlive the worker).
    explicit DownLoading(DownLoadingDelegate* delegate);
    /// Cancels a running transfer and joins the worker.
    ~DownLoading();
    DownLoading(const DownLoading&) = delete;
    DownLoading& operator=(const DownLoading&) = delete;

    /// Starts fetching `voiceId` from `serverUrl` into the folder of `type`; returns at once.
    /// A voice id that is not a safe file name, a server URL that is not http or https, or a
    /// worker that does not start fail at once (reported from the calling thread).
    void download(const std::string& type, const std::string& serverUrl,
                  const std::string& voiceId);
    /// Makes a running transfer end soon as failed; any thread.
    void cancel() { m_cancelled.store(true); }
    /// Whether the worker has ended (or never started).
    bool isFinished() const { return m_thread.IsRunning() == 0; }

private:
    // The worker's body.
    void run();
    // Fetches m_url into `data`; 0, or the libcurl error, or the HTTP status of a non-2xx answer.
    int32_t fetch(std::string& data);
    // Saves the bytes at the path of `type`; the path, or empty when they could not be saved.
    std::string save(const std::string& data);
    void fail(int32_t code);

    DownLoadingDelegate* m_delegate; // not owned
    std::atomic<bool> m_cancelled{false};
    SThreadHelper<DownLoading> m_thread;
    // Written before the worker starts.
    std::string m_type;
    std::string m_voiceId;
    std::string m_url;
};
