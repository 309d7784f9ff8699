#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ILogicCfg;
class ILogicCfgCreator;

/// One entry of the configuration registry. The table pointer and the counts
/// are shared between the thread that replaces the table (a writer) and the
/// threads that read it (readers):
/// - `lock` guards every switch: a reader taking the installed table (and its
///   reference), a reader leaving, and a writer installing, rolling back or
///   comparing the counts. A reader could otherwise take a pointer that a
///   rollback releases between its check and its swap;
/// - the table pointer is also published atomically (release) so that
///   IsChanged and the owner's lookups may read it without the lock;
/// - every reader holds a reference to the table it reads, so an instance
///   lives until its last reader has left it, whatever the counts say.
struct SLogicCfgItem
{
    /// The installed table, null until the first load; the entry holds one reference.
    std::atomic<ILogicCfg*> table{nullptr};
    /// The live readers of the entry (under `lock`).
    int32_t readerCount = 0;
    /// The live readers that switched to the installed table since it was installed (under
    /// `lock`); a reader that leaves while counted is taken off again.
    int32_t switchedCount = 0;
    /// Raised at every install (under `lock`): a reader counts as switched only when it
    /// switched during the current one.
    uint32_t installCount = 0;
    /// The third argument of Register; nothing in the registry reads it.
    int32_t flag = 0;
    /// The entry's creator (not owned).
    ILogicCfgCreator* creator = nullptr;
    /// The registered name.
    std::string name;
    /// Guards the counts and every change of the table pointer.
    std::mutex lock;
};
