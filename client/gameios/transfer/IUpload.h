#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"
#include "engine/base/pak/IDownload.h"

class SOutput;

/// One file to send: where to, and which local file.
struct SUTaskInfo
{
    char url[256];  ///< NUL-terminated destination URL
    char path[256]; ///< NUL-terminated path of the local file to send
};

/// An event of an upload batch; the layout and the type values are those of the downloader's
/// (SDTE_START, SDTE_FILE_NAME, SDTE_PROGRESS, SDTE_FILE_DONE, SDTE_ALL_DONE, SDTE_FAILED).
using SUTaskEvent = SDTaskEvent;

/// The HTTP file uploader: each file is sent as the raw body of a PUT, its length announced.
/// A blocking upload of a list of files, or a non-blocking batch that the caller drives with
/// PopTaskEvent. No reference count: Release destroys it. One thread at a time uses an object.
class IUpload : public ITolvek
{
public:
    /// Keeps `log` (not owned) when not null, starts libcurl globally and restores the defaults;
    /// 1, or 0 when libcurl could not start.
    virtual int32_t Init(SOutput* log) = 0;
    /// Ends any batch and stops libcurl's global state started by Init.
    virtual void Uninit() = 0;
    /// Sends the files one after another; 1 when all were accepted, 0 at the first failure.
    virtual int32_t BlockUpload(const SUTaskInfo* tasks, int32_t count) = 0;
    /// Starts a batch; 1, or 0 with an SDTE_FAILED event queued (or with no task given).
    virtual int32_t UnblockUpload(const SUTaskInfo* tasks, int32_t count) = 0;
    /// Drives the batch and copies its newest event to `out`; 1 when one was copied.
    virtual int32_t PopTaskEvent(SUTaskEvent* out) = 0;
    /// Sum of the running transfers' average upload speeds in bytes per second; 0 without batch.
    virtual double GetSpeed() = 0;
    /// Stores the attempt budget and connect time-out (seconds) when `tries` is not 0; the
    /// time-out is applied to the running transfers in any case.
    virtual void SetTryTimes(int32_t tries, int32_t connectTimeout) = 0;
    /// Resumes a paused batch; 1, or 0 when none was paused.
    virtual int32_t Resume() = 0;
    /// Holds every transfer of a running batch; 1, or 0 when none runs or it is paused already.
    virtual int32_t Pause() = 0;
    /// The last error: 1 no handle, 2 a file missing or unreadable, else the library's code.
    virtual int32_t GetLastError() = 0;
};
