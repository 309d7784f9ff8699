#pragma once

#include <cstdint>

// The texture-stage combiner's numbering of stage arguments and operations: the passes that
// fill stage records and the generator that turns the records into shader text must agree on
// every code, so they share these.
namespace SStageCode
{
// Arguments: a source bit and modifier bits.
// The vertex colour (the shaders' Diffuse).
constexpr int32_t ARG_VERTEX = 0x1;
constexpr int32_t ARG_CURRENT = 0x2;
constexpr int32_t ARG_TEXTURE = 0x4;
constexpr int32_t ARG_TFACTOR = 0x8;
constexpr int32_t ARG_TEMP = 0x10;
constexpr int32_t ARG_TEMP_A = 0x20;
constexpr int32_t ARG_COMPLEMENT = 0x40;
constexpr int32_t ARG_ALPHA_REPLICATE = 0x80;
constexpr int32_t ARG_TEXTURE_ALPHA_REPLICATE = ARG_TEXTURE | ARG_ALPHA_REPLICATE;

// Operations.
constexpr int32_t OP_SELECT_ARG1 = 1;
constexpr int32_t OP_SELECT_ARG2 = 2;
constexpr int32_t OP_MODULATE = 3;
constexpr int32_t OP_MODULATE_2X = 4;
constexpr int32_t OP_ADD = 6;
constexpr int32_t OP_BLEND_VERTEX_ALPHA = 11;
constexpr int32_t OP_BLEND_CURRENT_ALPHA = 15;
constexpr int32_t OP_MULTIPLY_ADD = 17;
constexpr int32_t OP_ADD_BY_CURRENT_ALPHA = 18;
constexpr int32_t OP_ADD_BY_OWN_ALPHA = 19;
constexpr int32_t OP_BUMP_LUMINANCE = 20;
constexpr int32_t OP_BUMP = 21;

// The bit of a material's combine code in a set of codes a kind accepts.
constexpr uint32_t CodeBit(uint32_t code)
{
    return 1u << code;
}

// The stage operation a material's combine code names, when the code is in `accepted` (bits
// of CodeBit); any other code gives `other`. The kinds agree on what each code means and
// differ only in the codes they take.
constexpr int32_t CombineOp(uint32_t code, uint32_t accepted, int32_t other)
{
    constexpr uint32_t CODE_COUNT = 12;
    constexpr int32_t OPS[CODE_COUNT] = {0, 0, 6, 7, 8, 9, 3, 4, 5, 0, 0, 13};
    return code < CODE_COUNT && (accepted & CodeBit(code)) != 0 ? OPS[code] : other;
}
} // namespace SStageCode
