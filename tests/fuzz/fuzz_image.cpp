#include <cstdint>
#include <string>

#include "client/gameios/host/DecodeImageFile.h"
#include "tests/fuzz/TFuzzTarget.h"

// Image files from packages and downloads, decoded as the graphics decode
// them through the host: a decoded image has the size and pitch it reports
// and every byte of its pixels can be read; a refused one leaves no buffer.
TFUZZ_TARGET(image)
{
    const std::string path = TFuzzWriteFile("image", data, size);
    SDecodedImage image;
    if (DecodeImageFile(path.c_str(), &image) == 0)
    {
        TFUZZ_CHECK(image.pixels == nullptr);
        return;
    }
    TFUZZ_CHECK(image.pixels != nullptr);
    TFUZZ_CHECK(image.width > 0 && image.width <= DECODE_IMAGE_MAX_SIDE);
    TFUZZ_CHECK(image.height > 0 && image.height <= DECODE_IMAGE_MAX_SIDE);
    TFUZZ_CHECK(image.pitch == image.width * 4);
    const auto* pixels = static_cast<const uint8_t*>(image.pixels);
    uint32_t sum = 0;
    const uint64_t bytes = static_cast<uint64_t>(image.pitch) * image.height;
    for (uint64_t i = 0; i < bytes; i += 4)
    {
        // Premultiplied: no colour exceeds its alpha.
        TFUZZ_CHECK(pixels[i] <= pixels[i + 3] && pixels[i + 1] <= pixels[i + 3] &&
                    pixels[i + 2] <= pixels[i + 3]);
        sum += pixels[i];
    }
    (void)sum;
    FreeImageData(&image);
    TFUZZ_CHECK(image.pixels == nullptr);
}
