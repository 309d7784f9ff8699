#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/base/core/SThreadHelper.h"

class UpLoadDelegate;

/// Sends one voice file to the voice server: a multipart POST of the form with the fields `name`
/// (the voice id) and `file` (the file, named by the voice id) to "<server>/acceptVoice/index.php",
/// and reports "1:0:<voice id>" when the server accepted it (a 2xx answer), "0:0:<voice id>" when
/// it did not or the transfer failed.
///
/// Threads: UpLoadingT blocks the calling thread until the request ends; runInBackground runs it
/// on the object's own thread, which the owner joins. The delegate is called on that thread.
class UpLoadOperation
{
public:
    /// The form's boundary.
    static constexpr const char* BOUNDARY = "AaB03x";
    /// The largest voice file sent, in bytes.
    static constexpr int64_t MAX_FILE_BYTES = 4 * 1024 * 1024;
    /// Seconds to connect, and seconds without progress after which the transfer has stalled.
    static constexpr int32_t TIMEOUT_SECONDS = 10;

    /// An upload reporting to `delegate` (not owned; null for none) that gives up after
    /// `timeoutSeconds` without a connection or without progress (TIMEOUT_SECONDS when not
    /// positive).
    explicit UpLoadOperation(UpLoadDelegate* delegate, int32_t timeoutSeconds = TIMEOUT_SECONDS);
    /// Joins the background thread, if one was started.
    ~UpLoadOperation();
    UpLoadOperation(const UpLoadOperation&) = delete;
    UpLoadOperation& operator=(const UpLoadOperation&) = delete;

    /// Sends the file at `path` to `serverUrl` (http or https) under `voiceId` and reports the
    /// outcome; blocks until the request ends.
    void UpLoadingT(const std::string& path, const std::string& serverUrl,
                    const std::string& voiceId);
    /// Starts UpLoadingT on the object's own thread; false when the thread did not start.
    bool runInBackground(const std::string& path, const std::string& serverUrl,
                         const std::string& voiceId);
    /// Makes a running request end soon as failed; any thread.
    void cancel() { m_cancelled.store(true); }
    /// Whether the background thread has ended (or never started).
    bool isFinished() const { return m_thread.IsRunning() == 0; }

    /// The request body for a voice id and the file's bytes.
    static std::string makeBody(const std::string& voiceId, const std::string& file);

private:
    // The background thread's body.
    void run();
    // Sends the body; whether the server answered with a 2xx status.
    bool send(const std::string& url, const std::string& body);
    void report(bool accepted, const std::string& voiceId);

    UpLoadDelegate* m_delegate; // not owned
    int32_t m_timeoutSeconds;
    std::atomic<bool> m_cancelled{false};
    SThreadHelper<UpLoadOperation> m_thread;
    // The background request; written before the thread starts.
    std::string m_path;
    std::string m_serverUrl;
    std::string m_voiceId;
};
