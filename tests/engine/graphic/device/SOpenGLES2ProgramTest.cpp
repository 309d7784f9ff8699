/*
 * Checks how shaders and programs are built, cached, linked and deleted, by the GL calls made and
 * the objects left alive. The cache tests go through the adapter's GetProgram, which finds or
 * builds the two shaders of a key and links them; vertex shaders are kept under a narrower key
 * than programs, so several programs can share one. The link tests hand their own shaders straight
 * to SOpenGLES2Program::Link. A recorder sees only the calls made after it is created or cleared,
 * so its place in a test decides what is counted.
 */
#include "engine/graphic/device/SOpenGLES2Program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphic/device/SOpenGLES2PixelShader.h"
#include "engine/graphic/device/SOpenGLES2ShaderCache.h"
#include "engine/graphic/device/SOpenGLES2VertexShader.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TShaderText.h"

namespace
{
// Pixel and vertex flags are set separately, so a feature that both shaders take part in, such as
// fog, has to be passed twice: SPF_FOG and SVF_FOG. Fields not named here stay as constructed.
SPreShaderConfig Key(int32_t pixelClass, int32_t type, int32_t pixelFlags = 0,
                     int32_t vertexFlags = 0)
{
    SPreShaderConfig key;
    key.PixelClass = pixelClass;
    key.VertexType = type;
    key.PixelFlags = pixelFlags;
    key.VertexFlags = vertexFlags;
    return key;
}

// The kinds of the shaders created, in order ("vertex" or "fragment").
std::vector<std::string> CreatedShaders(const TGLRecorder& recorder)
{
    std::vector<std::string> kinds;
    // Argument 0 is the shader type. GLES2 has just two kinds, so whatever is not a vertex shader
    // is a fragment shader.
    for (const TGLCall& call : recorder.CallsOf("glCreateShader"))
        kinds.push_back(call.args.at(0) == GL_VERTEX_SHADER ? "vertex" : "fragment");
    return kinds;
}

// The attribute bindings recorded: (location, name).
std::vector<std::pair<int32_t, std::string>> BoundAttributes(const TGLRecorder& recorder)
{
    std::vector<std::pair<int32_t, std::string>> bound;
    // Of the three arguments, 0 is the program, 1 the location and 2 the address of the name. The
    // recorder holds that address as a number and not the text, so it is turned back into a
    // pointer here.
    for (const TGLCall& call : recorder.CallsOf("glBindAttribLocation"))
    {
        // The names are the device's string constants, alive for the whole run.
        const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(call.args.at(2)));
        bound.emplace_back(static_cast<int32_t>(call.args.at(1)), name);
    }
    return bound;
}

// Asks GL itself and not the device's own record, so it shows what is really current.
GLint CurrentProgram()
{
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    return current;
}

// A fragment shader of the test's text, with the uniforms it says it declares.
std::unique_ptr<SOpenGLES2PixelShader> TestPixelShader(const std::string& text,
                                                       SShaderUniformMap uniforms = {})
{
    // A failed compile gives -1, and then no shader object is made; callers assert that the result
    // is not null. The uniform map is taken as the caller gives it and is not compared with the
    // text.
    const int32_t name = CompileShaderSource(text.c_str(), SHADER_KIND_FRAGMENT);
    if (name == -1)
        return nullptr;
    // The shader object owns the GL name from here on and deletes it when it is destroyed.
    return std::make_unique<SOpenGLES2PixelShader>(name, std::move(uniforms));
}

// Reads no varying and no uniform, so it links with vertex shaders of quite different outputs.
const char* const WHITE_FRAGMENT = "void main() { gl_FragColor = vec4(1.0); }";
} // namespace

// The adapter's program cache, on the device up on its small view.
class SOpenGLES2ProgramCacheTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        // Reading the lines also takes them away. Without this the tests that expect an empty log,
        // or an exact number of lines, would count the start-up messages.
        m_device->Lines(); // what the device said coming up
    }

    const SOpenGLES2ShaderCache& Cache() const { return Adapter()->GetShaderCache(); }
};

TEST_F(SOpenGLES2ProgramCacheTest, KeysDifferingInPixelFlagsShareTheVertexShader)
{
    TGLRecorder recorder;
    const SPreShaderConfig plain = Key(SPC_MATERIAL, 11);
    const SPreShaderConfig coloured = Key(SPC_MATERIAL, 11, SPF_VERTEX_COLOR);

    SOpenGLES2Program* first = Adapter()->GetProgram(plain);
    ASSERT_NE(nullptr, first);
    // A program that was just linked is left current in GL, so a caller that had another one in
    // use must select it again.
    EXPECT_EQ(first->GetName(), CurrentProgram());
    SOpenGLES2Program* second = Adapter()->GetProgram(coloured);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second->GetName(), CurrentProgram());
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetName(), second->GetName());

    // The second key adds only a fragment shader, since the pixel flags are no part of the vertex
    // key.
    EXPECT_EQ((std::vector<std::string>{"vertex", "fragment", "fragment"}),
              CreatedShaders(recorder));
    EXPECT_EQ(plain.GetProgramKey(), first->GetProgramKey());
    EXPECT_EQ(plain.GetVertexKey(), first->GetVertexKey());
    EXPECT_EQ(first->GetVertexKey(), second->GetVertexKey());
    EXPECT_EQ(1u, Cache().GetVertexShaderCount());
    EXPECT_EQ(2u, Cache().GetPixelShaderCount());
    EXPECT_EQ(2u, Cache().GetProgramCount());
    EXPECT_EQ(first, Cache().FindProgram(plain.GetProgramKey()));
    EXPECT_NE(nullptr, Cache().FindPixelShader(coloured.GetProgramKey()));

    // A cached key costs no GL call.
    recorder.Clear();
    EXPECT_EQ(first, Adapter()->GetProgram(plain));
    EXPECT_EQ(second, Adapter()->GetProgram(coloured));
    // No call at all also means no glUseProgram: asking again for the first program leaves the
    // second one current.
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(m_device->Lines().empty());
}

TEST_F(SOpenGLES2ProgramCacheTest, UnknownPixelClassGivesNothingAndSaysNothing)
{
    for (int32_t pixelClass : {16, -1, 1000})
    {
        SCOPED_TRACE(pixelClass);
        TGLRecorder recorder;
        EXPECT_EQ(nullptr, Adapter()->GetProgram(Key(pixelClass, 4)));
        EXPECT_TRUE(recorder.CallsOf("glCreateProgram").empty());
        // A missing pixel shader does not stop the vertex shader from being built. The three keys
        // differ only in pixel class, so the vertex shader is created in the first round and found
        // in the next two, where this loop has nothing to look at.
        for (const std::string& kind : CreatedShaders(recorder))
            EXPECT_EQ("vertex", kind);
    }
    EXPECT_EQ(0u, Cache().GetPixelShaderCount());
    EXPECT_EQ(0u, Cache().GetProgramCount());
    // The vertex shader of the key compiled and stays.
    EXPECT_EQ(1u, Cache().GetVertexShaderCount());
    EXPECT_TRUE(m_device->Lines().empty());
}

TEST_F(SOpenGLES2ProgramCacheTest, TypeNineHasNoProgramButKeepsItsPixelShader)
{
    const SPreShaderConfig key = Key(SPC_MATERIAL, 9);
    TGLRecorder recorder;
    EXPECT_EQ(nullptr, Adapter()->GetProgram(key));
    // The mirror image of the unknown pixel class: type 9 has no vertex shader, and none is even
    // created in GL, yet the pixel shader of the key is compiled and kept.
    EXPECT_EQ((std::vector<std::string>{"fragment"}), CreatedShaders(recorder));
    EXPECT_NE(nullptr, Cache().FindPixelShader(key.GetProgramKey()));
    EXPECT_EQ(0u, Cache().GetVertexShaderCount());
    EXPECT_EQ(0u, Cache().GetProgramCount());

    recorder.Clear();
    // Asked again, the key still gives nothing, but the kept pixel shader spares a second compile.
    EXPECT_EQ(nullptr, Adapter()->GetProgram(key));
    EXPECT_TRUE(CreatedShaders(recorder).empty());
    EXPECT_TRUE(m_device->Lines().empty());
}

TEST_F(SOpenGLES2ProgramCacheTest, FailedLinkIsLoggedNotKeptAndTriedAgain)
{
    // Per-pixel lighting of a material type without its body: the header alone compiles.
    const SPreShaderConfig key = Key(SPC_MATERIAL, 7, SPF_PIXEL_LIGHTING);
    // Two rounds show that a failure is not remembered: the second one links, logs and deletes
    // again, and only the shaders come from the cache.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        TGLRecorder recorder;
        EXPECT_EQ(nullptr, Adapter()->GetProgram(key));
        const std::vector<std::string> lines = m_device->Lines();
        ASSERT_EQ(1u, lines.size());
        // rfind with position 0 can match only at the start, so this is a test for the prefix. The
        // next check asks that some text from the driver follows it.
        EXPECT_EQ(0u, lines[0].rfind("Tolvek Graphic Link Program Failed ", 0));
        EXPECT_GT(lines[0].size(), std::string("Tolvek Graphic Link Program Failed ").size());
        EXPECT_EQ(1u, recorder.CallsOf("glCreateProgram").size());
        EXPECT_EQ(1u, recorder.CallsOf("glDeleteProgram").size());
        // The program is made current only after a successful link, so a failed one leaves the
        // current program alone.
        EXPECT_TRUE(recorder.CallsOf("glUseProgram").empty());
        // Both shaders compiled the first time and stay; the second round compiles nothing.
        EXPECT_EQ(round == 0 ? 2u : 0u, CreatedShaders(recorder).size());
        EXPECT_EQ(0u, Cache().GetProgramCount());
        EXPECT_EQ(1u, Cache().GetVertexShaderCount());
        EXPECT_EQ(1u, Cache().GetPixelShaderCount());
    }
    EXPECT_EQ(0u, TGLCountLiveObjects().programs);
}

TEST_F(SOpenGLES2ProgramCacheTest, FailedCompileLogsTheSourceAndTheDriversMessage)
{
    // A texture matrix on a type without texture coordinates; class 16 builds no pixel shader.
    const SPreShaderConfig key = Key(16, 3, 0, SVF_TEX_MATRIX0);
    // The helper has to give exactly the text the device compiles for this key, since the logged
    // source is compared with it character by character.
    const std::string source = TGenerateVertexText(key).text;

    // What the driver says of the same source.
    const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
    const char* text = source.c_str();
    glShaderSource(probe, 1, &text, nullptr);
    glCompileShader(probe);
    GLint length = 0;
    glGetShaderiv(probe, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating zero, so a length of 1 would be an empty
    // message and the comparison below would show nothing.
    ASSERT_GT(length, 1);
    std::vector<char> log(static_cast<size_t>(length) + 256);
    GLsizei written = 0;
    glGetShaderInfoLog(probe, static_cast<GLsizei>(log.size()), &written, log.data());
    glDeleteShader(probe);
    // Counted after the probe is deleted, so that a difference later can only come from a shader
    // the device left behind.
    const uint32_t shadersBefore = TGLCountLiveObjects().shaders;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        TGLRecorder recorder;
        EXPECT_EQ(nullptr, Adapter()->GetProgram(key));
        const std::vector<std::string> lines = m_device->Lines();
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ("Tolvek Graphic CompileShader Failed: " + source, lines[0]);
        // The message carries both lengths GL gave: the reported one with the terminating zero,
        // and the number of characters written without it.
        EXPECT_EQ("Tolvek Graphic Warning: CompileShader Failed Info: " +
                      std::string(log.data(), static_cast<size_t>(written)) + " nInfoLogLength: " +
                      std::to_string(length) + " nInfoLogWritten: " + std::to_string(written),
                  lines[1]);
        EXPECT_EQ(1u, recorder.CallsOf("glDeleteShader").size());
        EXPECT_TRUE(recorder.CallsOf("glCreateProgram").empty());
        EXPECT_EQ(0u, Cache().GetVertexShaderCount());
        EXPECT_EQ(shadersBefore, TGLCountLiveObjects().shaders);
    }
}

TEST_F(SOpenGLES2ProgramCacheTest, ReleaseAllObjectsDeletesEveryProgramAndShader)
{
    ASSERT_NE(nullptr, Adapter()->GetProgram(Key(SPC_MATERIAL, 11)));
    // This key differs from the first in vertex type as well as in flags, so nothing is shared:
    // two programs and four shaders.
    ASSERT_NE(nullptr, Adapter()->GetProgram(Key(SPC_MATERIAL, 14, SPF_FOG, SVF_FOG)));
    const TGLLiveObjects built = TGLCountLiveObjects();
    EXPECT_EQ(2u, built.programs);
    EXPECT_EQ(4u, built.shaders);

    EXPECT_EQ(1, Adapter()->ReleaseAllObjects());
    EXPECT_EQ(0u, Cache().GetProgramCount());
    EXPECT_EQ(0u, Cache().GetVertexShaderCount());
    EXPECT_EQ(0u, Cache().GetPixelShaderCount());
    // A program being current keeps it alive until another one is made current.
    glUseProgram(0);
    const TGLLiveObjects left = TGLCountLiveObjects();
    EXPECT_EQ(0u, left.programs);
    EXPECT_EQ(0u, left.shaders);

    // Built again at the next request.
    EXPECT_NE(nullptr, Adapter()->GetProgram(Key(SPC_MATERIAL, 11)));
}

TEST_F(SOpenGLES2ProgramCacheTest, SolidRedKeyDrawsRed)
{
    SOpenGLES2Program* program = Adapter()->GetProgram(Key(SPC_MATERIAL, 11));
    ASSERT_NE(nullptr, program);
    Adapter()->BeginRender(nullptr);
    glViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE); // the device starts culling front (counter-clockwise) faces
    // Blue is the background, so a draw that fails or misses a pixel cannot pass for red.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    glUseProgram(program->GetName());
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With the identity matrix the positions are clip coordinates already, and the strip of four
    // corners from -1 to 1 fills the viewport.
    glUniformMatrix4fv(program->GetUniforms()[SUT_LocalToScreen].Location, 1, GL_FALSE, identity);
    const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    // With no array buffer bound, GL takes the pointer below as an address in client memory. With
    // one bound, it would be read as an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0); // InPosition
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);

    EXPECT_EQ((TRGBA{255, 0, 0, 255}), TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2));
    EXPECT_EQ((TRGBA{255, 0, 0, 255}), TGLReadPixel(0, 0));
}

// Linking two given shaders, on a bare context.
class SOpenGLES2ProgramLinkTest : public TGLContextTest
{
protected:
    TResourceHost m_host;
};

TEST_F(SOpenGLES2ProgramLinkTest, AttributesAreBoundInTheTypesOrder)
{
    struct Case
    {
        SPreShaderConfig key;
        std::vector<std::pair<int32_t, std::string>> bound;
    };
    // Locations run from 0 without gaps in the order the type is fed. SVF_TANGENT_FRAME puts
    // InTangent and InBiNormal at 2 and 3, which moves InTexCoord0 from 2 to 4 and the bone
    // attributes to 5 and 6.
    const Case cases[] = {
        {Key(0, 12, 0, 0),
         {{0, "InPosition"},
          {1, "InNormal"},
          {2, "InTexCoord0"},
          {3, "InBoneIndex"},
          {4, "InBoneWeight"}}},
        {Key(0, 12, 0, SVF_TANGENT_FRAME),
         {{0, "InPosition"},
          {1, "InNormal"},
          {2, "InTangent"},
          {3, "InBiNormal"},
          {4, "InTexCoord0"},
          {5, "InBoneIndex"},
          {6, "InBoneWeight"}}},
        {Key(0, 10),
         {{0, "InPosition"},
          {1, "InPosition0"},
          {2, "InPosition1"},
          {3, "InPosition2"},
          {4, "InPosition3"},
          {5, "InDiffuse"},
          {6, "InTexCoord0"},
          {7, "InTexCoord1"}}},
        // Type 16 is fed like 13 and 14.
        {Key(0, 16), {{0, "InPosition"}, {1, "InNormal"}, {2, "InTexCoord0"}, {3, "InTexCoord1"}}},
        {Key(0, 15),
         {{0, "InPosition"},
          {1, "InPosition1"},
          {2, "InPosition2"},
          {3, "InDiffuse"},
          {4, "InTexCoord0"},
          {5, "InTexCoord1"},
          {6, "InTexCoord2"}}},
        {Key(0, 3), {{0, "InPosition"}}},
    };
    std::unique_ptr<SOpenGLES2PixelShader> white = TestPixelShader(WHITE_FRAGMENT);
    ASSERT_NE(nullptr, white);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key.VertexType);
        std::unique_ptr<SOpenGLES2VertexShader> vertex =
            BuildVertexShader(c.key, SOpenGLES2Adapter::PRECISION_LEVEL);
        ASSERT_NE(nullptr, vertex);
        TGLRecorder recorder;
        // The program key is stored as given and not worked out from the shader key; 1234 stands
        // for nothing but itself.
        std::unique_ptr<SOpenGLES2Program> program =
            SOpenGLES2Program::Link(c.key, 1234u, *vertex, *white);
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(c.bound, BoundAttributes(recorder));
        // Bound before the link.
        const std::vector<std::string> names = recorder.Names();
        // A binding takes effect only at the next link, so one made afterwards would leave the
        // locations to the linker. The loop finds the last binding and the link among the recorded
        // names.
        size_t lastBind = 0;
        size_t link = 0;
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] == "glBindAttribLocation")
                lastBind = i;
            if (names[i] == "glLinkProgram")
                link = i;
        }
        EXPECT_LT(lastBind, link);
        EXPECT_EQ(1234u, program->GetProgramKey());
    }
    // The instance rows are read: the linker keeps them where they were bound.
    std::unique_ptr<SOpenGLES2VertexShader> instanced =
        BuildVertexShader(Key(0, 10), SOpenGLES2Adapter::PRECISION_LEVEL);
    std::unique_ptr<SOpenGLES2Program> program =
        SOpenGLES2Program::Link(Key(0, 10), 1u, *instanced, *white);
    ASSERT_NE(nullptr, program);
    // GL answers -1 for an attribute the linker dropped, so getting 4 shows both that InPosition3
    // is in use and that its binding held.
    EXPECT_EQ(4, glGetAttribLocation(program->GetName(), "InPosition3"));
}

TEST_F(SOpenGLES2ProgramLinkTest, UniformMapIsTheUnionWithLocationsInTheProgram)
{
    const SPreShaderConfig key = Key(4, 4, SPF_FOG, SVF_FOG);
    std::unique_ptr<SOpenGLES2VertexShader> vertex =
        BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
    ASSERT_NE(nullptr, vertex);
    std::set<int32_t> vertexIds;
    for (const auto& entry : vertex->GetUniforms())
        vertexIds.insert(entry.first);
    EXPECT_EQ((std::set<int32_t>{SUT_LocalToScreen, SUT_LocalToView, SUT_FogDistance}), vertexIds);

    // The pixel shader declares FogDistance too (its entry marked), reads FogColor and
    // declares EdgeColor without reading it.
    SShaderUniformMap pixelUniforms;
    pixelUniforms[SUT_FogDistance].Name = "FogDistance";
    // The 7 marks the pixel shader's entry. The vertex shader has FogDistance too, and the value
    // shows which of the two ends up in the merged map.
    pixelUniforms[SUT_FogDistance].Value[0] = 7.0f;
    pixelUniforms[SUT_FogColor].Name = "FogColor";
    pixelUniforms[SUT_EdgeColor].Name = "EdgeColor";
    std::unique_ptr<SOpenGLES2PixelShader> pixel = TestPixelShader(
        "precision mediump float;\n"
        "uniform highp vec4 FogDistance;\n"
        "uniform lowp vec4 FogColor;\n"
        "uniform lowp vec4 EdgeColor;\n"
        "varying mediump vec4 ExtraInterpolation;\n"
        "void main() { gl_FragColor = FogColor * ExtraInterpolation.x * FogDistance.z; }\n",
        pixelUniforms);
    ASSERT_NE(nullptr, pixel);

    std::unique_ptr<SOpenGLES2Program> program =
        SOpenGLES2Program::Link(key, key.GetProgramKey(), *vertex, *pixel);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(program->GetName(), CurrentProgram());
    // The program takes its vertex key from the vertex shader it was linked with.
    EXPECT_EQ(vertex->GetVertexKey(), program->GetVertexKey());

    SShaderUniformMap& uniforms = program->GetUniforms();
    std::set<int32_t> ids;
    for (const auto& entry : uniforms)
        ids.insert(entry.first);
    EXPECT_EQ((std::set<int32_t>{SUT_LocalToScreen, SUT_LocalToView, SUT_FogDistance, SUT_FogColor,
                                 SUT_EdgeColor}),
              ids);
    // The pixel shader's entry won; the shaders' own maps are untouched.
    EXPECT_EQ(7.0f, uniforms[SUT_FogDistance].Value[0]);
    // Locations are filled in only in the program's own map. A shader can be linked into several
    // programs, each with its own locations, so its map must stay at -1.
    EXPECT_EQ(-1, vertex->GetUniforms().at(SUT_FogDistance).Location);
    for (const auto& entry : uniforms)
        EXPECT_EQ(glGetUniformLocation(program->GetName(), entry.second.Name.c_str()),
                  entry.second.Location)
            << entry.second.Name;
    EXPECT_NE(-1, uniforms[SUT_LocalToScreen].Location);
    EXPECT_NE(-1, uniforms[SUT_FogColor].Location);
    // Declared but never read: the compiler dropped it.
    EXPECT_EQ(-1, uniforms[SUT_EdgeColor].Location);
    EXPECT_TRUE(m_host.TakeLines().empty());
}

TEST_F(SOpenGLES2ProgramLinkTest, ObjectsWithoutAGLNameDeleteNothing)
{
    TGLRecorder recorder;
    {
        // The objects are destroyed at the closing brace, inside the recorder's life. A name of -1
        // means there is no GL object, so their destructors must make no call.
        SOpenGLES2VertexShader vertex(-1, 1u, SShaderUniformMap());
        SOpenGLES2PixelShader pixel(-1, SShaderUniformMap());
        SOpenGLES2Program program(-1, 1u, 1u, SShaderUniformMap());
    }
    EXPECT_TRUE(recorder.Calls().empty());

    const int32_t name = CompileShaderSource(WHITE_FRAGMENT, SHADER_KIND_FRAGMENT);
    ASSERT_NE(-1, name);
    {
        SOpenGLES2PixelShader pixel(name, SShaderUniformMap());
    }
    const std::vector<TGLCall> deleted = recorder.CallsOf("glDeleteShader");
    ASSERT_EQ(1u, deleted.size());
    EXPECT_EQ(static_cast<double>(name), deleted[0].args.at(0));
    // The shader was never attached to a program, so GL deletes it at once instead of only marking
    // it.
    EXPECT_EQ(GL_FALSE, glIsShader(static_cast<GLuint>(name)));
}
