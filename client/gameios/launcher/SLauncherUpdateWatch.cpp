/*
 * Holds the update check to its time allowance and reports each failed download attempt as one
 * line to the debug output, the log and the launcher's detail text. OnTryFailed builds the line
 * under the single mutex and queues it for the teller; TellWaiting takes the queue on the teller's
 * thread and calls the teller with the mutex released. StopNow and IsSpent ask the same locked
 * test, so the transfer and the check see one answer. The server name starts as configured by
 * SetServer and follows the address of the latest failure.
 */
#include "client/gameios/launcher/SLauncherUpdateWatch.h"

#include <cctype>
#include <utility>

#include "engine/base/io/SLog.h"
#include "engine/base/system/SPlatform.h"
#include "engine/base/system/STime.h"

SLauncherUpdateWatch::SLauncherUpdateWatch(SLog* log) : m_log(log), m_startMs(SGetMilliSecondes())
{
}

std::string SLauncherUpdateWatch::ServerOf(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? url + "/" : url.substr(0, path + 1);
}

int32_t SLauncherUpdateWatch::ReadAllowance(const std::string& text, uint32_t* seconds)
{
    if (text.empty())
        return 0;
    uint32_t value = 0;
    for (char c : text)
    {
        if (!isdigit(static_cast<unsigned char>(c)))
            return 0;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Testing after each digit keeps the value at 86400 or less before the next
        // multiplication, so even a very long text cannot overflow it.
        if (value > MAX_ALLOWANCE_SECONDS)
            return 0;
    }
    // Zero is refused because SetAllowance takes it as no allowance; `seconds` stays untouched on
    // every refusal.
    if (value == 0)
        return 0;
    *seconds = value;
    return 1;
}

void SLauncherUpdateWatch::SetAllowance(uint32_t seconds)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_allowanceSeconds = seconds;
}

uint32_t SLauncherUpdateWatch::GetAllowance() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_allowanceSeconds;
}

void SLauncherUpdateWatch::SetTeller(STeller teller)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_teller = std::move(teller);
    m_tellerThread = std::this_thread::get_id();
}

void SLauncherUpdateWatch::SetServer(const std::string& baseUrl)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_server = ServerOf(baseUrl);
}

bool SLauncherUpdateWatch::StopNow()
{
    return IsSpent() != 0;
}

int32_t SLauncherUpdateWatch::IsSpent()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return SpentLocked() ? 1 : 0;
}

bool SLauncherUpdateWatch::SpentLocked()
{
    // The result latches: once spent, the check stays spent even if the allowance is raised or
    // cleared later. The longest allowance gives 86,400,000 ms, which fits 32 bits.
    if (!m_spent && m_allowanceSeconds != 0 &&
        SGetMilliSecondes() - m_startMs >= m_allowanceSeconds * 1000u)
        m_spent = true;
    return m_spent;
}

std::string SLauncherUpdateWatch::GetCause() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return "the update server " + m_server + " did not answer the update check in " +
           std::to_string(m_allowanceSeconds) + " s";
}

void SLauncherUpdateWatch::OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t,
                                       const char* reason)
{
    const std::string address = url != nullptr ? url : "";
    bool ownThread = false;
    {
        // One attempt's line at a time, so that standard error, the log and the teller have the
        // attempts of both threads in one order.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_server = ServerOf(address);
        // The transfer the allowance ended says so, not libcurl's word for the abort.
        const std::string why = SpentLocked()
                                    ? "the update check's allowance of " +
                                          std::to_string(m_allowanceSeconds) + " s ran out"
                                    : std::string(reason != nullptr ? reason : "");
        // For the URL in ServerOf's example, attempt 2 of 3 reads "try 2 of 3 for a/b.7z".
        // ServerOf adds a slash to a URL without a path and so returns one character more than the
        // address; the clamp keeps substr from throwing there.
        const std::string line =
            "Update server " + m_server + ": try " + std::to_string(attempt) + " of " +
            std::to_string(budget) + " for " +
            address.substr(m_server.size() <= address.size() ? m_server.size() : address.size()) +
            " failed: " + why;
        SOutputDebugString((line + "\n").c_str());
        if (m_log != nullptr)
        {
            m_log->WriteString(line);
            m_log->EndLine(0);
        }
        // Without a teller nothing is queued, so the list does not grow unread.
        if (m_teller)
            m_waiting.push_back(line);
        ownThread = std::this_thread::get_id() == m_tellerThread;
    }
    // The teller's own thread tells it at once; another waits for that thread's TellWaiting.
    if (ownThread)
        TellWaiting();
}

void SLauncherUpdateWatch::TellWaiting()
{
    std::vector<std::string> lines;
    STeller teller;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (std::this_thread::get_id() != m_tellerThread || m_waiting.empty())
            return;
        // The swap empties the queue under the lock, so each line is handed out once.
        lines.swap(m_waiting);
        teller = m_teller;
    }
    // Outside the lock: the teller may take its time, and the other thread goes on telling.
    for (const std::string& line : lines)
        teller(line);
}
