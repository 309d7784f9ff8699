/*
 * Drives libcurl transfers through one multi handle, kept as an untyped pointer. After Open, easy
 * handles join with Add, repeated Step calls move their data, and NextDone hands out the finished
 * ones, which Remove or Discard then takes away. Without a multi handle, calls that return a
 * libcurl code answer CURLM_BAD_HANDLE.
 */
#include "client/gameios/transfer/SCurlPump.h"

#include <sys/select.h>

#include <curl/curl.h>

namespace
{
// The longest wait of a step, and the one used when libcurl names none or a long one.
constexpr long DEFAULT_WAIT_MS = 1000;
constexpr long LONGEST_TIMEOUT_MS = 2000;

CURLM* Multi(void* handle)
{
    return static_cast<CURLM*>(handle);
}
} // namespace

const char* SCurlPump::SStepResult::LogText() const
{
    return failure == STEP_FDSET_FAILED ? "MultiFdset Error! MultiErrorNumber:" : "MultiCode ";
}

SCurlPump::~SCurlPump()
{
    Drop();
}

bool SCurlPump::Open()
{
    if (m_multi == nullptr)
        m_multi = curl_multi_init();
    return m_multi != nullptr;
}

// Keeps the handle when libcurl refuses the cleanup, so Close can be tried again; Drop forgets it
// whatever the result.
int32_t SCurlPump::Close()
{
    if (m_multi == nullptr)
        return 1;
    if (curl_multi_cleanup(Multi(m_multi)) != CURLM_OK)
        return 0;
    m_multi = nullptr;
    return 1;
}

void SCurlPump::Drop()
{
    if (m_multi != nullptr)
        curl_multi_cleanup(Multi(m_multi));
    m_multi = nullptr;
}

int32_t SCurlPump::Add(void* easy)
{
    if (m_multi == nullptr)
        return CURLM_BAD_HANDLE;
    return curl_multi_add_handle(Multi(m_multi), static_cast<CURL*>(easy));
}

int32_t SCurlPump::Remove(void* easy)
{
    if (m_multi == nullptr)
        return CURLM_BAD_HANDLE;
    return curl_multi_remove_handle(Multi(m_multi), static_cast<CURL*>(easy));
}

// An easy handle has to leave the multi handle before it is destroyed. If the removal fails, it
// stays alive and still belongs to the caller.
bool SCurlPump::Discard(void* easy, bool member)
{
    if (member && m_multi != nullptr && Remove(easy) != CURLM_OK)
        return false;
    if (easy != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(easy));
    return true;
}

int32_t SCurlPump::SetMaxConnections(long count)
{
    if (m_multi == nullptr)
        return CURLM_BAD_HANDLE;
    return curl_multi_setopt(Multi(m_multi), CURLMOPT_MAX_TOTAL_CONNECTIONS, count);
}

int32_t SCurlPump::Perform(int32_t& running)
{
    if (m_multi == nullptr)
        return CURLM_BAD_HANDLE;
    // The caller's count changes only on success, so a failed call leaves the last good value.
    int stillRunning = running;
    const CURLMcode code = curl_multi_perform(Multi(m_multi), &stillRunning);
    if (code == CURLM_OK)
        running = stillRunning;
    return code;
}

SCurlPump::SStepResult SCurlPump::Step(int32_t& running, bool waitForMembers)
{
    SStepResult result;
    if (m_multi == nullptr)
    {
        result.failure = STEP_PERFORM_FAILED;
        result.code = CURLM_BAD_HANDLE;
        return result;
    }
    CURLM* multi = Multi(m_multi);
    long timeout = -1;
    if (curl_multi_timeout(multi, &timeout) != CURLM_OK)
        timeout = -1;
    long waitMs = DEFAULT_WAIT_MS;
    // A timeout of 300 is waited as it is; 5000, 0 and -1 all give 1000.
    if (timeout >= 1 && timeout < LONGEST_TIMEOUT_MS)
        waitMs = timeout;
    // Zero means libcurl has work due now and -1 that it has no timer set, so transfers are driven
    // once before their sockets are collected.
    if (timeout < 1)
    {
        result.code = Perform(running);
        if (result.code != CURLM_OK)
        {
            result.failure = STEP_PERFORM_FAILED;
            return result;
        }
    }
    fd_set readSet;
    fd_set writeSet;
    fd_set errorSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    int maxFd = -1;
    result.code = curl_multi_fdset(multi, &readSet, &writeSet, &errorSet, &maxFd);
    if (result.code != CURLM_OK)
    {
        result.failure = STEP_FDSET_FAILED;
        return result;
    }
    // A failed select, for instance one interrupted by a signal, ends the step without the second
    // Perform, and the code stays CURLM_OK.
    if (waitForMembers && !Wait(waitMs, maxFd, &readSet, &writeSet, &errorSet))
        return result;
    result.code = Perform(running);
    if (result.code != CURLM_OK)
        result.failure = STEP_PERFORM_FAILED;
    return result;
}

bool SCurlPump::Wait(long waitMs, int maxFd, void* readSet, void* writeSet, void* errorSet)
{
    if (maxFd >= FD_SETSIZE)
    {
        // select cannot take such descriptors; libcurl's own wait can.
        curl_multi_wait(Multi(m_multi), nullptr, 0, static_cast<int>(waitMs), nullptr);
        return true;
    }
    timeval wait;
    // 1500 ms becomes 1 s and 500000 µs, as the microsecond part must stay below a million. With
    // maxFd at -1, select watches nothing and simply sleeps.
    wait.tv_sec = waitMs / 1000;
    wait.tv_usec = (waitMs % 1000) * 1000;
    return select(maxFd + 1, static_cast<fd_set*>(readSet), static_cast<fd_set*>(writeSet),
                  static_cast<fd_set*>(errorSet), &wait) != -1;
}

bool SCurlPump::NextDone(void*& easy, int32_t& result)
{
    if (m_multi == nullptr)
        return false;
    int queued = 0;
    const CURLMsg* message = curl_multi_info_read(Multi(m_multi), &queued);
    if (message == nullptr || message->msg != CURLMSG_DONE)
        return false;
    // The message belongs to libcurl and may not outlast later calls, so its values are copied
    // out. The result is the transfer's own CURLcode, not a multi code.
    easy = message->easy_handle;
    result = message->data.result;
    return true;
}
