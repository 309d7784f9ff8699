/*
 * Keeps the state of a batch: the tasks it owns, the pump that holds the transfer set, and the
 * waiting events. Each task sits behind its own pointer, so a reference from Append stays good
 * while other tasks come and go. Remove and RemoveLast only drop the task from the list; closing
 * handles and files is done in FreeLeftovers. Events are kept apart from the tasks and outlast
 * them.
 */
#include "client/gameios/transfer/STransferBatch.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include <curl/curl.h>

STransferBatch::~STransferBatch()
{
    FreeLeftovers();
}

bool STransferBatch::Fits(const char* text)
{
    // The terminator must fit too: NAME_SIZE - 1 characters pass, NAME_SIZE do not. The search
    // stops at the terminator, so a shorter text is not read past its end.
    return memchr(text, '\0', NAME_SIZE) != nullptr;
}

// Picks out failures that may pass by themselves: a failed name lookup, a time-out, or a server
// error that is often temporary. A 503 is worth another try, a 404 is not.
bool STransferBatch::IsRetryable(void* easy, int32_t code)
{
    switch (code)
    {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    case CURLE_HTTP_RETURNED_ERROR:
    {
        long status = 0;
        // Without a handle the status cannot be known, and the failure counts as final.
        if (easy == nullptr || curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
            return false;
        return status == 500 || status == 502 || status == 503 || status == 504;
    }
    default:
        return false;
    }
}

int32_t STransferBatch::SetProgressOptions(void* easy, SProgressCallback callback, void* record)
{
    // libcurl's offsets are 64-bit here, so the callback has the type libcurl calls.
    static_assert(std::is_same<curl_off_t, int64_t>::value, "libcurl offsets are 64-bit");
    CURLcode code = curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, callback);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_XFERINFODATA, record);
    return code;
}

STransferTask& STransferBatch::Append(std::unique_ptr<STransferTask> task)
{
    m_tasks.push_back(std::move(task));
    return *m_tasks.back();
}

STransferTask* STransferBatch::Find(void* handle) const
{
    for (const std::unique_ptr<STransferTask>& task : m_tasks)
    {
        if (task->handle == handle)
            return task.get();
    }
    return nullptr;
}

void STransferBatch::Remove(const STransferTask* task)
{
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
    {
        if (it->get() == task)
        {
            // Erasing destroys the task and spoils the iterator, so the loop must end here.
            m_tasks.erase(it);
            return;
        }
    }
}

void STransferBatch::RemoveLast()
{
    if (!m_tasks.empty())
        m_tasks.pop_back();
}

void STransferBatch::FreeLeftovers()
{
    for (std::unique_ptr<STransferTask>& task : m_tasks)
    {
        if (task->handle != nullptr)
            curl_easy_cleanup(task->handle);
        SFile::Close(task->file);
    }
    // With the list empty, a second call, such as the destructor's, finds no handle or file to
    // release again.
    m_tasks.clear();
    m_pump.Drop();
}

void STransferBatch::DropSet()
{
    m_pump.Drop();
    // The handles outlive the set, so their marks are cleared to show that they belong to none.
    for (std::unique_ptr<STransferTask>& task : m_tasks)
        task->added = false;
}

void STransferBatch::SetPaused(bool paused)
{
    // Resuming can deliver data held back by the pause at once, so the write callback may run
    // inside this call.
    for (std::unique_ptr<STransferTask>& task : m_tasks)
        curl_easy_pause(task->handle, paused ? CURLPAUSE_ALL : CURLPAUSE_CONT);
}

void STransferBatch::SetConnectTimeout(int32_t seconds)
{
    if (!m_pump.IsOpen())
        return;
    for (std::unique_ptr<STransferTask>& task : m_tasks)
        curl_easy_setopt(task->handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
}

void STransferBatch::PushEvent(int32_t type, const char* name, int64_t value1, int64_t value2,
                               int64_t value3)
{
    SDTaskEvent event = {};
    event.type = type;
    // A name too long for the field is cut and still terminated; a null name stays empty because
    // the event starts zeroed.
    if (name != nullptr)
        snprintf(event.name, sizeof(event.name), "%s", name);
    event.value1 = value1;
    event.value2 = value2;
    event.value3 = value3;
    m_events.push_back(event);
}

// Takes from the end that PushEvent adds to, so the newest event comes out first: after A then B,
// the caller gets B, then A. A null `out` leaves the queue untouched.
int32_t STransferBatch::TakeEvent(SDTaskEvent* out)
{
    if (m_events.empty() || out == nullptr)
        return 0;
    *out = m_events.back();
    m_events.pop_back();
    return 1;
}
