// The static mesh tree's vertex fill on one core: six swaying, shaded vertices for each of
// 10,000 leaf billboards of 100 instances under one material.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/mesh/SStaticMeshTree.h"

namespace
{
// Times GetData alone, with the tree's build slot prepared by hand in place of a rendered frame.
// Instances are added first, because the slot's byte total, which sizes both the chunk and the
// output buffer, is read from the result. The view axes and time are then fixed, so each iteration
// computes the same vertices.
constexpr int32_t BENCH_INSTANCES = 100;
constexpr int32_t BENCH_BILLS_EACH = 100;

void BM_StaticMeshTreeGetData(benchmark::State& state)
{
    auto* tree = static_cast<SStaticMeshTree*>(SStaticMeshTree::Create(nullptr));
    // The cast gives null if the object is no SMaterial, which is why the release at the end is
    // guarded.
    auto* material = dynamic_cast<SMaterial*>(SCRuntime::CreateObjectByName("STexture"));
    std::vector<SStaticMeshInstance*> instances;
    for (int32_t i = 0; i < BENCH_INSTANCES; ++i)
    {
        auto* instance =
            static_cast<SStaticMeshInstance*>(SCRuntime::CreateObjectByName("SStaticMeshInstance"));
        instance->BillSettings.shadingRadius = 50.0f;
        instance->BillSettings.swayAmplitudeMin = 0.1f;
        instance->BillSettings.swayAmplitudeMax = 0.3f;
        instance->BillSettings.swayRateMax = 2.0f;
        instance->Bills.resize(BENCH_BILLS_EACH);
        for (int32_t b = 0; b < BENCH_BILLS_EACH; ++b)
        {
            SMeshInsBill& bill = instance->Bills[static_cast<size_t>(b)];
            // The bills form a flat grid of 10 by 10: bill 37 is at (7, 3, 0).
            bill.position = {static_cast<float>(b % 10), static_cast<float>(b / 10), 0.0f};
            bill.size = 3.0f;
            bill.height = 4.0f;
        }
        // Sharing one material keeps the instances in a single entry, which lets the one chunk
        // below cover them all.
        tree->AddInstance(instance, material);
        instances.push_back(instance);
    }
    SStaticMeshTree::Slot& slot = tree->GetSlot(tree->GetBuildSlot());
    slot.up = {0.0f, 1.0f, 0.0f};
    slot.right = {1.0f, 0.0f, 0.0f};
    slot.time = 1.5f;
    // The chunk of the one entry: what PreFill records before the device asks for the data.
    slot.chunk = SStaticMeshTree::Chunk{0, static_cast<uint32_t>(slot.byteTotal), 0, 0};
    // Sized from the same total as the chunk, since GetData receives no buffer size.
    std::vector<uint8_t> vertices(slot.byteTotal);
    tree->PreFill(nullptr, nullptr, 0);
    for (auto _ : state)
    {
        const int32_t written = tree->GetData(vertices.data());
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BENCH_INSTANCES *
                            BENCH_BILLS_EACH);
    // The bench kept its own reference to each instance, and drops these before releasing the
    // tree.
    for (SStaticMeshInstance* instance : instances)
        instance->Release();
    if (material != nullptr)
        material->Release();
    tree->Release();
}
BENCHMARK(BM_StaticMeshTreeGetData);
} // namespace
