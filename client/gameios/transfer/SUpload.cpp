/*
 * Sends local files to HTTP servers with libcurl, either one after another inside a single call or
 * as a batch of parallel transfers. A batch has no thread: it moves when the caller polls for
 * events, and a poll that finds none waiting runs one step of the transfer set and handles at most
 * one finished transfer. The outcome is pushed on the event stack for a later poll. Both modes
 * share the answer options, the retry rule and the last error. Two flags steer the batch: one says
 * that none was ever started, the other that its outcome is already queued. Initialise the object
 * before use and uninitialise it last.
 */
#include "client/gameios/transfer/SUpload.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <curl/curl.h>

#include "client/gameios/transfer/SHttpOptions.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"

namespace
{
// Multi-handle failures are reported to the caller as this plus the library's code.
constexpr int64_t MULTI_ERROR_BASE = 89;

// The options of one upload shared by both modes, after the mode's own ones and the body's.
CURLcode SetAnswerOptions(CURL* easy)
{
    // The server's answer text is of no use.
    CURLcode code = static_cast<CURLcode>(SHttpDropAnswer(easy));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Turns an HTTP status of 400 or above into a failed transfer. Without it a refused upload,
    // say a 404, would end with CURLE_OK and be reported as sent.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpSetSafetyOptions(easy, SHTTP_DEFAULT_STALL_SECONDS));
    return code;
}

// A fresh attempt sends the whole file: libcurl does not rewind on its own at the start.
bool Rewind(int32_t file)
{
    return SFile::Seek(file, 0, 0) == 0;
}
} // namespace

/// One task of a batch, also the record its progress callback receives.
struct SUpload::STask : STransferTask
{
    // libcurl calls a static function with nothing but the record, so this is the way back to the
    // object.
    SUpload* owner = nullptr; // non-owning
    SUTaskInfo task = {};
    double speed = 0; // bytes per millisecond
    // Bytes sent at the last report; the next report subtracts it to get the bytes of the period.
    double lastSent = 0;
    // Millisecond clock at the last report, or at queueing before the first one.
    uint32_t lastReport = 0;
};

SUpload::SUpload() = default;

SUpload::~SUpload()
{
    // Tasks a failed removal leaves behind, and a set that refuses to go, are freed with the
    // batch.
    ClearTasks();
}

// A null `log` keeps the one set earlier. Returns 0 before touching any state when libcurl cannot
// start. libcurl counts its global initialisations, so each successful call needs its own Uninit.
int32_t SUpload::Init(SOutput* log)
{
    if (log != nullptr)
        m_log = log;
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK)
        return 0;
    // An earlier batch goes with its set rather than being forgotten with its memory.
    ClearTasks();
    m_batch.ClearEvents();
    // Set only after ClearTasks, which returns at once when this is 1 and would then leave the
    // earlier batch's transfers listed.
    m_noBatch = 1;
    m_batchEnded = true;
    m_paused = 0;
    m_tryTimes = DEFAULT_TRY_TIMES;
    m_connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    m_lastError = 0;
    return 1;
}

void SUpload::Uninit()
{
    // The handles go before the library's global state they rely on.
    ClearTasks();
    curl_global_cleanup();
}

// Leaves the waiting events and m_noBatch as they are. PopTaskEvent gives nothing while m_noBatch
// is 1, so setting it here would make the outcome of a batch that has just ended unreachable.
int32_t SUpload::ClearTasks()
{
    if (m_noBatch)
        return 1;
    m_batchEnded = true;
    // Tasks the set refuses to give back stay listed and are freed with the object.
    m_batch.DiscardTasks([](STransferTask&) {});
    return m_batch.Pump().Close();
}

void SUpload::LogError(const char* file, const char* url, int32_t code)
{
    if (m_log == nullptr)
        return;
    char stamp[256];
    SGetDateTimeString(stamp, sizeof(stamp));
    m_log->WriteCString(stamp).WriteCString(">>");
    if (file != nullptr && file[0] != '\0')
        m_log->WriteCString("File: ").WriteCString(file);
    if (url != nullptr && url[0] != '\0')
        m_log->WriteCString(". Url: ").WriteCString(url);
    m_log->WriteCString(". Error info: ");
    // Callers pass -1 for file errors and for codes of the multi interface, which
    // curl_easy_strerror would translate as if they were CURLcode values.
    if (code >= 0)
        m_log->WriteCString(curl_easy_strerror(static_cast<CURLcode>(code)));
    m_log->EndLine(0);
}

void SUpload::LogMessage(const char* message)
{
    if (m_log != nullptr)
        m_log->WriteCString(message);
}

void SUpload::PushEvent(int32_t type, const char* name, int64_t value1, int64_t value2,
                        int64_t value3)
{
    m_batch.PushEvent(type, name, value1, value2, value3);
}

// Stops at the first task that fails; files sent before it stay sent. A `count` of 0 gives 1.
int32_t SUpload::BlockUpload(const SUTaskInfo* tasks, int32_t count)
{
    ClearTasks();
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        m_lastError = 1;
        return 0;
    }
    int32_t result = 1;
    for (int32_t i = 0; i < count && result == 1; ++i)
        result = BlockOne(easy, tasks[i]);
    curl_easy_cleanup(easy);
    return result;
}

int32_t SUpload::BlockOne(void* handle, const SUTaskInfo& task)
{
    CURL* easy = handle;
    // A URL that does not end within its field must not be read as a string, so this failure names
    // it neither in the log nor in the event.
    if (!STransferBatch::Fits(task.url))
    {
        LogError(nullptr, nullptr, CURLE_URL_MALFORMAT);
        PushEvent(SDTE_FAILED, nullptr, 0, 0, 0);
        m_lastError = CURLE_URL_MALFORMAT;
        return 0;
    }
    // Fits comes first, so that SDirIsExist only sees a terminated path. The event below names the
    // path under the same condition.
    if (!STransferBatch::Fits(task.path) || !SDirIsExist(task.path))
    {
        LogError(nullptr, nullptr, -1);
        LogMessage("Can't find file in the processing of upload!\r\n");
        PushEvent(SDTE_FAILED, STransferBatch::Fits(task.path) ? task.path : nullptr, 0, 0, 0);
        m_lastError = 2;
        return 0;
    }
    int32_t file = SFile::Open(task.path, 0);
    // A file that did not open gets the length -1 as well, so one check covers both failures.
    const int64_t length = file == -1 ? -1 : SFile::GetFileLength(file);
    if (length < 0)
    {
        SFile::Close(file);
        LogError(nullptr, nullptr, -1);
        LogMessage("File can't open in the processing of upload!\r\n");
        PushEvent(SDTE_FAILED, task.path, 0, 0, 0);
        m_lastError = 2;
        return 0;
    }

    // Clears the options of the previous task, while the handle keeps its open connections for the
    // next file.
    curl_easy_reset(easy);
    CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, task.url);
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpSetFileBody(easy, &file, length));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    if (code == CURLE_OK)
        code = SetAnswerOptions(easy);
    if (code != CURLE_OK)
    {
        SFile::Close(file);
        LogError(task.path, task.url, code);
        m_lastError = code;
        return 0;
    }

    // The try count is the object's budget across all its calls.
    while (true)
    {
        // A file that cannot be rewound is not sent at all; it counts as a failed attempt with a
        // read error.
        code = Rewind(file) ? curl_easy_perform(easy) : CURLE_READ_ERROR;
        if (code == CURLE_OK)
            break;
        // The budget is tested before it is lowered, so it counts retries: with m_tryTimes at 5,
        // five failures bring it to 0 and the sixth ends the task. It is not refilled for the next
        // file; only Init and SetTryTimes set it again. A failure that cannot be retried uses one
        // up too.
        const bool attemptLeft = m_tryTimes > 0;
        if (attemptLeft)
            --m_tryTimes;
        if (!attemptLeft || !STransferBatch::IsRetryable(easy, code))
        {
            SFile::Close(file);
            LogError(task.path, task.url, code);
            PushEvent(SDTE_FAILED, task.path, 0, 0, 0);
            m_lastError = code;
            return 0;
        }
    }
    SFile::Close(file);
    return 1;
}

// Returns 0 without an event when the set cannot be opened or the list is empty. Failures after
// SDTE_START are also announced by SDTE_FAILED.
int32_t SUpload::UnblockUpload(const SUTaskInfo* tasks, int32_t count)
{
    if (!m_noBatch)
        ClearTasks();
    m_batch.ClearEvents();
    m_paused = 0;
    if (!m_batch.Pump().Open())
    {
        m_lastError = 1;
        return 0;
    }
    if (count < 1 || tasks == nullptr)
        return 0;
    // Must be 0 before the first task is queued: a failure there goes through ClearTasks, which
    // does nothing while it is 1.
    m_noBatch = 0;
    m_batchEnded = false;
    PushEvent(SDTE_START, nullptr, count, 0, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        if (QueueTask(tasks[i]) == 0)
            return 0;
    }
    int32_t running = 0;
    // Starts the transfers without waiting for them; from here on PopTaskEvent moves them.
    const int32_t code = m_batch.Pump().Perform(running);
    if (code != CURLM_OK)
    {
        LogError(nullptr, nullptr, -1);
        LogMessage("Multi perform failed!");
        m_lastError = code;
        FailBatch(nullptr, 0);
        return 0;
    }
    // Only the first task's name is announced, cut after the last slash: a URL ending in
    // "/up/a.zip" gives "a.zip". A backslash is looked for only when there is no slash.
    if (tasks[0].url[0] != '\0')
    {
        char name[STransferBatch::NAME_SIZE];
        snprintf(name, sizeof(name), "%s", tasks[0].url);
        const char* slash = strrchr(name, '/');
        if (slash == nullptr)
            slash = strrchr(name, '\\');
        PushEvent(SDTE_FILE_NAME, slash != nullptr ? slash + 1 : name, 0, 0, 0);
    }
    return 1;
}

// The event is pushed after ClearTasks, which keeps the stack. `name` must not point into a task's
// record, since the records are destroyed before it is read. Setting m_lastError is left to the
// callers.
void SUpload::FailBatch(const char* name, int64_t value1)
{
    ClearTasks();
    PushEvent(SDTE_FAILED, name, value1, 0, 0);
}

int32_t SUpload::QueueTask(const SUTaskInfo& info)
{
    if (!STransferBatch::Fits(info.url))
    {
        LogError(nullptr, nullptr, CURLE_URL_MALFORMAT);
        m_lastError = CURLE_URL_MALFORMAT;
        FailBatch(nullptr, 0);
        return 0;
    }
    if (!STransferBatch::Fits(info.path) || !SDirIsExist(info.path))
    {
        LogError(nullptr, nullptr, -1);
        LogMessage("Can't find file in the processing of upload!\r\n");
        m_lastError = 2;
        // The batch goes: a half-queued batch would otherwise go on sending.
        FailBatch(STransferBatch::Fits(info.path) ? info.path : nullptr, 0);
        return 0;
    }
    // Destroying a record releases neither its file nor its handle, so the failures before Append
    // close the file by hand; after it, FailBatch does.
    auto task = std::make_unique<STask>();
    task->owner = this;
    task->task = info;
    // Each task gets a budget of its own; a batch never lowers m_tryTimes.
    task->retriesLeft = m_tryTimes;
    task->file = SFile::Open(info.path, 0);
    const int64_t length = task->file == -1 ? -1 : SFile::GetFileLength(task->file);
    if (length < 0)
    {
        SFile::Close(task->file);
        LogError(nullptr, nullptr, -1);
        LogMessage(" File can't open in the procession of the upload files!");
        m_lastError = 2;
        FailBatch(info.path, 0);
        return 0;
    }
    task->handle = curl_easy_init();
    if (task->handle == nullptr)
    {
        SFile::Close(task->file);
        m_lastError = 1;
        FailBatch(info.path, 0);
        return 0;
    }
    // Stays valid after the move: the list holds pointers, so a record keeps its address while the
    // list grows. The progress callback relies on this.
    STask* record = task.get();
    // Listed before the options are set, so that a failure below frees it with the batch.
    m_batch.Append(std::move(task));
    CURL* easy = record->handle;
    CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, info.url);
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpSetFileBody(easy, &record->file, length));
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(
            STransferBatch::SetProgressOptions(easy, &SUpload::OnXferInfo, record));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    if (code == CURLE_OK)
        code = SetAnswerOptions(easy);
    if (code != CURLE_OK)
    {
        LogError(info.path, info.url, code);
        m_lastError = code;
        FailBatch(info.path, 0);
        return 0;
    }
    record->lastReport = SGetMilliSecondes();
    const int32_t added = m_batch.Pump().Add(easy);
    if (added != CURLM_OK)
    {
        LogError(info.path, info.url, -1);
        m_lastError = added;
        // For example, CURLM_BAD_HANDLE, which is 1, reaches the caller as 90.
        FailBatch(info.path, MULTI_ERROR_BASE + added);
        return 0;
    }
    record->added = true;
    return 1;
}

SUpload::STask* SUpload::FindTask(void* handle)
{
    // Every task of the batch is an upload's.
    return static_cast<STask*>(m_batch.Find(handle));
}

int32_t SUpload::DoMulPerform(int32_t& running)
{
    const SCurlPump::SStepResult step = m_batch.Pump().Step(running, m_batch.HasTasks());
    if (step.Ok())
        return 1;
    LogError(nullptr, nullptr, -1);
    if (m_log != nullptr)
        m_log->WriteCString(step.LogText()).WriteInt32(step.code);
    m_lastError = step.code;
    FailBatch(nullptr, 0);
    return 0;
}

// A call that drives the set returns 0 even when it has just queued an event; the next call hands
// that event out. Once the batch has ended, the calls only empty the stack.
int32_t SUpload::PopTaskEvent(SUTaskEvent* out)
{
    if (m_noBatch || m_paused || out == nullptr)
        return 0;
    if (!m_batch.HasEvents() && !m_batchEnded)
    {
        // Starts at 1, so that the set counts as busy unless the step says otherwise.
        int32_t running = 1;
        if (DoMulPerform(running) == 0)
        {
            LogMessage("DoMulPerform failed when pop task event!");
            return 0;
        }
        void* handle = nullptr;
        int32_t result = CURLE_OK;
        if (!m_batch.Pump().NextDone(handle, result))
        {
            if (!m_batch.HasTasks() && running == 0)
            {
                PushEvent(SDTE_ALL_DONE, nullptr, 0, 0, 0);
                ClearTasks();
            }
        }
        else if (result != CURLE_OK)
        {
            OnTransferFailed(handle, result);
        }
        else
        {
            OnTransferDone(handle);
        }
        return 0;
    }
    return m_batch.TakeEvent(out);
}

// A retry restarts every transfer still listed, not just the failed one, but only the failed task
// pays for it. If A times out with 5 retries left while B is half sent, A goes on with 4, B keeps
// its 5, and both start again from byte 0. Tasks already done have left the list and are not sent
// again.
void SUpload::OnTransferFailed(void* handle, int32_t code)
{
    STask* task = FindTask(handle);
    // Decided before the count is lowered, so a task with 1 left still gets that last retry.
    const bool retry = task != nullptr && task->retriesLeft > 0 &&
                       STransferBatch::IsRetryable(handle, static_cast<CURLcode>(code));
    if (task != nullptr && task->retriesLeft > 0)
        --task->retriesLeft;
    if (!retry)
    {
        // Copied out because FailBatch destroys the record before it pushes the event.
        char path[STransferBatch::NAME_SIZE] = {};
        if (task != nullptr)
        {
            LogError(task->task.path, task->task.url, code);
            snprintf(path, sizeof(path), "%s", task->task.path);
        }
        m_lastError = code;
        FailBatch(path[0] != '\0' ? path : nullptr, 0);
        return;
    }
    for (const std::unique_ptr<STransferTask>& each : m_batch.Tasks())
    {
        // libcurl starts a finished or running transfer over only when its handle leaves the set
        // and is added again.
        const int32_t removed = m_batch.Pump().Remove(each->handle);
        if (removed != CURLM_OK)
        {
            LogError(nullptr, nullptr, -1);
            LogMessage("Unblock download module trying download again failed when "
                       "multi_remove_handle");
            m_lastError = removed;
            // FailBatch erases from the list this loop walks, so the function must return right
            // after it.
            FailBatch(nullptr, 0);
            return;
        }
        // Until the handle is added again the record must say it is outside the set, because a
        // failed Add leads to FailBatch, whose Discard is told this flag.
        each->added = false;
        // Each attempt sends the whole file.
        Rewind(each->file);
        const int32_t added = m_batch.Pump().Add(each->handle);
        if (added != CURLM_OK)
        {
            LogError(nullptr, nullptr, -1);
            LogMessage("Unblock download module trying download again failed when "
                       "multi_add_handle");
            m_lastError = added;
            FailBatch(nullptr, 0);
            return;
        }
        each->added = true;
    }
    // Blocks the caller of PopTaskEvent for a second; no transfer moves meanwhile.
    SSleep(STransferBatch::RETRY_PAUSE_MS);
}

void SUpload::OnTransferDone(void* handle)
{
    STask* task = FindTask(handle);
    // The handle has to leave the set before curl_easy_cleanup may destroy it.
    const int32_t removed = m_batch.Pump().Remove(handle);
    if (removed != CURLM_OK)
    {
        LogError(nullptr, nullptr, -1);
        LogMessage("Multi remove handle error when a task complete!");
        m_lastError = removed;
        FailBatch(nullptr, 0);
        return;
    }
    // Taken before the record goes, for the event at the end.
    char path[STransferBatch::NAME_SIZE] = {};
    if (task != nullptr)
    {
        snprintf(path, sizeof(path), "%s", task->task.path);
        curl_easy_cleanup(task->handle);
        SFile::Close(task->file);
        // Only forgets the record, so the handle and the file are released just before it.
        m_batch.Remove(task);
    }
    if (!m_batch.HasTasks())
    {
        // The stack gives the file first, then the end of the batch.
        PushEvent(SDTE_ALL_DONE, nullptr, 0, 0, 0);
        ClearTasks();
    }
    PushEvent(SDTE_FILE_DONE, path, 0, 0, 0);
}

int SUpload::OnXferInfo(void* record, int64_t, int64_t, int64_t ulTotal, int64_t ulNow)
{
    // The result must stay 0: any other value, apart from libcurl's own special one, makes libcurl
    // abort the transfer.
    STask* task = static_cast<STask*>(record);
    task->owner->OnProgress(*task, ulTotal, ulNow);
    return 0;
}

void SUpload::OnProgress(STask& task, int64_t total, int64_t sent)
{
    if (!m_batch.HasTasks())
        return;
    // libcurl reports before it knows the size it sends (while it connects, and again after a
    // retry starts the transfer over): a report then would say 0 bytes to send. The first
    // report comes once the size is known.
    if (total <= 0 || sent < 0 || sent > total)
        return;
    const uint32_t now = SGetMilliSecondes();
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 104 it gives 110.
    const uint32_t passed = now - task.lastReport;
    // Besides limiting the rate of events, this keeps `passed` above 0 for the division below.
    if (passed <= STransferBatch::PROGRESS_PERIOD_MS)
        return;
    task.speed = (static_cast<double>(sent) - task.lastSent) / passed;
    task.lastSent = static_cast<double>(sent);
    task.lastReport = now;
    // The first two values concern this task, the third the whole batch.
    PushEvent(SDTE_PROGRESS, nullptr, sent, total, static_cast<int64_t>(GetSpeed() * 1024));
}

// Adds up libcurl's average upload speeds, in bytes per second, of the transfers still listed; one
// that cannot be asked adds nothing.
double SUpload::GetSpeed()
{
    if (m_noBatch)
        return 0;
    double sum = 0;
    for (const std::unique_ptr<STransferTask>& task : m_batch.Tasks())
    {
        curl_off_t speed = 0;
        if (curl_easy_getinfo(task->handle, CURLINFO_SPEED_UPLOAD_T, &speed) == CURLE_OK)
            sum += static_cast<double>(speed);
    }
    return sum;
}

// With `tries` at 0 both stored settings stay, and the time-out goes only to the transfers of the
// current set. Tasks already queued keep the retries they were given.
void SUpload::SetTryTimes(int32_t tries, int32_t connectTimeout)
{
    if (tries != 0)
    {
        m_tryTimes = tries;
        m_connectTimeout = connectTimeout;
    }
    m_batch.SetConnectTimeout(connectTimeout);
}

int32_t SUpload::Resume()
{
    if (!m_paused || m_noBatch || m_batchEnded)
        return 0;
    m_batch.SetPaused(false);
    m_paused = 0;
    return 1;
}

// Refused once the outcome is queued, since PopTaskEvent hands out nothing while paused and the
// caller could not collect it.
int32_t SUpload::Pause()
{
    if (m_paused || m_noBatch || m_batchEnded)
        return 0;
    m_batch.SetPaused(true);
    m_paused = 1;
    return 1;
}

// The value can be a CURLcode, a code of the multi interface, or this class's own 1 (no handle or
// set) and 2 (file missing or unreadable), so equal numbers can have different causes. A success
// does not clear it; only Init does.
int32_t SUpload::GetLastError()
{
    return m_lastError;
}

IUpload* SCreateUpload()
{
    return new (std::nothrow) SUpload();
}
