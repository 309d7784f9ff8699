#pragma once

#include <atomic>
#include <cstdint>

/// Bytes of an event's text.
constexpr uint32_t SUPDATE_EVENT_TEXT_SIZE = 256;

/// `Kind` of a download event: the downloader's own event passed on.
constexpr int32_t SUPDATE_EVENT_DOWNLOAD = 0;
/// `Kind` of an updater event.
constexpr int32_t SUPDATE_EVENT_UPDATER = 1;

/// Updater event codes.
enum SUpdateEventCode : int32_t
{
    SUEC_FAILED = 0,      ///< the update failed; Value is the reason (SUpdateFailReason)
    SUEC_BEGUN = 1,       ///< the update thread has begun its run
    SUEC_DOWNLOADED = 2,  ///< every download is done; joining, decompressing and placing follow
    SUEC_SELF_UPDATE = 3, ///< the self-update files were handled: the application must be updated
    SUEC_SUCCESS = 4, ///< the game data are at the target version (also when nothing was needed)
    SUEC_STOPPED = 5, ///< stopped by Stop, or the download was refused at SUEC_ASK
    SUEC_ASK = 6,     ///< asks before downloading: Value tasks, Size bytes, Extra the reply cell
};

/// Reasons of SUEC_FAILED.
enum SUpdateFailReason : int32_t
{
    SUFR_PREPARE = 1, ///< the thread object could not be prepared
    SUFR_LISTS = 2,   ///< the update lists or the configuration could not be fetched or read
    SUFR_PLAN = 3,    ///< the list of files could not be built from the lists
    SUFR_RUN = 5,     ///< a download, join, decompression, placement or the package update failed
    SUFR_FINISH = 6,  ///< the version file could not be written, or a self-update file placed
};

/// One event of an update: what PollEvent hands out.
struct SUpdateEvent
{
    /// SUPDATE_EVENT_UPDATER or SUPDATE_EVENT_DOWNLOAD.
    int32_t Kind;
    /// An SUpdateEventCode, or the downloader's event type (SDTE_*).
    int32_t Code;
    /// Zero-terminated: a local path for download events, empty for updater events.
    char Text[SUPDATE_EVENT_TEXT_SIZE];
    int64_t Value;
    int64_t Size;
    /// A third number, or for SUEC_ASK the address of the reply cell.
    int64_t Extra;
};

/// Answers SUEC_ASK: 0 refuses the download, any other value lets it go on. The thread waits on
/// the cell, so it is written as an atomic from whichever thread polls the events.
inline void SReplyUpdateEvent(const SUpdateEvent& event, int32_t answer)
{
    auto* cell = reinterpret_cast<std::atomic<int32_t>*>(static_cast<uintptr_t>(event.Extra));
    if (cell != nullptr)
        cell->store(answer);
}
