#pragma once

#include <cstdint>

/// The transfer set the downloader and the uploader drive: one libcurl multi handle (a CURLM)
/// that any easy handles (CURL*) may join, whatever each sends or receives. It is made on first
/// use and destroyed with the object or by Close. Step waits for the sockets of its members and
/// lets libcurl move every one of them on; NextDone hands out the transfers that ended. Results
/// are libcurl's codes (CURLMcode for the set, CURLcode for a transfer), 0 when all went well.
/// One thread at a time uses an object; libcurl's callbacks run inside Step and Perform.
class SCurlPump
{
public:
    /// What a Step failed at: nothing, the set's perform, or collecting its sockets.
    enum SStepFailure
    {
        STEP_OK,
        STEP_PERFORM_FAILED,
        STEP_FDSET_FAILED,
    };

    /// The outcome of a Step: where it failed and libcurl's code there.
    struct SStepResult
    {
        SStepFailure failure = STEP_OK;
        int32_t code = 0;

        bool Ok() const { return failure == STEP_OK; }
        /// The start of the log line both transfer kinds write for the failure, before its code.
        const char* LogText() const;
    };

    SCurlPump() = default;
    SCurlPump(const SCurlPump&) = delete;
    SCurlPump& operator=(const SCurlPump&) = delete;
    /// Destroys the set when there is one; members still in it are left to their owners.
    ~SCurlPump();

    /// Makes the set when there is none; true when there is one.
    bool Open();
    /// True while the set exists.
    bool IsOpen() const { return m_multi != nullptr; }
    /// Destroys the set; 1, or 0 when libcurl refused (the set stays). 1 without a set.
    int32_t Close();
    /// Destroys the set without asking whether libcurl agreed; its members leave with it.
    void Drop();

    /// Makes `easy` a member; libcurl's code (CURLM_BAD_HANDLE without a set).
    int32_t Add(void* easy);
    /// Takes `easy` out of the set; libcurl's code (CURLM_BAD_HANDLE without a set).
    int32_t Remove(void* easy);
    /// Takes `easy` out of the set when it is a member (`member`) and destroys it (when not null);
    /// false, with the handle untouched, when the set refused to give it back.
    bool Discard(void* easy, bool member);
    /// Caps the connections the set opens at once; libcurl's code.
    int32_t SetMaxConnections(long count);

    /// Moves every member on as far as it can without waiting; the number still running goes
    /// to `running` when libcurl succeeded. libcurl's code.
    int32_t Perform(int32_t& running);
    /// One step: moves the members on when libcurl asks for it at once, waits for their sockets
    /// (at most libcurl's time-out, 1 s when it names none or 2 s or more; not at all when
    /// `waitForMembers` is false), then moves them on again. `running` gets the number still
    /// running after each perform that succeeded. A wait broken off by the system ends the step
    /// early, as a success.
    SStepResult Step(int32_t& running, bool waitForMembers);
    /// The next transfer that ended: true with its handle and libcurl's result for it; false when
    /// none is left to hand out.
    bool NextDone(void*& easy, int32_t& result);

private:
    // Waits up to `waitMs` for a member's socket; false when the wait was broken off.
    bool Wait(long waitMs, int maxFd, void* readSet, void* writeSet, void* errorSet);

    void* m_multi = nullptr; // the set (CURLM)
};
