#include "client/gameios/transfer/SDownload.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include <curl/curl.h>

#include "client/gameios/transfer/IDownloadTryWatch.h"
#include "client/gameios/transfer/SHttpOptions.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SPlatform.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"

static_assert(std::is_same<curl_off_t, int64_t>::value, "libcurl offsets are 64-bit here");

namespace
{
constexpr const char* USER_AGENT = "libcurl-agent/1.0";
constexpr size_t NAME_SIZE = STransferBatch::NAME_SIZE;
constexpr long DNS_CACHE_TIMEOUT = 5;
constexpr long RECEIVE_BUFFER = 16384;
constexpr uint32_t SAMPLE_PERIOD_MS = 1000;
constexpr size_t MAX_SPEED_SAMPLES = 5;

// "<path>.tmp" into a 256-byte buffer; false when it does not fit, since a cut name would be
// another file's.
bool MakeTempPath(const char* path, char* temp)
{
    int written = snprintf(temp, NAME_SIZE, "%s%s", path, ".tmp");
    return written > 0 && static_cast<size_t>(written) < NAME_SIZE;
}

bool FileCrcIs(const char* path, uint32_t crc)
{
    uint32_t actual = 0;
    return SGetFileCrc(path, &actual) && actual == crc;
}

// Empties the file and puts its position at 0.
bool Truncate(int32_t file)
{
    return ftruncate(file, 0) == 0 && SFile::Seek(file, 0, 0) == 0;
}

int32_t OpenOrCreate(const char* path)
{
    int32_t file = SFile::Open(path, SFile::MODE_WRITE);
    if (file == -1)
        file = SFile::Create(path, 0);
    return file;
}

// Sets the options both modes share after their own. A transfer slower than a byte a second for
// a minute has stalled: it ends as a time-out (28), which the retry rule then treats like any
// other time-out.
CURLcode SetSafetyOptions(CURL* easy)
{
    return static_cast<CURLcode>(SHttpSetSafetyOptions(easy, SHTTP_DEFAULT_STALL_SECONDS));
}

// Retry rule of both modes: the shared one (name resolution, time-outs, the server errors 500,
// 502, 503 and 504), and partial files and range errors, which a download continues or starts
// over.
bool IsRetryable(CURL* easy, CURLcode code)
{
    return code == CURLE_PARTIAL_FILE || code == CURLE_RANGE_ERROR ||
           STransferBatch::IsRetryable(easy, code);
}

// A transfer that failed on a connection kept from an earlier transfer, before any sound
// answer: the connection was spoiled (a server that sent more than it announced leaves bytes
// that read as a broken answer to the next request), not the file. Asked again on a new
// connection, the file arrives.
bool IsStaleConnection(CURL* easy, CURLcode code)
{
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL: // leftover bytes read as an HTTP/0.9 answer
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        break;
    default:
        return false;
    }
    // A connection was used (a transfer refused before connecting has no local port), and no
    // new one was made for this transfer.
    long connects = -1;
    long localPort = 0;
    return easy != nullptr &&
           curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK &&
           curl_easy_getinfo(easy, CURLINFO_LOCAL_PORT, &localPort) == CURLE_OK && connects == 0 &&
           localPort > 0;
}

// Moves the finished file into place; when renaming keeps failing, copies it and deletes the
// source (removing the copy again when the source cannot be deleted).
bool MoveTempFile(const char* from, const char* to)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (SDirMove(from, to, 1))
            return true;
    }
    if (!SDirCopy(from, to, 1))
        return false;
    if (!SDirDelete(from))
    {
        SDirDelete(to);
        return false;
    }
    return true;
}

// Why a file was refused by its CRC-32, in words.
std::string CrcReason(uint32_t crc)
{
    return "its CRC-32 is not the expected " + std::to_string(crc);
}

// Why a file could not be written or put in place, in words (a path that does not fit its field
// is not named).
std::string UnwritableReason(const char* path)
{
    return path[0] != '\0' ? std::string("the file ") + path + " cannot be written"
                           : std::string("its local file cannot be written");
}

std::string UnplacedReason(const char* path)
{
    return std::string("it cannot be put in place at ") + path;
}

// The part of the URL after its last '/' (or '\' when it has none), the whole URL when it has
// neither.
const char* LastComponent(const char* url)
{
    const char* slash = strrchr(url, '/');
    if (slash == nullptr)
        slash = strrchr(url, '\\');
    return slash != nullptr ? slash + 1 : url;
}
} // namespace

/// One task of a batch: its copy of the caller's record, its transfer and its temporary file.
struct SDownload::STask : STransferTask
{
    SDownload* owner = nullptr; // non-owning; handed to the progress callback with the task
    char tempPath[NAME_SIZE] = {};
    SDTaskInfo task = {};
    double speed = 0;
    double lastReceived = 0;
    bool resuming = false; // temporary files may be continued (resume flag and CRC given)
    int64_t offset = 0;    // where the current request starts; counted in the done bytes
    int32_t budget = 0;    // the transfers it may make: the first and its retries
};

SDownload::SDownload() = default;

SDownload::SDownload(IDownloadTryWatch* watch) : m_watch(watch)
{
}

SDownload::~SDownload()
{
    // Tasks a failed removal leaves behind, and a set that refuses to go, are freed with the
    // batch.
    EndTasks(true, true);
}

int32_t SDownload::Init(SOutput* log)
{
    m_recvLimit = DEFAULT_RECV_LIMIT;
    m_noBatch = 1;
    m_batchState = BATCH_ENDED;
    m_maxConnections = 1;
    m_paused = 0;
    m_tryTimes = DEFAULT_TRY_TIMES;
    m_connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    m_totalBytes = 0;
    m_doneBytes = 0;
    m_sampleBytes = 0;
    m_lastProgressTime = 0;
    m_lastSampleTime = 0;
    m_lastError = 0;
    m_speedSamples.clear();
    // A set left by an earlier batch would otherwise be lost with its memory; its handles leave
    // it with it.
    m_batch.DropSet();
    if (log != nullptr)
        m_log = log;
    return 1;
}

void SDownload::Clear()
{
    CancelBatch();
    EndTasks(true, true);
}

int32_t SDownload::Stop()
{
    if (m_noBatch)
        return 1;
    CancelBatch();
    return EndTasks(false, true);
}

void SDownload::CancelBatch()
{
    // Cut short by its caller: the batch reports its failure once what it queued is taken.
    if (m_batchState == BATCH_RUNNING)
        m_batchState = BATCH_CANCELLED;
}

void SDownload::EndBatch()
{
    m_batchState = BATCH_ENDED;
    EndTasks(true, true);
}

int32_t SDownload::FailBatch()
{
    EndBatch();
    PushEvent(SDTE_FAILED, nullptr, 0, 0, 0);
    return 0;
}

int32_t SDownload::EndTasks(bool deleteFiles, bool destroySet)
{
    // Tasks the set refuses to give back stay listed and are freed with the object.
    m_batch.DiscardTasks(
        [deleteFiles](STransferTask& gone)
        {
            const char* temp = static_cast<STask&>(gone).tempPath;
            if (deleteFiles && SDirIsExist(temp))
                SDirDelete(temp);
        });
    if (!destroySet)
        return 1;
    return m_batch.Pump().Close();
}

void SDownload::LogError(const char* file, const char* url, int32_t code)
{
    if (m_log == nullptr)
        return;
    // The message of the previous error ends here, on the line it was written to.
    m_log->EndLine(0);
    char stamp[1024];
    SGetDateTimeString(stamp, sizeof(stamp));
    m_log->WriteCString(stamp).WriteCString(">>");
    if (file != nullptr && file[0] != '\0')
        m_log->WriteCString("FileName: ").WriteCString(file);
    if (url != nullptr && url[0] != '\0')
        m_log->WriteCString(". UrlName: ").WriteCString(url);
    m_log->WriteCString(".  Last Error Number: ")
        .WriteUInt32(static_cast<uint32_t>(SGetLastError()));
    if (code >= 0)
        m_log->WriteCString(". Error:")
            .WriteCString(curl_easy_strerror(static_cast<CURLcode>(code)));
    else
        m_log->WriteCString(". Error info: ");
}

void SDownload::LogLine(const char* file, const char* url, int32_t code, const char* message)
{
    LogError(file, url, code);
    if (m_log != nullptr)
        m_log->WriteCString(message);
}

size_t SDownload::OnWrite(char* data, size_t size, size_t count, void* target)
{
    const int32_t file = *static_cast<int32_t*>(target);
    const size_t total = size * count;
    size_t done = 0;
    while (done < total)
    {
        uint32_t written = 0;
        if (!SFile::Write(file, data + done, static_cast<uint32_t>(total - done), written) ||
            written == 0)
            break;
        done += written;
    }
    // A short count ends the transfer with libcurl's write error, which is not retried.
    return done;
}

int SDownload::OnBlockXferInfo(void* self, int64_t, int64_t, int64_t, int64_t)
{
    return static_cast<SDownload*>(self)->WatchStops() ? 1 : 0;
}

bool SDownload::WatchStops() const
{
    return m_watch != nullptr && m_watch->StopNow();
}

void SDownload::TellFailedTry(const char* url, int32_t attempt, int32_t budget, int32_t code)
{
    if (m_watch != nullptr)
        m_watch->OnTryFailed(url, attempt, budget, code,
                             curl_easy_strerror(static_cast<CURLcode>(code)));
}

void SDownload::TellGaveUp(const char* url, void* handle, int32_t code)
{
    long status = 0;
    if (code == CURLE_HTTP_RETURNED_ERROR && handle != nullptr &&
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0)
    {
        TellGaveUp(url, "the server answered HTTP " + std::to_string(status));
        return;
    }
    TellGaveUp(url, curl_easy_strerror(static_cast<CURLcode>(code)));
}

void SDownload::TellGaveUp(const char* url, const std::string& reason)
{
    // The transfer the watch ended is the watch's own doing: it knows why.
    if (m_watch != nullptr && !WatchStops())
        m_watch->OnGaveUp(url != nullptr ? url : "", reason.c_str());
}

int SDownload::OnXferInfo(void* record, int64_t dlTotal, int64_t dlNow, int64_t, int64_t)
{
    STask* task = static_cast<STask*>(record);
    task->owner->OnProgress(*task, dlTotal, dlNow);
    // A watched batch ends a transfer its watch no longer waits for (libcurl aborts it).
    return task->owner->WatchStops() ? 1 : 0;
}

// ---- blocking mode -------------------------------------------------------------------------

int32_t SDownload::BlockDownload(const SDTaskInfo* tasks, int32_t count)
{
    EndTasks(true, true);
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        m_lastError = 1;
        LogLine(nullptr, nullptr, 0,
                "Create easy curl failed in the procession of the block download!");
        return 0;
    }
    if (count <= 0 || tasks == nullptr)
    {
        m_tryTimes = DEFAULT_TRY_TIMES;
        curl_easy_cleanup(easy);
        return 1;
    }
    m_callTries = m_tryTimes;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!BlockOne(easy, tasks[i]))
        {
            curl_easy_cleanup(easy);
            return 0;
        }
    }
    m_tryTimes = DEFAULT_TRY_TIMES;
    curl_easy_cleanup(easy);
    return 1;
}

int32_t SDownload::BlockOne(void* handle, const SDTaskInfo& task)
{
    CURL* easy = handle;
    char temp[NAME_SIZE];
    if (!STransferBatch::Fits(task.url))
    {
        m_lastError = CURLE_URL_MALFORMAT;
        LogLine(nullptr, nullptr, CURLE_URL_MALFORMAT,
                " in the procession of setting block download option!");
        return 0;
    }
    if (!STransferBatch::Fits(task.path) || !MakeTempPath(task.path, temp))
    {
        m_lastError = 2;
        LogLine(nullptr, task.url, -1,
                "File can't open or create in the procession of set the block curl!");
        TellGaveUp(task.url, UnwritableReason(STransferBatch::Fits(task.path) ? task.path : ""));
        return 0;
    }
    if (task.crc != 0 && SDirIsExist(task.path) && FileCrcIs(task.path, task.crc))
        return 1;

    int32_t file = OpenOrCreate(temp);
    if (file == -1)
    {
        LogLine(task.path, task.url, -1,
                "File can't open or create in the procession of set the block curl!");
        m_lastError = 2;
        TellGaveUp(task.url, UnwritableReason(task.path));
        return 0;
    }
    auto refused = [&](CURLcode code)
    {
        SFile::Close(file);
        LogLine(task.path, task.url, code, " in the procession of setting block download option!");
        m_lastError = code;
        TellGaveUp(task.url, easy, code);
        return 0;
    };

    curl_easy_reset(easy);
    CURLcode code = static_cast<CURLcode>(SetFetchOptions(easy, task.url, &file));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, DNS_CACHE_TIMEOUT);
    // A watched call asks its watch while a transfer waits, so that it can end a stalled one.
    if (code == CURLE_OK && m_watch != nullptr)
        code = curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &SDownload::OnBlockXferInfo);
    if (code == CURLE_OK && m_watch != nullptr)
        code = curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    if (code == CURLE_OK && m_watch != nullptr)
        code = curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (code != CURLE_OK)
        return refused(code);

    // Where the request starts. Only a file with a CRC is continued, since only then can the
    // joined result be checked; everything else starts from an emptied file so that no stale
    // tail survives behind shorter data.
    int64_t offset = 0;
    if (task.crc != 0)
    {
        const int64_t length = SFile::GetFileLength(file);
        if (length >= 0 && length < task.size)
        {
            offset = length;
        }
        else if (length == task.size && FileCrcIs(temp, task.crc))
        {
            // Complete already: a request from its length would be refused (416) and lose it.
            SFile::Close(file);
            return MoveBlockFile(temp, task);
        }
        else
        {
            SFile::Close(file);
            if (!SDirDelete(temp))
            {
                m_lastError = 2;
                LogLine(task.path, task.url, -1,
                        " Delete file failed when deal the reconnection in the procession of "
                        "using the block curl.");
                return 0;
            }
            file = SFile::Create(temp, 0);
            if (file == -1)
            {
                m_lastError = 2;
                LogLine(task.path, task.url, -1,
                        " Create file failed when deal the reconnection in the procession of "
                        "using the block curl.");
                return 0;
            }
        }
    }
    else if (!Truncate(file))
    {
        SFile::Close(file);
        m_lastError = 2;
        LogLine(task.path, task.url, -1,
                "File can't open or create in the procession of set the block curl!");
        return 0;
    }
    SFile::Seek(file, 0, offset);
    code = curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(MAX_FILE_SIZE));
    if (code != CURLE_OK)
        return refused(code);

    auto failed = [&](int32_t failure)
    {
        SFile::Close(file);
        SDirDelete(temp);
        LogLine(task.path, task.url, failure,
                ". Happened in the block download. Can't download the file!");
        // A task that found the attempt budget spent made no transfer: it reports a time-out.
        m_lastError = failure >= 0 ? failure : CURLE_OPERATION_TIMEDOUT;
        if (failure >= 0)
            TellGaveUp(task.url, easy, failure);
        else
            TellGaveUp(task.url, "the call's attempts ran out before it");
        return 0;
    };
    // The attempt budget is shared by every task of the call: each perform takes one.
    if (m_tryTimes <= 0 || WatchStops())
        return failed(-1);
    --m_tryTimes;
    code = curl_easy_perform(easy);
    while (code != CURLE_OK)
    {
        const bool stale = IsStaleConnection(easy, code);
        const bool again = stale || IsRetryable(easy, code);
        // The watch hears of what the server keeps failing and of the attempt it ended itself; an
        // answer that ends the call at once (no such file) is the call's failure alone.
        const bool stopped = WatchStops();
        if (again || stopped)
            TellFailedTry(task.url, m_callTries - m_tryTimes, m_callTries, code);
        if (!again || m_tryTimes <= 0 || stopped)
            return failed(code);
        if (stale && curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L) != CURLE_OK)
            return failed(code);
        // Bring the file and the offset into line before asking again, so that no received
        // byte is written twice: a time-out or a range error starts over, a file that may be
        // continued goes on from its length, any other starts over as well.
        const bool fromStart =
            code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RANGE_ERROR || task.crc == 0;
        if (fromStart)
        {
            if (!Truncate(file))
                return failed(code);
            offset = 0;
        }
        else
        {
            offset = SFile::GetFileLength(file);
            if (offset < 0 || SFile::Seek(file, 0, offset) != offset)
                return failed(code);
        }
        if (curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset)) !=
            CURLE_OK)
            return failed(code);
        SSleep(STransferBatch::RETRY_PAUSE_MS);
        if (WatchStops())
            return failed(code);
        --m_tryTimes;
        code = curl_easy_perform(easy);
    }
    SFile::Close(file);

    if (task.crc != 0 && !FileCrcIs(temp, task.crc))
    {
        SDirDelete(temp);
        LogLine(task.path, task.url, -1,
                "Block download successfully, but check download file's crc failed.");
        m_lastError = 0;
        TellGaveUp(task.url, CrcReason(task.crc));
        return 0;
    }
    return MoveBlockFile(temp, task);
}

int32_t SDownload::MoveBlockFile(const char* temp, const SDTaskInfo& task)
{
    // A rename replaces the old file in one step.
    if (SDirMove(temp, task.path, 1))
        return 1;
    LogError(task.path, task.url, -1);
    if (m_log != nullptr)
        m_log->WriteCString("Can't remove file ")
            .WriteCString(temp)
            .WriteCString(" to file ")
            .WriteCString(task.path)
            .WriteCString(" in the process of the block download! Errno:")
            .WriteUInt32(static_cast<uint32_t>(SGetLastError()));
    TellGaveUp(task.url, UnplacedReason(task.path));
    return 0;
}

int32_t SDownload::SetFetchOptions(void* easy, const char* url, int32_t* file)
{
    CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, url);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &SDownload::OnWrite);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE,
                                static_cast<curl_off_t>(m_recvLimit));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (code == CURLE_OK)
        code = SetSafetyOptions(easy);
    return code;
}

// ---- batch mode ----------------------------------------------------------------------------

void SDownload::PushEvent(int32_t type, const char* name, int64_t value1, int64_t value2,
                          int64_t value3)
{
    m_batch.PushEvent(type, name, value1, value2, value3);
}

void SDownload::PushFileName(const char* url)
{
    const char* name = LastComponent(url);
    if (name[0] != '\0')
        PushEvent(SDTE_FILE_NAME, name, 0, 0, 0);
}

SDownload::STask* SDownload::FindTask(void* handle)
{
    // Every task of the batch is a download's.
    return static_cast<STask*>(m_batch.Find(handle));
}

SDownload::STask& SDownload::FirstTask()
{
    return static_cast<STask&>(*m_batch.Tasks().front());
}

int32_t SDownload::UnblockDownload(const SDTaskInfo* tasks, int32_t count, int32_t resume,
                                   int32_t resetSet)
{
    // Each batch reports only its own events.
    m_batch.ClearEvents();
    EndTasks(true, resetSet != 0);
    if (!m_batch.Pump().Open())
    {
        m_lastError = 1;
        LogLine(nullptr, nullptr, -1, "Multi curl init failed!");
        return FailBatch();
    }
    if (count <= 0 || tasks == nullptr)
    {
        m_lastError = 1;
        LogLine(nullptr, nullptr, -1, "No task in the process of the unblock download!");
        return FailBatch();
    }
    m_noBatch = 0;
    m_batchState = BATCH_RUNNING;
    m_totalBytes = 0;
    m_doneBytes = 0;
    PushEvent(SDTE_START, nullptr, count, 0, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!QueueTask(tasks[i], resume))
            return 0;
    }
    int32_t multiCode = m_batch.Pump().SetMaxConnections(static_cast<long>(m_maxConnections));
    if (multiCode != CURLM_OK)
    {
        LogError(nullptr, nullptr, -1);
        if (m_log != nullptr)
            m_log->WriteCString("MultiCode ")
                .WriteInt32(multiCode)
                .WriteCString(" when set the curlmopt_max_total_connections! ");
        m_lastError = 89 + multiCode;
        return FailBatch();
    }
    int32_t running = 0;
    multiCode = m_batch.Pump().Perform(running);
    if (multiCode != CURLM_OK)
    {
        LogError(nullptr, nullptr, -1);
        if (m_log != nullptr)
            m_log->WriteCString("MultiCode ").WriteInt32(multiCode);
        m_lastError = 89 + multiCode;
        return FailBatch();
    }
    if (STransferBatch::Fits(tasks[0].url))
        PushFileName(tasks[0].url);
    return 1;
}

int32_t SDownload::QueueTask(const SDTaskInfo& info, int32_t resume)
{
    // The task's file, libcurl or the transfer set refused it: the batch ends with it.
    auto fail = [&](int32_t event, int32_t error)
    {
        EndBatch();
        PushEvent(event, nullptr, 0, 0, 0);
        m_lastError = error;
        // Either text may fill its field without an end.
        const bool named = STransferBatch::Fits(info.path);
        TellGaveUp(STransferBatch::Fits(info.url) ? info.url : "",
                   error == 2 ? UnwritableReason(named ? info.path : "")
                              : std::string("libcurl refused the transfer (error ") +
                                    std::to_string(error) + ")");
        return 0;
    };
    char temp[NAME_SIZE];
    if (!STransferBatch::Fits(info.url))
    {
        LogLine(nullptr, nullptr, CURLE_URL_MALFORMAT,
                " in the procession of setting unblock download option!");
        return fail(SDTE_FAILED, CURLE_URL_MALFORMAT);
    }
    if (!STransferBatch::Fits(info.path) || !MakeTempPath(info.path, temp))
    {
        LogLine(nullptr, info.url, -1,
                "File can't open or create when download with unblock curl!");
        return fail(SDTE_FAILED, 2);
    }
    if (info.crc != 0 && SDirIsExist(info.path) && FileCrcIs(info.path, info.crc))
    {
        PushEvent(SDTE_FILE_DONE, info.path, 0, 0, 0);
        return 1;
    }
    if (!resume && SDirIsExist(temp))
        SDirDelete(temp);

    // The record is listed at once, so that every failure below closes and deletes its file.
    STask& task = static_cast<STask&>(m_batch.Append(std::make_unique<STask>()));
    task.owner = this;
    memcpy(task.tempPath, temp, sizeof(temp));
    task.task = info;
    task.resuming = resume != 0 && info.crc != 0;
    task.file = OpenOrCreate(temp);
    if (task.file == -1)
    {
        LogLine(info.path, info.url, -1,
                "File can't open or create when download with unblock curl!");
        return fail(SDTE_FAILED, 2);
    }
    if (task.resuming)
    {
        const int64_t length = SFile::GetFileLength(task.file);
        if (length == info.size && FileCrcIs(temp, info.crc))
        {
            // Complete already: a request from its length would be refused (416) and lose it.
            SFile::Close(task.file);
            task.file = -1;
            if (!MoveTempFile(temp, info.path))
            {
                LogLine(info.path, info.url, -1, "Renaming file failed!");
                if (m_log != nullptr)
                    m_log->EndLine(0);
                return fail(SDTE_FAILED, 2);
            }
            m_batch.RemoveLast();
            PushEvent(SDTE_FILE_DONE, info.path, 0, 0, 0);
            return 1;
        }
    }
    m_totalBytes += info.size;
    task.handle = curl_easy_init();
    if (task.handle == nullptr)
    {
        LogLine(info.path, info.url, -1, "Easy curl init failed when using unblock download curl!");
        return fail(SDTE_FAILED, 1);
    }
    CURL* easy = task.handle;
    CURLcode code = static_cast<CURLcode>(SetFetchOptions(easy, task.task.url, &task.file));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(MAX_FILE_SIZE));
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(
            STransferBatch::SetProgressOptions(easy, &SDownload::OnXferInfo, &task));
    if (code != CURLE_OK)
    {
        LogLine(info.path, info.url, code,
                " in the procession of setting unblock download option!");
        return fail(SDTE_FAILED, code);
    }

    int64_t offset = 0;
    if (task.resuming)
    {
        const int64_t length = SFile::GetFileLength(task.file);
        if (length >= 0 && length < info.size)
        {
            offset = length;
        }
        else
        {
            // Longer than expected, or of full length with a wrong CRC: start over.
            SFile::Close(task.file);
            task.file = -1;
            if (!SDirDelete(temp))
            {
                LogLine(info.path, info.url, -1,
                        "Can't delete file when deal the break point in the procession of "
                        "unblock download!");
                return fail(SDTE_RESUME_ERROR, 2);
            }
            task.file = SFile::Create(temp, 0);
            if (task.file == -1)
            {
                LogLine(info.path, info.url, -1,
                        "Can't create file when deal the break point in the procession of "
                        "unblock download!");
                return fail(SDTE_RESUME_ERROR, 2);
            }
        }
    }
    else if (!Truncate(task.file))
    {
        // Without resuming the file is written from its start: no stale tail may stay.
        LogLine(info.path, info.url, -1,
                "File can't open or create when download with unblock curl!");
        return fail(SDTE_FAILED, 2);
    }
    task.offset = offset;
    m_doneBytes += offset;
    SFile::Seek(task.file, 0, offset);
    code = curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER);
    if (code != CURLE_OK)
    {
        LogLine(info.path, info.url, code,
                " in the procession of setting unblock download option!");
        return fail(SDTE_FAILED, code);
    }
    task.retriesLeft = m_tryTimes;
    task.budget = m_tryTimes + 1;
    const int32_t multiCode = m_batch.Pump().Add(easy);
    if (multiCode != CURLM_OK)
    {
        LogError(info.path, info.url, -1);
        if (m_log != nullptr)
            m_log->WriteCString("MultiCode ").WriteInt32(multiCode);
        return fail(SDTE_FAILED, 89 + multiCode);
    }
    task.added = true;
    return 1;
}

bool SDownload::Realign(STask& task, bool fromStart)
{
    int64_t offset = 0;
    if (!fromStart && task.resuming)
    {
        offset = SFile::GetFileLength(task.file);
        if (offset < 0 || SFile::Seek(task.file, 0, offset) != offset)
            return false;
    }
    else if (!Truncate(task.file))
    {
        return false;
    }
    m_doneBytes += offset - task.offset;
    task.offset = offset;
    return curl_easy_setopt(task.handle, CURLOPT_RESUME_FROM_LARGE,
                            static_cast<curl_off_t>(offset)) == CURLE_OK;
}

int32_t SDownload::RestartAll()
{
    for (const std::unique_ptr<STransferTask>& each : m_batch.Tasks())
    {
        STask* task = static_cast<STask*>(each.get());
        int32_t multiCode = m_batch.Pump().Remove(task->handle);
        if (multiCode != CURLM_OK)
        {
            LogLine(nullptr, nullptr, -1,
                    "Unblock download module trying download again failed when "
                    "multi_remove_handle");
            m_lastError = 89 + multiCode;
            return FailBatch();
        }
        task->added = false;
        // A transfer that was under way has moved its file on: it goes on from there (or starts
        // over), never from its first offset, so no byte is written twice.
        if (!Realign(*task, false))
        {
            LogLine(task->task.path, task->task.url, -1,
                    "Unblock download module trying download again failed when "
                    "set_resume_from for dealing break point!");
            m_lastError = 2;
            return FailBatch();
        }
        multiCode = m_batch.Pump().Add(task->handle);
        if (multiCode != CURLM_OK)
        {
            LogLine(nullptr, nullptr, -1,
                    "Unblock download module trying download again failed when multi_add_handle");
            m_lastError = 89 + multiCode;
            return FailBatch();
        }
        task->added = true;
    }
    return 1;
}

int32_t SDownload::RetryBatch(STask& task, bool fromStart, const char* message)
{
    if (fromStart && !Realign(task, true))
    {
        LogLine(task.task.path, task.task.url, -1, message);
        m_lastError = 2;
        return FailBatch();
    }
    if (RestartAll())
        SSleep(STransferBatch::RETRY_PAUSE_MS);
    return 0;
}

int32_t SDownload::DoMulPerform(int32_t& running)
{
    // With nothing queued there is nothing to wait for.
    const SCurlPump::SStepResult step = m_batch.Pump().Step(running, m_batch.HasTasks());
    if (step.Ok())
        return 1;
    LogError(nullptr, nullptr, -1);
    if (m_log != nullptr)
        m_log->WriteCString(step.LogText()).WriteInt32(step.code);
    return FailBatch();
}

int32_t SDownload::PopTaskEvent(SDTaskEvent* out)
{
    if (m_noBatch || m_paused)
        return 0;
    if (m_batchState != BATCH_RUNNING)
    {
        // The batch is over: what it queued is handed out, and a batch its caller cut short then
        // reports its failure, once. There is nothing left to run.
        if (!m_batch.HasEvents() && m_batchState == BATCH_CANCELLED)
        {
            m_batchState = BATCH_ENDED;
            PushEvent(SDTE_FAILED, nullptr, 0, 0, 0);
        }
        return TakeEvent(out);
    }
    int32_t running = 1;
    if (!m_batch.HasEvents() && !DoMulPerform(running))
    {
        LogLine(nullptr, nullptr, -1, "DoMulPerform failed when pop task event!");
        return 0;
    }
    void* handle = nullptr;
    int32_t result = CURLE_OK;
    if (!m_batch.Pump().NextDone(handle, result))
    {
        if (!m_batch.HasTasks() && running == 0 && !m_paused)
        {
            PushEvent(SDTE_ALL_DONE, nullptr, 0, 0, 0);
            EndBatch();
            return 0;
        }
    }
    else if (result != CURLE_OK)
    {
        const CURLcode code = static_cast<CURLcode>(result);
        STask* task = FindTask(handle);
        const bool stale = task != nullptr && IsStaleConnection(handle, code);
        const bool again = task != nullptr && (stale || IsRetryable(handle, code));
        // As in blocking mode, the watch hears of what the server keeps failing and of the
        // transfer it ended itself.
        const bool stopped = WatchStops();
        if (task != nullptr && (again || stopped))
            TellFailedTry(task->task.url, task->budget - task->retriesLeft, task->budget, code);
        if (!again || task->retriesLeft <= 0 || stopped)
        {
            LogLine(task != nullptr ? task->task.path : nullptr,
                    task != nullptr ? task->task.url : nullptr, code, "  All failed!");
            m_lastError = code;
            if (task != nullptr)
                TellGaveUp(task->task.url, handle, code);
            return FailBatch();
        }
        --task->retriesLeft;
        curl_easy_setopt(task->handle, CURLOPT_DNS_CACHE_TIMEOUT, DNS_CACHE_TIMEOUT);
        if (stale)
            curl_easy_setopt(task->handle, CURLOPT_FRESH_CONNECT, 1L);
        // The failing task starts over after a time-out or range error: its file is empty now,
        // so realigning it again in the restart keeps it at 0.
        return RetryBatch(*task, code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RANGE_ERROR,
                          "Unblock download module trying download again failed when "
                          "set_resume_from for dealing break point!");
    }
    else
    {
        STask* task = FindTask(handle);
        if (task == nullptr)
        {
            LogLine(nullptr, nullptr, -1, "  All failed!");
            return FailBatch();
        }
        if (task->task.crc != 0 && !FileCrcIs(task->tempPath, task->task.crc))
        {
            // The server answered, with other bytes than the task's: an attempt that failed.
            const std::string reason = CrcReason(task->task.crc);
            if (m_watch != nullptr)
                m_watch->OnTryFailed(task->task.url, task->budget - task->retriesLeft, task->budget,
                                     CURLE_OK, reason.c_str());
            if (task->retriesLeft <= 0)
            {
                LogLine(task->task.path, task->task.url, -1,
                        "Get the limit of try times, when check crc in one task complete!");
                TellGaveUp(task->task.url, reason);
                return FailBatch();
            }
            --task->retriesLeft;
            // Fetched again from its first byte.
            return RetryBatch(*task, true,
                              "Set curl option error! Failure is in the procession of checking "
                              "crc, when one task complete!");
        }
        const int32_t multiCode = m_batch.Pump().Remove(task->handle);
        if (multiCode != CURLM_OK)
        {
            LogError(task->task.path, task->task.url, -1);
            if (m_log != nullptr)
                m_log->WriteCString("When one mission complete, multi_remove_handle failed!")
                    .WriteCString(" Multi error number:")
                    .WriteInt32(multiCode);
            m_lastError = 89 + multiCode;
            return FailBatch();
        }
        task->added = false;
        SFile::Close(task->file);
        task->file = -1;
        char path[NAME_SIZE];
        memcpy(path, task->task.path, sizeof(path));
        if (!MoveTempFile(task->tempPath, path))
        {
            LogLine(path, task->task.url, -1, "Renaming file failed!");
            if (m_log != nullptr)
                m_log->EndLine(0);
            TellGaveUp(task->task.url, UnplacedReason(path));
            curl_easy_cleanup(task->handle);
            m_batch.Remove(task);
            return FailBatch();
        }
        curl_easy_cleanup(task->handle);
        m_batch.Remove(task);
        const int64_t length = SFileGetFileLength(path);
        if (!m_batch.HasTasks() && running == 0 && !m_paused)
        {
            // The set stays for a batch that keeps it; its connection may serve that batch.
            m_batchState = BATCH_ENDED;
            PushEvent(SDTE_ALL_DONE, nullptr, 0, 0, 0);
            PushEvent(SDTE_FILE_DONE, path, 0, 0, 0);
            m_doneBytes += length;
            return 0;
        }
        PushEvent(SDTE_FILE_DONE, path, 0, 0, 0);
        m_doneBytes += length;
        if (m_batch.HasTasks())
            PushFileName(FirstTask().task.url);
        return 0;
    }
    return TakeEvent(out);
}

int32_t SDownload::TakeEvent(SDTaskEvent* out)
{
    return m_batch.TakeEvent(out);
}

void SDownload::OnProgress(STask& task, int64_t expected, int64_t received)
{
    if (!m_batch.HasTasks())
        return;
    const uint32_t now = SGetMilliSecondes();
    if (static_cast<double>(received) > task.lastReceived)
        m_sampleBytes += received - static_cast<int64_t>(task.lastReceived);
    task.lastReceived = static_cast<double>(received);
    if (static_cast<uint32_t>(now - m_lastProgressTime) > STransferBatch::PROGRESS_PERIOD_MS)
    {
        m_lastProgressTime = now;
        if (expected > 0 && received > 0 && expected >= received)
            PushEvent(SDTE_PROGRESS, task.task.path, received, expected,
                      static_cast<int32_t>(GetSpeed() * 1024));
    }
    const uint32_t sinceSample = now - m_lastSampleTime;
    if (sinceSample > SAMPLE_PERIOD_MS)
    {
        if (m_totalBytes != 0)
            PushEvent(SDTE_TOTAL, nullptr, m_doneBytes, m_totalBytes, 0);
        // The task whose report closes a second takes the whole batch's throughput.
        if (m_sampleBytes != 0)
            task.speed = static_cast<double>(m_sampleBytes) / sinceSample;
        m_lastSampleTime = now;
        m_sampleBytes = 0;
        if (m_speedSamples.size() >= MAX_SPEED_SAMPLES)
            m_speedSamples.pop_front();
        m_speedSamples.push_back(static_cast<int64_t>(task.speed));
        int64_t sum = 0;
        for (int64_t sample : m_speedSamples)
            sum += sample;
        int64_t average = sum / static_cast<int64_t>(m_speedSamples.size());
        if (average < 0)
            average = 0;
        const int64_t remaining = average >= 1 ? (m_totalBytes - m_doneBytes) / average : 0;
        PushEvent(SDTE_SPEED, nullptr, average, remaining, 0);
    }
}

double SDownload::GetSpeed()
{
    double sum = 0;
    for (const std::unique_ptr<STransferTask>& task : m_batch.Tasks())
        sum += static_cast<const STask&>(*task).speed;
    return sum;
}

void SDownload::SetTryTimes(int32_t tries, int32_t connectTimeout)
{
    if (tries != 0)
        m_tryTimes = tries;
    if (connectTimeout == 0)
        return;
    m_connectTimeout = connectTimeout;
    m_batch.SetConnectTimeout(connectTimeout);
}

int32_t SDownload::SetMaxRecvSpeed(int32_t kbPerSecond)
{
    m_recvLimit = static_cast<uint32_t>(kbPerSecond) * 1024u;
    if (m_noBatch || !m_batch.Pump().IsOpen())
        return 0;
    for (const std::unique_ptr<STransferTask>& task : m_batch.Tasks())
    {
        if (curl_easy_setopt(task->handle, CURLOPT_MAX_RECV_SPEED_LARGE,
                             static_cast<curl_off_t>(m_recvLimit)) != CURLE_OK)
            return 0;
    }
    return 1;
}

int32_t SDownload::SetMaxConnections(int64_t n)
{
    if (n < 0)
        return 0;
    m_maxConnections = n;
    if (m_noBatch || !m_batch.Pump().IsOpen())
        return 0;
    return m_batch.Pump().SetMaxConnections(static_cast<long>(n)) == CURLM_OK ? 1 : 0;
}

int32_t SDownload::Resume()
{
    if (!m_paused || !m_batch.Pump().IsOpen())
        return 0;
    m_batch.SetPaused(false);
    m_paused = 0;
    return 1;
}

int32_t SDownload::Pause()
{
    if (m_paused || !m_batch.Pump().IsOpen())
        return 0;
    m_batch.SetPaused(true);
    m_paused = 1;
    return 1;
}

int32_t SDownload::IsPaused()
{
    return m_paused;
}

int32_t SDownload::GetLastError()
{
    return m_lastError;
}

IDownload* SCreateDownload(IDownloadTryWatch* watch)
{
    return new (std::nothrow) SDownload(watch);
}

IDownload* SCreateDownload()
{
    return new (std::nothrow) SDownload();
}

int32_t SInitHttp()
{
    return curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK ? 1 : 0;
}

void SUninitHttp()
{
    curl_global_cleanup();
}
