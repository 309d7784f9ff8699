// The skeletal pose of one frame on one core: a 60-bone character with one channel, with a
// running transition of each body part, and with two channels, an overlay and the upper-body
// aim; its skinning matrices; and a frame of 100 such characters (pose and skin each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr uint32_t BENCH_BONES = 60;
constexpr uint32_t BENCH_KEYS = 12;
constexpr int32_t BENCH_CHARACTERS = 100;

// A humanoid-like tree: a spine of 10 bones, the others in chains of 5 hanging off it.
std::vector<int32_t> BenchParents()
{
    std::vector<int32_t> parents(BENCH_BONES, 0);
    for (uint32_t i = 1; i < BENCH_BONES; ++i)
        parents[i] = i < 10 ? static_cast<int32_t>(i - 1)
                            : (i % 5 == 0 ? static_cast<int32_t>((i / 5) % 10)
                                          : static_cast<int32_t>(i - 1));
    return parents;
}

// Twelve keys per bone turning and moving a little, so that sampling blends.
void FillKeys(SAnimSequence* sequence, float phase)
{
    for (uint32_t b = 0; b < BENCH_BONES; ++b)
    {
        SKeyFrameTrack& track = sequence->tracks.keyTracks[b];
        track.rotations.clear();
        track.positions.clear();
        track.times.clear();
        for (uint32_t k = 0; k < BENCH_KEYS; ++k)
        {
            const float angle = 0.05f * static_cast<float>(k + b) + phase;
            track.rotations.push_back(
                SQuaternion{std::sin(angle) * 0.5f, 0.0f, 0.0f, std::cos(angle) * 0.5f}
                    .Normalised());
            track.positions.push_back(SVector3{1.0f, 0.1f * static_cast<float>(k), 0.0f});
            track.times.push_back(static_cast<float>(k) * 30.0f / BENCH_KEYS);
        }
    }
}

class BenchCharacter
{
public:
    BenchCharacter() : Character(Host, "bench", BenchParents())
    {
        for (uint32_t b = 0; b < BENCH_BONES; b += 2)
            Character.Config->boneProperties[b] = SBoneProperty{1, 0.3f, 1.0f};
        const std::vector<TPoseKey> keys(BENCH_BONES);
        Walk = Character.AddSequence("walk", keys, 1, 1);
        Wave = Character.AddSequence("wave", keys, 0, 1);
        Nod = Character.AddSequence("nod", keys);
        FillKeys(Walk, 0.0f);
        FillKeys(Wave, 0.7f);
        FillKeys(Nod, 1.3f);
        for (int32_t i = 0; i < BENCH_CHARACTERS; ++i)
            Instances.push_back(Character.MakeInstance());
    }

    // Instance `index` playing `walk` at `time`, optionally with the transition, the second
    // channel, the overlay and the aim.
    SSkeletalInstance& Setup(size_t index, int32_t transitionPart, int32_t twoChannels,
                             int32_t overlay, int32_t aim)
    {
        SSkeletalInstance& instance = *Instances[index];
        TPoseSetChannel(instance, 0, Walk);
        instance.channels[0].time = 0.37f;
        instance.channels[1].active = 0;
        instance.channels[2].active = 0;
        if (twoChannels != 0)
            TPoseSetChannel(instance, 1, Wave);
        if (overlay != 0)
            TPoseSetChannel(instance, 2, Nod, 0.5f);
        instance.transition.weight.active = 0;
        if (transitionPart >= 0)
        {
            instance.transition.pose.assign(BENCH_BONES, SPoseTransHelp());
            instance.transition.sequence = Wave;
            instance.transition.bodyPart = transitionPart;
            instance.transition.weight.active = 1;
            instance.transition.weight.current = SVector3{0.4f, 0.0f, 0.0f};
        }
        instance.flags &= ~SSkeletalInstance::FLAG_UP_ROTATION;
        if (aim != 0)
        {
            instance.flags |= SSkeletalInstance::FLAG_UP_ROTATION;
            instance.upperBodyTurn.SetYaw(0.6f);
            instance.upperBodyTurn.SetPitch(-0.2f);
        }
        return instance;
    }

    TSceneHost Host;
    TPoseCharacter Character;
    SAnimSequence* Walk = nullptr;
    SAnimSequence* Wave = nullptr;
    SAnimSequence* Nod = nullptr;
    std::vector<TObjectPtr<SSkeletalInstance>> Instances;
};

void SetPerBone(benchmark::State& state, int32_t characters)
{
    state.counters["per_character"] = benchmark::Counter(
        characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_bone"] = benchmark::Counter(static_cast<double>(characters) * BENCH_BONES,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Arguments: transition body part (-1 none), two channels, overlay, aim.
void BM_ComputePose(benchmark::State& state)
{
    BenchCharacter bench;
    SSkeletalInstance& instance =
        bench.Setup(0, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                    static_cast<int32_t>(state.range(2)), static_cast<int32_t>(state.range(3)));
    uint32_t frame = 1;
    for (auto _ : state)
    {
        bench.Host.FrameCounter = frame++;
        instance.ComputePose(0);
        benchmark::DoNotOptimize(instance.frameData[0].boneMatrices.data());
    }
    SetPerBone(state, 1);
}
BENCHMARK(BM_ComputePose)
    ->ArgNames({"transition", "two", "overlay", "aim"})
    ->Args({-1, 0, 0, 0})
    ->Args({2, 0, 0, 0})
    ->Args({0, 0, 0, 0})
    ->Args({1, 0, 0, 0})
    ->Args({-1, 1, 1, 1});

void BM_BuildSkinningMatrices(benchmark::State& state)
{
    BenchCharacter bench;
    SSkeletalInstance& instance = bench.Setup(0, -1, 0, 0, 0);
    bench.Host.FrameCounter = 1;
    instance.ComputePose(0);
    std::vector<SMatrix4> skin(BENCH_BONES);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(instance.BuildSkinningMatrices(skin.data()));
        benchmark::ClobberMemory();
    }
    SetPerBone(state, 1);
}
BENCHMARK(BM_BuildSkinningMatrices);

// One frame of 100 characters, each with two channels, an overlay and the aim: pose and skin.
void BM_HundredCharactersFrame(benchmark::State& state)
{
    BenchCharacter bench;
    for (size_t i = 0; i < bench.Instances.size(); ++i)
        bench.Setup(i, -1, 1, 1, 1);
    std::vector<SMatrix4> skin(BENCH_BONES);
    uint32_t frame = 1;
    for (auto _ : state)
    {
        bench.Host.FrameCounter = frame++;
        for (auto& instance : bench.Instances)
        {
            instance->ComputePose(0);
            instance->BuildSkinningMatrices(skin.data());
        }
        benchmark::ClobberMemory();
    }
    SetPerBone(state, BENCH_CHARACTERS);
}
BENCHMARK(BM_HundredCharactersFrame);
} // namespace
