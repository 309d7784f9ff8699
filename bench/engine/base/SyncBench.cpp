// Costs of the synchronisation primitives on their uncontended paths.
#include <benchmark/benchmark.h>

#include "engine/base/core/SLockFreeIndexStack.h"
#include "engine/base/core/SObject.h"
#include "engine/base/core/SSpinLock.h"

namespace
{
class BCounted : public SObject
{
public:
    void Serialize(SArchive&) override {}
};

// The reference taken at creation is held across the loop, so the Release in each pass drops only
// the one just added and never destroys the object. The Release after the loop gives up that last
// reference.
void BM_AddRefRelease(benchmark::State& state)
{
    SObject* object = new BCounted();
    for (auto _ : state)
    {
        object->AddRef();
        object->Release();
    }
    object->Release();
}
BENCHMARK(BM_AddRefRelease);

void BM_SpinLockUncontended(benchmark::State& state)
{
    SSpinLock lock;
    for (auto _ : state)
    {
        lock.Lock();
        lock.Unlock();
    }
}
BENCHMARK(BM_SpinLockUncontended);

void BM_IndexStackPopPush(benchmark::State& state)
{
    SLockFreeIndexStack stack;
    stack.Init(64, 1);
    // Pop runs before Push, as its argument, so one index at most is out at a time and every pass
    // starts with the same number of them in the stack.
    for (auto _ : state)
        stack.Push(stack.Pop());
}
BENCHMARK(BM_IndexStackPopPush);
} // namespace
