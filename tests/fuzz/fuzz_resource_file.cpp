#include <memory>

#include "engine/base/core/SObject.h"
#include "engine/base/resource/SGraphicObject.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/fuzz/TFuzzResourceHost.h"
#include "tests/fuzz/TFuzzTarget.h"

// Resource files ("Folder/name.Class" images from a package or a download)
// read into an object as the loader does: header, name, then the object's
// data through the memory archive, with references to other resources and
// embedded objects. Byte 0 of the input picks the class (the resource
// classes of the engine's tests stand in for those of later subsystems).
namespace fuzz_resource_file
{
const char* const CLASSES[] = {"SStaticMesh", "STexture", "SCameraAction", "TPlainResource",
                               "SEffect"};
} // namespace fuzz_resource_file

TFUZZ_TARGET(resource_file)
{
    if (size < 1 || size > 1u << 18)
        return;
    TResourceHost& host = TFuzzResourceHost();
    const char* className = fuzz_resource_file::CLASSES[data[0] % 5];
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
    host.TakeLines();
}
