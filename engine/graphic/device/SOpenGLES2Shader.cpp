/*
 * Compiles shader text with GL and ties the resulting GL shader to a C++ object.
 * CompileShaderSource returns the GL name, or reports the text and the driver's log and returns
 * -1. The SOpenGLES2Shader base then holds such a name together with the declared uniforms and
 * deletes the GL shader when destroyed.
 */
#include "engine/graphic/device/SOpenGLES2Shader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SGLDispatch.h"

namespace
{
// Room beyond the reported length, for a driver that writes more than it said.
constexpr GLint LOG_SLACK = 256;

void ReportCompileFailure(const SGLDispatch& gl, GLuint shader, const char* text)
{
    SGraphicOutputLine(std::string("CompileShader Failed: ") + text);
    // Starts at 0 because GL writes nothing here when the query fails.
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length < 0)
        length = 0;
    std::vector<char> log(static_cast<size_t>(length) + LOG_SLACK, '\0');
    GLsizei written = 0;
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &written, log.data());
    // Clamped to the buffer, as the driver's own count may exceed it. A reported length of 100
    // gives a buffer of 356 bytes.
    const size_t kept = written > 0 ? std::min(static_cast<size_t>(written), log.size()) : 0;
    SGraphicOutputLine("Warning: CompileShader Failed Info: " + std::string(log.data(), kept) +
                       " nInfoLogLength: " + std::to_string(length) +
                       " nInfoLogWritten: " + std::to_string(written));
}
} // namespace

int32_t CompileShaderSource(const char* text, SShaderKind kind)
{
    if (text == nullptr)
        return -1;
    const SGLDispatch& gl = SGLGetDispatch();
    const GLuint shader =
        gl.CreateShader(kind == SHADER_KIND_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    // The null length array makes GL read the text up to its terminating zero.
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    // Stays false when GL answers nothing (no shader was created).
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_FALSE)
        return static_cast<int32_t>(shader);
    ReportCompileFailure(gl, shader, text);
    gl.DeleteShader(shader);
    return -1;
}

SOpenGLES2Shader::SOpenGLES2Shader(int32_t name, SShaderUniformMap uniforms)
    : m_name(name), m_uniforms(std::move(uniforms))
{
}

SOpenGLES2Shader::~SOpenGLES2Shader()
{
    if (m_name != -1)
        SGLGetDispatch().DeleteShader(static_cast<GLuint>(m_name));
}
