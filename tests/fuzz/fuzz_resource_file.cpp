#include <memory>

#include "engine/base/core/SObject.h"
#include "engine/base/resource/SGraphicObject.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzTarget.h"

// Resource files ("Folder/name.Class" images from a package or a download)
// read into an object of the engine's resource classes as the loader does:
// header, name, then the object's data through the memory archive, with
// references to other resources and embedded objects. Byte 0 of the input
// picks the class; nothing is played (the scene_* targets play what they
// load).
namespace fuzz_resource_file
{
const char* const CLASSES[] = {
    "SStaticMesh", "STexture",        "SCameraAction",    "SMap",
    "SEffect",     "SSkeletalMesh",   "SSkelAnimation",   "SSkeletalMeshCFG",
    "SAniTexture", "SCubeMapTexture", "SLightMapResource"};
constexpr size_t CLASS_COUNT = sizeof(CLASSES) / sizeof(CLASSES[0]);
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
    object->Release();
}
