#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tools/TSampleDataBuilder.h"

extern char** environ;

// The whole-program tests' side of a run: the program `tolvek` and the fake game server of
// tools/ started as child processes of the test, their standard output and error in files, on
// the sample data; waited for by their end or by a line they write, with deadlines of minutes
// that only end a run that hangs.

/// The program's own time limit (`--time-limit`), generous for a two-core machine under a
/// sanitizer: a run that reaches it failed.
constexpr const char* TPROGRAM_TIME_LIMIT = "600";
/// How long a test waits for a run of the program, a minute beyond its time limit.
constexpr int TPROGRAM_DEADLINE_SECONDS = 660;
/// How long a test waits for the fake game server's port or one of its lines.
constexpr int TSERVER_WAIT_SECONDS = 30;

#ifdef TOLVEK_SANITIZE_THREAD
/// What ThreadSanitizer is not to report of the program: the libraries built without it (Mesa's
/// software GL and its LLVM, OpenAL Soft) synchronise in ways it cannot see, and the host ends
/// the process without shutting the game logic down, so the login's connect thread, finished
/// once it handed its connection over, is never joined; nor is the launcher's thread, finished
/// with its install, when a run ends before the launcher hands over (a damaged sample).
constexpr const char* TPROGRAM_TSAN_SUPPRESSIONS = "called_from_lib:swrast_dri.so\n"
                                                   "deadlock:libLLVM\n"
                                                   "called_from_lib:libopenal.so.1\n"
                                                   "thread:SClientLoginMgr::BeginRequest\n"
                                                   "thread:SIOSLauncher::Init\n";
#endif

/// What a run of the program showed.
struct TProgramRun
{
    int Status = -1;
    bool TimedOut = false; // killed at the test's deadline
    std::string Out;       // the program's standard output
    std::string Err;       // its standard error
    std::string Log;       // the client log
    std::string Server;    // the game server's lines of the run
    /// What was seen, for a failure's message.
    std::string Seen() const
    {
        return "status " + std::to_string(Status) + (TimedOut ? " (killed at the deadline)" : "") +
               "\n--- out\n" + Out + "--- err\n" + Err + "--- server\n" + Server + "--- log\n" +
               Log;
    }
};

/// Starts `words` (the program first) with its standard output into the file `out` and its
/// standard error into the file `err` (each the test's own where empty), in `environment` (the
/// test's own where empty); its id, or -1.
inline pid_t TSpawnProgram(std::vector<std::string> words, const std::string& out,
                           const std::string& err,
                           std::vector<std::string> environment = std::vector<std::string>())
{
    if (words.empty())
        return -1;
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    std::vector<char*> variables;
    for (std::string& variable : environment)
        variables.push_back(variable.data());
    variables.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    pid_t child = -1;
    if (posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(),
                    environment.empty() ? environ : variables.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

/// The exit status in `waitStatus` (as waitpid gives it), or 128 + the signal that ended the
/// process.
inline int TExitStatus(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

/// Waits for `child` to end; its exit status as TExitStatus gives it, or -1 when there is no
/// such child.
inline int TWaitExit(pid_t child)
{
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child)
        return -1;
    return TExitStatus(status);
}

/// True while `child` has not ended (it is left to be waited for).
inline bool TProgramRunning(pid_t child)
{
    siginfo_t ended = {};
    return child > 0 &&
           waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           ended.si_pid == 0;
}

/// Waits until the file at `path` holds `text` (true), or until `child` ended or
/// `deadlineSeconds` passed (false); the child is left to the caller to end and wait for.
inline bool TWaitForText(const std::string& path, const std::string& text, pid_t child,
                         int deadlineSeconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    while (TReadFileBytes(path).find(text) == std::string::npos)
    {
        if (!TProgramRunning(child) || std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// Waits for `child` to end by itself, calling `meanwhile` (when given) at each look; once
/// `deadlineSeconds` passed it is killed and `timedOut` set. Its exit status as TWaitExit gives
/// it.
inline int TWaitForEnd(pid_t child, int deadlineSeconds, bool* timedOut,
                       const std::function<void()>& meanwhile = std::function<void()>())
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    while (child > 0)
    {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return TExitStatus(status);
        if (ended < 0)
            return -1;
        if (meanwhile)
            meanwhile();
        if (std::chrono::steady_clock::now() > limit)
        {
            *timedOut = true;
            kill(child, SIGKILL);
            return TWaitExit(child);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

/// The environment of the program: the test's, under ThreadSanitizer with the program's
/// suppressions (written into the folder `dir`) added to its options.
inline std::vector<std::string> TProgramEnvironment(const std::string& dir)
{
    std::vector<std::string> variables;
    std::string tsanOptions;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text = *variable;
        if (text.rfind("TSAN_OPTIONS=", 0) == 0)
            tsanOptions = text.substr(13) + ":";
        else
            variables.push_back(text);
    }
#ifdef TOLVEK_SANITIZE_THREAD
    const std::string path = dir + "/tsan.supp";
    TWriteFileBytes(path, TPROGRAM_TSAN_SUPPRESSIONS);
    tsanOptions += "suppressions=" + path;
#else
    (void)dir;
#endif
    if (!tsanOptions.empty())
        variables.push_back("TSAN_OPTIONS=" + tsanOptions);
    return variables;
}

/// Runs `words` (the program first) to its end (TWaitForEnd, `meanwhile` given its id), its
/// standard output and error in "out.txt" and "err.txt" of the folder `work`, in
/// TProgramEnvironment(work): what it showed, with the client log of the data folder `dataRoot`
/// (none where it is "" or its log is no regular file: a folder, a link to a device).
inline TProgramRun
TRunProgram(const std::vector<std::string>& words, const std::string& work,
            const std::string& dataRoot, int deadlineSeconds = TPROGRAM_DEADLINE_SECONDS,
            const std::function<void(pid_t)>& meanwhile = std::function<void(pid_t)>())
{
    TProgramRun run;
    const pid_t child =
        TSpawnProgram(words, work + "/out.txt", work + "/err.txt", TProgramEnvironment(work));
    std::function<void()> look;
    if (meanwhile)
        look = [&meanwhile, child] { meanwhile(child); };
    run.Status = TWaitForEnd(child, deadlineSeconds, &run.TimedOut, look);
    run.Out = TReadFileBytes(work + "/out.txt");
    run.Err = TReadFileBytes(work + "/err.txt");
    if (!dataRoot.empty())
    {
        const std::string log = dataRoot + "/gameclient.log";
        std::error_code ignored;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(log, ignored)))
            run.Log = TReadFileBytes(log);
    }
    return run;
}

/// The program's words for a headless run on the data folder `dataRoot` with the bundle and the
/// device profile of the sample below `root`, under the program's time limit.
inline std::vector<std::string> THeadlessClientWords(const std::string& program,
                                                     const std::string& dataRoot,
                                                     const std::string& root)
{
    return {program,          "--driver",         "headless",
            "--data-root",    dataRoot,           "--bundle",
            root + "/bundle", "--profile",        root + "/profile.json",
            "--time-limit",   TPROGRAM_TIME_LIMIT};
}

/// Builds the sample data below `root` (with its device profile) for the update server at
/// `baseUrl` and what `options` asks, with an empty data folder "data"; "" or what went wrong.
inline std::string TBuildSample(const std::string& root, const std::string& baseUrl,
                                const TSampleDataBuilder::SOptions& options)
{
    std::string error;
    if (TSampleDataBuilder::Build(root, baseUrl, options, &error) != 1)
        return error.empty() ? "the sample data was not built" : error;
    if (mkdir((root + "/data").c_str(), 0700) != 0)
        return "no data folder";
    return "";
}

/// Every line of `lines` is in `text`, in this order.
inline void TExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = text.find(line, at);
        ASSERT_NE(std::string::npos, found) << line << " after " << at << " in:\n" << text;
        at = found + line.size();
    }
}

/// The fake game server of tools/ as a child process on a free port of 127.0.0.1, its port and
/// its lines in a file; ended with SIGTERM when the object goes, if it runs still.
class TGameServerProcess
{
public:
    TGameServerProcess() = default;
    ~TGameServerProcess() { Stop(); }
    TGameServerProcess(const TGameServerProcess&) = delete;
    TGameServerProcess& operator=(const TGameServerProcess&) = delete;

    /// Starts the program `program` with `words`, its standard output into the file `out` and
    /// its standard error into `err` (the test's own where empty); its port once its first
    /// line gave it, or 0 when it did not within TSERVER_WAIT_SECONDS (or ended first).
    uint16_t Start(const std::string& program, std::vector<std::string> words,
                   const std::string& out, const std::string& err = "/dev/null")
    {
        Stop(SIGKILL);
        m_out = out;
        words.insert(words.begin(), program);
        m_pid = TSpawnProgram(std::move(words), out, err);
        m_port = 0;
        if (TWaitForText(out, "\n", m_pid, TSERVER_WAIT_SECONDS))
            m_port = static_cast<uint16_t>(std::atoi(TReadFileBytes(out).c_str()));
        return m_port;
    }

    /// Ends it with `signal` and waits for it; its exit status as TWaitExit gives it, or -1
    /// when it was not started.
    int Stop(int signal = SIGTERM)
    {
        if (m_pid <= 0)
            return -1;
        kill(m_pid, signal);
        const int status = TWaitExit(m_pid);
        m_pid = -1;
        return status;
    }

    /// True from a start until it is stopped.
    bool IsStarted() const { return m_pid > 0; }
    uint16_t Port() const { return m_port; }

    /// Waits until its output holds `text` (true), or until it ended or TSERVER_WAIT_SECONDS
    /// passed (false).
    bool WaitOutput(const std::string& text) const
    {
        return TWaitForText(m_out, text, m_pid, TSERVER_WAIT_SECONDS);
    }

    /// Its lines after the port's ("" before it gave its port).
    std::string Lines() const
    {
        const std::string text = TReadFileBytes(m_out);
        const size_t first = text.find('\n');
        return first == std::string::npos ? std::string() : text.substr(first + 1);
    }

private:
    std::string m_out;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};
