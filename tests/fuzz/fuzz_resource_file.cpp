#include <memory>

#include "engine/base/core/SObject.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/effect/SEffect.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzTarget.h"

// Resource files ("Folder/name.Class" images from a package or a download)
// read into an object of the engine's resource classes as the loader does:
// header, name, then the object's data through the memory archive, with
// references to other resources and embedded objects. Byte 0 of the input
// picks the class. A loaded effect is played a few frames, so that the sizes
// its body asks for are used (its pools made); the scene_* targets play the
// other classes.
namespace fuzz_resource_file
{
const char* const CLASSES[] = {
    "SStaticMesh", "STexture",        "SCameraAction",    "SMap",
    "SEffect",     "SSkeletalMesh",   "SSkelAnimation",   "SSkeletalMeshCFG",
    "SAniTexture", "SCubeMapTexture", "SLightMapResource"};
constexpr size_t CLASS_COUNT = sizeof(CLASSES) / sizeof(CLASSES[0]);
// Frames an effect is played for: the first starts every emitter (its pool made as the body
// asks), the others emit and move the particles.
constexpr int32_t EFFECT_FRAMES = 3;
constexpr float EFFECT_FRAME_SECONDS = 0.05f;

// A loaded effect is a template: it is played as the facade plays one, through an instance
// that takes a copy of it.
void Play(SGraphicObject* loaded)
{
    if (!loaded->IsKindOf(&SEffect::s_runtime))
        return;
    SEffect* instance = static_cast<SEffect*>(SCRuntime::CreateObject(&SEffect::s_runtime));
    TFUZZ_CHECK(instance != nullptr);
    if (instance == nullptr)
        return;
    static_cast<SEffect*>(loaded)->Clone(instance);
    instance->FileOverlapAsynComplete(nullptr, 1);
    for (int32_t frame = 0; frame < EFFECT_FRAMES; ++frame)
        instance->Update(EFFECT_FRAME_SECONDS);
    instance->Release();
}
} // namespace fuzz_resource_file

TFUZZ_TARGET(resource_file)
{
    if (size < 1 || size > 1u << 18)
        return;
    TFuzzSceneBench bench(nullptr, 0);
    const char* className = fuzz_resource_file::CLASSES[data[0] % fuzz_resource_file::CLASS_COUNT];
    SGraphicObject* object = static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName(className));
    TFUZZ_CHECK(object != nullptr);
    if (object == nullptr)
        return;
    object->SetName("fuzz");
    // An exact-size copy: the archive must not read past the image.
    const uint32_t count = static_cast<uint32_t>(size - 1);
    std::unique_ptr<uint8_t[]> image(new uint8_t[count + (count == 0 ? 1u : 0u)]);
    std::copy(data + 1, data + size, image.get());
    const int32_t result = SGraphicObject::LoadFromBuffer(object, image.get(), count);
    TFUZZ_CHECK(result == 0 || result == 1);
    TFUZZ_CHECK(result == 0 || count >= 8);
    if (result == 1)
        fuzz_resource_file::Play(object);
    object->Release();
}
