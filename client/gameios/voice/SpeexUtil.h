#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/gameios/voice/DownLoadingDelegate.h"
#include "client/gameios/voice/PlayingDelegate.h"
#include "client/gameios/voice/RecordingDelegate.h"
#include "client/gameios/voice/UpLoadDelegate.h"

class DownLoading;
class IHostMainLoop;
class SpeexSdkDelegate;
class UpLoadOperation;

/// The voice message service: records a short message, sends it to the voice server, fetches
/// other players' messages and plays them, and reports to its delegate as short strings. A voice
/// id ("<game>_<user>_<seconds>") names the file, the upload and the fetch; only ids that are safe
/// file names (FileHelper::isSafeName) are accepted, so no id reaches a path, a URL or the game's
/// scripts unchecked.
///
/// Threads: the operations run on the main thread, and the delegate is called there only. Reports
/// from the writer's task, the upload threads, the download workers and the audio output thread
/// are posted to the main loop; the state (recording, playing, file name, current voice id)
/// changes only there. Every upload, the one after a recording included, runs on a thread of its
/// own, so that the writer is free for the next recording while the server answers.
class SpeexUtil final : public RecordingDelegate,
                        public PlayingDelegate,
                        public UpLoadDelegate,
                        public DownLoadingDelegate
{
public:
    /// The wall clock: seconds since 1970 with their fraction.
    using WallClock = std::function<double()>;

    /// The process's service, made on the first call and never destroyed.
    static SpeexUtil* defaultSpeexSDK();

    /// A service of its own (tests); the process uses defaultSpeexSDK. The main loop must be set
    /// before the first operation.
    SpeexUtil();
    /// Cancels and joins the transfers it started and detaches from the recorder and player.
    ~SpeexUtil() override;
    SpeexUtil(const SpeexUtil&) = delete;
    SpeexUtil& operator=(const SpeexUtil&) = delete;

    /// The main loop that reports are posted to and the recorder's timers run on (not owned).
    void setMainLoop(IHostMainLoop* loop);
    /// The receiver of the reports (not owned; null for none).
    void setDelegate(SpeexSdkDelegate* delegate);
    /// The voice server used when the game gives none (empty by default: transfers then fail).
    void setDefaultServer(const std::string& url);
    /// Test seam: the clock of the voice ids' seconds (null: the system's wall clock).
    void setWallClock(WallClock clock);
    /// Test seam: the seconds an upload waits for a connection or for progress (0: the default).
    void setUploadTimeout(int32_t seconds);

    /// Stores the game id, the user id and the voice server's base URL.
    void init(const std::string& gameid, const std::string& userid, const std::string& url);
    /// Starts a recording stored by `type` ("1" persistent, else temporary); while one runs, stops
    /// it at once; while a message plays, nothing.
    void startRecord(const std::string& type);
    /// Ends the recording after the recorder's 0.5 s tail.
    void stopRecord();
    /// Plays the message `voiceId` from the store of `type`, or fetches it first; while one plays,
    /// stops it; while recording, nothing.
    void startPlay(const std::string& type, const std::string& voiceId);
    /// Stops the playback.
    void stopPlay();
    /// Sends the stored message `voiceId` of `type` again; whether an upload started.
    bool uploadRecord(const std::string& type, const std::string& voiceId);
    /// Deletes the stored copies of `voiceId` in both folders.
    void clearRecord(const std::string& voiceId, const std::string& type);
    /// Deletes both voice folders with their contents.
    void clearAll();

    /// The current state (main thread).
    bool isRecording() const { return m_isRecording; }
    bool isPlaying() const { return m_isPlaying; }
    const std::string& voiceUniqueId() const { return m_voiceUniqueId; }
    const std::string& filename() const { return m_filename; }

    // RecordingDelegate
    void recordingStopped() override;
    void recordingTimeout() override;
    void recordingFailed(const std::string& message) override;
    void recordingFinishedWithFileName(const std::string& path, double time) override;
    // PlayingDelegate
    void playingStoped() override;
    // UpLoadDelegate
    void upLoadSuccess(const std::string& result) override;
    // DownLoadingDelegate
    void downLoadingSuccess(const std::string& path, const std::string& voiceId) override;
    void downLoadingFail(const std::string& code, const std::string& voiceId) override;

private:
    // Runs `task` on the main loop (dropped without one).
    void post(std::function<void()> task);
    std::string serverUrl() const;
    std::string makeVoiceId();
    // Sends the file on a thread of its own; the result comes through upLoadSuccess.
    void startUpload(const std::string& path, const std::string& server,
                     const std::string& voiceId);
    void playFile(const std::string& path, const std::string& voiceId);
    void reportRecord(const std::string& result);
    void reportPlayerFinish();
    void reapTransfers();

    std::atomic<IHostMainLoop*> m_loop{nullptr}; // not owned
    SpeexSdkDelegate* m_delegate = nullptr;      // not owned
    WallClock m_wallClock;
    std::string m_defaultServer;
    std::string m_gameid;
    std::string m_userid;
    std::string m_servurl;
    std::string m_voiceUniqueId;
    std::string m_filename;
    bool m_isRecording = false;
    bool m_isPlaying = false;
    // Counts the playbacks started, so that a late end report of an earlier one leaves the flag.
    std::atomic<uint64_t> m_playGeneration{0};

    // The recording under way: its id and server, for its finish report and upload on the
    // writer's thread.
    std::mutex m_recordLock;
    std::string m_recordingVoiceId;
    std::string m_recordingServer;

    int32_t m_uploadTimeoutSeconds = 0;                      // main thread only
    std::vector<std::unique_ptr<UpLoadOperation>> m_uploads; // main thread only
    std::vector<std::unique_ptr<DownLoading>> m_downloads;   // main thread only
};
