#include "client/gameios/launcher/SLauncherUpdateWatch.h"

#include <cctype>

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
        if (value > MAX_ALLOWANCE_SECONDS)
            return 0;
    }
    if (value == 0)
        return 0;
    *seconds = value;
    return 1;
}

bool SLauncherUpdateWatch::StopNow()
{
    return IsSpent() != 0;
}

int32_t SLauncherUpdateWatch::IsSpent()
{
    if (!m_spent && m_allowanceSeconds != 0 &&
        SGetMilliSecondes() - m_startMs >= m_allowanceSeconds * 1000u)
        m_spent = true;
    return m_spent ? 1 : 0;
}

std::string SLauncherUpdateWatch::GetCause() const
{
    return "the update server " + m_server + " did not answer the update check in " +
           std::to_string(m_allowanceSeconds) + " s";
}

void SLauncherUpdateWatch::OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t,
                                       const char* reason)
{
    const std::string address = url != nullptr ? url : "";
    m_server = ServerOf(address);
    // The transfer the allowance ended says so, not libcurl's word for the abort.
    const std::string why = IsSpent() != 0 ? "the update check's allowance of " +
                                                 std::to_string(m_allowanceSeconds) + " s ran out"
                                           : std::string(reason != nullptr ? reason : "");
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
    if (m_teller)
        m_teller(line);
}
