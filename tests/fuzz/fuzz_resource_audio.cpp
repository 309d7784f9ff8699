#include <memory>
#include <string>

#include "engine/audio/SAudioFile.h"
#include "engine/base/resource/SGraphicObject.h"
#include "tests/fuzz/TFuzzResourceHost.h"
#include "tests/fuzz/TFuzzTarget.h"

// The engine's own resource classes (so far the sound file) given resource
// images as the loader hands them over: the header and name read through the
// memory archive, then the class's own data; and the same bytes through the
// loader's hook for sounds, as a sound file of that name.
TFUZZ_TARGET(resource_audio)
{
    if (size > 1u << 16)
        return;
    TResourceHost& host = TFuzzResourceHost();
    // An exact-size copy: the archive must not read past the image.
    const uint32_t count = static_cast<uint32_t>(size);
    std::unique_ptr<uint8_t[]> image(new uint8_t[count + (count == 0 ? 1u : 0u)]);
    std::copy(data, data + size, image.get());

    const std::string path = TFuzzWriteFile("sound.SAudioFile", data, size);
    auto* sound = new SAudioFile;
    sound->Setup(nullptr, path, 3, 0);
    const int32_t result = SGraphicObject::LoadFromBuffer(sound, image.get(), count);
    TFUZZ_CHECK(result == 0 || result == 1);
    TFUZZ_CHECK(result == 0 || count >= 8);
    TFUZZ_CHECK(sound->GetData() == nullptr);
    if (SAudioFile::LoadByLoader(sound, path.c_str()) == 1)
        TFUZZ_CHECK(sound->GetDataSize() == sound->GetPCMSize());
    sound->Release();
    host.TakeLines();
}
