#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

class SOutput;

/// One file to fetch: where from, where to, and what it must be.
struct SDTaskInfo
{
    char url[256];  ///< NUL-terminated URL of the file
    char path[256]; ///< NUL-terminated local path of the finished file; its folder must exist
    uint32_t crc;   ///< CRC-32 of the complete file; 0 = not checked
    int64_t size;   ///< expected length in bytes, for resuming and batch totals; 0 when unknown
};

/// Event types of a batch (SDTaskEvent::type).
enum
{
    SDTE_START = 0,         ///< batch started; value1 = the number of tasks given
    SDTE_FILE_NAME = 2,     ///< file being fetched; name = last component of its URL
    SDTE_PROGRESS = 3,      ///< name = local path; value1 received, value2 expected, value3 speed
    SDTE_FILE_DONE = 4,     ///< name = local path of a file now in place
    SDTE_TOTAL = 8,         ///< value1 done bytes, value2 total bytes of the batch
    SDTE_SPEED = 9,         ///< value1 average bytes per ms, value2 estimated remaining ms
    SDTE_ALL_DONE = 10,     ///< every task finished
    SDTE_FAILED = 11,       ///< the batch ended with an error
    SDTE_RESUME_ERROR = 12, ///< a temporary file could not be deleted or created for a resume
};

/// One event of a batch; `name` is always NUL-terminated.
struct SDTaskEvent
{
    int32_t type;
    char name[256];
    int64_t value1;
    int64_t value2;
    int64_t value3;
};

/// The HTTP file downloader: a blocking download of a list of files, or a
/// non-blocking batch the caller drives with PopTaskEvent. Files arrive in
/// "<path>.tmp" and are moved into place when complete (and their CRC-32
/// matches, when one is given). No reference count: Release destroys it.
/// An object is used by one thread at a time.
class IDownload : public ITolvek
{
public:
    /// Restores every default and keeps `log` (not owned) when not null; 1.
    virtual int32_t Init(SOutput* log) = 0;
    /// Ends a batch: removes every running task and deletes its temporary file. A batch that was
    /// still running reports SDTE_FAILED once the events it queued have been taken.
    virtual void Clear() = 0;
    /// Fetches the tasks one after another; 1 when all are in place, 0 at the first failure.
    virtual int32_t BlockDownload(const SDTaskInfo* tasks, int32_t count) = 0;
    /// Starts a batch (resume: continue temporary files; resetSet: new transfer set); 1, or 0 with
    /// an SDTE_FAILED or SDTE_RESUME_ERROR event queued.
    virtual int32_t UnblockDownload(const SDTaskInfo* tasks, int32_t count, int32_t resume,
                                    int32_t resetSet) = 0;
    /// Ends a batch keeping the temporary files, reported as Clear reports it; 0 when the transfer
    /// set could not be destroyed.
    virtual int32_t Stop() = 0;
    /// The running tasks' speed in bytes per millisecond; 0 before any batch.
    virtual double GetSpeed() = 0;
    /// Nonzero values replace the try count and the connect time-out (seconds).
    virtual void SetTryTimes(int32_t tries, int32_t connectTimeout) = 0;
    /// Sets the receive limit in KB/s; 1 when a running batch took it, else 0.
    virtual int32_t SetMaxRecvSpeed(int32_t kbPerSecond) = 0;
    /// 1 with the newest event copied to `out`; 0 when none is ready (a step of work was done
    /// instead), before any batch, once an ended batch has handed out all its events, or while
    /// paused.
    virtual int32_t PopTaskEvent(SDTaskEvent* out) = 0;
    /// Sets the connection limit; 1 when a running batch's set took it, 0 otherwise or for n < 0.
    virtual int32_t SetMaxConnections(int64_t n) = 0;
    /// Resumes a paused batch; 1, or 0 when not paused or no batch runs.
    virtual int32_t Resume() = 0;
    /// Pauses a running batch; 1, or 0 when paused already or no batch runs.
    virtual int32_t Pause() = 0;
    /// 1 while paused.
    virtual int32_t IsPaused() = 0;
    /// The last error: 0, 1 (no handle or no task), 2 (temporary file), a libcurl easy code, or
    /// 89 + a libcurl multi code.
    virtual int32_t GetLastError() = 0;

protected:
    ~IDownload() override = default;
};

/// Makes a new downloader, or null.
using SDownloadFactory = IDownload* (*)();

/// Installs the factory the engine's downloaders make their IDownload with (the host installs the
/// HTTP downloader's at start-up); null removes it. Call it while no downloader is starting.
void SSetDownloadFactory(SDownloadFactory factory);
/// A new downloader from the installed factory (the caller releases it), or null without one.
IDownload* SCreateEngineDownload();
