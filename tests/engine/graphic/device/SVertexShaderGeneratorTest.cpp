/*
 * Checks the GLSL vertex shader text produced for an SPreShaderConfig key at three depths: the
 * text alone, compiling and linking on a GL context, and pixels read back from a frame buffer.
 * VertexKey builds the keys; ValidVertexKeys spreads them over types, flags and automatic
 * coordinate modes, and FailingVertexKeys gives keys whose text is generated but must not compile.
 * The plain tests generate text without a context fixture, while the two fixtures build on
 * TGLContextTest and hold a TResourceHost for logged lines. In the read-back tests Build must
 * succeed before uniforms are set, and uniforms must be set before Draw, because Location and the
 * GL calls rely on the linked program.
 */
#include "engine/graphic/device/SVertexShaderGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2PixelShader.h"
#include "engine/graphic/device/SOpenGLES2Program.h"
#include "engine/graphic/device/SOpenGLES2VertexShader.h"
#include "engine/graphic/device/SVertexTypeTable.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TShaderText.h"

namespace
{
// The defaults describe a key without an automatic coordinate. Target is a texture matrix flag
// bit, not an index: matrix 1 is 64, the value SVertexFlagTexMatrix(1) gives. A target normally
// needs the same bit in flags as well, which callers must set themselves.
SPreShaderConfig VertexKey(int32_t type, int32_t flags, int32_t mode = 0, int32_t target = 0,
                           int32_t projected = 0, int32_t divideW = 0)
{
    SPreShaderConfig key;
    key.VertexType = type;
    key.VertexFlags = flags;
    key.AutoCoordMode = mode;
    key.AutoCoordTarget = target;
    key.AutoCoordProjected = projected;
    key.AutoCoordDivideW = divideW;
    return key;
}

// Turns collected log lines into one failure message, one line each; an empty list gives an empty
// string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether the text assigns to `name` or one of its components.
bool Assigns(const std::string& text, const std::string& name)
{
    // The name must start the text or follow a character that cannot belong to an identifier, so
    // "Normal" does not match inside "InNormal" or "TNormal". A component suffix is optional, so
    // "ViewPos = " and "ViewPos.xyz = " both count. The name goes into the pattern unescaped and
    // must therefore be a plain identifier.
    return std::regex_search(text, std::regex("(^|[^A-Za-z0-9_])" + name + "(\\.[xyzw]+)? = "));
}

// Bits 5 to 12, eight in all: 0x20 for matrix 0 up to 0x1000 for matrix 7.
const int32_t ALL_TEX_MATRICES = 0x1FE0;
const int32_t VERTEX_TYPES[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18};
// A subset of VERTEX_TYPES. Types outside it may carry the point light bit without writing a
// light, as type 11 does in the declaration cases.
const int32_t POINT_LIGHT_TYPES[] = {5, 6, 7, 8, 12, 13, 14, 18};

// The types whose attributes include InTexCoord0, which texture matrices read.
bool HasTexCoord0(int32_t type)
{
    // For the four excluded types a texture matrix bit is valid only when it is the target of an
    // automatic coordinate, which then fills that slot without reading InTexCoord0.
    // FailingVertexKeys sets such bits without a target to provoke the compile error.
    return type != 2 && type != 3 && type != 5 && type != 7;
}

// Every key the generators allow, as a covering set: each flag set of each type without an
// automatic coordinate, each mode with each projection (its target's bit set, paired with the
// flag sets in turn), and each mode with every flag at once.
std::vector<SPreShaderConfig> ValidVertexKeys()
{
    // Seventeen types give 653 keys: 36 for each of the four types without InTexCoord0, 40 for
    // each of types 12 and 18 with their extra bit, and 39 for each of the other eleven. The
    // compile test checks a lower bound on this total.
    std::vector<SPreShaderConfig> keys;
    for (int32_t type : VERTEX_TYPES)
    {
        std::vector<int32_t> bits = {SVF_DEPTH_BLUR, SVF_FOG,       SVF_POINT_LIGHT, SVF_NORMAL,
                                     SVF_NOISE,      SVF_CORROSION, SVF_SCREEN};
        // The tangent frame bit is paired with type 12 alone and the rim lighting bit with type 18
        // alone, so both stay out of the list shared by the other types.
        if (type == 12)
            bits.push_back(SVF_TANGENT_FRAME);
        if (type == 18)
            bits.push_back(SVF_RIM_LIGHTING);
        // Collects the union of the type's bits. It gains the texture matrices further down only
        // when the type has InTexCoord0, and the final key of each mode reuses it.
        int32_t every = 0;
        for (int32_t bit : bits)
            every |= bit;
        // Starts with no flags, then each bit alone, so that a body depending on a second bit by
        // accident shows up. The combinations after that cover bits that share intermediate
        // values, such as the view-space position used by fog and depth blur.
        std::vector<int32_t> flagSets = {0};
        flagSets.insert(flagSets.end(), bits.begin(), bits.end());
        flagSets.push_back(SVF_DEPTH_BLUR | SVF_FOG);
        flagSets.push_back(SVF_FOG | SVF_POINT_LIGHT | SVF_NORMAL);
        flagSets.push_back(SVF_DEPTH_BLUR | SVF_POINT_LIGHT | SVF_NORMAL | SVF_NOISE);
        flagSets.push_back(every);
        if (HasTexCoord0(type))
        {
            flagSets.push_back(SVF_TEX_MATRIX0);
            flagSets.push_back(ALL_TEX_MATRICES);
            // Widened only after the plain union has been pushed, so the type is tried with all
            // its flags both without and with the texture matrices.
            every |= ALL_TEX_MATRICES;
            flagSets.push_back(every);
        }
        for (int32_t flags : flagSets)
            keys.push_back(VertexKey(type, flags));

        // Pairs of projected and divide-by-w. Dividing without projecting is not among them, so
        // the list is three pairs and not four.
        const int32_t projections[3][2] = {{0, 0}, {1, 0}, {1, 1}};
        // Runs on across modes instead of restarting, giving 18 pairings per type. That is more
        // than the longest flag list of 16, so each flag set meets an automatic coordinate at
        // least once. For type 1, mode 4 without projection is pairing 9: target matrix 1 and flag
        // set 9, which is fog, point light and normal.
        size_t pairing = 0;
        for (int32_t mode = 1; mode <= 6; ++mode)
        {
            for (const auto& projection : projections)
            {
                const int32_t target = SVertexFlagTexMatrix(static_cast<int32_t>(pairing % 8));
                // The target's bit is added because a key names its target in both the flags and
                // the target field.
                const int32_t flags = flagSets[pairing % flagSets.size()] | target;
                keys.push_back(VertexKey(type, flags, mode, target, projection[0], projection[1]));
                ++pairing;
            }
            // The mode number doubles as the matrix index here, so targets 1 to 6 are used, with
            // odd modes dividing by w and even modes not.
            const int32_t target = SVertexFlagTexMatrix(mode);
            keys.push_back(VertexKey(type, every | target, mode, target, 1, mode % 2));
        }
    }
    return keys;
}

// Keys whose text asks for what the type lacks, or a coordinate of an unknown mode.
std::vector<SPreShaderConfig> FailingVertexKeys()
{
    // The first four use types without InTexCoord0 and ask for a texture matrix with no automatic
    // coordinate to replace it. The last two use types that have the attribute but name modes 7
    // and 9, outside the range 1 to 6. Text is still generated for all six; the failure comes when
    // it is compiled.
    return {
        VertexKey(2, SVF_TEX_MATRIX0),
        VertexKey(3, SVF_TEX_MATRIX0 | SVF_FOG),
        VertexKey(5, SVertexFlagTexMatrix(3) | SVF_NORMAL),
        VertexKey(7, SVertexFlagTexMatrix(7)),
        VertexKey(4, SVF_TEX_MATRIX0, 7, SVF_TEX_MATRIX0),
        VertexKey(12, SVertexFlagTexMatrix(1), 9, SVertexFlagTexMatrix(1)),
    };
}
} // namespace

TEST(SVertexShaderGeneratorTest, TypesWithoutAGeneratorGetNoText)
{
    // Covers the gap at 9 between the known types as well as values below and above their range.
    // The fog bit is set to show that flags alone add neither text nor uniforms: only the
    // precision lines remain.
    for (int32_t type : {9, 0, 19, -3})
    {
        const TVertexText vertex = TGenerateVertexText(VertexKey(type, SVF_FOG));
        EXPECT_FALSE(vertex.generated) << type;
        EXPECT_EQ(std::string("precision mediump float;\nprecision mediump int;\n\n"), vertex.text)
            << type;
        EXPECT_TRUE(vertex.uniforms.empty()) << type;
    }
}

TEST(SVertexShaderGeneratorTest, DeclarationsFollowTheKey)
{
    struct Case
    {
        // Uniforms and varyings are compared as whole sets, so an extra declaration fails just as
        // a missing one does. The remaining lists hold fragments searched for in the main
        // function. notAssigned is for names that may legitimately occur inside longer
        // identifiers, where a plain text search would report a false match; its default lets a
        // case leave it out.
        const char* what;
        SPreShaderConfig key;
        std::set<int32_t> uniforms;
        std::set<std::string> varyings;
        std::vector<std::string> inMain;
        std::vector<std::string> notInMain;
        std::vector<std::string> notAssigned = {};
    };
    // Several cases come in pairs that differ in one input. Type 6 lights from InNormal without
    // the normal bit and from the Normal varying with it. Types 4 and 16 receive the same
    // projected key without the w division, yet type 4 divides xy by z and type 16 does not
    // divide. In the case with target 64, slot 1 takes the automatic coordinate, so TexMat0 is
    // declared and TexMat1 is not.
    const Case cases[] = {
        {"type 3 without flags: the clip position alone",
         VertexKey(3, 0),
         {SUT_LocalToScreen},
         {},
         {"gl_Position = LocalToScreen * vec4(InPosition, 1.0);"},
         {"LocalToView", "ExtraInterpolation"}},
        {"type 6 with the point light only: light from local position and normal",
         VertexKey(6, SVF_POINT_LIGHT),
         {SUT_LocalToScreen, SUT_LocalToView, SUT_wPointLightColor, SUT_wPointLightPR},
         {"TexCoord0", "VSLightColor"},
         {"LocalToView * vec4(InPosition, 1.0)", "LocalToView * vec4(InNormal, 0.0)",
          "VSLightColor = "},
         {},
         {"ViewPos", "Normal"}},
        {"type 6 with point light and normal: light from the varyings",
         VertexKey(6, SVF_POINT_LIGHT | SVF_NORMAL),
         {SUT_LocalToScreen, SUT_LocalToView, SUT_wPointLightColor, SUT_wPointLightPR},
         {"TexCoord0", "Normal", "ViewPos", "VSLightColor"},
         {"wPointLightPR.xyz - ViewPos.xyz", "dot(Normal.xyz"},
         {"LightNormal"}},
        {"target 64 with texture matrices 0 and 1: matrix 1 is not declared",
         VertexKey(4, SVF_TEX_MATRIX0 | SVertexFlagTexMatrix(1), 2, 64),
         {SUT_LocalToScreen, SUT_AutoCoordMat, SUT_TexMat0},
         {"TexCoord0", "TransTexCoord0", "TransTexCoord1"},
         {"TransTexCoord1 = AutoTexCoord;", "TransTexCoord0 = TexMat0 * vec4(InTexCoord0, 1.0, "
                                            "0.0);"},
         {"TexMat1"}},
        {"type 11 with the normal bit: outside the normal set",
         VertexKey(11, SVF_NORMAL | SVF_POINT_LIGHT),
         {SUT_LocalToScreen},
         {"TexCoord0", "TexCoord1"},
         {},
         {"LocalToView"},
         {"Normal", "ViewPos", "VSLightColor"}},
        {"type 16 projected without dividing by w: no division",
         VertexKey(16, SVF_TEX_MATRIX0, 2, SVF_TEX_MATRIX0, 1, 0),
         {SUT_LocalToScreen, SUT_AutoCoordMat},
         {"TransTexCoord0"},
         {"TransTexCoord0 = AutoTexCoord;"},
         {"/ AutoTexCoord"}},
        {"type 4 projected without dividing by w: xy by z",
         VertexKey(4, SVF_TEX_MATRIX0, 2, SVF_TEX_MATRIX0, 1, 0),
         {SUT_LocalToScreen, SUT_AutoCoordMat},
         {"TexCoord0", "TransTexCoord0"},
         {"AutoTexCoord.xy = AutoTexCoord.xy / AutoTexCoord.z;"},
         {"/ AutoTexCoord.w"}},
        {"type 16 projected dividing by w",
         VertexKey(16, SVF_TEX_MATRIX0, 2, SVF_TEX_MATRIX0, 1, 1),
         {SUT_LocalToScreen, SUT_AutoCoordMat},
         {"TransTexCoord0"},
         {"AutoTexCoord.xyz = AutoTexCoord.xyz / AutoTexCoord.w;"},
         {"/ AutoTexCoord.z"}},
        {"reflection on a type without normal: view matrices and the stand-in normal",
         VertexKey(4, SVertexFlagTexMatrix(2), 3, SVertexFlagTexMatrix(2)),
         {SUT_LocalToScreen, SUT_LocalToView, SUT_AutoCoordMat, SUT_ViewToLocal},
         {"TexCoord0", "TransTexCoord2"},
         {"vec3(0.0, 0.0, 1.0)", "ViewToLocal * vec4(AutoReflect, 0.0)"},
         {"TexMat"}},
        {"a mode without target: no automatic coordinate",
         VertexKey(4, SVF_TEX_MATRIX0, 3, 0),
         {SUT_LocalToScreen, SUT_TexMat0},
         {"TexCoord0", "TransTexCoord0"},
         {"TransTexCoord0 = TexMat0"},
         {"AutoTexCoord", "LocalToView"}},
        {"type 8: the normal always",
         VertexKey(8, 0),
         {SUT_LocalToScreen, SUT_LocalToView},
         {"Diffuse", "TexCoord0", "Normal"},
         {"Normal = LocalToView * vec4(InNormal, 0.0);"},
         {},
         {"ViewPos"}},
        {"type 12: skinned, its normal from the skinned one",
         VertexKey(12, 0),
         {SUT_LocalToScreen, SUT_LocalToView, SUT_BoneMatries},
         {"TexCoord0", "Normal"},
         {"Normal = normalize(LocalToView * vec4(TNormal.xyz, 0.0));",
          "gl_Position = LocalToScreen * vec4(TPosition.xyz, 1.0);"},
         {},
         {"ViewPos"}},
        {"type 18 with lighting: tangent space",
         VertexKey(18, SVF_NORMAL | SVF_POINT_LIGHT | SVF_RIM_LIGHTING),
         {SUT_LocalToScreen, SUT_LocalToView, SUT_BoneMatries, SUT_wLightDirectionNormalMap,
          SUT_CameraPos, SUT_wPointLightColor, SUT_wPointLightPR},
         {"TexCoord0", "nLightDir", "nViewDir", "VSLightColor"},
         {"gl_Position = LocalToScreen * TPosition;", "VSLightColor = "},
         {},
         {"Normal", "ViewPos"}},
        {"fog and depth blur share the view-space position",
         VertexKey(5, SVF_FOG | SVF_DEPTH_BLUR | SVF_NORMAL),
         {SUT_LocalToScreen, SUT_LocalToView, SUT_FogDistance, SUT_DofParams},
         {"Normal", "ViewPos", "ExtraInterpolation"},
         {"ViewPos = ViewSpacePos;", "ComputeDepthBlur(length(ViewSpacePos.xyz))"},
         {}},
        {"noise and corrosion in a body that has them",
         VertexKey(1, SVF_NOISE | SVF_CORROSION | SVF_SCREEN),
         {SUT_LocalToScreen, SUT_NoiseSpeed, SUT_CorrosionUVScale},
         {"Diffuse", "TexCoord0", "NoiseTexCoord", "CorrosionTexCoord", "ScreenTexCoord"},
         {"NoiseTexCoord = InTexCoord0.xy + NoiseSpeed;", "CorrosionTexCoord.zw = ",
          "ScreenTexCoord.y = (1.0 - gl_Position.y / gl_Position.w) * 0.5;"},
         {}},
        {"noise and corrosion in a body without them: varyings only",
         VertexKey(14, SVF_NOISE | SVF_CORROSION),
         {SUT_LocalToScreen},
         {"TexCoord0", "TexCoord1", "NoiseTexCoord", "CorrosionTexCoord"},
         {},
         {"NoiseTexCoord =", "CorrosionTexCoord"}},
        {"vegetation sways with the time",
         VertexKey(15, 0),
         {SUT_LocalToScreen, SUT_TotalTime},
         {"Diffuse", "TexCoord0"},
         {"gl_Position = LocalToScreen * vec4(WPos.xyz, 1.0);",
          "WPos.xyz = WPos.xyz + InPosition1;"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TVertexText vertex = TGenerateVertexText(c.key);
        // Stops the test at the first key without text, since the comparisons after it would only
        // repeat that failure.
        ASSERT_TRUE(vertex.generated);
        EXPECT_EQ(c.uniforms, vertex.Ids());
        EXPECT_EQ(c.varyings, TDeclared(vertex.text, "varying"));
        // Only the body is searched, because a varying can be declared and never written: type 14
        // declares NoiseTexCoord and CorrosionTexCoord but its body must not mention them.
        const std::string main = vertex.Main();
        for (const std::string& part : c.inMain)
            EXPECT_TRUE(Contains(main, part)) << part << "\n" << vertex.text;
        for (const std::string& part : c.notInMain)
            EXPECT_FALSE(Contains(main, part)) << part << "\n" << vertex.text;
        for (const std::string& name : c.notAssigned)
            EXPECT_FALSE(Assigns(main, name)) << name << "\n" << vertex.text;
    }
}

TEST(SVertexShaderGeneratorTest, AttributesAreDeclaredInLocationOrderWithTheirPrecisions)
{
    // Type 10 carries eight attributes of all three precisions. They are collected in text order,
    // so the comparison checks sequence, type and precision together.
    const TVertexText type10 = TGenerateVertexText(VertexKey(10, 0));
    std::vector<std::string> declared;
    for (const TShaderDeclaration& declaration : TDeclarations(type10.text))
        if (declaration.qualifier == "attribute")
            declared.push_back(declaration.type + " " + declaration.name);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"highp vec3 InPosition", "highp vec4 InPosition0",
                                        "highp vec4 InPosition1", "highp vec4 InPosition2",
                                        "highp vec4 InPosition3", "lowp vec4 InDiffuse",
                                        "mediump vec2 InTexCoord0", "mediump vec2 InTexCoord1"}),
              declared);

    struct Case
    {
        SPreShaderConfig key;
        std::string declaration;
    };
    // One attribute can differ in precision between types: InTexCoord0 is mediump for type 1 but
    // highp for type 18, and InBoneIndex is mediump for type 12 but highp for type 18. InTexCoord1
    // even changes its size, from vec2 in type 16 to vec3 in type 15.
    const Case cases[] = {
        {VertexKey(12, 0), "mediump vec4 InBoneIndex"},
        {VertexKey(12, SVF_TANGENT_FRAME), "highp vec4 InBoneWeight"},
        {VertexKey(12, SVF_TANGENT_FRAME), "highp vec2 InTexCoord0"},
        {VertexKey(18, 0), "highp vec4 InBoneIndex"},
        {VertexKey(18, 0), "highp vec2 InTexCoord0"},
        {VertexKey(15, 0), "highp vec3 InTexCoord1"},
        {VertexKey(15, 0), "highp vec4 InTexCoord2"},
        {VertexKey(15, 0), "highp vec3 InPosition2"},
        {VertexKey(16, 0), "mediump vec2 InTexCoord1"},
        {VertexKey(1, 0), "mediump vec2 InTexCoord0"},
    };
    for (const Case& c : cases)
    {
        bool found = false;
        for (const TShaderDeclaration& declaration : TDeclarations(TGenerateVertexText(c.key).text))
            found |= declaration.qualifier == "attribute" &&
                     declaration.type + " " + declaration.name == c.declaration;
        EXPECT_TRUE(found) << c.key.VertexType << " " << c.declaration;
    }
}

TEST(SVertexShaderGeneratorTest, EveryPointLightBodyWritesTheLightWithAndWithoutFog)
{
    // Eight types, three fog settings and two normal settings make 48 keys. The normal bit matters
    // because it can change where the light's inputs come from, while the fog settings add further
    // uses of the view-space position.
    for (int32_t type : POINT_LIGHT_TYPES)
        for (int32_t fog : {0, int32_t(SVF_FOG), SVF_FOG | SVF_DEPTH_BLUR})
            for (int32_t normal : {0, int32_t(SVF_NORMAL)})
            {
                const TVertexText vertex =
                    TGenerateVertexText(VertexKey(type, SVF_POINT_LIGHT | fog | normal));
                EXPECT_TRUE(Contains(vertex.Main(), "VSLightColor = wPointLightColor * "))
                    << type << " " << fog << " " << normal;
                EXPECT_EQ(1u, TDeclared(vertex.text, "varying").count("VSLightColor"));
            }
}

TEST(SVertexShaderGeneratorTest, EveryDeclaredUniformIsRegisteredUnderItsLookupName)
{
    for (const SPreShaderConfig& key : ValidVertexKeys())
    {
        const TVertexText vertex = TGenerateVertexText(key);
        std::set<std::string> registered;
        for (const auto& entry : vertex.uniforms)
        {
            EXPECT_EQ(std::string(SShaderUniformName(entry.first)), entry.second.Name);
            // No program has been linked at this stage, so each entry still holds -1, the value GL
            // itself uses for a uniform without a location.
            EXPECT_EQ(-1, entry.second.Location);
            // An array uniform's lookup name carries an index, while its declaration yields the
            // bare name, so everything from the bracket on is cut. Without a bracket find returns
            // npos and substr keeps the whole name.
            registered.insert(entry.second.Name.substr(0, entry.second.Name.find('[')));
        }
        ASSERT_EQ(TDeclared(vertex.text, "uniform"), registered)
            << key.VertexType << " " << key.VertexFlags << " " << key.AutoCoordMode;
    }
}

namespace
{
// A bare context with the device's log lines collected.
class SVertexShaderCompileTest : public TGLContextTest
{
protected:
    // Lines must be taken once per key in the failure test: each key there expects exactly two,
    // which holds only because TakeLines also empties the collection.
    TResourceHost m_host;
};
} // namespace

TEST_F(SVertexShaderCompileTest, EveryValidKeyCompilesAndLinks)
{
    // Fragment shaders by text: keys with the same varyings share one.
    std::map<std::string, std::unique_ptr<SOpenGLES2PixelShader>> fragments;
    size_t built = 0;
    for (const SPreShaderConfig& key : ValidVertexKeys())
    {
        SCOPED_TRACE(::testing::Message()
                     << "type " << key.VertexType << " flags 0x" << std::hex << key.VertexFlags
                     << std::dec << " mode " << key.AutoCoordMode << " target "
                     << key.AutoCoordTarget << " projected " << key.AutoCoordProjected << "/"
                     << key.AutoCoordDivideW);
        std::unique_ptr<SOpenGLES2VertexShader> vertex =
            BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
        ASSERT_NE(nullptr, vertex) << Joined(m_host.TakeLines());
        EXPECT_EQ(key.GetVertexKey(), vertex->GetVertexKey());

        const std::string fragmentText = TFragmentReadingVaryings(TGenerateVertexText(key).text);
        // Indexing inserts an empty slot for a new text, and the reference lets the assignment
        // below fill that slot. Later keys with the same text find the compiled shader and skip
        // compilation.
        std::unique_ptr<SOpenGLES2PixelShader>& fragment = fragments[fragmentText];
        if (!fragment)
        {
            const int32_t name = CompileShaderSource(fragmentText.c_str(), SHADER_KIND_FRAGMENT);
            ASSERT_NE(-1, name) << fragmentText;
            // The shader is stored with an empty uniform map, so the uniforms a program knows here
            // come from the vertex shader.
            fragment = std::make_unique<SOpenGLES2PixelShader>(name, SShaderUniformMap());
        }
        // The program is released at the end of each pass, while the fragment shader stays in the
        // map and outlives it for the next key that needs it.
        std::unique_ptr<SOpenGLES2Program> program =
            SOpenGLES2Program::Link(key, key.GetProgramKey(), *vertex, *fragment);
        ASSERT_NE(nullptr, program) << Joined(m_host.TakeLines());

        // Active attributes sit where the type's order puts them.
        uint32_t count = 0;
        // The flags are passed along with the type, and the index in the returned list is the
        // location expected for each name.
        const char* const* names =
            SVertexTypeTable::GetAttributes(key.VertexType, key.VertexFlags, &count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const GLint location = glGetAttribLocation(program->GetName(), names[i]);
            // GL reports -1 for an attribute that the linked program does not use, so that is
            // accepted; an active one must sit exactly at its index.
            EXPECT_TRUE(location == -1 || location == static_cast<GLint>(i)) << names[i];
        }
        ++built;
    }
    // Keeps the test from passing on an empty or sharply shortened key list. The 653 keys built by
    // ValidVertexKeys leave room for small changes.
    EXPECT_GT(built, 500u);
    // Building and linking valid keys must not log anything, even when the results are usable.
    EXPECT_EQ(std::vector<std::string>(), m_host.TakeLines());
}

TEST_F(SVertexShaderCompileTest, KeysAskingForWhatTheTypeLacksFailWithTheirLines)
{
    for (const SPreShaderConfig& key : FailingVertexKeys())
    {
        SCOPED_TRACE(::testing::Message() << "type " << key.VertexType << " flags "
                                          << key.VertexFlags << " mode " << key.AutoCoordMode);
        const TVertexText vertex = TGenerateVertexText(key);
        // Shows that the generator accepts the key, so the null shader below comes from
        // compilation and not from a lack of text.
        ASSERT_TRUE(vertex.generated);
        EXPECT_EQ(nullptr, BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL));
        const std::vector<std::string> lines = m_host.TakeLines();
        // The first line holds the full source that was rejected. The second ends with the info
        // log and its lengths, whose wording depends on the driver.
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ("Tolvek Graphic CompileShader Failed: " + vertex.text, lines[0]);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the line begins with this prefix. The driver's own message is left uncompared.
        EXPECT_EQ(0u, lines[1].rfind("Tolvek Graphic Warning: CompileShader Failed Info: ", 0));
        EXPECT_NE(std::string::npos, lines[1].find(" nInfoLogLength: "));
        EXPECT_NE(std::string::npos, lines[1].find(" nInfoLogWritten: "));
    }
}

namespace
{
// Draws a full-screen quad through a generated vertex shader and a test fragment shader, with
// LocalToScreen the identity, into a frame buffer of 8 bits per channel.
class SVertexShaderReadBackTest : public TGLContextTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the GL calls below need a current context.
        TGLContextTest::SetUp();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // The null pointer reserves storage without filling it; Draw clears it before each use.
        // Eight bits per channel is what ExpectChannel assumes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE),
                  glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        // Dithering may change stored values from pixel to pixel, which would upset comparisons
        // with a tolerance of one byte step.
        glDisable(GL_DITHER);
    }
    void TearDown() override
    {
        // The wrappers are released here, program first, while the context still exists. Left to
        // the fixture's destructor, they would go only after the base class has torn down.
        m_program.reset();
        m_fragment.reset();
        m_vertex.reset();
        glDeleteFramebuffers(1, &m_frameBuffer);
        glDeleteTextures(1, &m_texture);
        TGLContextTest::TearDown();
    }

    // Builds the program of a type-3 key with `flags` and the fragment `output` (an
    // expression of the varyings); false when it does not build.
    bool Build(int32_t flags, const std::string& varyings, const std::string& output)
    {
        // Type 3 is enough for these tests because position is the one attribute Draw supplies, at
        // location 0.
        const SPreShaderConfig key = VertexKey(3, flags);
        m_vertex = BuildVertexShader(key, SOpenGLES2Adapter::PRECISION_LEVEL);
        const std::string text = "precision mediump float;\n" + varyings +
                                 "void main()\n{\n    gl_FragColor = " + output + ";\n}\n";
        const int32_t name = CompileShaderSource(text.c_str(), SHADER_KIND_FRAGMENT);
        if (!m_vertex || name == -1)
            return false;
        m_fragment = std::make_unique<SOpenGLES2PixelShader>(name, SShaderUniformMap());
        m_program = SOpenGLES2Program::Link(key, key.GetProgramKey(), *m_vertex, *m_fragment);
        if (!m_program)
            return false;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // glUniform calls write to the program in use, and nothing in this fixture calls
        // glUseProgram, so this relies on Link leaving the new program current. The same holds for
        // the uniforms the tests set after Build. With the identity matrix the corners reach clip
        // space unchanged.
        glUniformMatrix4fv(Location(SUT_LocalToScreen), 1, GL_FALSE, identity);
        return true;
    }

    // Dereferences m_program without a check, so it may be called only after Build has returned
    // true; the tests therefore assert on Build first.
    GLint Location(SShaderUniformType id) { return m_program->GetUniforms()[id].Location; }

    void Draw()
    {
        // Ordered for a triangle strip: bottom left, bottom right, top left, top right, so that
        // two triangles cover all of clip space.
        const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        // With no buffer bound, the attribute pointer is taken as a client memory address. The
        // array is read when drawing starts, so it must stay alive until glDrawArrays.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
        glClearColor(0, 0, 0, 0);
        // Removes the previous case's pixels, so a draw that produces nothing cannot pass with an
        // old result.
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
    }

    TResourceHost m_host;
    GLuint m_texture = 0;
    GLuint m_frameBuffer = 0;
    std::unique_ptr<SOpenGLES2VertexShader> m_vertex;
    std::unique_ptr<SOpenGLES2PixelShader> m_fragment;
    std::unique_ptr<SOpenGLES2Program> m_program;
};

// `value` (0 to 1) as the byte the frame buffer stores, within rounding.
void ExpectChannel(double value, uint8_t stored)
{
    // One step of tolerance allows for either rounding: 0.5 becomes 127.5 and may be stored as 127
    // or 128, and 0.1875 becomes 47.8, stored as 48.
    EXPECT_NEAR(value * 255.0, static_cast<double>(stored), 1.0);
}
} // namespace

TEST_F(SVertexShaderReadBackTest, FogAndDepthBlurFollowTheViewDistance)
{
    ASSERT_TRUE(Build(SVF_FOG | SVF_DEPTH_BLUR, "varying mediump vec4 ExtraInterpolation;\n",
                      "vec4(ExtraInterpolation.x, ExtraInterpolation.y, 0.0, 1.0)"));
    // Fog from 10 to 20; blur with near 2, focus 10, far 20, maximum 0.6.
    glUniform4f(Location(SUT_FogDistance), 10.0f, 20.0f, 0.0f, 0.0f);
    glUniform4f(Location(SUT_DofParams), 2.0f, 10.0f, 20.0f, 0.6f);

    struct Case
    {
        float distance; // along z, either way
        double fog;
        double blur;
    };
    // Fog is (20 - distance) / 10 held within 0 and 1, so 15 gives 0.5. Blur at 5 is (5 - 2) / (10
    // - 2) * 0.5 = 0.1875 and reaches 0.5 at the focus. Beyond it, 15 gives 0.5 + 0.5 * 0.5 =
    // 0.75, and the maximum caps the rest at 0.5 + 0.6 * 0.5 = 0.8. The negative distance expects
    // the same result as 15, since the shader measures a length.
    const Case cases[] = {
        {5.0f, 1.0, 0.1875}, // before the focus the blur is not clamped
        {10.0f, 1.0, 0.5},   {15.0f, 0.5, 0.75},  {-15.0f, 0.5, 0.75},
        {20.0f, 0.0, 0.8},   {1000.0f, 0.0, 0.8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // Every vertex lands on the same view-space point.
        const float toView[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.distance, 1};
        glUniformMatrix4fv(Location(SUT_LocalToView), 1, GL_FALSE, toView);
        Draw();
        const TRGBA pixel = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
        ExpectChannel(c.fog, pixel.r);
        ExpectChannel(c.blur, pixel.g);
    }
}

TEST_F(SVertexShaderReadBackTest, ScreenCoordinatesRunFromTopLeftToBottomRight)
{
    ASSERT_TRUE(Build(SVF_SCREEN, "varying mediump vec2 ScreenTexCoord;\n",
                      "vec4(ScreenTexCoord, 0.0, 1.0)"));
    Draw();
    // Pixel centres lie half a pixel inside the corners of clip space.
    const double halfX = 0.5 / TGL_FRAME_WIDTH;
    const double halfY = 0.5 / TGL_FRAME_HEIGHT;
    // GL counts rows from the bottom, so the top row is the last one. The shader turns y over,
    // which makes the screen coordinate small there and close to 1 in row 0.
    const TRGBA topLeft = TGLReadPixel(0, TGL_FRAME_HEIGHT - 1);
    ExpectChannel(halfX, topLeft.r);
    ExpectChannel(halfY, topLeft.g);
    const TRGBA bottomRight = TGLReadPixel(TGL_FRAME_WIDTH - 1, 0);
    ExpectChannel(1.0 - halfX, bottomRight.r);
    ExpectChannel(1.0 - halfY, bottomRight.g);
}
