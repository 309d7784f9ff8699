// Reading a texture resource of 1 MiB of levels (an RGBA texture of 512 x 512
// texels) from its file image in memory, as the loader's completion does: the
// archive over the image, the material body, the header, the checks of the
// counts and level sizes and the copy of the levels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/pak/SGMemArchive.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/texture/STexture.h"

namespace
{
void AppendU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The body of an RGBA texture with one level of `edge` x `edge` texels.
std::string TextureBody(uint32_t edge)
{
    std::string bytes;
    const uint32_t material[] = {1, 0, 0, 0, 0, 0x3F800000u, 0, 0};
    for (uint32_t word : material)
        AppendU32(bytes, word);
    AppendU32(bytes, 0); // ExtraText
    AppendU32(bytes, 0); // ExtraValue
    AppendU32(bytes, 0); // AlphaBlendOverride
    const uint32_t header[] = {1, edge, edge, 1, 0, 1, 1, 1, 1, 2, 2, 2};
    for (uint32_t word : header)
        AppendU32(bytes, word);
    AppendU32(bytes, 1);
    AppendU32(bytes, edge);
    AppendU32(bytes, edge);
    AppendU32(bytes, edge * edge * 4);
    for (uint32_t i = 0; i < edge * edge * 4; ++i)
        bytes.push_back(static_cast<char>(i));
    AppendU32(bytes, 0); // no alpha texture
    return bytes;
}

void BM_ReadTexture1MiB(benchmark::State& state)
{
    const std::string body = TextureBody(512);
    std::vector<uint8_t> image(body.begin(), body.end());
    for (auto _ : state)
    {
        SObject* object = SCRuntime::CreateObjectByName("STexture");
        STexture* texture = static_cast<STexture*>(object);
        SGMemArchive archive(image.data(), static_cast<uint32_t>(image.size()), 0);
        archive.SetVersion(SGraphicObject::FILE_VERSION);
        texture->Serialize(archive);
        const bool read = !archive.HasFailed() && texture->Mips.size() == 1;
        if (read)
            benchmark::DoNotOptimize(texture->Mips[0].Data.data());
        object->Release();
        if (!read)
        {
            state.SkipWithError("the texture was not read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_ReadTexture1MiB);
} // namespace
