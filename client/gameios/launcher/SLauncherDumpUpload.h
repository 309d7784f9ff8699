#pragma once

#include <cstdint>
#include <string>

/// The crash-report upload of the launcher thread: sends at most one report of the `dmp` folder
/// per start with an HTTP PUT to the server that "DumpURL" of `gamesettings.ini` names, and
/// deletes it once the server has accepted it. Progress and errors go to the console only.
/// Launcher thread; libcurl must have been started (SInitHttp). The host's log report sends its
/// archive the same way.
class SLauncherDumpUpload
{
public:
    /// Seconds to connect, and seconds a transfer may stall, before a request gives up.
    static constexpr int32_t TIMEOUT_SECONDS = 5;

    /// Sends the first report (in name order) of `dumpFolder` to the server of `dataDir`'s
    /// settings; 1 when one was accepted and deleted, 0 when none was sent, the send failed or
    /// the server refused it (the report stays for the next start).
    static int32_t SendOne(const std::string& dataDir, const std::string& dumpFolder);

    /// The address a report is sent to: `dumpUrl` without one trailing '/' or '\', then '/',
    /// then `name` percent-encoded; empty when the name cannot be encoded.
    static std::string MakeUrl(const std::string& dumpUrl, const std::string& name);

    /// "DumpURL" of the folder's gamesettings.ini; empty when missing, unreadable or longer
    /// than 255 bytes.
    static std::string ReadDumpUrl(const std::string& dataDir);
    /// Sends the file at `path` with a PUT to `url` (its length announced, Content-Type
    /// application/octet-stream) and waits for the answer: 1 when there was no error and the
    /// status was 200 to 204 (or none), else 0 after the console lines "Sending Error:" and, for
    /// an error of the transfer itself, "Sending LocalError:". Any thread.
    static int32_t Send(const std::string& path, const std::string& url);
};
