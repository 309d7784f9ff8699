#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/gameios/transfer/IDownloadTryWatch.h"

class SLog;

/// The update check's watch over its transfers from the update server. Every attempt that
/// failed is said at once on standard error, in the launcher's detail text and in the log,
/// naming the server, the file and the attempt: a server that stalls or stays silent is seen
/// while the downloader still tries. When the launcher's configuration gives the check an
/// allowance ("UpdateAllowance", in seconds, counted from the watch's making), the transfer
/// under way ends once it has run out, and the check ends with it (IsSpent).
/// Launcher thread.
class SLauncherUpdateWatch : public IDownloadTryWatch
{
public:
    /// The longest allowance, a day.
    static constexpr uint32_t MAX_ALLOWANCE_SECONDS = 86400;
    /// Receives each line of a failed attempt for the launcher's detail text.
    using STeller = std::function<void(const std::string& line)>;

    /// Writes its lines into `log` (borrowed, null: none); no allowance until one is set.
    explicit SLauncherUpdateWatch(SLog* log);

    /// The check may take `seconds` from the watch's making; 0 gives it none.
    void SetAllowance(uint32_t seconds) { m_allowanceSeconds = seconds; }
    uint32_t GetAllowance() const { return m_allowanceSeconds; }
    /// The launcher's detail text (empty: none).
    void SetTeller(STeller teller) { m_teller = std::move(teller); }
    /// The update server's address as configured, named while no attempt failed.
    void SetServer(const std::string& baseUrl) { m_server = ServerOf(baseUrl); }

    void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                     const char* reason) override;
    /// True once the allowance has run out (never without one).
    bool StopNow() override;

    /// 1 once the allowance has run out: the check must end.
    int32_t IsSpent();
    /// Why the check ended: "the update server <server> did not answer the update check in <n>
    /// s".
    std::string GetCause() const;

    /// The server of a URL: its scheme, host and port ("http://127.0.0.1:8080/"); the URL as it
    /// stands when it names none.
    static std::string ServerOf(const std::string& url);
    /// Reads an allowance as launcher.cfg writes it: a whole number of seconds from 1 to
    /// MAX_ALLOWANCE_SECONDS; 1 with `seconds` set, else 0.
    static int32_t ReadAllowance(const std::string& text, uint32_t* seconds);

private:
    SLog* m_log; // not owned
    STeller m_teller;
    uint32_t m_startMs;
    uint32_t m_allowanceSeconds = 0;
    bool m_spent = false;
    std::string m_server;
};
