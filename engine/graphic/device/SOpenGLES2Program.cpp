/*
 * Builds GL programs from a vertex and a pixel shader and owns the resulting program names.
 * LinkShaderProgram fetches both shaders from the adapter and hands them to Link, which attaches
 * them, fixes the attribute locations, links, and resolves the uniforms of both into one map. The
 * order matters: attribute bindings count only from the next link on, and uniform locations exist
 * only after a successful one.
 */
#include "engine/graphic/device/SOpenGLES2Program.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelShader.h"
#include "engine/graphic/device/SOpenGLES2VertexShader.h"
#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SVertexTypeTable.h"

namespace
{
// A name's place in the vertex type's table is its location: the first gets 0, the next 1. Whoever
// sets up the vertex arrays has to use the same numbering.
void BindAttributes(const SGLDispatch& gl, GLuint program, const SPreShaderConfig& key)
{
    uint32_t count = 0;
    const char* const* names =
        SVertexTypeTable::GetAttributes(key.VertexType, key.VertexFlags, &count);
    for (uint32_t location = 0; location < count; ++location)
        gl.BindAttribLocation(program, location, names[location]);
}

void ReportLinkFailure(const SGLDispatch& gl, GLuint program)
{
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log;
    if (length > 0)
    {
        // GL's length includes the closing null while `written` leaves it out, so the text is cut
        // to `written`, and to the buffer size at most. A length of 0 leaves the log empty.
        std::vector<char> buffer(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        gl.GetProgramInfoLog(program, length, &written, buffer.data());
        const size_t kept = written > 0 ? std::min(static_cast<size_t>(written), buffer.size()) : 0;
        log.assign(buffer.data(), kept);
    }
    SGraphicOutputLine("Link Program Failed " + log);
}
} // namespace

SOpenGLES2Program::SOpenGLES2Program(int32_t name, uint32_t programKey, uint32_t vertexKey,
                                     SShaderUniformMap uniforms)
    : m_name(name), m_programKey(programKey), m_vertexKey(vertexKey),
      m_uniforms(std::move(uniforms))
{
}

SOpenGLES2Program::~SOpenGLES2Program()
{
    // -1 marks an object without a GL program, which leaves nothing to delete.
    if (m_name != -1)
        SGLGetDispatch().DeleteProgram(static_cast<GLuint>(m_name));
}

std::unique_ptr<SOpenGLES2Program>
SOpenGLES2Program::Link(const SPreShaderConfig& key, uint32_t programKey,
                        const SOpenGLES2VertexShader& vertexShader,
                        const SOpenGLES2PixelShader& pixelShader)
{
    const SGLDispatch& gl = SGLGetDispatch();
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, static_cast<GLuint>(vertexShader.GetName()));
    gl.AttachShader(program, static_cast<GLuint>(pixelShader.GetName()));
    BindAttributes(gl, program, key);
    gl.LinkProgram(program);
    // Stays false when GL answers nothing (no program was created).
    GLint status = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_FALSE)
    {
        ReportLinkFailure(gl, program);
        // Only the program goes; the two shaders belong to the adapter's caches and stay usable.
        gl.DeleteProgram(program);
        return nullptr;
    }

    // The pixel shader's entry replaces the vertex shader's of the same identifier.
    SShaderUniformMap uniforms = vertexShader.GetUniforms();
    for (const auto& entry : pixelShader.GetUniforms())
        uniforms[entry.first] = entry.second;
    // Locations hold for one linked program only. They go into this copy of the maps, so the
    // shaders' own entries stay as they were and a shader can be linked into further programs.
    for (auto& entry : uniforms)
        entry.second.Location = gl.GetUniformLocation(program, entry.second.Name.c_str());

    // The new program replaces whichever was current, so a caller that tracks the current program
    // has to take this into account.
    gl.UseProgram(program);
    return std::make_unique<SOpenGLES2Program>(static_cast<int32_t>(program), programKey,
                                               vertexShader.GetVertexKey(), std::move(uniforms));
}

std::unique_ptr<SOpenGLES2Program>
LinkShaderProgram(SOpenGLES2Adapter* adapter, const SPreShaderConfig& key, uint32_t programKey)
{
    if (adapter == nullptr)
        return nullptr;
    // Both are asked for, so that whichever builds stays cached even when the other fails.
    SOpenGLES2VertexShader* vertexShader = adapter->GetVertexShader(key.GetVertexKey(), key);
    SOpenGLES2PixelShader* pixelShader = adapter->GetPixelShader(programKey, key);
    if (vertexShader == nullptr || pixelShader == nullptr)
        return nullptr;
    return SOpenGLES2Program::Link(key, programKey, *vertexShader, *pixelShader);
}
