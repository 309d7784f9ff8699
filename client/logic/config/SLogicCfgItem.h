#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class ILogicCfg;
class ILogicCfgCreator;

/// One entry of the configuration registry. The table pointer and both
/// counts are shared between the thread that replaces the table (a writer)
/// and the threads that read it (readers):
/// - the writer sets the switched count to 0 before it publishes a new table
///   (release); readers take the table with acquire and then raise the
///   switched count, so the count says how many readers hold the installed
///   instance;
/// - the reader count changes only by atomic additions.
struct SLogicCfgItem
{
    /// The installed table, null until the first load; the entry holds one reference.
    std::atomic<ILogicCfg*> table{nullptr};
    /// The live readers of the entry.
    std::atomic<int32_t> readerCount{0};
    /// The readers that hold the installed table.
    std::atomic<int32_t> switchedCount{0};
    /// The third argument of Register; nothing in the registry reads it.
    int32_t flag = 0;
    /// The entry's creator (not owned).
    ILogicCfgCreator* creator = nullptr;
    /// The registered name.
    std::string name;
};
