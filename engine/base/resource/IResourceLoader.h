#pragma once

#include <cstdint>

class SGraphicObject;

/// The one resource loader as resources see it: it takes background load
/// requests, runs their completions on the thread that asks, and keeps
/// waiting downloads alive. Requests may come from any thread; completions
/// run on the thread that calls ProcessTasks.
class IResourceLoader
{
public:
    /// Queues a background load of `object` from the game file `fileName` with the priority (0
    /// to 2; 1 is someone waiting); 1 when the request was accepted, 0 when refused.
    virtual int32_t Overlapped(SGraphicObject* object, const char* fileName, int32_t priority) = 0;
    /// Runs the completions that are ready on the calling thread; a nonzero `timeBudget` stops
    /// early once they have taken 7 ms.
    virtual void ProcessTasks(int32_t timeBudget) = 0;
    /// Refreshes the waiting download of `fileName` and makes it the most urgent.
    virtual void UpdateDownLoadRevision(const char* fileName) = 0;

protected:
    virtual ~IResourceLoader() = default;
};
