#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/gameios/transfer/IDownloadTryWatch.h"

class SLog;

/// The update check's watch over its transfers from the update server: the launcher's own and
/// the updater's (its update list, and the files of the resource update on its thread). Every
/// attempt that failed is said at once on standard error, in the launcher's detail text and in
/// the log, naming the server, the file and the attempt: a server that stalls or stays silent is
/// seen while the downloader still tries. When the launcher's configuration gives the check an
/// allowance ("UpdateAllowance", in seconds, counted from the watch's making), the transfer
/// under way ends once it has run out, and the check ends with it (IsSpent).
/// Threads: the watch's operations may be called from any thread. The teller is called only on
/// the thread that set it (the launcher's, whose ring the detail text goes through): at once for
/// the attempts of that thread's transfers, at TellWaiting for those told on another thread.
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
    void SetAllowance(uint32_t seconds);
    uint32_t GetAllowance() const;
    /// The launcher's detail text (empty: none), called on the calling thread from then on.
    void SetTeller(STeller teller);
    /// The update server's address as configured, named while no attempt failed.
    void SetServer(const std::string& baseUrl);

    void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                     const char* reason) override;
    /// True once the allowance has run out (never without one).
    bool StopNow() override;

    /// 1 once the allowance has run out: the check must end.
    int32_t IsSpent();
    /// Why the check ended: "the update server <server> did not answer the update check in <n>
    /// s".
    std::string GetCause() const;
    /// On the teller's thread: hands the teller, in order, the lines of the attempts told on
    /// other threads since the last call. Elsewhere it does nothing.
    void TellWaiting();

    /// The server of a URL: its scheme, host and port ("http://127.0.0.1:8080/"); the URL as it
    /// stands when it names none.
    static std::string ServerOf(const std::string& url);
    /// Reads an allowance as launcher.cfg writes it: a whole number of seconds from 1 to
    /// MAX_ALLOWANCE_SECONDS; 1 with `seconds` set, else 0.
    static int32_t ReadAllowance(const std::string& text, uint32_t* seconds);

private:
    // IsSpent with the lock held.
    bool SpentLocked();

    mutable std::mutex m_lock; // guards everything below but the log, which has its own
    SLog* m_log;               // not owned
    STeller m_teller;
    std::thread::id m_tellerThread;
    std::vector<std::string> m_waiting; // lines the teller has not had yet
    uint32_t m_startMs;
    uint32_t m_allowanceSeconds = 0;
    bool m_spent = false;
    std::string m_server;
};
