#pragma once

#include <cstdint>
#include <string>

#include "engine/graphic/device/SUniformLocaltion.h"

/// The text of a generated shader while it is assembled, and the uniform map
/// of the shader it becomes: each uniform is registered at the moment its
/// declaration is appended. Nothing compares or stores the text itself: every
/// cache is keyed by the shader key.
class SShaderText
{
public:
    /// Appends `line` and a line end.
    void Line(const std::string& line);
    /// Appends an empty line.
    void EmptyLine() { m_text += '\n'; }
    /// Appends the default-precision lines of `level` and an empty line: 0 highp float and int,
    /// 1 mediump float, 2 (and any other level) mediump float and int.
    void PrecisionHeader(uint32_t level);
    /// Appends "uniform <type> <declared>;" and registers `id` under its lookup name.
    /// `declared` is the uniform's name as declared ("BoneMatries[24]"); null declares the
    /// lookup name itself.
    void Uniform(SShaderUniformType id, const char* type, const char* declared = nullptr);
    /// Appends "attribute <type> <name>;".
    void Attribute(const char* type, const std::string& name);
    /// Appends "varying <type> <name>;".
    void Varying(const char* type, const std::string& name);

    /// The text so far.
    const std::string& GetText() const { return m_text; }
    /// The uniforms registered so far.
    const SShaderUniformMap& GetUniforms() const { return m_uniforms; }
    /// Hands the uniform map over (the text's own is left empty).
    SShaderUniformMap TakeUniforms();

private:
    std::string m_text;
    SShaderUniformMap m_uniforms;
};
