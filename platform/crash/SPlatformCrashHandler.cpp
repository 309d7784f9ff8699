#include "platform/crash/SPlatformCrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <uuid/uuid.h>

#include "platform/console/SConsole.h"

extern char** environ;

namespace
{
const int g_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr uint32_t SIGNAL_COUNT = sizeof(g_signals) / sizeof(g_signals[0]);
constexpr size_t ALT_STACK_SIZE = 256 * 1024;
constexpr uint32_t DUMP_ID_SIZE = 37;
constexpr uint32_t BACKTRACE_DEPTH = 64;
// How long the handler waits for the report process before it gives up on it.
constexpr uint32_t REPORT_WAIT_MS = 60000;
const char* const PROGRAM = "/proc/self/exe";

// Everything the handler reads is made ready here, before any crash.
std::atomic<uint32_t> g_installed{0};
std::atomic<uint32_t> g_handling{0};
char g_dumpFolder[SPlatformCrashHandler::FOLDER_SIZE];
char g_dumpId[DUMP_ID_SIZE];
char g_dumpPath[SPlatformCrashHandler::FOLDER_SIZE + DUMP_ID_SIZE + 8];
struct sigaction g_oldActions[SIGNAL_COUNT];
void* g_altStack = nullptr;
stack_t g_oldAltStack;

// Two buffers per text: a new text goes into the one the handler does not read, then the
// index flips, so a crash never sees half a text.
char g_texts[SPlatformCrashHandler::TEXT_COUNT][2][SPlatformCrashHandler::TEXT_SIZE];
std::atomic<uint32_t> g_textIndex[SPlatformCrashHandler::TEXT_COUNT];

SPlatformCrashHandler::ReportCallback g_callback = nullptr;

// --- Async-signal-safe writing: fixed buffers, no formatting functions of the C library.

void WriteAll(int descriptor, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t done = write(descriptor, text, length);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        text += done;
        length -= static_cast<size_t>(done);
    }
}

void WriteText(int descriptor, const char* text)
{
    WriteAll(descriptor, text, strlen(text));
}

void WriteDecimal(int descriptor, int64_t value)
{
    char digits[24];
    size_t at = sizeof(digits);
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do
    {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[--at] = '-';
    WriteAll(descriptor, digits + at, sizeof(digits) - at);
}

void WriteHex(int descriptor, uint64_t value)
{
    char digits[18] = {'0', 'x'};
    for (int i = 0; i < 16; ++i)
        digits[17 - i] = "0123456789abcdef"[(value >> (i * 4)) & 0xF];
    WriteAll(descriptor, digits, sizeof(digits));
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

uint64_t ProgramCounter(void* context)
{
    if (context == nullptr)
        return 0;
    const ucontext_t* machine = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uint64_t>(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uint64_t>(machine->uc_mcontext.pc);
#else
    (void)machine;
    return 0;
#endif
}

void WriteDump(int descriptor, int signal, const siginfo_t* info, void* context)
{
    WriteText(descriptor, "Tolvek crash dump\nsignal: ");
    WriteDecimal(descriptor, signal);
    WriteText(descriptor, " ");
    WriteText(descriptor, SignalName(signal));
    WriteText(descriptor, "\ncode: ");
    WriteDecimal(descriptor, info != nullptr ? info->si_code : 0);
    WriteText(descriptor, "\naddress: ");
    WriteHex(descriptor, info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    WriteText(descriptor, "\npc: ");
    WriteHex(descriptor, ProgramCounter(context));
    WriteText(descriptor, "\npid: ");
    WriteDecimal(descriptor, getpid());
    WriteText(descriptor, "\nthread: ");
    WriteDecimal(descriptor, static_cast<int64_t>(syscall(SYS_gettid)));
    WriteText(descriptor, "\nbacktrace:\n");
    // backtrace was called once at Install, so its unwinder is loaded and it allocates
    // nothing now; backtrace_symbols_fd writes without allocating.
    void* frames[BACKTRACE_DEPTH];
    const int depth = backtrace(frames, BACKTRACE_DEPTH);
    if (depth > 0)
        backtrace_symbols_fd(frames, depth, descriptor);
}

void SleepMs(uint32_t ms)
{
    timespec wait{0, static_cast<long>(ms) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}

// Starts the report process and waits for it, killing it when it takes too long.
void RunReportProcess()
{
    const char* arguments[5 + SPlatformCrashHandler::TEXT_COUNT];
    arguments[0] = PROGRAM;
    arguments[1] = SPlatformCrashHandler::REPORT_ARGUMENT;
    arguments[2] = g_dumpFolder;
    arguments[3] = g_dumpId;
    for (uint32_t i = 0; i < SPlatformCrashHandler::TEXT_COUNT; ++i)
        arguments[4 + i] = g_texts[i][g_textIndex[i].load() & 1];
    arguments[4 + SPlatformCrashHandler::TEXT_COUNT] = nullptr;
    // _Fork, unlike fork, runs no fork handlers and is async-signal-safe.
    const pid_t child = _Fork();
    if (child == 0)
    {
        // The crash signal is blocked in this handler and a new program inherits the mask.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(PROGRAM, const_cast<char* const*>(arguments), environ);
        _exit(127);
    }
    if (child < 0)
        return;
    int status = 0;
    for (uint32_t waited = 0;; waited += 10)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            return;
        if (waited >= REPORT_WAIT_MS)
        {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
            return;
        }
        SleepMs(10);
    }
}

void Handle(int signal, siginfo_t* info, void* context)
{
    uint32_t expected = 0;
    if (!g_handling.compare_exchange_strong(expected, 1))
    {
        // Another thread is reporting its crash and will end the process.
        for (;;)
            pause();
    }
    const int saved = errno;
    // The folder may have been deleted since Install (mkdir is async-signal-safe).
    mkdir(g_dumpFolder, 0700);
    const int descriptor = open(g_dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0)
    {
        WriteDump(descriptor, signal, info, context);
        close(descriptor);
    }
    RunReportProcess();
    // The default action again, and the signal once more for this thread: it is blocked
    // until the handler returns, then ends the process as it would have without us (a
    // fault that returned would fault again in any case).
    struct sigaction fallback;
    memset(&fallback, 0, sizeof(fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
    errno = saved;
}

// The path is copied whole or not at all: a cut path would name another folder.
bool CopyText(char* target, size_t size, const char* text)
{
    const size_t length = strlen(text);
    if (length >= size)
        return false;
    memcpy(target, text, length + 1);
    return true;
}
} // namespace

uint32_t SPlatformCrashHandler::Install(const char* dumpFolder)
{
    if (g_installed.load() != 0 || dumpFolder == nullptr || dumpFolder[0] == '\0' ||
        !CopyText(g_dumpFolder, sizeof(g_dumpFolder), dumpFolder))
        return 0;
    uuid_t bytes;
    uuid_generate_random(bytes);
    uuid_unparse_lower(bytes, g_dumpId);
    const size_t folderLength = strlen(g_dumpFolder);
    memcpy(g_dumpPath, g_dumpFolder, folderLength);
    g_dumpPath[folderLength] = '/';
    memcpy(g_dumpPath + folderLength + 1, g_dumpId, DUMP_ID_SIZE - 1);
    memcpy(g_dumpPath + folderLength + DUMP_ID_SIZE, ".dmp", 5);

    // Loads the unwinder now: the first backtrace may allocate, later ones do not.
    void* warm[4];
    backtrace(warm, 4);

    g_altStack =
        mmap(nullptr, ALT_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (g_altStack == MAP_FAILED)
    {
        g_altStack = nullptr;
        return 0;
    }
    stack_t stack;
    stack.ss_sp = g_altStack;
    stack.ss_size = ALT_STACK_SIZE;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, &g_oldAltStack) != 0)
    {
        munmap(g_altStack, ALT_STACK_SIZE);
        g_altStack = nullptr;
        return 0;
    }
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = &Handle;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // The other crash signals wait while one is handled.
    for (int signal : g_signals)
        sigaddset(&action.sa_mask, signal);
    for (uint32_t i = 0; i < SIGNAL_COUNT; ++i)
        if (sigaction(g_signals[i], &action, &g_oldActions[i]) != 0)
        {
            while (i-- > 0)
                sigaction(g_signals[i], &g_oldActions[i], nullptr);
            sigaltstack(&g_oldAltStack, nullptr);
            munmap(g_altStack, ALT_STACK_SIZE);
            g_altStack = nullptr;
            return 0;
        }
    g_installed.store(1);
    return 1;
}

void SPlatformCrashHandler::Uninstall()
{
    if (g_installed.load() == 0)
        return;
    for (uint32_t i = 0; i < SIGNAL_COUNT; ++i)
        sigaction(g_signals[i], &g_oldActions[i], nullptr);
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == g_altStack)
        sigaltstack(&g_oldAltStack, nullptr);
    munmap(g_altStack, ALT_STACK_SIZE);
    g_altStack = nullptr;
    g_dumpId[0] = '\0';
    g_installed.store(0);
}

uint32_t SPlatformCrashHandler::IsInstalled()
{
    return g_installed.load();
}

const char* SPlatformCrashHandler::GetDumpId()
{
    return g_installed.load() != 0 ? g_dumpId : "";
}

uint32_t SPlatformCrashHandler::SetReportText(uint32_t slot, const char* text)
{
    if (slot >= TEXT_COUNT || text == nullptr)
        return 0;
    const uint32_t next = (g_textIndex[slot].load() + 1) & 1;
    if (!CopyText(g_texts[slot][next], TEXT_SIZE, text))
        return 0;
    g_textIndex[slot].store(next);
    return 1;
}

void SPlatformCrashHandler::SetReportCallback(ReportCallback callback)
{
    g_callback = callback;
}

uint32_t SPlatformCrashHandler::IsReportMode(int argc, char** argv)
{
    return argc >= 2 && argv != nullptr && argv[1] != nullptr &&
                   strcmp(argv[1], REPORT_ARGUMENT) == 0
               ? 1
               : 0;
}

int32_t SPlatformCrashHandler::RunReport(int argc, char** argv)
{
    if (IsReportMode(argc, argv) == 0 || argc != static_cast<int>(4 + TEXT_COUNT))
    {
        SConsoleWrite("Crash report: malformed arguments\n");
        return 1;
    }
    if (g_callback == nullptr)
    {
        SConsoleWrite("Crash report: no report callback\n");
        return 1;
    }
    const char* texts[TEXT_COUNT];
    for (uint32_t i = 0; i < TEXT_COUNT; ++i)
        texts[i] = argv[4 + i];
    return g_callback(argv[2], argv[3], texts, TEXT_COUNT) == 1 ? 0 : 1;
}
