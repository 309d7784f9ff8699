/*
 * Turns SIGINT and SIGTERM into a Quit call on the driver, made from an ordinary thread instead of
 * inside the signal handler. Start opens a pipe, claims the process-wide g_writeFd, starts the
 * watcher and only then installs the handlers. A signal travels as one byte: OnSignal writes its
 * number, Watch reads it, records it and calls Quit. Stop takes the handlers out first and closes
 * the pipe last, after the watcher has ended.
 */
#include "platform/driver/SPlatformStopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/driver/IPlatformDriver.h"

namespace
{
// The pipe's writing end of the watching instance, or -1: the handler's only way to it.
std::atomic<int> g_writeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free fd");

// Byte that tells the watcher to end (no signal has number 0).
constexpr unsigned char STOP_BYTE = 0;

void CloseBoth(int fds[2])
{
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0)
        {
            close(fds[i]);
            fds[i] = -1;
        }
}
} // namespace

SPlatformStopSignals::~SPlatformStopSignals()
{
    Stop();
}

uint32_t SPlatformStopSignals::Start(IPlatformDriver* driver)
{
    if (driver == nullptr || m_watcher.joinable())
        return 0;
    if (pipe2(m_pipe, O_CLOEXEC) != 0)
        return 0;
    // The handler must never block, even with a full pipe.
    fcntl(m_pipe[1], F_SETFL, fcntl(m_pipe[1], F_GETFL) | O_NONBLOCK);
    // The exchange succeeds only while the slot holds -1, so of two instances starting at once
    // just one wins; the other closes its own pipe and answers 0.
    int expected = -1;
    if (!g_writeFd.compare_exchange_strong(expected, m_pipe[1]))
    {
        CloseBoth(m_pipe);
        return 0;
    }
    m_driver = driver;
    m_received.store(0);
    try
    {
        m_watcher = std::thread([this] { Watch(); });
    }
    catch (...)
    {
        g_writeFd.store(-1);
        CloseBoth(m_pipe);
        return 0;
    }
    struct sigaction action = {};
    action.sa_handler = &SPlatformStopSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls that the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
    return 1;
}

void SPlatformStopSignals::Stop()
{
    if (!m_watcher.joinable())
        return;
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    g_writeFd.store(-1);
    const unsigned char stop = STOP_BYTE;
    // The watcher drains the pipe, so room comes.
    while (write(m_pipe[1], &stop, 1) != 1 && (errno == EINTR || errno == EAGAIN))
        sched_yield();
    m_watcher.join();
    CloseBoth(m_pipe);
    m_driver = nullptr;
}

void SPlatformStopSignals::OnSignal(int signal)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0)
    {
        const unsigned char number = static_cast<unsigned char>(signal);
        ssize_t ignored = write(fd, &number, 1);
        (void)ignored;
    }
    errno = savedErrno;
}

void SPlatformStopSignals::Watch()
{
    for (;;)
    {
        unsigned char number = 0;
        const ssize_t count = read(m_pipe[0], &number, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != 1 || number == STOP_BYTE)
            return;
        // Stored before Quit, so whoever reacts to the quit can already read the number through
        // Received.
        m_received.store(number);
        m_driver->Quit();
    }
}
