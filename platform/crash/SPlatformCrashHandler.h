#pragma once

#include <cstdint>

/// The crash handler: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT it writes
/// a small text dump "<dump folder>/<dump id>.dmp" (signal, code, address,
/// program counter, backtrace), then starts a fresh copy of the program in
/// report mode and waits for it, and finally lets the signal end the process
/// as it would have without a handler. The report runs in the new process
/// because the crashed one may hold the locks that logging, archives and
/// memory allocation need; the handler itself calls only async-signal-safe
/// functions (no allocation, no stdio, no locks). It runs on an alternate
/// stack on the thread that installed it, so that a stack overflow there is
/// reported too.
///
/// The report process gets the dump folder, the dump id and the report texts
/// that the program set beforehand. The program's main hands its arguments to
/// IsReportMode first and, in report mode, runs RunReport and ends.
///
/// Install, Uninstall and SetReportText are called on the main thread.
class SPlatformCrashHandler
{
public:
    /// Report texts the program can set for the report process.
    static constexpr uint32_t TEXT_COUNT = 5;
    /// Bytes of the dump folder's path, its terminator included.
    static constexpr uint32_t FOLDER_SIZE = 1024;
    /// Bytes of one report text, its terminator included: a text may be a path as long as the
    /// dump folder's.
    static constexpr uint32_t TEXT_SIZE = FOLDER_SIZE;
    /// The argument that starts the program in report mode.
    static constexpr const char* REPORT_ARGUMENT = "--crash-report";

    /// The report, run in the report process: the dump folder, the dump id (the dump is
    /// "<folder>/<id>.dmp") and the TEXT_COUNT report texts. Returns 1 when it succeeded.
    using ReportCallback = int32_t (*)(const char* dumpFolder, const char* dumpId,
                                       const char* const* texts, uint32_t textCount);

    /// Installs the handler for dumps into `dumpFolder` (made again at a crash when it has gone
    /// meanwhile; its parent must exist then). 1; 0 when it is
    /// installed already, the path is empty or does not fit FOLDER_SIZE, or the system refuses
    /// the alternate stack or a signal action (nothing is installed then).
    static uint32_t Install(const char* dumpFolder);
    /// Puts back the signal actions found at Install and frees the alternate stack.
    static void Uninstall();
    /// 1 while installed.
    static uint32_t IsInstalled();
    /// The id of the next dump (36 characters), empty while not installed.
    static const char* GetDumpId();

    /// Sets report text `slot` (below TEXT_COUNT). 1; 0 (the old text stays) for a bad slot or
    /// a text that does not fit TEXT_SIZE.
    static uint32_t SetReportText(uint32_t slot, const char* text);

    /// Sets the report run in report mode (null: none).
    static void SetReportCallback(ReportCallback callback);
    /// 1 when the arguments start the program in report mode.
    static uint32_t IsReportMode(int argc, char** argv);
    /// Runs the report for report-mode arguments: the program's exit status, 0 when the
    /// callback returned 1, else 1 (also for malformed arguments or no callback).
    static int32_t RunReport(int argc, char** argv);
};
