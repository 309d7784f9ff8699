#include "engine/graphic/device/SPreShaderConfig.h"

#include <cstddef>

#include "engine/base/codec/SCrc32.h"

// Keys are the record's bytes as they lie in memory, which are the values'
// little-endian bytes: stored key lists depend on that order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "shader keys hash little-endian values");

uint32_t SPreShaderConfig::GetProgramKey() const
{
    return SToCrc32(this, static_cast<int32_t>(sizeof(SPreShaderConfig)));
}

uint32_t SPreShaderConfig::GetVertexKey() const
{
    static_assert(offsetof(SPreShaderConfig, AutoCoordDivideW) -
                          offsetof(SPreShaderConfig, VertexType) ==
                      5 * sizeof(int32_t),
                  "the vertex part is six consecutive values");
    return SToCrc32(&VertexType, static_cast<int32_t>(6 * sizeof(int32_t)));
}
