#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfgUpdater.h"
#include "client/logic/config/ILogicCfgWriter.h"
#include "engine/base/core/SSmtPtr.h"
#include "engine/base/core/SThreadHelper.h"

class ILogicCfgMgr;

/// Rebuilds a set of registered tables on a thread of its own (see
/// ILogicCfgUpdater): each task takes a writer, installs the new instance at
/// once and releases the replaced one when every reader has switched.
/// The owner calls the interface on its thread; Run, Step and CancelAll run
/// on the update thread. The flags are atomic words written by one side and
/// read by the other; the task map changes only while no thread runs.
class SLogicCfgUpdater : public ILogicCfgUpdater
{
public:
    /// Task states.
    static constexpr int32_t TASK_PENDING = 1;
    static constexpr int32_t TASK_COMMITTED = 2;
    static constexpr int32_t TASK_FAILED = 3;
    static constexpr int32_t TASK_DONE = 4;

    /// One table to rebuild: its writer and its state (written by the update thread).
    struct SLogicCfgUpdateTask
    {
        SSmtPtr<ILogicCfgWriter> writer;
        std::atomic<int32_t> state{TASK_PENDING};
    };

    /// An idle updater (count 1) of the registry, which must outlive it; a nonzero package
    /// flag makes the thread initialise the package file manager for its run.
    SLogicCfgUpdater(ILogicCfgMgr* registry, int32_t packageFlag);

    uint32_t AddRef() override;
    /// At 0 stops and joins a running thread, resets and frees the updater.
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    int32_t Start(const std::vector<std::string>& names) override;
    int32_t GetTaskState(const char* name) override;
    int32_t IsAllCommitted() override;
    void Finish() override;
    int32_t IsRunning() override;
    void Stop() override;
    void Reset() override;

    /// One pass over the tasks in name order (update thread); 1 when every task was done when
    /// the pass reached it.
    int32_t Step();
    /// Rolls back every committed task whose readers have not switched (update thread).
    void CancelAll();

protected:
    ~SLogicCfgUpdater() override;

private:
    /// The update thread's body.
    int32_t Run();

    std::unique_ptr<SThreadHelper<SLogicCfgUpdater>> m_thread;
    std::map<std::string, SLogicCfgUpdateTask> m_tasks;
    std::atomic<int32_t> m_stopRequest{0};
    int32_t m_packageFlag;
    std::atomic<int32_t> m_finishAllowed{0};
    std::atomic<int32_t> m_running{0};
    ILogicCfgMgr* m_registry; // non-owning
    std::atomic<int32_t> m_refCount{1};
};
