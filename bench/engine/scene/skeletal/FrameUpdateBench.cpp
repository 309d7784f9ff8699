// The skeletal instance's frame update on one core: 100 characters of 60 bones, shown and
// walking, each updated once per frame (the node's own step with the channels, the pose, the
// trigger pass, the attachments and the one-frame state).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr uint32_t FRAME_BENCH_BONES = 60;
constexpr uint32_t FRAME_BENCH_KEYS = 12;
constexpr int32_t FRAME_BENCH_CHARACTERS = 100;
constexpr float FRAME_BENCH_STEP = 1.0f / 60.0f;

// A spine of 10 bones with chains of 5 hanging off it.
std::vector<int32_t> FrameBenchParents()
{
    std::vector<int32_t> parents(FRAME_BENCH_BONES, 0);
    for (uint32_t i = 1; i < FRAME_BENCH_BONES; ++i)
        parents[i] = i < 10 ? static_cast<int32_t>(i - 1)
                            : (i % 5 == 0 ? static_cast<int32_t>((i / 5) % 10)
                                          : static_cast<int32_t>(i - 1));
    return parents;
}

// Twelve keys per bone turning and moving a little, so that sampling blends.
void FrameBenchKeys(SAnimSequence* sequence)
{
    for (uint32_t b = 0; b < FRAME_BENCH_BONES; ++b)
    {
        SKeyFrameTrack& track = sequence->tracks.keyTracks[b];
        track.rotations.clear();
        track.positions.clear();
        track.times.clear();
        for (uint32_t k = 0; k < FRAME_BENCH_KEYS; ++k)
        {
            const float angle = 0.05f * static_cast<float>(k + b);
            track.rotations.push_back(
                SQuaternion{std::sin(angle) * 0.5f, 0.0f, 0.0f, std::cos(angle) * 0.5f}
                    .Normalised());
            track.positions.push_back(SVector3{1.0f, 0.1f * static_cast<float>(k), 0.0f});
            track.times.push_back(static_cast<float>(k) * 30.0f / FRAME_BENCH_KEYS);
        }
    }
}

// 100 shown instances of one character, each looping "walk" from its own time.
class FrameBenchCrowd
{
public:
    FrameBenchCrowd() : Character(Host, "crowd", FrameBenchParents())
    {
        SAnimSequence* walk =
            Character.AddSequence("walk", std::vector<TPoseKey>(FRAME_BENCH_BONES), 1, 1);
        FrameBenchKeys(walk);
        for (int32_t i = 0; i < FRAME_BENCH_CHARACTERS; ++i)
        {
            TObjectPtr<SSkeletalInstance> instance = Character.MakeInstance();
            instance->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
            SMeshAnimChannel& channel = instance->channels[0];
            instance->StartChannel(channel, instance->channels[1], "walk", walk, 2, 1, nullptr,
                                   1.0f, 0);
            channel.time = static_cast<float>(i) / FRAME_BENCH_CHARACTERS;
            Instances.push_back(std::move(instance));
        }
        Host.SceneDelta = FRAME_BENCH_STEP;
    }

    TSceneHost Host;
    TPoseCharacter Character;
    std::vector<TObjectPtr<SSkeletalInstance>> Instances;
};

void BM_HundredCharactersUpdate(benchmark::State& state)
{
    FrameBenchCrowd crowd;
    uint32_t frame = 1;
    for (auto _ : state)
    {
        crowd.Host.FrameCounter = frame++;
        for (auto& instance : crowd.Instances)
            instance->Update(FRAME_BENCH_STEP);
        benchmark::ClobberMemory();
    }
    state.counters["per_character"] =
        benchmark::Counter(FRAME_BENCH_CHARACTERS, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_HundredCharactersUpdate);
} // namespace
