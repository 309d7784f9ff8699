/*
 * Turns load requests into finished objects by way of two rings. Overlapped packs a record on the
 * caller's thread; the loop reads the file, downloads it first or asks for a URI; ProcessTasks
 * then parses the result and completes the object on the thread that calls it. Objects travel as a
 * registry key and a load request number, so a late result cannot reach an object that was asked
 * for again, while sounds travel as counted pointers. The download maps, retry times and URI
 * requests have no lock: the loop's code changes them, and Stop touches them only after the join.
 */
#include "engine/base/resource/SFileAsynLoader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/IPakfileMgrDownloads.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"

namespace
{
// Atomic because the sound hook is read on the loader's thread and the texture hooks on the
// threads that request and complete. An unset hook is allowed: a sound then completes as failed, a
// texture is loaded by its file name, and decoded pixels end in a failed texture.
std::atomic<SAudioFileLoadFunc> g_audioFileLoad{nullptr};
std::atomic<STextureUriFunc> g_textureUri{nullptr};
std::atomic<STextureSetImageFunc> g_textureSetImage{nullptr};

// The operation a ring record runs. Requests run on the loader's thread,
// completions on the thread in ProcessTasks.
enum SLoaderOp : uint32_t
{
    OP_OVERLAPPED_URI = 1,
    OP_OVERLAPPED_CHECK = 2,
    OP_OVERLAPPED_PLAIN = 3,
    OP_UPDATE_REVISION = 4,
    OP_CANCEL_DOWNLOAD = 5,
    OP_LOAD_FILE = 6,
    OP_BREATH_WAITS = 7,
};

// Records are plain copies; the buffers they name are owned by the record,
// and a sound they name holds one reference for it. Each carries the load
// request of its object (SGraphicObject::GetLoadRequest): the completion is
// for that request only.
struct SUriRecord
{
    // The operation comes first in each record, so that OpOf can read it before the record's type
    // is known.
    uint32_t op;
    char uri[SFileAsynLoader::MAX_URI + 1];
    uint32_t key;
    uint32_t request;
};

// Holds all that a download task needs, because the loader's thread gets only the key and not the
// object; RunRequest copies it field by field into an SDownLoadingTask.
struct SCheckRecord
{
    uint32_t op;
    uint32_t key;
    char fileName[SFileAsynLoader::MAX_FILE_NAME + 1];
    // Null for everything but sounds. When set, the record owns one reference, which has to be
    // released or handed on exactly once wherever the record ends.
    SGraphicObject* sound;
    int32_t group;
    int32_t priority;
    uint32_t time;
    int32_t loadAfterDownload;
    const SCRuntime* classDesc;
    uint32_t request;
};

struct SPlainRecord
{
    uint32_t op;
    char fileName[SFileAsynLoader::MAX_FILE_NAME + 1];
    uint32_t key;
    uint32_t request;
    const SCRuntime* classDesc;
    SGraphicObject* sound;
};

struct SRevisionRecord
{
    uint32_t op;
    uint32_t fileKey;
};

struct SCancelRecord
{
    uint32_t op;
};

// The result of a file load. A null buffer goes with a failure and with sounds, which their hook
// has already filled; when `sound` is set the completion uses it directly and does not look up the
// key.
struct SLoadFileRecord
{
    uint32_t op;
    uint8_t* buffer;
    uint32_t key;
    uint32_t count;
    int32_t success;
    uint32_t request;
    SGraphicObject* sound;
};

// The result of a URI texture. `count` is the size of `pixels` in bytes, pitch times height, and
// the record owns the array until the completion or DropEverything deletes it.
struct SBreathRecord
{
    uint32_t op;
    uint8_t* pixels;
    uint32_t key;
    uint32_t count;
    uint32_t width;
    uint32_t height;
    uint32_t pitch;
    int32_t hasPixels;
    uint32_t request;
};

// These three carry names or URIs and are by far the largest, so raising MAX_URI or MAX_FILE_NAME
// without LARGEST_RECORD stops the build here.
static_assert(sizeof(SUriRecord) + 4 <= SFileAsynLoader::LARGEST_RECORD, "record too large");
static_assert(sizeof(SCheckRecord) + 4 <= SFileAsynLoader::LARGEST_RECORD, "record too large");
static_assert(sizeof(SPlainRecord) + 4 <= SFileAsynLoader::LARGEST_RECORD, "record too large");

// Sends the raw bytes of the record, so T must stay trivially copyable: a std::string member would
// be copied as a bare pointer. The reader has to pick the same T, which it does by the operation.
template <class T> int32_t SendRecord(SThreadParamData& ring, const T& record, const char* name)
{
    return ring.Send(&record, sizeof(T), 0, name);
}

// The size must match exactly, otherwise the record is left unfilled and the caller skips it. The
// bytes are copied out rather than cast, as a byte vector holds no object of type T.
template <class T> bool ReadRecord(const std::vector<uint8_t>& bytes, T& record)
{
    if (bytes.size() != sizeof(T))
        return false;
    std::memcpy(&record, bytes.data(), sizeof(T));
    return true;
}

// A record too short to hold an operation gives 0, which no operation uses, so the switches send
// it to their default case.
uint32_t OpOf(const std::vector<uint8_t>& bytes)
{
    uint32_t op = 0;
    if (bytes.size() >= sizeof(op))
        std::memcpy(&op, bytes.data(), sizeof(op));
    return op;
}

// A class of a later subsystem, looked up by name: this layer never includes
// its header.
bool IsLoaderClassOrDerived(const SCRuntime* runtime, const char* className)
{
    // A class name that is not found gives null and the answer no, so its objects take the path of
    // ordinary files.
    const SCRuntime* base = SCRuntime::FindClass(className);
    return base != nullptr && runtime != nullptr && SCRuntime::IsDerivedFrom(base, runtime) != 0;
}

struct SGroupRule
{
    const char* className;
    int32_t group;
};

// Tested in this order; the first class the resource is or derives from
// gives its waiting queue.
constexpr SGroupRule GROUP_RULES[] = {
    {"SMaterial", 2},        {"SStaticMesh", 3},   {"SMap", 1},
    {"SEffect", 5},          {"SSkeletalMesh", 4}, {"SSkelAnimation", 4},
    {"SSkeletalMeshCFG", 4}, {"SAudioFile", 6},
};

// A class derived from SMap gives 1, for example, and a class outside the table gives 0. Queue 0
// is also where QueueDownload puts refused requests and failed files return, and
// StartWaitingDownloads looks at it first.
int32_t ClassGroup(const SCRuntime* runtime)
{
    for (const SGroupRule& rule : GROUP_RULES)
    {
        if (IsLoaderClassOrDerived(runtime, rule.className))
            return rule.group;
    }
    return 0;
}

// Keeps the result a valid index into m_waiting: -3 becomes 0, and GROUP_COUNT becomes GROUP_COUNT
// - 1.
int32_t ClampGroup(int32_t group)
{
    return group < 0
               ? 0
               : (group >= SFileAsynLoader::GROUP_COUNT ? SFileAsynLoader::GROUP_COUNT - 1 : group);
}

// The download maps use this key of the file name, while SDownLoadingTask::key is the registry key
// of the object. The two must not be mixed: the downloader's messages name a file, the completions
// look for an object.
uint32_t FileKey(const char* fileName)
{
    return SToCrc32(fileName, static_cast<int32_t>(std::strlen(fileName)));
}

// Copies a text whose length was checked against the buffer.
void CopyText(char* out, size_t size, const char* text)
{
    // Zero-filled to the end, as records go through the rings whole.
    size_t length = strnlen(text, size - 1);
    // At most size - 1 characters are copied, so a zero always follows. With a size of 8, "abc"
    // gives three characters and five zero bytes.
    std::memcpy(out, text, length);
    std::memset(out + length, 0, size - length);
}

void ReleaseObject(SGraphicObject* object)
{
    if (object != nullptr)
        object->Release();
}

// Whether `at` has come, on a clock that wraps after 2^32 ms.
bool TimeReached(uint32_t now, uint32_t at)
{
    // The wrapped difference is read as signed: now 5 and at 0xFFFFFFFB differ by 10, so the time
    // has come; now 0xFFFFFFF0 and at 0x10 give -32, so it has not. This holds while the two are
    // less than 2^31 ms apart, about 24 days.
    return static_cast<int32_t>(now - at) >= 0;
}

SResourceRegistry* CurrentRegistry(IResourceHost* host)
{
    return host != nullptr ? host->GetResourceRegistry() : nullptr;
}

void LogLoadFailed(const char* fileName)
{
    SGraphicOutputLine(std::string("Warning Load File ") + fileName + " FAILED!!");
}

// The object a completion is for, with a reference for the caller: the
// registry's resource of the key, else the facade's open map of the key; null
// when there is none, or when the one there now was asked for by another
// request (the requested object is gone and another of its name took its
// place, or the object was asked again since).
SGraphicObject* FindRequested(IResourceHost* host, uint32_t key, uint32_t request)
{
    // The reference is taken under the registry's lock: a release on another
    // thread cannot free the object before it is used.
    SGraphicObject* object = SResourceFindRef(CurrentRegistry(host), key);
    if (object == nullptr && host != nullptr)
    {
        // FindOpenMap lends its pointer, so a reference is added to match SResourceFindRef; the
        // caller releases the object the same way whichever of the two found it.
        object = host->FindOpenMap(key);
        if (object != nullptr)
            object->AddRef();
    }
    if (object != nullptr && object->GetLoadRequest() != request)
    {
        object->Release();
        return nullptr;
    }
    return object;
}

// Ends a load that will never come: the object is neither loaded nor failed,
// and whoever waits for it returns.
void CompleteCancelled(SGraphicObject* object)
{
    // Only a pending object is completed, so one that has already finished is not told a second
    // time. The -1 sets a cancelled load apart from 1 for loaded and 0 for failed.
    if (object != nullptr && object->IsPending())
        object->FileOverlapAsynComplete(nullptr, -1);
}

// Cancels the load of a request that is dropped: a sound it names, else the
// object of its key when it still waits for this request.
void CancelRequest(IResourceHost* host, uint32_t key, uint32_t request, SGraphicObject* sound)
{
    if (sound != nullptr)
    {
        // A sound asked for again carries a newer request number, and the record of that newer
        // request is the one to end it. The reference stays with the caller in either case.
        if (sound->GetLoadRequest() == request)
            CompleteCancelled(sound);
        return;
    }
    SGraphicObject* object = FindRequested(host, key, request);
    CompleteCancelled(object);
    ReleaseObject(object);
}
} // namespace

void SSetAudioFileLoadFunc(SAudioFileLoadFunc func)
{
    g_audioFileLoad.store(func);
}

void SSetTextureUriFunc(STextureUriFunc func)
{
    g_textureUri.store(func);
}

void SSetTextureSetImageFunc(STextureSetImageFunc func)
{
    g_textureSetImage.store(func);
}

SFileAsynLoader::SFileAsynLoader() : SThreadHelper<SFileAsynLoader>(this)
{
    // Only names the function that the thread will run; the wake event and the rings are made on
    // starting.
    BindFirst(&SFileAsynLoader::Loop);
    m_completionLock.Init();
}

SFileAsynLoader::~SFileAsynLoader()
{
    if (m_started)
        Stop();
    // After Stop the containers are already empty and this finds nothing to do.
    DropEverything({});
}

// Starting twice is harmless and returns 1. The rings are made before the thread, since Loop reads
// them from its first pass, and a thread that does not start has them freed again, so that a later
// Start begins afresh.
int32_t SFileAsynLoader::Start()
{
    if (m_started)
        return 1;
    if (!StartWithoutThread())
        return 0;
    if (!SThread::Start(0))
    {
        m_running.store(0);
        m_started = 0;
        m_completions.Free();
        m_requests.Free();
        return 0;
    }
    m_threadStarted = 1;
    return 1;
}

// Makes everything but the thread, so the passes run only when somebody calls RunLoopPass.
// m_threadStarted stays 0 and Stop then skips the join. Unlike Start, it returns 0 when the loader
// is already started.
int32_t SFileAsynLoader::StartWithoutThread()
{
    if (m_started)
        return 0;
    // Stop does not free the wake event, so a restart finds it valid and initialises only the
    // rings. When one of the steps fails both rings are freed, whichever of them was made.
    if ((!m_wake.IsValid() && !m_wake.Init(0, 0)) ||
        !m_completions.Create(RING_SIZE, LARGEST_RECORD) ||
        !m_requests.Create(RING_SIZE, LARGEST_RECORD))
    {
        m_completions.Free();
        m_requests.Free();
        return 0;
    }
    m_running.store(1);
    m_started = 1;
    return 1;
}

// Ends the loop, runs a last batch of completions on the calling thread and cancels the rest. The
// steps depend on their order: the maps may be touched only once the thread has been joined.
void SFileAsynLoader::Stop()
{
    if (!m_started)
        return;
    // Cleared before the wake, so that a loop roused from its endless wait sees 0 and leaves
    // instead of going back to sleep.
    m_running.store(0);
    m_wake.Set();
    ProcessTasks(0);
    if (m_threadStarted)
    {
        Join();
        m_threadStarted = 0;
    }
    // What was never run still holds buffers and sound references, and its
    // objects wait. The rings are emptied and freed in one step each, so a
    // request posted meanwhile is either among them or refused.
    std::vector<std::vector<uint8_t>> left;
    m_requests.FreeTakingAll(left);
    m_completions.FreeTakingAll(left);
    // Gets the records of both rings together, as requests and completions alike may hold sound
    // references and name objects that still wait.
    DropEverything(left);
    m_started = 0;
}

void SFileAsynLoader::SetTestPakfileMgr(IPakfileMgrDownloads* manager)
{
    m_testManager = manager;
}

IPakfileMgrDownloads* SFileAsynLoader::CurrentManager() const
{
    return m_testManager != nullptr ? m_testManager : SPakfileMgr::GetInstance();
}

// Packs one of three records: a URI record for a texture whose hook names a URI, a check record
// when downloads are configured and allowed, a plain record otherwise. A result of 1 means only
// that the ring took the record; success or failure arrives later through FileOverlapAsynComplete.
// Names of exactly MAX_FILE_NAME characters still fit, as the field has one byte more for the
// terminator.
int32_t SFileAsynLoader::Overlapped(SGraphicObject* object, const char* fileName, int32_t priority)
{
    if (object == nullptr || fileName == nullptr || fileName[0] == '\0')
        return 0;
    IResourceHost* host = SGetResourceHost();
    const SCRuntime* classDesc = object->GetRuntimeClass();
    // Built from the class name and the object's name, not from the file name; the completion
    // finds the object again by this key.
    const uint32_t key =
        SResourceKey(CurrentRegistry(host), classDesc->className, object->GetName());

    STextureUriFunc textureUri = g_textureUri.load();
    const char* uri = textureUri != nullptr && IsLoaderClassOrDerived(classDesc, "STexture")
                          ? textureUri(object)
                          : nullptr;
    // From here on a texture with a URI ignores `fileName`, and a refused URI does not fall back
    // to the file.
    if (uri != nullptr)
    {
        // A cut URI would fetch another picture.
        if (std::strlen(uri) > MAX_URI)
        {
            LogLoadFailed(uri);
            return 0;
        }
        SUriRecord record{};
        record.op = OP_OVERLAPPED_URI;
        CopyText(record.uri, sizeof(record.uri), uri);
        record.key = key;
        record.request = object->GetLoadRequest();
        return PostRequest(record, "Overlapped");
    }

    // A cut name would load another file.
    if (std::strlen(fileName) > MAX_FILE_NAME)
    {
        LogLoadFailed(fileName);
        return 0;
    }
    // The sound travels as a pointer: the record holds a reference, so the
    // sound outlives the request even when its owner lets it go.
    SGraphicObject* sound = IsLoaderClassOrDerived(classDesc, "SAudioFile") ? object : nullptr;
    if (sound != nullptr)
        sound->AddRef();
    int32_t result = 0;
    if (host != nullptr && host->IsDownloadEnabled() && host->IsDownloadAllowed())
    {
        SCheckRecord record{};
        record.op = OP_OVERLAPPED_CHECK;
        record.key = key;
        CopyText(record.fileName, sizeof(record.fileName), fileName);
        record.sound = sound;
        record.group = ClassGroup(classDesc);
        record.priority = priority;
        record.time = SGetMilliSecondes();
        record.loadAfterDownload = 1;
        record.classDesc = classDesc;
        record.request = object->GetLoadRequest();
        result = PostRequest(record, "Overlapped");
    }
    else
    {
        SPlainRecord record{};
        record.op = OP_OVERLAPPED_PLAIN;
        CopyText(record.fileName, sizeof(record.fileName), fileName);
        record.key = key;
        record.request = object->GetLoadRequest();
        record.classDesc = classDesc;
        record.sound = sound;
        result = PostRequest(record, "Overlapped");
    }
    // A refused record never reaches the loader's thread, so nobody else would give back the
    // reference taken for it above.
    if (!result)
        ReleaseObject(sound);
    return result;
}

// The wake comes after the send: the other way round, the loop could wake to an empty ring and go
// back to sleep just before the record arrives. It is also set when the send was refused, which
// costs no more than an idle pass.
template <class T> int32_t SFileAsynLoader::PostRequest(const T& record, const char* name)
{
    const int32_t sent = SendRecord(m_requests, record, name);
    m_wake.Set();
    return sent;
}

void SFileAsynLoader::UpdateDownLoadRevision(const char* fileName)
{
    if (fileName == nullptr)
        return;
    SRevisionRecord record{};
    record.op = OP_UPDATE_REVISION;
    // Only the key crosses to the loader's thread; RefreshDownload does the search there, where
    // the maps may be used without a lock.
    record.fileKey = FileKey(fileName);
    PostRequest(record, "UpdateDownLoadRevision");
}

// Goes through the ring like a load, so that the running downloads change only on the loader's
// thread. They return to the waiting queues and are not given up.
void SFileAsynLoader::CancelDownLoad()
{
    SCancelRecord record{};
    record.op = OP_CANCEL_DOWNLOAD;
    PostRequest(record, "CancelDownLoad");
}

void SFileAsynLoader::Loop()
{
    // Without the facade there is nothing to load for.
    IResourceHost* host = SGetResourceHost();
    if (host == nullptr)
        return;
    // The list is read once, before the first pass, and StartFullResDownloads then takes items off
    // its front until it is empty.
    if (host->IsDownloadEnabled())
        LoadFullResList();
    while (m_running.load())
    {
        RunLoopPass();
        // Downloads, URL answers, retries and records waiting for room are looked at every
        // 1 ms; without them the thread sleeps until a request (or Stop) wakes it.
        if (HasPassWork() || m_wake.Wait(SEvent::INFINITE_WAIT) == 0)
            SSleepOneMs();
    }
}

// True while something has to be polled because no wake announces it: a downloader's message, a
// URI answer, a retry time or a record waiting for ring space. Any new kind of pending work must
// be tested here too, or the thread may sleep on it without end.
bool SFileAsynLoader::HasPassWork()
{
    if (!m_downloading.empty() || !m_fullResList.empty() || !m_uriRequests.empty() ||
        !m_retries.empty() || m_completions.GetCacheCount() != 0)
        return true;
    for (const STaskMap& waiting : m_waiting)
    {
        if (!waiting.empty())
            return true;
    }
    return false;
}

// The order of the steps is the order of urgency. New requests run first and reach the downloader
// before the queues do; finished downloads are handled before new ones start, because
// StartWaitingDownloads does nothing while one is running; the full-resource list comes last and
// needs both the running and the waiting maps empty.
void SFileAsynLoader::RunLoopPass()
{
    RunRequests();
    HandleURIAnswers();
    m_completions.ReSendCache();
    IResourceHost* host = SGetResourceHost();
    if (host != nullptr && host->IsDownloadEnabled())
    {
        const int32_t allowed = host->IsDownloadAllowed();
        HandleDownloadMessage(allowed);
        if (allowed)
        {
            StartWaitingDownloads();
            StartFullResDownloads();
        }
    }
}

void SFileAsynLoader::RunRequests()
{
    // One buffer serves all records of the pass. Its capacity is reserved for the largest record,
    // so that reading one need not allocate.
    std::vector<uint8_t> record;
    record.reserve(LARGEST_RECORD);
    bool ranAny = false;
    while (m_requests.ReadCopy(record))
    {
        ranAny = true;
        RunRequest(record);
    }
    if (!ranAny && m_requests.ReInitWhenEmpty())
        SGraphicOutputLine("TaskQueue Full ReInit! ");
}

// Each case that carries a sound must end the record's reference exactly once: it moves into a
// download task, or it is released after LoadFile, which takes a reference of its own for the
// completion.
void SFileAsynLoader::RunRequest(const std::vector<uint8_t>& bytes)
{
    switch (OpOf(bytes))
    {
    case OP_OVERLAPPED_URI:
    {
        SUriRecord record;
        if (ReadRecord(bytes, record))
            LoadUriTexture(record.uri, record.key, record.request);
        break;
    }
    case OP_OVERLAPPED_CHECK:
    {
        SCheckRecord record;
        if (!ReadRecord(bytes, record))
            break;
        IPakfileMgrDownloads* manager = CurrentManager();
        // Without a package downloader nothing could ever fetch the file:
        // what exists loads, the rest fails, and no object waits for good.
        if (manager != nullptr && manager->DownloadSupport() &&
            manager->NeedDownload(record.fileName))
        {
            SDownLoadingTask task;
            task.key = record.key;
            CopyText(task.fileName, sizeof(task.fileName), record.fileName);
            task.sound = record.sound; // the record's reference moves to the task
            task.group = record.group;
            task.priority = record.priority;
            task.time = record.time;
            task.loadAfterDownload = record.loadAfterDownload;
            task.classDesc = record.classDesc;
            task.request = record.request;
            QueueDownload(task);
            break;
        }
        // The file is here already or cannot be downloaded, so it is loaded at once; if it does
        // not exist, LoadFile posts the failure.
        LoadFile(record.fileName, record.key, record.request, record.sound);
        ReleaseObject(record.sound);
        break;
    }
    case OP_OVERLAPPED_PLAIN:
    {
        SPlainRecord record;
        if (!ReadRecord(bytes, record))
            break;
        LoadFile(record.fileName, record.key, record.request, record.sound);
        ReleaseObject(record.sound);
        break;
    }
    case OP_UPDATE_REVISION:
    {
        SRevisionRecord record;
        if (ReadRecord(bytes, record))
            RefreshDownload(record.fileKey);
        break;
    }
    case OP_CANCEL_DOWNLOAD:
        CancelRunningDownloads();
        break;
    default:
        break;
    }
}

// Reads a whole file on the loader's thread and posts one completion on every path, failures
// included, because the object stays pending until one arrives. A sound is filled by its hook
// instead and its completion carries no buffer. The caller keeps its own reference to `sound`.
void SFileAsynLoader::LoadFile(const char* fileName, uint32_t key, uint32_t request,
                               SGraphicObject* sound)
{
    if (CurrentManager() != nullptr)
        LoadMapMatinee(SGetResourceHost());
    if (sound != nullptr)
    {
        SAudioFileLoadFunc load = g_audioFileLoad.load();
        const int32_t loaded = load != nullptr && load(sound, fileName) ? 1 : 0;
        PostLoadFile(nullptr, key, request, 0, loaded, sound);
        return;
    }
    SPakfile file;
    if (!file.Open(fileName))
    {
        LogLoadFailed(fileName);
        PostLoadFile(nullptr, key, request, 0, 0, nullptr);
        return;
    }
    uint32_t high = 0;
    const uint32_t size = file.GetFileSize(&high);
    // 0xFFFFFFFF stands for a failed size query, and a nonzero high half for 4 GiB or more. A file
    // of 4 GiB and 10 bytes gives low 10 and high 1; without this test its first 10 bytes would
    // pass for the whole file.
    if (size == 0xFFFFFFFFu || high != 0)
    {
        LogLoadFailed(fileName);
        PostLoadFile(nullptr, key, request, 0, 0, nullptr);
        return;
    }
    // An empty file still gets a buffer, so the completion hands it to the parser with a count of
    // 0 and does not take it for a failed read.
    uint8_t* buffer = new (std::nothrow) uint8_t[size == 0 ? 1 : size];
    if (buffer == nullptr)
    {
        SGraphicOutputLine("Warning Alloc Buffer Failed Size: " + std::to_string(size) +
                           " FileName: " + fileName);
        PostLoadFile(nullptr, key, request, 0, 0, nullptr);
        return;
    }
    uint32_t got = 0;
    // A read may return less than was asked for: 10,000 bytes may come as 4,096, 4,096 and 1,808.
    // A read of 0 bytes ends the loop, which would otherwise never finish on a file shorter than
    // its stated size.
    while (got < size)
    {
        uint32_t count = 0;
        if (!file.ReadFile(buffer + got, size - got, &count) || count == 0)
            break;
        got += count;
    }
    file.Close();
    // A partly filled buffer would be parsed as if it were the whole file.
    if (got != size)
    {
        delete[] buffer;
        LogLoadFailed(fileName);
        PostLoadFile(nullptr, key, request, 0, 0, nullptr);
        return;
    }
    // The buffer belongs to PostLoadFile from here on, also when the ring refuses the record.
    PostLoadFile(buffer, key, request, size, 1, nullptr);
}

void SFileAsynLoader::LoadUriTexture(const char* uri, uint32_t key, uint32_t request)
{
    if (CurrentManager() != nullptr)
        LoadMapMatinee(SGetResourceHost());
    // The same texture already on its way: its answer serves the latest
    // request.
    auto running = m_uriRequests.find(key);
    if (running != m_uriRequests.end())
    {
        running->second.request = request;
        return;
    }
    IPakfileMgrDownloads* manager = CurrentManager();
    // The key travels as a signed request id and is cast back in HandleURIAnswers; 0xFFFFFFFF goes
    // out as -1 and comes back unchanged.
    if (manager != nullptr && manager->LoadURI(uri, static_cast<int32_t>(key), nullptr))
    {
        SURLResDesc& desc = m_uriRequests[key];
        desc.uri = uri;
        desc.request = request;
        return;
    }
    // Without a manager, or when it refuses the URI, a record without pixels goes out, so that the
    // texture fails instead of waiting on.
    PostBreathWaits(nullptr, key, request, 0, 0, 0, 0);
}

// Takes over `buffer`, but not the caller's reference to `sound`: the record gets one of its own.
// When the ring refuses the record both are given back here.
void SFileAsynLoader::PostLoadFile(uint8_t* buffer, uint32_t key, uint32_t request, uint32_t count,
                                   int32_t success, SGraphicObject* sound)
{
    SLoadFileRecord record{};
    record.op = OP_LOAD_FILE;
    record.buffer = buffer;
    record.key = key;
    record.request = request;
    record.count = count;
    record.success = success;
    record.sound = sound;
    if (sound != nullptr)
        sound->AddRef();
    if (!SendRecord(m_completions, record, "LoadFile"))
    {
        delete[] buffer;
        ReleaseObject(sound);
    }
}

// Takes over `pixels`, which must come from new[] and is deleted here when the ring refuses the
// record. Null pixels report a failed texture.
void SFileAsynLoader::PostBreathWaits(uint8_t* pixels, uint32_t key, uint32_t request,
                                      uint32_t count, uint32_t width, uint32_t height,
                                      uint32_t pitch)
{
    SBreathRecord record{};
    record.op = OP_BREATH_WAITS;
    record.pixels = pixels;
    record.key = key;
    record.request = request;
    record.count = count;
    record.width = width;
    record.height = height;
    record.pitch = pitch;
    record.hasPixels = pixels != nullptr ? 1 : 0;
    if (!SendRecord(m_completions, record, "BreathWaits"))
        delete[] pixels;
}

// Stops a running download and puts its task back into the queue of its class. The sound reference
// moves along with the copy, so only that of a replaced entry is released. `running` is invalid
// after the last line, so callers fetch the next iterator beforehand.
void SFileAsynLoader::TakeBack(STaskMap::iterator running)
{
    IPakfileMgrDownloads* manager = CurrentManager();
    if (manager != nullptr)
        manager->CancelDownload(running->second.fileName);
    STaskMap& queue = m_waiting[ClampGroup(running->second.group)];
    auto old = queue.find(running->first);
    if (old != queue.end())
        ReleaseObject(old->second.sound);
    queue[running->first] = running->second;
    m_downloading.erase(running);
}

// Takes over the sound reference in `request`. Older entries of the same file are removed or
// replaced on the way, so at the end the file stands in one place only: among the running
// downloads, or in queue 0.
void SFileAsynLoader::QueueDownload(const SDownLoadingTask& request)
{
    const uint32_t key = FileKey(request.fileName);
    const uint32_t now = SGetMilliSecondes();
    // Make room: an urgent request takes every other background download
    // back; a background request only those that have run too long.
    for (auto it = m_downloading.begin(); it != m_downloading.end();)
    {
        auto next = std::next(it);
        const SDownLoadingTask& task = it->second;
        // Downloads of priority 0 are never taken back, nor is one of the same file, which the new
        // request takes over further down.
        if (it->first != key && task.priority >= 1)
        {
            // With a priority 2 download running, a request of priority 0 or 1 takes it back at
            // once, while one of priority 2 does so only after LONG_DOWNLOAD_MS. The unsigned
            // difference survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
            if (request.priority <= 1)
            {
                TakeBack(it);
            }
            else if (now - task.time >= LONG_DOWNLOAD_MS)
            {
                SGraphicOutputLine(std::string("DownLoad Time Too Long ") + task.fileName);
                TakeBack(it);
            }
        }
        it = next;
    }
    for (STaskMap& queue : m_waiting)
    {
        auto waiting = queue.find(key);
        if (waiting != queue.end())
        {
            ReleaseObject(waiting->second.sound);
            queue.erase(waiting);
        }
    }
    auto running = m_downloading.find(key);
    if (running != m_downloading.end())
    {
        // The download itself goes on undisturbed; only the task changes, so the finished file is
        // loaded for the newer request.
        ReleaseObject(running->second.sound);
        running->second = request;
        return;
    }
    IPakfileMgrDownloads* manager = CurrentManager();
    if (manager != nullptr && manager->AddDownloadTask(request.fileName, 1))
    {
        m_downloading[key] = request;
        return;
    }
    // A refused request waits in queue 0 whatever its class, and the current time puts it ahead of
    // older entries there.
    SDownLoadingTask waiting = request;
    waiting.time = now;
    m_waiting[0][key] = waiting;
}

// Marks a file as wanted now. A running or queue 0 entry only gets a new time; one from another
// queue moves to queue 0, where the newest time comes first. A key found nowhere is ignored.
void SFileAsynLoader::RefreshDownload(uint32_t key)
{
    const uint32_t now = SGetMilliSecondes();
    auto running = m_downloading.find(key);
    if (running != m_downloading.end())
    {
        running->second.time = now;
        return;
    }
    auto first = m_waiting[0].find(key);
    if (first != m_waiting[0].end())
    {
        first->second.time = now;
        return;
    }
    for (int32_t group = 1; group < GROUP_COUNT; ++group)
    {
        auto waiting = m_waiting[group].find(key);
        if (waiting == m_waiting[group].end())
            continue;
        waiting->second.time = now;
        // The sound reference moves with the copy: the entry erased next gives none back, and
        // queue 0 was just found to have no entry of this key to overwrite.
        m_waiting[0][key] = waiting->second;
        m_waiting[group].erase(waiting);
        return;
    }
}

// Downloads of priority 0 run on. The others go back to their queues with their requests intact,
// and StartWaitingDownloads may start them again once downloads are allowed and none is running.
void SFileAsynLoader::CancelRunningDownloads()
{
    for (auto it = m_downloading.begin(); it != m_downloading.end();)
    {
        auto next = std::next(it);
        if (it->second.priority != 0)
        {
            if (it->second.priority == 1)
                it->second.priority = 2;
            TakeBack(it);
        }
        it = next;
    }
}

// Handles at most one message per pass; as long as downloads run, HasPassWork keeps the passes
// coming.
void SFileAsynLoader::HandleDownloadMessage(int32_t allowed)
{
    IPakfileMgrDownloads* manager = CurrentManager();
    if (manager == nullptr)
        return;
    const IPakfileMgrDownloads::SDownloadMsg* message = manager->GetDownloadMessage();
    if (message == nullptr || !allowed)
        return;
    // Copied out of the manager's message and ended with a zero by hand, so that the strlen in
    // FileKey stays inside the array whatever the message holds.
    char path[sizeof(message->path)];
    std::memcpy(path, message->path, sizeof(path));
    path[sizeof(path) - 1] = '\0';
    const uint32_t key = FileKey(path);
    auto running = m_downloading.find(key);
    // A download that was taken back in the meantime is no longer in the map, and its late message
    // is ignored.
    if (running == m_downloading.end())
        return;
    if (message->type == 1)
    {
        const uint32_t now = SGetMilliSecondes();
        // A file that failed waits before it is fetched again, longer after
        // each failure, so that a file missing on the server is not asked
        // for every millisecond.
        SRetry& retry = m_retries[key];
        // The first failure waits FIRST_RETRY_MS, the next ones two, four and eight times as long,
        // up to MAX_RETRY_MS. The entry is erased only when the file arrives, so the wait keeps
        // growing over repeated failures.
        retry.delay = retry.delay == 0 ? FIRST_RETRY_MS : std::min(retry.delay * 2, MAX_RETRY_MS);
        retry.notBefore = now + retry.delay;
        running->second.time = now;
        auto old = m_waiting[0].find(key);
        if (old != m_waiting[0].end())
            ReleaseObject(old->second.sound);
        // A failed file moves to queue 0 together with its sound reference, and its object stays
        // pending through the retries.
        m_waiting[0][key] = running->second;
        m_downloading.erase(running);
    }
    else if (message->type == 0)
    {
        m_retries.erase(key);
        // Copied before the erase, which destroys the entry; the copy then owns the sound
        // reference released at the end. A task that is only fetched skips LoadFile.
        SDownLoadingTask task = running->second;
        m_downloading.erase(running);
        if (task.loadAfterDownload)
            LoadFile(task.fileName, task.key, task.request, task.sound);
        ReleaseObject(task.sound);
    }
}

// Fills an idle downloader from the waiting queues, queue 0 first. Each queue may start up to
// STARTS_PER_QUEUE files in the same pass, so one long queue does not hold up the others. Nothing
// more is started until all of these have finished, failed or been taken back.
void SFileAsynLoader::StartWaitingDownloads()
{
    IPakfileMgrDownloads* manager = CurrentManager();
    if (manager == nullptr || !m_downloading.empty())
        return;
    const uint32_t now = SGetMilliSecondes();
    for (STaskMap& queue : m_waiting)
    {
        // The queue is looked up by key, so the order of starting is worked out in a separate
        // list. This also lets the loop below erase entries while it walks the list.
        std::vector<std::pair<uint32_t, uint32_t>> byTime; // (time, key)
        byTime.reserve(queue.size());
        for (const auto& entry : queue)
            byTime.emplace_back(entry.second.time, entry.first);
        // Newest first; equal times in key order.
        std::stable_sort(byTime.begin(), byTime.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        uint32_t accepted = 0;
        for (const auto& entry : byTime)
        {
            if (accepted >= STARTS_PER_QUEUE)
                break;
            // A file still waiting for its retry time is passed over without using up one of the
            // queue's starts.
            auto retry = m_retries.find(entry.second);
            if (retry != m_retries.end() && !TimeReached(now, retry->second.notBefore))
                continue;
            auto waiting = queue.find(entry.second);
            if (!manager->AddDownloadTask(waiting->second.fileName, 1))
                continue;
            // The entry moves whole, with its sound reference; nothing is added or released.
            m_downloading[entry.second] = waiting->second;
            queue.erase(waiting);
            ++accepted;
        }
    }
}

// Fetches files ahead of need, and only when nothing runs and nothing waits, so that these never
// compete with files that objects are waiting for.
void SFileAsynLoader::StartFullResDownloads()
{
    IPakfileMgrDownloads* manager = CurrentManager();
    if (manager == nullptr || m_fullResList.empty() || !m_downloading.empty())
        return;
    for (const STaskMap& queue : m_waiting)
    {
        if (!queue.empty())
            return;
    }
    const uint32_t now = SGetMilliSecondes();
    size_t taken = 0;
    while (taken < FULL_RES_PER_PASS && taken < m_fullResList.size())
    {
        SDownLoadingTask& item = m_fullResList[taken];
        if (manager->NeedDownload(item.fileName))
        {
            // The item stays first when the downloader does not take it.
            if (!manager->AddDownloadTask(item.fileName, 1))
                break;
            item.time = now;
            m_downloading[FileKey(item.fileName)] = item;
        }
        // Files already present count as taken too. If the first item is present, the second is
        // accepted and the third refused, `taken` is 2 and the third becomes the head of the list
        // for a later pass.
        ++taken;
    }
    m_fullResList.erase(m_fullResList.begin(), m_fullResList.begin() + taken);
}

void SFileAsynLoader::HandleURIAnswers()
{
    IPakfileMgrDownloads* manager = CurrentManager();
    if (m_uriRequests.empty() || manager == nullptr)
        return;
    while (const IPakfileMgrDownloads::SURIMsg* answer = manager->GetURIMessage())
    {
        const uint32_t key = static_cast<uint32_t>(answer->requestId);
        auto request = m_uriRequests.find(key);
        // An answer that matches no open request has nobody to go to and is passed over.
        if (request == m_uriRequests.end())
            continue;
        const uint32_t loadRequest = request->second.request;
        if (answer->status != 0)
        {
            PostBreathWaits(nullptr, key, loadRequest, 0, 0, 0, 0);
            m_uriRequests.erase(request);
            return;
        }
        // The path is copied and ended with a zero by hand before the decoder gets it.
        char path[sizeof(answer->localPath)];
        std::memcpy(path, answer->localPath, sizeof(path));
        path[sizeof(path) - 1] = '\0';
        m_uriRequests.erase(request);

        IResourceHost* host = SGetResourceHost();
        SDecodeImageFileFunc decode = host != nullptr ? host->GetImageDecoder() : nullptr;
        SFreeImageDataFunc release = host != nullptr ? host->GetImageRelease() : nullptr;
        SDecodedImage image;
        uint8_t* pixels = nullptr;
        uint64_t count = 0;
        if (decode != nullptr && decode(path, &image))
        {
            // Multiplied in 64 bits: a pitch of 65,536 and a height of 65,536 give 2^32, which
            // would wrap to 0 in 32 bits. Such a size is rejected below, as the record's count has
            // only 32 bits.
            count = uint64_t(image.pitch) * image.height;
            if (image.pixels != nullptr && image.width != 0 && image.height != 0 && count != 0 &&
                count <= 0xFFFFFFFFull)
            {
                // The completion frees pixels with delete[], while the decoder's memory goes back
                // through the host's release function, so the record needs a copy of its own.
                pixels = new (std::nothrow) uint8_t[count];
                if (pixels != nullptr)
                    std::memcpy(pixels, image.pixels, count);
            }
            // Whatever the decoder made goes back to it, also when it is
            // not used.
            if (release != nullptr)
                release(&image);
        }
        if (pixels != nullptr)
            PostBreathWaits(pixels, key, loadRequest, uint32_t(count), image.width, image.height,
                            image.pitch);
        else
            PostBreathWaits(nullptr, key, loadRequest, 0, 0, 0, 0);
    }
}

// Runs up to MAX_COMPLETIONS results on the calling thread, which is where objects are parsed and
// told of their end.
void SFileAsynLoader::ProcessTasks(int32_t timeBudget)
{
    {
        // Two threads that call at once take turns, as m_completionTime is shared and is reset for
        // each batch.
        SScopedLock guard(m_completionLock);
        m_completionTime = 0;
        std::vector<uint8_t> record;
        record.reserve(LARGEST_RECORD);
        uint32_t ran = 0;
        while (ran < MAX_COMPLETIONS)
        {
            // Checked before a record is read, so a record once taken is finished and a single
            // slow one can overrun the budget. The time starts at 0, so at least one ready record
            // runs in every call. With the budget of 7 ms, a total of 7 goes on and 8 stops.
            if (timeBudget && m_completionTime > COMPLETION_BUDGET_MS)
                break;
            if (!m_completions.ReadCopy(record))
            {
                if (ran == 0 && m_completions.ReInitWhenEmpty())
                    SGraphicOutputLine("TaskQueue Full ReInit! ");
                break;
            }
            ++ran;
            RunCompletion(record);
        }
    }
    // Requests that found the ring full go in now; the loader thread is told.
    if (m_requests.GetCacheCount() != 0)
    {
        m_requests.ReSendCache();
        m_wake.Set();
    }
}

// Completes the object of one record and gives back all that the record owns. An object that is
// gone or was asked for again is skipped, but buffers, pixels and references are released all the
// same.
void SFileAsynLoader::RunCompletion(const std::vector<uint8_t>& bytes)
{
    IResourceHost* host = SGetResourceHost();
    switch (OpOf(bytes))
    {
    case OP_LOAD_FILE:
    {
        SLoadFileRecord record;
        if (!ReadRecord(bytes, record))
            break;
        const uint32_t start = SGetMilliSecondes();
        bool isMap = false;
        if (record.sound != nullptr)
        {
            // The record's reference keeps the sound alive, so no lookup is needed; the request
            // number alone tells whether this result is still wanted. The hook has already loaded
            // the data, and only the outcome is passed on.
            if (record.request != 0 && record.sound->GetLoadRequest() == record.request)
                record.sound->FileOverlapAsynComplete(nullptr, record.success);
            record.sound->Release();
        }
        else
        {
            // Held while it parses, in case its last other owner lets go.
            SGraphicObject* object = FindRequested(host, record.key, record.request);
            if (object != nullptr)
            {
                isMap = IsLoaderClassOrDerived(object->GetRuntimeClass(), "SMap");
                // An object that no longer waits, for example because it was cancelled, is neither
                // parsed nor completed again.
                if (object->IsPending())
                {
                    int32_t result = 0;
                    if (record.buffer != nullptr && record.success)
                        result =
                            SGraphicObject::LoadFromBuffer(object, record.buffer, record.count);
                    object->FileOverlapAsynComplete(nullptr, result ? 1 : 0);
                }
                object->Release();
            }
        }
        // Maps are parsed once per map load and may take long; the budget
        // is meant for the many small files.
        if (!isMap)
            m_completionTime += SGetMilliSecondes() - start;
        // Deleted whether or not an object was found, so LoadFromBuffer must not leave the object
        // with pointers into it.
        delete[] record.buffer;
        break;
    }
    case OP_BREATH_WAITS:
    {
        SBreathRecord record;
        if (!ReadRecord(bytes, record))
            break;
        SGraphicObject* object = FindRequested(host, record.key, record.request);
        if (object != nullptr)
        {
            if (IsLoaderClassOrDerived(object->GetRuntimeClass(), "STexture") &&
                object->IsPending())
            {
                int32_t result = 0;
                STextureSetImageFunc setImage = g_textureSetImage.load();
                if (record.hasPixels && record.pixels != nullptr && setImage != nullptr)
                    result =
                        setImage(object, record.pixels, record.count, record.width, record.height);
                object->FileOverlapAsynComplete(nullptr, result ? 1 : 0);
            }
            object->Release();
        }
        // The pixels end with the record, so the texture hook has to copy or upload them before it
        // returns.
        delete[] record.pixels;
        break;
    }
    default:
        break;
    }
}

// Cancels all that never finished, from the given ring records as well as from the maps, so that
// no object stays pending. The loader's thread must have ended, because the maps are used without
// a lock.
void SFileAsynLoader::DropEverything(const std::vector<std::vector<uint8_t>>& records)
{
    IResourceHost* host = SGetResourceHost();
    for (const std::vector<uint8_t>& bytes : records)
    {
        switch (OpOf(bytes))
        {
        case OP_OVERLAPPED_URI:
        {
            SUriRecord record;
            if (ReadRecord(bytes, record))
                CancelRequest(host, record.key, record.request, nullptr);
            break;
        }
        case OP_OVERLAPPED_CHECK:
        {
            SCheckRecord record;
            if (!ReadRecord(bytes, record))
                break;
            // Cancelled before the release: the record's reference may be the last one, and the
            // sound must still exist when it is told.
            CancelRequest(host, record.key, record.request, record.sound);
            ReleaseObject(record.sound);
            break;
        }
        case OP_OVERLAPPED_PLAIN:
        {
            SPlainRecord record;
            if (!ReadRecord(bytes, record))
                break;
            CancelRequest(host, record.key, record.request, record.sound);
            ReleaseObject(record.sound);
            break;
        }
        case OP_LOAD_FILE:
        {
            SLoadFileRecord record;
            if (!ReadRecord(bytes, record))
                break;
            delete[] record.buffer;
            CancelRequest(host, record.key, record.request, record.sound);
            ReleaseObject(record.sound);
            break;
        }
        case OP_BREATH_WAITS:
        {
            SBreathRecord record;
            if (!ReadRecord(bytes, record))
                break;
            delete[] record.pixels;
            CancelRequest(host, record.key, record.request, nullptr);
            break;
        }
        default:
            break;
        }
    }
    auto dropTask = [host](SDownLoadingTask& task)
    {
        // Full-resource items are only fetched: nobody waits for them.
        if (task.loadAfterDownload)
            CancelRequest(host, task.key, task.request, task.sound);
        ReleaseObject(task.sound);
    };
    for (auto& entry : m_downloading)
        dropTask(entry.second);
    m_downloading.clear();
    for (STaskMap& queue : m_waiting)
    {
        for (auto& entry : queue)
            dropTask(entry.second);
        queue.clear();
    }
    // The map's key is the texture's registry key, so it serves directly to find the waiting
    // texture.
    for (const auto& entry : m_uriRequests)
        CancelRequest(host, entry.first, entry.second.request, nullptr);
    m_fullResList.clear();
    m_uriRequests.clear();
    m_retries.clear();
}

// Builds the list of files to fetch in idle time. When the list file is missing or its size cannot
// be used, the list stays empty and nothing is fetched ahead.
void SFileAsynLoader::LoadFullResList()
{
    m_fullResList.clear();
    SPakfile file;
    if (!file.Open(FULL_RES_LIST))
        return;
    uint32_t high = 0;
    const uint32_t size = file.GetFileSize(&high);
    if (size == 0xFFFFFFFFu || high != 0)
        return;
    std::string text(size, '\0');
    uint32_t got = 0;
    while (got < size)
    {
        uint32_t count = 0;
        if (!file.ReadFile(&text[got], size - got, &count) || count == 0)
            break;
        got += count;
    }
    text.resize(got);
    // One file per line; a run of carriage returns and line feeds is one
    // line end.
    size_t at = 0;
    // Each line end character ends a piece, and empty pieces are skipped. In "a.txt\r\n\r\nb.txt"
    // the first name ends at 5, the pieces at 6, 7 and 8 are empty, and the second name runs from
    // 9 to 14; `at` becomes 15, past the size of 14, and the loop ends.
    while (at < text.size())
    {
        const size_t end = text.find_first_of("\r\n", at);
        const size_t stop = end == std::string::npos ? text.size() : end;
        const size_t length = stop - at;
        // A cut name would fetch another file.
        if (length != 0 && length <= MAX_FILE_NAME)
        {
            SDownLoadingTask item;
            // No object belongs to these items. With loadAfterDownload at 0 neither LoadFile nor
            // CancelRequest gets to use this key, and the download map uses the key of the file
            // name instead.
            item.key = 0xFFFFFFFFu;
            std::memcpy(item.fileName, text.data() + at, length);
            item.fileName[length] = '\0';
            item.group = FULL_RES_GROUP;
            // Above 0, so that an urgent request can take such a download back.
            item.priority = 3;
            item.time = 0;
            item.loadAfterDownload = 0;
            m_fullResList.push_back(item);
        }
        at = stop + 1;
    }
}

// Expects the key of a file name, not that of an object. `where` becomes -1 for a running download
// or the number of the waiting queue, and is left untouched when null is returned. The pointer
// leads into the map and is good only until that entry is erased.
const SDownLoadingTask* SFileAsynLoader::FindTask(uint32_t key, int32_t* where) const
{
    auto running = m_downloading.find(key);
    if (running != m_downloading.end())
    {
        *where = -1;
        return &running->second;
    }
    for (int32_t group = 0; group < GROUP_COUNT; ++group)
    {
        auto waiting = m_waiting[group].find(key);
        if (waiting != m_waiting[group].end())
        {
            *where = group;
            return &waiting->second;
        }
    }
    return nullptr;
}

uint32_t SFileAsynLoader::GetWaitingCount(int32_t group) const
{
    // A group outside the range counts as empty, so m_waiting is never indexed past its ends.
    return group >= 0 && group < GROUP_COUNT ? uint32_t(m_waiting[group].size()) : 0;
}
