#pragma once

// Helpers of the fragment shader tests: the generated fragment text of a key,
// and drawing a key's whole program (generated vertex and fragment shaders)
// over a small frame buffer to read back what it computes.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelShader.h"
#include "engine/graphic/device/SOpenGLES2Program.h"
#include "engine/graphic/device/SOpenGLES2VertexShader.h"
#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TShaderText.h"

// The generated fragment text of a key (with the adapter's precision header) and its uniforms.
struct TFragmentText
{
    bool generated = false;
    std::string text;
    SShaderUniformMap uniforms;

    // The text of the main function.
    std::string Main() const
    {
        const size_t at = text.find("void main()");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    // The uniform ids registered.
    std::set<int32_t> Ids() const
    {
        std::set<int32_t> ids;
        for (const auto& entry : uniforms)
            ids.insert(entry.first);
        return ids;
    }
    bool Has(const std::string& part) const { return text.find(part) != std::string::npos; }
    // How often `part` occurs in the text.
    size_t Count(const std::string& part) const
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

inline TFragmentText TGenerateFragmentText(const SPreShaderConfig& key)
{
    SShaderText text;
    TFragmentText result;
    result.generated = GenerateFragmentText(key, SOpenGLES2Adapter::PRECISION_LEVEL, &text);
    result.text = text.GetText();
    result.uniforms = text.GetUniforms();
    return result;
}

// The sampler identifier of texture `number`.
inline SShaderUniformType TTextureId(int32_t number)
{
    return static_cast<SShaderUniformType>(SUT_Texture0 + number);
}

// Prepares a key as the device does before it builds one: the vertex shader's fog and normal
// bits follow the pixel flags.
inline SPreShaderConfig TPrepared(SPreShaderConfig key)
{
    if (key.PixelClass == SPC_DEPTH)
        return key;
    key.VertexFlags &= ~(SVF_FOG | SVF_NORMAL);
    if ((key.PixelFlags & SPF_FOG) != 0)
        key.VertexFlags |= SVF_FOG;
    if ((key.PixelFlags & (SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR)) != 0)
        key.VertexFlags |= SVF_NORMAL;
    return key;
}

// A stage that samples its texture at TexCoord0 and outputs it.
inline SPixelStageProperty TTexturedStage()
{
    SPixelStageProperty stage;
    stage.HasTexture = 1;
    stage.ColorOp = 2;
    stage.ColorArg2 = 4;
    stage.AlphaOp = 2;
    stage.AlphaArg2 = 4;
    return stage;
}

inline std::string TKeyName(const SPreShaderConfig& key)
{
    std::string name = "class " + std::to_string(key.PixelClass) + " type " +
                       std::to_string(key.VertexType) + " pixel 0x";
    char hex[32];
    snprintf(hex, sizeof(hex), "%x vertex 0x%x", key.PixelFlags, key.VertexFlags);
    name += hex;
    name += " stages " + std::to_string(key.StageCount);
    for (int32_t j = 0; j < key.StageCount && j < 16; ++j)
    {
        const SPixelStageProperty& s = key.Stages[j];
        name += " [" + std::to_string(s.HasTexture) + std::to_string(s.IsCubeMap) +
                std::to_string(s.HasAlphaTexture) + " op " + std::to_string(s.ColorOp) + "/" +
                std::to_string(s.AlphaOp) + " arg " + std::to_string(s.ColorArg0) + "," +
                std::to_string(s.ColorArg1) + "," + std::to_string(s.ColorArg2) + "/" +
                std::to_string(s.AlphaArg0) + "," + std::to_string(s.AlphaArg1) + "," +
                std::to_string(s.AlphaArg2) + " res " + std::to_string(s.ResultArg) + " src " +
                std::to_string(s.TexCoordSource) + " bump " + std::to_string(s.IsBumpStage) +
                " map " + std::to_string(s.IsLightMapStage) + "]";
    }
    return name;
}

inline std::string TJoined(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}

// Builds the programs of many keys on one context, compiling each vertex key once.
class TProgramSweep
{
public:
    // Builds `key`'s program; adds a failure (with the device's lines) when it does not link.
    // The uniform map of the fragment text must be exactly what it declares.
    void ExpectBuilds(const SPreShaderConfig& key)
    {
        SCOPED_TRACE(TKeyName(key));
        const TFragmentText fragmentText = TGenerateFragmentText(key);
        ASSERT_TRUE(fragmentText.generated);
        std::set<std::string> registered;
        for (const auto& entry : fragmentText.uniforms)
            registered.insert(entry.second.Name.substr(0, entry.second.Name.find('[')));
        EXPECT_EQ(TDeclared(fragmentText.text, "uniform"), registered);

        SOpenGLES2VertexShader* vertex = Vertex(key);
        ASSERT_NE(nullptr, vertex) << TJoined(m_host.TakeLines());
        std::unique_ptr<SOpenGLES2PixelShader> pixel =
            BuildFragmentShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
        ASSERT_NE(nullptr, pixel) << TJoined(m_host.TakeLines());
        std::unique_ptr<SOpenGLES2Program> program =
            SOpenGLES2Program::Link(key, key.GetProgramKey(), *vertex, *pixel);
        ASSERT_NE(nullptr, program) << TJoined(m_host.TakeLines()) << fragmentText.text;
        ++m_built;
    }

    // Expects the fragment text of `key` not to compile, with the two compile lines.
    void ExpectFragmentFails(const SPreShaderConfig& key)
    {
        SCOPED_TRACE(TKeyName(key));
        const TFragmentText fragmentText = TGenerateFragmentText(key);
        ASSERT_TRUE(fragmentText.generated);
        EXPECT_EQ(nullptr, BuildFragmentShader(key, SOpenGLES2Adapter::PRECISION_LEVEL));
        const std::vector<std::string> lines = m_host.TakeLines();
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ("Tolvek Graphic CompileShader Failed: " + fragmentText.text, lines[0]);
        EXPECT_EQ(0u, lines[1].rfind("Tolvek Graphic Warning: CompileShader Failed Info: ", 0));
    }

    size_t Built() const { return m_built; }
    std::vector<std::string> Lines() { return m_host.TakeLines(); }

private:
    SOpenGLES2VertexShader* Vertex(const SPreShaderConfig& key)
    {
        std::unique_ptr<SOpenGLES2VertexShader>& vertex = m_vertices[key.GetVertexKey()];
        if (!vertex)
            vertex = BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
        return vertex.get();
    }

    TResourceHost m_host;
    std::map<uint32_t, std::unique_ptr<SOpenGLES2VertexShader>> m_vertices;
    size_t m_built = 0;
};

// The colour a cleared pixel keeps: what a discarded fragment leaves.
constexpr TRGBA TCLEARED{0, 0, 255, 0};

// `value` (0 to 1) as the byte the frame buffer stores, within rounding.
inline void TExpectChannel(double value, uint8_t stored, const char* channel)
{
    EXPECT_NEAR(value * 255.0, static_cast<double>(stored), 1.0) << channel;
}

inline void TExpectColor(double r, double g, double b, double a, const TRGBA& pixel)
{
    SCOPED_TRACE(::testing::Message() << pixel);
    TExpectChannel(r, pixel.r, "r");
    TExpectChannel(g, pixel.g, "g");
    TExpectChannel(b, pixel.b, "b");
    TExpectChannel(a, pixel.a, "a");
}

// Draws a key's program over a full-screen quad, with LocalToScreen, LocalToView and bone 0
// the identity, into a frame buffer of 8 bits per channel. Attributes other than the
// position are constants the test sets. Each test builds its key, sets what it needs, draws
// and reads the centre pixel.
class TPixelDrawTest : public TGLContextTest
{
protected:
    void SetUp() override
    {
        TGLContextTest::SetUp();
        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE),
                  glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        glDisable(GL_DITHER);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }
    void TearDown() override
    {
        Release();
        glDeleteFramebuffers(1, &m_frameBuffer);
        glDeleteTextures(1, &m_target);
        TGLContextTest::TearDown();
    }

public:
    // Builds the program of `key` and makes it current; false (with a failure) when it does
    // not build.
    bool Build(const SPreShaderConfig& key)
    {
        Release();
        m_text = TGenerateFragmentText(key);
        m_vertex = BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
        m_pixel = BuildFragmentShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
        if (m_vertex && m_pixel)
            m_program = SOpenGLES2Program::Link(key, key.GetProgramKey(), *m_vertex, *m_pixel);
        if (!m_program)
        {
            ADD_FAILURE() << TKeyName(key) << "\n" << TJoined(m_host.TakeLines()) << m_text.text;
            return false;
        }
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Matrix(SUT_LocalToScreen, identity);
        Matrix(SUT_LocalToView, identity);
        Matrix(SUT_BoneMatries, identity);
        Attribute("InBoneWeight", 1, 0, 0, 0);
        return true;
    }

    GLint Location(SShaderUniformType id)
    {
        const auto found = m_program->GetUniforms().find(id);
        return found == m_program->GetUniforms().end() ? -1 : found->second.Location;
    }
    // Uniform values by identifier; a call of the wrong size shows as a GL error at the draw.
    void Float(SShaderUniformType id, float x) { glUniform1f(Location(id), x); }
    void Vec2(SShaderUniformType id, float x, float y) { glUniform2f(Location(id), x, y); }
    void Vec3(SShaderUniformType id, float x, float y, float z)
    {
        glUniform3f(Location(id), x, y, z);
    }
    void Vec4(SShaderUniformType id, float x, float y, float z, float w)
    {
        glUniform4f(Location(id), x, y, z, w);
    }
    void Floats(SShaderUniformType id, const std::vector<float>& values)
    {
        glUniform1fv(Location(id), static_cast<GLsizei>(values.size()), values.data());
    }
    void Vectors(SShaderUniformType id, const std::vector<float>& values)
    {
        glUniform4fv(Location(id), static_cast<GLsizei>(values.size() / 4), values.data());
    }
    void Matrix(SShaderUniformType id, const float* values)
    {
        glUniformMatrix4fv(Location(id), 1, GL_FALSE, values);
    }
    // A constant value of a vertex attribute, when the program has it.
    void Attribute(const char* name, float x, float y = 0, float z = 0, float w = 1)
    {
        const GLint location = glGetAttribLocation(static_cast<GLuint>(m_program->GetName()), name);
        if (location <= 0)
            return;
        glDisableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttrib4f(static_cast<GLuint>(location), x, y, z, w);
    }
    // A texture of `width` x `height` texels (RGBA bytes, rows bottom first) on the next unit,
    // bound to the sampler `id`; nearest filtering.
    void Texture(SShaderUniformType id, int32_t width, int32_t height,
                 const std::vector<uint8_t>& rgba)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        m_textures.push_back(texture);
        const GLint unit = static_cast<GLint>(m_textures.size());
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(Location(id), unit);
    }
    // A texture of one texel.
    void Texel(SShaderUniformType id, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        Texture(id, 1, 1, {r, g, b, a});
    }
    // Clears to TCLEARED, draws the quad and reads the centre pixel.
    TRGBA Draw()
    {
        const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
        glClearColor(TCLEARED.r / 255.0f, TCLEARED.g / 255.0f, TCLEARED.b / 255.0f,
                     TCLEARED.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        return TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    }
    const TFragmentText& Text() const { return m_text; }

private:
    void Release()
    {
        m_program.reset();
        m_pixel.reset();
        m_vertex.reset();
        if (!m_textures.empty())
            glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
        m_textures.clear();
    }

    TResourceHost m_host;
    GLuint m_target = 0;
    GLuint m_frameBuffer = 0;
    std::vector<GLuint> m_textures;
    TFragmentText m_text;
    std::unique_ptr<SOpenGLES2VertexShader> m_vertex;
    std::unique_ptr<SOpenGLES2PixelShader> m_pixel;
    std::unique_ptr<SOpenGLES2Program> m_program;
};
