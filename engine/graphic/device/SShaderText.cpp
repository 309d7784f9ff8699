/*
 * Grows the source of one shader in a single string and, in the call that declares a uniform, also
 * enters that uniform in the map that leaves with TakeUniforms.
 */
#include "engine/graphic/device/SShaderText.h"

#include <utility>

void SShaderText::Line(const std::string& line)
{
    m_text += line;
    m_text += '\n';
}

void SShaderText::PrecisionHeader(uint32_t level)
{
    if (level == 0)
    {
        Line("precision highp float;");
        Line("precision highp int;");
    }
    else if (level == 1)
    {
        Line("precision mediump float;");
    }
    else
    {
        Line("precision mediump float;");
        Line("precision mediump int;");
    }
    EmptyLine();
}

void SShaderText::Uniform(SShaderUniformType id, const char* type, const char* declared)
{
    const char* name = SShaderUniformName(id);
    Line(std::string("uniform ") + type + " " + (declared != nullptr ? declared : name) + ";");
    // The map keeps the lookup name even when `declared` differs: "BoneMatries[24]" goes into the
    // text, "BoneMatries[0]" into the map.
    m_uniforms[id].Name = name;
}

void SShaderText::Attribute(const char* type, const std::string& name)
{
    Line(std::string("attribute ") + type + " " + name + ";");
}

void SShaderText::Varying(const char* type, const std::string& name)
{
    Line(std::string("varying ") + type + " " + name + ";");
}

SShaderUniformMap SShaderText::TakeUniforms()
{
    // Swapping with a fresh map leaves the member empty for certain.
    SShaderUniformMap uniforms;
    uniforms.swap(m_uniforms);
    return uniforms;
}
