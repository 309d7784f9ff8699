#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/core/SEvent.h"
#include "engine/base/core/SMutex.h"
#include "engine/base/core/SThreadHelper.h"
#include "engine/base/resource/IResourceLoader.h"
#include "engine/base/resource/SThreadParamData.h"

class IPakfileMgrDownloads;
class SGraphicObject;
struct SCRuntime;

/// A download request that waits or runs. A task that names a sound holds one
/// reference to it.
struct SDownLoadingTask
{
    uint32_t key = 0xFFFFFFFFu;           ///< resource key; 0xFFFFFFFF for full-resource items
    char fileName[256] = {};              ///< the game file, NUL-terminated
    SGraphicObject* sound = nullptr;      ///< the sound to load, or null; one reference held
    int32_t group = 0;                    ///< class group, the index of its waiting queue
    int32_t priority = 0;                 ///< 0 keeps running, 1 someone waits, 2 and up background
    uint32_t time = 0;                    ///< milliseconds of the last start or refresh
    int32_t loadAfterDownload = 0;        ///< 1 when the file is loaded once it is ready
    const SCRuntime* classDesc = nullptr; ///< the resource's class, or null
    uint32_t request = 0;                 ///< the object's load request the task was made for
};

/// Loads a sound through the audio system on the calling thread; nonzero on success.
using SAudioFileLoadFunc = int32_t (*)(SGraphicObject* sound, const char* fileName);
/// The URI of a texture whose source is a URI, or null for any other texture.
using STextureUriFunc = const char* (*)(SGraphicObject* texture);
/// Makes the pixels (`count` bytes) the texture's only mip level of that size; nonzero on
/// success.
using STextureSetImageFunc = int32_t (*)(SGraphicObject* texture, const void* pixels,
                                         uint32_t count, uint32_t width, uint32_t height);

/// Installs the audio system's sound loading (or null: sounds then fail to load); at start-up.
void SSetAudioFileLoadFunc(SAudioFileLoadFunc func);
/// Installs the textures' URI query (or null: no texture is a URI texture); at start-up.
void SSetTextureUriFunc(STextureUriFunc func);
/// Installs the textures' one-level image fill (or null: URI textures fail); at start-up.
void SSetTextureSetImageFunc(STextureSetImageFunc func);

/// The resource loader: requests from any thread travel through the request
/// ring to the loader's thread, which reads the files (downloading them
/// first when needed, or fetching URI pictures), and the results travel back
/// through the completion ring to whichever thread runs ProcessTasks, where
/// they are parsed into their objects.
///
/// Threads: Start, Stop and the destructor on the owning (facade) thread;
/// Overlapped, UpdateDownLoadRevision and CancelDownLoad on any thread;
/// ProcessTasks on any thread, one at a time (others wait for it). The
/// download maps, waiting queues, full-resource list and URI requests belong
/// to the loader's thread (or to the test thread in RunLoopPass).
class SFileAsynLoader : public SThreadHelper<SFileAsynLoader>, public IResourceLoader
{
public:
    /// A URI texture being fetched, and the latest load request waiting for it.
    struct SURLResDesc
    {
        std::string uri;
        uint32_t request = 0;
    };

    /// Bytes of each ring.
    static constexpr uint32_t RING_SIZE = 524288;
    /// The largest record of each ring, its length field included.
    static constexpr uint32_t LARGEST_RECORD = 1024;
    /// Completions run by one ProcessTasks at most.
    static constexpr uint32_t MAX_COMPLETIONS = 11;
    /// The completion time after which a budgeted ProcessTasks stops.
    static constexpr uint32_t COMPLETION_BUDGET_MS = 7;
    /// Waiting queues, one per class group.
    static constexpr int32_t GROUP_COUNT = 8;
    /// The class group of full-resource items.
    static constexpr int32_t FULL_RES_GROUP = 7;
    /// Waiting downloads started per queue and pass.
    static constexpr uint32_t STARTS_PER_QUEUE = 6;
    /// Full-resource items taken per pass.
    static constexpr uint32_t FULL_RES_PER_PASS = 40;
    /// Running time after which a background request takes a download back.
    static constexpr uint32_t LONG_DOWNLOAD_MS = 10000;
    /// The first wait before a failed download starts again; it doubles per failure.
    static constexpr uint32_t FIRST_RETRY_MS = 1000;
    /// The longest wait before a failed download starts again.
    static constexpr uint32_t MAX_RETRY_MS = 60000;
    /// The longest file name of a request.
    static constexpr uint32_t MAX_FILE_NAME = 255;
    /// The longest URI of a texture.
    static constexpr uint32_t MAX_URI = 511;
    /// The list of files fetched in the background when nothing else waits.
    static constexpr const char* FULL_RES_LIST = "resbase/graphic/fullreslist.txt";

    SFileAsynLoader();
    /// Stops the loader when started and frees the queues (their sounds are released).
    ~SFileAsynLoader() override;

    /// Creates both rings and starts the thread; 1, also when started already; 0 when a ring
    /// cannot be created or the thread cannot start.
    int32_t Start();
    /// Ends the loop, runs pending completions once, joins the thread and frees the rings. What is
    /// left (queued and cached requests, downloads, URI requests, completions) is dropped: each
    /// object still waiting for it is completed as cancelled (neither loaded nor failed), so
    /// nobody waits for it for ever; buffers are freed and sounds released. Nothing when not
    /// started.
    void Stop();

    /// Posts a load request of the object's file; the result of the ring's send (1 when posted or
    /// cached), 0 for a null object or name, a name over 255 or a URI over 511 characters
    /// (logged), or when not started.
    int32_t Overlapped(SGraphicObject* object, const char* fileName, int32_t priority) override;
    /// Posts a refresh of the file's download that makes it the most urgent one.
    void UpdateDownLoadRevision(const char* fileName) override;
    /// Posts a cancel of the running downloads other than those of priority 0.
    void CancelDownLoad();
    /// Runs up to 11 completions on this thread (with a nonzero `timeBudget` also stopping once
    /// they took over 7 ms), then moves cached requests into the request ring.
    void ProcessTasks(int32_t timeBudget) override;

    /// Test seam: creates the rings without a thread, so RunLoopPass runs the loop on the
    /// caller's thread; 1, or 0 when a ring cannot be created or the loader is started.
    int32_t StartWithoutThread();
    /// Test seam: one pass of the loop without its sleep; only while no thread runs the loop.
    void RunLoopPass();
    /// Reads the full-resource list (the loop does so when downloading is enabled); only while no
    /// thread runs the loop, or on the loader's thread.
    void LoadFullResList();
    /// Test seam: the package manager's download operations go to `manager` (or null: to the
    /// process's package manager); set before Start.
    void SetTestPakfileMgr(IPakfileMgrDownloads* manager);
    /// Test seam: the task of the key and where it is (-1 downloading, else its waiting queue),
    /// or null; only while no thread runs the loop.
    const SDownLoadingTask* FindTask(uint32_t key, int32_t* where) const;
    /// Test seam: the number of running downloads; only while no thread runs the loop.
    uint32_t GetDownloadingCount() const { return uint32_t(m_downloading.size()); }
    /// Test seam: the number of tasks waiting in queue `group`; only while no thread runs the loop.
    uint32_t GetWaitingCount(int32_t group) const;
    /// Test seam: the items of the full-resource list; only while no thread runs the loop.
    const std::vector<SDownLoadingTask>& GetFullResList() const { return m_fullResList; }
    /// Test seam: the number of URI textures being fetched; only while no thread runs the loop.
    uint32_t GetURIRequestCount() const { return uint32_t(m_uriRequests.size()); }

    /// The request ring.
    SThreadParamData& GetRequestRing() { return m_requests; }
    /// The completion ring.
    SThreadParamData& GetCompletionRing() { return m_completions; }

private:
    using STaskMap = std::map<uint32_t, SDownLoadingTask>;

    // A failed download's wait before it may start again.
    struct SRetry
    {
        uint32_t delay;
        uint32_t notBefore;
    };

    void Loop();
    // Whether the loop has work that comes without a request: downloads and URL answers under
    // way or waiting, retries, completions waiting for room in the ring.
    bool HasPassWork();
    // Sends `record` on the request ring and wakes the loader thread.
    template <class T> int32_t PostRequest(const T& record, const char* name);
    void RunRequests();
    void RunRequest(const std::vector<uint8_t>& record);
    void RunCompletion(const std::vector<uint8_t>& record);
    void LoadFile(const char* fileName, uint32_t key, uint32_t request, SGraphicObject* sound);
    void LoadUriTexture(const char* uri, uint32_t key, uint32_t request);
    void QueueDownload(const SDownLoadingTask& request);
    void RefreshDownload(uint32_t key);
    void CancelRunningDownloads();
    void HandleDownloadMessage(int32_t allowed);
    void StartWaitingDownloads();
    void StartFullResDownloads();
    void HandleURIAnswers();
    void PostLoadFile(uint8_t* buffer, uint32_t key, uint32_t request, uint32_t count,
                      int32_t success, SGraphicObject* sound);
    void PostBreathWaits(uint8_t* pixels, uint32_t key, uint32_t request, uint32_t count,
                         uint32_t width, uint32_t height, uint32_t pitch);
    void TakeBack(STaskMap::iterator running);
    // Drops the records and everything the loader thread kept, completing every object still
    // waiting for them as cancelled.
    void DropEverything(const std::vector<std::vector<uint8_t>>& records);
    IPakfileMgrDownloads* CurrentManager() const;

    SThreadParamData m_completions;
    SThreadParamData m_requests;
    // Set with every request and by Stop: the loader thread sleeps on it while it has no
    // other work.
    SEvent m_wake;
    std::atomic<int32_t> m_running{0};
    int32_t m_started = 0;
    int32_t m_threadStarted = 0;
    uint32_t m_completionTime = 0; // guarded by m_completionLock
    STaskMap m_downloading;
    STaskMap m_waiting[GROUP_COUNT];
    std::vector<SDownLoadingTask> m_fullResList;
    std::map<uint32_t, SURLResDesc> m_uriRequests;
    std::map<uint32_t, SRetry> m_retries; // by file key; cleared when the file is ready
    IPakfileMgrDownloads* m_testManager = nullptr;
    // Completions run one thread at a time: the render thread and threads in
    // WaitLoaded all call ProcessTasks.
    SMutex m_completionLock;
};
