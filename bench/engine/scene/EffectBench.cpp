// Reading an effect resource of 20 emitters from its body in memory, as the loader's thread
// does: the node body, the effect's fields and lists, and each embedded emitter created by class
// name and read with its curves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"

namespace
{
constexpr int BENCH_EMITTERS = 20;

// A saving archive that appends to a string.
class TBenchWriteArchive : public SArchive
{
public:
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        m_bytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    uint32_t IsSaving() override { return 1; }
    uint32_t GetSize() override { return static_cast<uint32_t>(m_bytes.size()); }
    uint32_t Tell() override { return GetSize(); }
    uint32_t Skip(uint32_t) override { return GetSize(); }
    uint32_t Seek(uint32_t) override { return GetSize(); }
    int32_t IsEOF() override { return 1; }
    void Close() override {}
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t WriteData(const void* bytes, uint32_t count) override { return Write(bytes, count); }
    uint32_t GetVersion() override { return SGraphicObject::FILE_VERSION; }
    uint32_t FromDevice(void*, uint32_t) override { return 0; }
    void SetVersion(uint32_t) override {}

    std::string m_bytes;
};

// The body of an effect of BENCH_EMITTERS emitters, each with a colour and a size curve of four
// keys, as the effect writes it.
std::string EffectBody()
{
    SEffect* effect = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    effect->SetName("bench");
    effect->NotifyTimes = {0.5f, 1.0f, 2.0f};
    for (int i = 0; i < BENCH_EMITTERS; ++i)
    {
        SParticleEmitter* emitter =
            static_cast<SParticleEmitter*>(SCRuntime::CreateObjectByName("SParticleEmitter"));
        emitter->SetName(("emitter" + std::to_string(i)).c_str());
        emitter->ColorCurve.resize(4);
        emitter->SizeCurve.resize(4);
        effect->AddEmitter(emitter);
        emitter->Release();
    }
    TBenchWriteArchive archive;
    effect->Serialize(archive);
    effect->Release();
    return archive.m_bytes;
}

void BM_ReadEffect20Emitters(benchmark::State& state)
{
    const std::string body = EffectBody();
    std::vector<uint8_t> image(body.begin(), body.end());
    for (auto _ : state)
    {
        SEffect* effect = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
        SGMemArchive archive(image.data(), static_cast<uint32_t>(image.size()), 0);
        archive.SetVersion(SGraphicObject::FILE_VERSION);
        effect->Serialize(archive);
        const bool read = !archive.HasFailed() && effect->GetEmitterCount() == BENCH_EMITTERS;
        benchmark::DoNotOptimize(effect->GetParticleEmitter(BENCH_EMITTERS - 1));
        effect->Release();
        if (!read)
        {
            state.SkipWithError("the effect was not read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_ReadEffect20Emitters);
} // namespace
