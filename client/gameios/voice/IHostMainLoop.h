#pragma once

#include <cstdint>
#include <functional>

/// The main thread's loop as the voice messages use it: work posted from any thread runs there in
/// the order posted, and timers fire there on the loop's own millisecond clock. The host implements
/// it on its run loop; tests use a fake that they pump on a test clock.
class IHostMainLoop
{
public:
    using Task = std::function<void()>;

    /// Queues `task` to run on the main thread; any thread.
    virtual void Post(Task task) = 0;
    /// Adds a timer due `delayMs` from now, repeated every `delayMs` when `repeats`; its id (not
    /// 0). Main thread only.
    virtual uint32_t AddTimer(uint32_t delayMs, bool repeats, Task task) = 0;
    /// Stops a timer; 0 or an unknown id does nothing. Main thread only.
    virtual void CancelTimer(uint32_t timerId) = 0;
    /// The loop's clock in milliseconds. Main thread only.
    virtual uint64_t NowMs() = 0;

protected:
    virtual ~IHostMainLoop() = default;
};
