#pragma once

#include <cstdint>

#include "engine/base/resource/IResourceHost.h"

/// The widest and tallest image the decoder accepts, in pixels.
constexpr uint32_t DECODE_IMAGE_MAX_SIDE = 16384;

/// Decodes the PNG or JPEG file at `path` (told apart by content) into `image`: premultiplied
/// RGBA rows from top to bottom, pitch width x 4. 1, or 0 with no buffer left allocated: for a
/// null path or record, a file that is neither kind or cannot be decoded whole, and (with the
/// console line "Alloc BitmapData Failed!\n") an image wider or taller than
/// DECODE_IMAGE_MAX_SIDE or one whose pixels cannot be allocated. Any thread.
int32_t DecodeImageFile(const char* path, SDecodedImage* image);
/// Frees the pixels of a decoded image and sets the pointer to null; nothing for a null record.
void FreeImageData(SDecodedImage* image);
