/*
 * Records voice messages, uploads them, fetches the ones not stored locally and plays them, one
 * recording or playback at a time through the shared recorder and player. A finished recording is
 * reported on the writer's thread, posted to the main loop, announced to the delegate and then
 * uploaded; the upload's result returns by the same posting. A playback starts from the local file
 * or, after a download, from the posted success report. Posting keeps the flags, the current voice
 * id and the transfer lists on the main thread, so they need no lock. The main loop has to be set
 * first, because without it reports are dropped and recordings refused.
 */
#include "client/gameios/voice/SpeexUtil.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "client/gameios/voice/DownLoading.h"
#include "client/gameios/voice/FileHelper.h"
#include "client/gameios/voice/IHostMainLoop.h"
#include "client/gameios/voice/PlayerManager.h"
#include "client/gameios/voice/RecorderManager.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "client/gameios/voice/SpeexSdkDelegate.h"
#include "client/gameios/voice/UpLoadOperation.h"

namespace
{
// How long the destructor waits for the writer's last report to this service.
constexpr int32_t WRITER_WAIT_MS = 20000;

// Seconds since 1970 with their fraction, from the system clock, which may jump when the time is
// adjusted.
double SystemWallClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The path from its "Documents" or "tmp" folder on, for the log.
std::string ShortPath(const std::string& path)
{
    // For a path such as /var/x/Documents/a.spx the log gets Documents/a.spx: the + 1 skips the
    // slash in front of the folder. A path with neither folder is returned whole.
    for (const char* folder : {"/Documents/", "/tmp/"})
    {
        const size_t at = path.find(folder);
        if (at != std::string::npos)
            return path.substr(at + 1);
    }
    return path;
}
} // namespace

SpeexUtil* SpeexUtil::defaultSpeexSDK()
{
    // Created once on first use and never deleted, so the destructor does not run for it at
    // process exit.
    static SpeexUtil* service = new SpeexUtil();
    return service;
}

SpeexUtil::SpeexUtil() = default;

SpeexUtil::~SpeexUtil()
{
    // Every transfer is told to cancel before the first one is destroyed, so none is still running
    // uncancelled while another is torn down.
    for (auto& upload : m_uploads)
        upload->cancel();
    for (auto& download : m_downloads)
        download->cancel();
    m_uploads.clear();
    m_downloads.clear();
    PlayerManager::sharedManager()->setDelegate(nullptr);
    RecorderManager* recorder = RecorderManager::sharedManager();
    recorder->setDelegate(nullptr);
    // The writer's task may be inside this service's finish report right now.
    for (int32_t waited = 0; recorder->isWriterBusy() && waited < WRITER_WAIT_MS; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    recorder->releaseWriterTask();
}

void SpeexUtil::setMainLoop(IHostMainLoop* loop)
{
    // Atomic because post reads the pointer on the writer, transfer and audio threads.
    m_loop.store(loop);
}

void SpeexUtil::setDelegate(SpeexSdkDelegate* delegate)
{
    m_delegate = delegate;
}

void SpeexUtil::setDefaultServer(const std::string& url)
{
    m_defaultServer = url;
}

void SpeexUtil::setWallClock(WallClock clock)
{
    m_wallClock = std::move(clock);
}

void SpeexUtil::setUploadTimeout(int32_t seconds)
{
    m_uploadTimeoutSeconds = seconds;
}

void SpeexUtil::init(const std::string& gameid, const std::string& userid, const std::string& url)
{
    m_gameid = gameid;
    m_userid = userid;
    m_servurl = url;
}

std::string SpeexUtil::serverUrl() const
{
    // Worked out at each call, so an address given to init wins and an empty one falls back to the
    // default server.
    return m_servurl.empty() ? m_defaultServer : m_servurl;
}

std::string SpeexUtil::makeVoiceId()
{
    const double seconds = m_wallClock ? m_wallClock() : SystemWallClock();
    char text[64];
    // Rounds to whole seconds: with game g, user u and a clock of 1700000000.6 the id becomes
    // g_u_1700000001.
    std::snprintf(text, sizeof(text), "%.0f", seconds);
    return m_gameid + "_" + m_userid + "_" + text;
}

void SpeexUtil::post(std::function<void()> task)
{
    // Loaded once into a local, so the pointer that was tested is also the one used, even if
    // setMainLoop runs in between.
    if (IHostMainLoop* loop = m_loop.load())
        loop->Post(std::move(task));
    else
        SVoiceLog("voice report dropped: no main loop");
}

void SpeexUtil::reportRecord(const std::string& result)
{
    if (m_delegate != nullptr)
        m_delegate->onRecordFinish(result);
}

void SpeexUtil::reportPlayerFinish()
{
    if (m_delegate != nullptr)
        m_delegate->onPlayerFinish(m_voiceUniqueId);
}

// Works as a switch: a call during a recording stops it at once and starts nothing, and a call
// during a playback does nothing.
void SpeexUtil::startRecord(const std::string& type)
{
    if (m_isPlaying)
        return;
    RecorderManager* recorder = RecorderManager::sharedManager();
    if (m_isRecording)
    {
        m_isRecording = false;
        recorder->stopRecording();
        return;
    }
    const std::string voiceId = makeVoiceId();
    if (!FileHelper::isSafeName(voiceId))
    {
        // Game or user ids that make no file name: nothing is recorded.
        SVoiceLog("startRecord refused: the game and user ids make no voice id");
        // The refused id does not become current, so this report carries the id that was current
        // before the call.
        reportRecord("3:0:" + m_voiceUniqueId);
        return;
    }
    // Set before the recorder starts, so that a recordingFailed arriving from within
    // startRecording can clear it and it stays cleared.
    m_isRecording = true;
    SVoiceLog("startRecord...");
    m_voiceUniqueId = voiceId;
    SVoiceLog("--voiceUniqueId--%s", m_voiceUniqueId.c_str());
    const std::string path = FileHelper::sharedInstance()->pathForType(type, voiceId);
    if (m_delegate != nullptr)
        m_delegate->onRecordStart(voiceId);
    {
        std::lock_guard<std::mutex> guard(m_recordLock);
        m_recordingVoiceId = voiceId;
        m_recordingServer = serverUrl();
    }
    recorder->setMainLoop(m_loop.load());
    recorder->setDelegate(this);
    // START_OK also covers a capture that failed and was reported through recordingFailed. That
    // method sends its own "3:0" result, so none is added here.
    if (recorder->startRecording(path) != RecorderManager::START_OK)
    {
        // Refused before anything changed (the last recording is still being completed, or the
        // session could not be set up): that recording goes on as it was.
        m_isRecording = false;
        reportRecord("3:0:" + voiceId);
    }
}

void SpeexUtil::stopRecord()
{
    // The flag drops at once, although the recorder keeps capturing for its 0.5 s tail.
    m_isRecording = false;
    RecorderManager::sharedManager()->stopRecordingDelay();
}

void SpeexUtil::recordingStopped()
{
    m_isRecording = false;
    SVoiceLog("录音机停止采集声音");
}

// The recorder only reports the limit; the stop is made here. It is a normal stop, not a cancel,
// so the file is still completed, reported and uploaded.
void SpeexUtil::recordingTimeout()
{
    m_isRecording = false;
    SVoiceLog("录音超时");
    RecorderManager::sharedManager()->stopRecording();
}

// Cancelling abandons the file, so no finish report follows and the "3:0" result sent here is the
// one the delegate gets for this recording.
void SpeexUtil::recordingFailed(const std::string& message)
{
    m_isRecording = false;
    SVoiceLog("-----%s", message.c_str());
    RecorderManager::sharedManager()->cancelRecording();
    reportRecord("3:0:" + m_voiceUniqueId);
}

void SpeexUtil::recordingFinishedWithFileName(const std::string& path, double time)
{
    // The writer's task thread.
    std::string voiceId;
    std::string server;
    {
        // Copied out under the lock, because startRecord writes both strings on the main thread
        // while this runs on the writer's.
        std::lock_guard<std::mutex> guard(m_recordLock);
        voiceId = m_recordingVoiceId;
        server = m_recordingServer;
    }
    // Whole seconds, rounded down and padded to two digits: 7.9 s becomes 7 and gives "2:07:"
    // before the voice id. The recorder's 30 s limit keeps the value under 60, so the remainder
    // normally changes nothing.
    const long seconds = static_cast<long>(std::floor(time)) % 60;
    char secondsText[32];
    std::snprintf(secondsText, sizeof(secondsText), "%02li", seconds);
    const std::string result = std::string("2:") + secondsText + ":" + voiceId;
    // The upload starts on a thread of its own once the report is out, so the writer is free for
    // the next recording as soon as this returns, however long the server takes.
    post(
        [this, path, result, voiceId, server]
        {
            m_isRecording = false;
            m_filename = path;
            // Sent before the upload starts, so the delegate sees the "2:" result ahead of
            // anything the upload reports, including a thread that fails to start.
            reportRecord(result);
            SVoiceLog("----%s", path.c_str());
            startUpload(path, server, voiceId);
        });
}

void SpeexUtil::startUpload(const std::string& path, const std::string& server,
                            const std::string& voiceId)
{
    // Clears out finished transfers before adding one, which keeps the list from growing with each
    // message.
    reapTransfers();
    auto upload = std::make_unique<UpLoadOperation>(this, m_uploadTimeoutSeconds);
    // On failure the operation is destroyed on return, as it never reached the list, and the
    // result is reported here because no upload thread exists to do it.
    if (!upload->runInBackground(path, server, voiceId))
    {
        SVoiceLog("--upload thread did not start--");
        reportRecord("0:0:" + voiceId);
        return;
    }
    // The list owns the operation while its thread works. Only the pointer moves, so the object
    // stays at the address the thread uses.
    m_uploads.push_back(std::move(upload));
}

void SpeexUtil::upLoadSuccess(const std::string& result)
{
    // The thread of the upload.
    post(
        [this, result]
        {
            SVoiceLog("-上传结果----------%s", result.c_str());
            reportRecord(result);
        });
}

// True means that the file was found and handed to startUpload, not that it arrived. How the
// upload ends comes through onRecordFinish.
bool SpeexUtil::uploadRecord(const std::string& type, const std::string& voiceId)
{
    if (m_isPlaying || m_isRecording)
        return false;
    FileHelper* files = FileHelper::sharedInstance();
    // An unsafe id gives an empty path, so it is never made into a file path and ends in the same
    // branch as a missing file.
    const std::string path =
        FileHelper::isSafeName(voiceId) ? files->pathForType(type, voiceId) : std::string();
    if (path.empty() || !files->isExistPath(path))
    {
        SVoiceLog("--本地不存在此语音文件--");
        reportRecord("0:0:" + m_voiceUniqueId);
        return false;
    }
    startUpload(path, serverUrl(), voiceId);
    return true;
}

void SpeexUtil::startPlay(const std::string& type, const std::string& voiceId)
{
    if (m_isRecording)
        return;
    if (!FileHelper::isSafeName(voiceId))
    {
        // An id that is no file name is neither fetched nor played, nor made current.
        SVoiceLog("startPlay refused: the voice id is no file name");
        reportPlayerFinish();
        return;
    }
    m_voiceUniqueId = voiceId;
    PlayerManager* player = PlayerManager::sharedManager();
    // A call while something plays only stops it, whichever id it names; another call is needed to
    // start a voice.
    if (m_isPlaying)
    {
        m_isPlaying = false;
        player->stopPlaying();
        return;
    }
    FileHelper* files = FileHelper::sharedInstance();
    const std::string path = files->pathForType(type, voiceId);
    // A stored file plays at once. Otherwise the download is started and playFile follows from
    // downLoadingSuccess.
    if (files->isExistPath(path))
    {
        playFile(path, voiceId);
        return;
    }
    reapTransfers();
    auto download = std::make_unique<DownLoading>(this);
    download->download(type, serverUrl(), voiceId);
    m_downloads.push_back(std::move(download));
}

void SpeexUtil::playFile(const std::string& path, const std::string& voiceId)
{
    SVoiceLog("----%s", path.c_str());
    m_filename = path;
    PlayerManager* player = PlayerManager::sharedManager();
    // Cleared first, so that stopping an earlier playback inside the player reports nothing;
    // once cleared, no end report of that playback is under way.
    player->setDelegate(nullptr);
    // Marks the start of a new playback, so that end reports already posted for the earlier one
    // can be told apart in playingStoped.
    m_playGeneration.fetch_add(1);
    // Set before the delegate is told, so a startRecord made from inside onPlayerStart is already
    // turned away.
    m_isPlaying = true;
    SVoiceLog("正在播放: %s", ShortPath(path).c_str());
    if (m_delegate != nullptr)
        m_delegate->onPlayerStart(voiceId);
    player->playAudioWithFileName(path, this);
}

void SpeexUtil::downLoadingSuccess(const std::string& path, const std::string& voiceId)
{
    // The download's worker thread.
    post(
        [this, path, voiceId]
        {
            SVoiceLog("--downLoadingSuccess--%s", path.c_str());
            playFile(path, voiceId);
        });
}

void SpeexUtil::downLoadingFail(const std::string& code, const std::string& voiceId)
{
    // The download's worker thread, or the main thread when it could not start.
    post(
        [this, code, voiceId]
        {
            SVoiceLog("--downLoadingFail--%s %s", code.c_str(), voiceId.c_str());
            // m_isPlaying is left alone: playFile is what sets it, and a failed fetch never gets
            // that far.
            reportPlayerFinish();
        });
}

void SpeexUtil::stopPlay()
{
    SVoiceLog("Stoplay");
    // Cleared here rather than by the posted end report, so a startRecord right after this call is
    // not turned away.
    m_isPlaying = false;
    PlayerManager::sharedManager()->stopPlaying();
}

void SpeexUtil::playingStoped()
{
    // The main thread (a stop) or the audio output thread (the end).
    const uint64_t generation = m_playGeneration.load();
    // The number is read when the report comes in, not when the task runs. If playback 4 ends and
    // playFile starts number 5 before the task runs, 4 differs from 5 and m_isPlaying stays true
    // for the new playback.
    post(
        [this, generation]
        {
            // A report of a playback that a later one replaced leaves the later one's flag alone.
            if (generation == m_playGeneration.load())
                m_isPlaying = false;
            SVoiceLog("播放完成");
            reportPlayerFinish();
        });
}

void SpeexUtil::clearRecord(const std::string& voiceId, const std::string& type)
{
    (void)type;
    // Checked before the id becomes part of a path that gets deleted.
    if (!FileHelper::isSafeName(voiceId))
    {
        SVoiceLog("clearRecord refused: the voice id is no file name");
        return;
    }
    FileHelper* files = FileHelper::sharedInstance();
    // Both places a voice may be stored in are tried, which is why the type is not needed.
    for (const std::string& path :
         {files->defaultFileName(voiceId), files->defaultTempFileName(voiceId)})
    {
        if (files->isExistPath(path))
        {
            SVoiceLog("----%s", path.c_str());
            files->removeItemAtPath(path);
        }
    }
}

void SpeexUtil::clearAll()
{
    SVoiceLog("Clear All");
    FileHelper* files = FileHelper::sharedInstance();
    // Whole folders are removed, not single files, so voices of every id under them go together.
    files->removeItemAtPath(files->temporaryFolder());
    files->removeItemAtPath(files->persistentFolder());
}

void SpeexUtil::reapTransfers()
{
    auto reap = [](auto& list)
    {
        // erase returns the element after the removed one, so the iterator advances only when the
        // entry stays. Erasing destroys the operation, which is why just the finished ones are
        // taken.
        for (auto it = list.begin(); it != list.end();)
            it = (*it)->isFinished() ? list.erase(it) : it + 1;
    };
    reap(m_uploads);
    reap(m_downloads);
}
