#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/core/ITolvek.h"

/// Rebuilds a set of registered tables on a thread of its own while the game
/// runs. Every operation belongs to the owner's thread.
class ILogicCfgUpdater : public ITolvek
{
public:
    /// Starts the update thread on the named tables (empty names skipped); the thread start's
    /// result, or 0 while running, for a name given twice, or with the package flag while the
    /// package file manager is initialised already.
    virtual int32_t Start(const std::vector<std::string>& names) = 0;
    /// The state of the table's task (1 pending, 2 committed, 3 failed, 4 done), 0 without one.
    virtual int32_t GetTaskState(const char* name) = 0;
    /// 1 when every task is committed (also with no tasks).
    virtual int32_t IsAllCommitted() = 0;
    /// Lets the thread end once every task is done.
    virtual void Finish() = 0;
    /// 1 while the update thread runs.
    virtual int32_t IsRunning() = 0;
    /// Asks the thread to roll back what it can and end.
    virtual void Stop() = 0;
    /// When not running: forgets the tasks, the thread and both requests; else nothing.
    virtual void Reset() = 0;

protected:
    ~ILogicCfgUpdater() override = default;
};
