#pragma once

#include <cstdint>

/// The id of an item template: four 32-bit words (16 bytes) as the server
/// sends them; word 0 is the item's general kind.
struct SItemTemplateId
{
    uint32_t words[4] = {0, 0, 0, 0};
};
