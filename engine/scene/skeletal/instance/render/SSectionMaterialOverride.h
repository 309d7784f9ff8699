#pragma once

#include <cstdint>
#include <string>

/// A draw override of one attach group (socket) of a skeletal instance: a colour for its attached
/// instances and a skin standing in for one of their sections. The draws read them; no
/// operation of this system fills them.
struct SSectionMaterialOverride
{
    uint32_t colorFlag = 0; ///< nonzero: `color` (0xAARRGGBB) tints the attached instances
    uint32_t color = 0;
    uint32_t skinIndex = 0; ///< the skin section the material replaces
    std::string socketName;
    std::string skinName; ///< empty: no skin
    std::string skinClass;
};
