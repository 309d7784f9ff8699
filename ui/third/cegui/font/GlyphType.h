#pragma once

#include "ui/third/cegui/base/Base.h"

namespace CEGUI
{
/// How a glyph is drawn: bold is types 1 and 3, bordered (a dark outline one pixel wide) types 2
/// and 3.
enum GlyphType
{
    GT_Normal = 0,
    GT_BoldNormal = 1,
    GT_Bordered = 2,
    GT_BoldBordered = 3,
    GT_Count = 4
};

inline bool isBoldGlyphType(uint type)
{
    return type == GT_BoldNormal || type == GT_BoldBordered;
}

inline bool isBorderedGlyphType(uint type)
{
    return type == GT_Bordered || type == GT_BoldBordered;
}
} // namespace CEGUI
