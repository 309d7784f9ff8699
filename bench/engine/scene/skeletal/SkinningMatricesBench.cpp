// The skinning matrices the skinned draws share in a frame: a 60-bone character's palette built
// anew (the frame update cleared its mark), the same palette asked for again within the frame,
// and a 60-bone rider sharing its carrier's skeleton through a bone map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr uint32_t SKIN_BENCH_BONES = 60;
// The mark the frame update clears so that the next draw builds the palette again.
constexpr uint64_t SKIN_BENCH_PALETTE_CURRENT = 1ull << 7;

std::vector<int32_t> SkinBenchParents()
{
    std::vector<int32_t> parents(SKIN_BENCH_BONES, 0);
    for (uint32_t i = 1; i < SKIN_BENCH_BONES; ++i)
        parents[i] = static_cast<int32_t>(i - 1);
    return parents;
}

// A pose and inverse bind matrices that are not the identity, so that every product is full.
void SkinBenchPose(TPoseCharacter& character, SSkeletalInstance& instance)
{
    for (uint32_t b = 0; b < SKIN_BENCH_BONES; ++b)
    {
        const float angle = 0.05f * static_cast<float>(b);
        SMatrix4 pose = SMatrix4::FromRotation(
            SQuaternion{std::sin(angle), 0.0f, 0.0f, std::cos(angle)}.Normalised());
        pose.m[13] = static_cast<float>(b);
        instance.frameData[0].boneMatrices[b] = pose;
        SMatrix4 bind = SMatrix4::IDENTITY;
        bind.m[13] = -static_cast<float>(b);
        character.Mesh->inverseBindMatrices[b] = bind;
    }
}

void BM_UpdateSkinningMatrices(benchmark::State& state)
{
    TSceneHost host;
    TPoseCharacter character(host, "skin", SkinBenchParents());
    TObjectPtr<SSkeletalInstance> instance = character.MakeInstance();
    SkinBenchPose(character, *instance);
    instance->SetScale(1.5f);
    for (auto _ : state)
    {
        instance->flags &= ~SKIN_BENCH_PALETTE_CURRENT;
        benchmark::DoNotOptimize(instance->UpdateSkinningMatrices());
    }
}
BENCHMARK(BM_UpdateSkinningMatrices);

// Every pass after the first in a frame takes the palette as built.
void BM_UpdateSkinningMatricesCurrent(benchmark::State& state)
{
    TSceneHost host;
    TPoseCharacter character(host, "skin", SkinBenchParents());
    TObjectPtr<SSkeletalInstance> instance = character.MakeInstance();
    SkinBenchPose(character, *instance);
    instance->UpdateSkinningMatrices();
    for (auto _ : state)
        benchmark::DoNotOptimize(instance->UpdateSkinningMatrices());
}
BENCHMARK(BM_UpdateSkinningMatricesCurrent);

void BM_UpdateSkinningMatricesSharedSkeleton(benchmark::State& state)
{
    TSceneHost host;
    TPoseCharacter carrier(host, "carrier", SkinBenchParents());
    TPoseCharacter rider(host, "rider", SkinBenchParents());
    TObjectPtr<SSkeletalInstance> owner = carrier.MakeInstance();
    TObjectPtr<SSkeletalInstance> shared = rider.MakeInstance();
    SkinBenchPose(carrier, *owner);
    shared->skeletonOwner = owner.get();
    shared->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    for (auto _ : state)
    {
        shared->flags &= ~SKIN_BENCH_PALETTE_CURRENT;
        benchmark::DoNotOptimize(shared->UpdateSkinningMatrices());
    }
}
BENCHMARK(BM_UpdateSkinningMatricesSharedSkeleton);
} // namespace
