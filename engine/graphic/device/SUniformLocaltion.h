#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/graphic/device/SShaderUniformType.h"

/// A uniform of a shader or program: its GL location (-1 until looked up, and
/// when the program does not use it), the name it is looked up by, and the
/// value the render interface sent last (16 floats, zero at first).
struct SUniformLocaltion
{
    int32_t Location = -1;
    std::string Name;
    float Value[16] = {};
};

/// The uniforms of a shader or program by identifier, in ascending order. Looking up a
/// missing identifier with operator[] inserts an entry with location -1 and an empty name.
using SShaderUniformMap = std::map<SShaderUniformType, SUniformLocaltion>;
