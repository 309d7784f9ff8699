// The program cache's hit path (the key's CRC and the look-up) and the
// generation of a heavy vertex text.
#include <benchmark/benchmark.h>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2Program.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SVertexShaderGenerator.h"
#include "platform/SPlatformGLContext.h"

namespace
{
void BM_GetProgramCached(benchmark::State& state)
{
    SPlatformGLContext* context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    if (context == nullptr || SPlatformGLContext::SetCurrent(context) == 0)
    {
        if (context != nullptr)
            context->Release();
        state.SkipWithError("no GL context");
        return;
    }
    // The cache needs a current context, not a display.
    SOpenGLES2Adapter* adapter = SOpenGLES2Adapter::Create();
    adapter->Init(nullptr);
    SPreShaderConfig key;
    key.VertexType = 11; // the solid-red program: no fragment generator needed
    if (adapter->GetProgram(key) == nullptr)
        state.SkipWithError("the program did not build");
    for (auto _ : state)
        benchmark::DoNotOptimize(adapter->GetProgram(key));
    adapter->Release();
    SPlatformGLContext::SetCurrent(nullptr);
    context->Release();
}
BENCHMARK(BM_GetProgramCached);

void BM_GenerateHeavyVertexText(benchmark::State& state)
{
    // Skinned, normal-mapped, point-lit and rim-lit.
    SPreShaderConfig key;
    key.VertexType = 18;
    key.VertexFlags = SVF_POINT_LIGHT | SVF_NORMAL | SVF_RIM_LIGHTING;
    size_t bytes = 0;
    for (auto _ : state)
    {
        SShaderText text;
        text.PrecisionHeader(SOpenGLES2Adapter::PRECISION_LEVEL);
        SVertexShaderGenerator::Generate(key, &text);
        bytes += text.GetText().size();
        benchmark::DoNotOptimize(text.GetText().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GenerateHeavyVertexText);
} // namespace
