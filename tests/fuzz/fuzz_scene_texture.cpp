#include "engine/scene/texture/SAniTexture.h"
#include "engine/scene/texture/SCubeMapTexture.h"
#include "engine/scene/texture/STexture.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"
#include "tests/fuzz/TFuzzTarget.h"

// Texture files ("Texture/<name>.STexture": the material body, the header words, the mip
// records and the alpha texture's name; the flip-book's frames embedded after it; the cube map's
// faces of mip records) read by each texture class as the scene loads them, then used as the
// device uses them: drawn as a material (a flip-book's current frame in its place) over frames
// of the book's time, each level's bytes read as the upload reads them. File 0 of the input
// (TFuzzSceneBench) serves every texture class, the textures it names among them.
namespace fuzz_scene_texture
{
constexpr const char* TEXTURE_NAME = "fuzz";
const char* const CLASSES[] = {"STexture", "SAniTexture", "SCubeMapTexture"};
constexpr int32_t FRAMES = 3;
constexpr float FRAME_SECONDS = 0.25f;
} // namespace fuzz_scene_texture

int32_t TFuzzPlaySceneTexture(const uint8_t* data, size_t size)
{
    if (size > 1u << 18)
        return -1;
    TFuzzSceneBench bench(data, size);
    for (const char* className : fuzz_scene_texture::CLASSES)
        bench.Serve(className, 0);
    int32_t played = 0;
    for (const char* className : fuzz_scene_texture::CLASSES)
    {
        SGraphicObject* loaded = bench.TakeResource(className, fuzz_scene_texture::TEXTURE_NAME);
        STexture* texture = dynamic_cast<STexture*>(loaded);
        TFUZZ_CHECK(texture != nullptr);
        if (texture != nullptr && texture->IsLoaded() != 0)
        {
            bench.DrawMaterial(texture, fuzz_scene_texture::FRAMES,
                               fuzz_scene_texture::FRAME_SECONDS);
            played = 1;
        }
        if (loaded != nullptr)
            loaded->Release();
    }
    return played != 0 ? static_cast<int32_t>(bench.GetDeviceWork()) : -1;
}

TFUZZ_TARGET(scene_texture)
{
    TFuzzPlaySceneTexture(data, size);
}
