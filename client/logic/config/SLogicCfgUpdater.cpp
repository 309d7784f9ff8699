/*
 * Rebuilds a set of named tables on a background thread while their readers keep working. Start
 * fills the task map and launches Run, which repeats Step with a short sleep between passes until
 * the tasks are done and Finish was called, or until Stop makes it roll back through CancelAll.
 * The two threads share atomic flags and task states; the map changes only while no thread runs,
 * which is why Start and Reset check IsRunning first.
 */
#include "client/logic/config/SLogicCfgUpdater.h"

#include "client/logic/config/ILogicCfgMgr.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/SSleep.h"

namespace
{
const char PACKAGE_LIST[] = "./paklist.txt";
} // namespace

SLogicCfgUpdater::SLogicCfgUpdater(ILogicCfgMgr* registry, int32_t packageFlag)
    : m_packageFlag(packageFlag), m_registry(registry)
{
}

SLogicCfgUpdater::~SLogicCfgUpdater()
{
    // Reset does nothing while the thread runs, so the thread is stopped and joined first;
    // otherwise it would go on using a freed updater.
    if (m_thread && IsRunning())
    {
        Stop();
        m_thread->Join();
    }
    Reset();
}

uint32_t SLogicCfgUpdater::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SLogicCfgUpdater::Release()
{
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SLogicCfgUpdater::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

int32_t SLogicCfgUpdater::Start(const std::vector<std::string>& names)
{
    if (IsRunning())
        return 0;
    // Clears the tasks of the previous run, and also a Finish or Stop given before this call.
    Reset();
    // A manager in use must be neither initialised again nor shut down
    // under its other users.
    if (m_packageFlag)
    {
        SPakfileMgr* manager = SPakfileMgr::GetInstance();
        if (manager && manager->IsInitialised())
            return 0;
    }
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        // A repeated name refuses the whole list: for a, b, a the third entry drops both tasks
        // already made and nothing starts.
        if (m_tasks.count(name))
        {
            Reset();
            return 0;
        }
        m_tasks[name];
    }
    m_thread = std::make_unique<SThreadHelper<SLogicCfgUpdater>>(this);
    m_thread->BindFirst(&SLogicCfgUpdater::Run);
    // Running from the start on, so that the owner never sees an idle
    // updater whose thread is still starting (and resets it under it).
    m_running.store(1, std::memory_order_release);
    int32_t started = m_thread->Start(0);
    if (!started)
        m_running.store(0, std::memory_order_release);
    return started;
}

int32_t SLogicCfgUpdater::GetTaskState(const char* name)
{
    if (!name)
        return 0;
    auto found = m_tasks.find(name);
    return found == m_tasks.end() ? 0 : found->second.state.load(std::memory_order_acquire);
}

int32_t SLogicCfgUpdater::IsAllCommitted()
{
    for (auto& [name, task] : m_tasks)
    {
        if (task.state.load(std::memory_order_acquire) != TASK_COMMITTED)
            return 0;
    }
    return 1;
}

void SLogicCfgUpdater::Finish()
{
    m_finishAllowed.store(1, std::memory_order_release);
}

int32_t SLogicCfgUpdater::IsRunning()
{
    return m_thread && m_running.load(std::memory_order_acquire) ? 1 : 0;
}

void SLogicCfgUpdater::Stop()
{
    m_stopRequest.store(1, std::memory_order_release);
}

void SLogicCfgUpdater::Reset()
{
    if (IsRunning())
        return;
    // The thread has cleared its flag but may not have returned yet.
    if (m_thread)
        m_thread->Join();
    // Left set, a stop request would end the next run after its first pass.
    m_stopRequest.store(0, std::memory_order_release);
    m_tasks.clear();
    m_thread.reset();
    m_finishAllowed.store(0, std::memory_order_release);
}

// Moves each task at most one state forward per pass. A lone task is committed in pass 1, done in
// pass 2 if its readers have switched by then, and only pass 3 returns 1. A failed task keeps the
// result at 0, so such a run ends through Stop, not Finish.
int32_t SLogicCfgUpdater::Step()
{
    int32_t allDone = 1;
    for (auto& [name, task] : m_tasks)
    {
        const int32_t state = task.state.load(std::memory_order_relaxed);
        // Done only when the task was done as the pass reached it: a task
        // that completes in this pass makes the next pass the last one.
        if (state != TASK_DONE)
            allDone = 0;
        switch (state)
        {
        case TASK_PENDING:
        {
            ILogicCfgWriter* writer = m_registry->GetWriter(name.c_str());
            if (!writer)
            {
                task.state.store(TASK_FAILED, std::memory_order_release);
                break;
            }
            task.writer.Reset(writer);
            writer->Release(); // the task holds it now
            writer->Prepare();
            task.state.store(writer->Commit() ? TASK_COMMITTED : TASK_FAILED,
                             std::memory_order_release);
            break;
        }
        case TASK_COMMITTED:
            if (task.writer->IsAllSwitched())
            {
                task.writer->ReleaseOld();
                task.state.store(TASK_DONE, std::memory_order_release);
            }
            break;
        default:
            break;
        }
    }
    return allDone;
}

void SLogicCfgUpdater::CancelAll()
{
    for (auto& [name, task] : m_tasks)
    {
        // Rollback itself refuses once a reader has taken the new table, so such a task keeps it.
        if (task.state.load(std::memory_order_relaxed) == TASK_COMMITTED && task.writer)
            task.writer->Rollback();
    }
}

int32_t SLogicCfgUpdater::Run()
{
    m_running.store(1, std::memory_order_release);
    SPakfileMgr* manager = nullptr;
    if (m_packageFlag)
    {
        manager = SPakfileMgr::GetInstance();
        if (!manager || !manager->Init(PACKAGE_LIST, 0, nullptr))
        {
            m_running.store(0, std::memory_order_release);
            return 0;
        }
    }
    for (;;)
    {
        int32_t done = Step();
        // Finish only permits the end: the loop still waits until the tasks are done. It wins over
        // a Stop seen in the same pass.
        if (done && m_finishAllowed.load(std::memory_order_acquire))
            break;
        if (m_stopRequest.load(std::memory_order_acquire))
        {
            CancelAll();
            break;
        }
        SSleepOneMs();
    }
    if (manager)
        manager->Shutdown();
    // Cleared last: once it reads 0 the owner may call Start, which refuses to run with the
    // package flag while the manager is still initialised.
    m_running.store(0, std::memory_order_release);
    return 1;
}
