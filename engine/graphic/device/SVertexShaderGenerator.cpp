/*
 * Builds a GLSL vertex shader from a shader key: attributes, uniforms, varyings, a blur function
 * when needed, and a main put together from snippets chosen by vertex type. The constructor boils
 * the key's flags down to a few conditions that declarations and snippets both test, so a change
 * to a condition on one side must be carried to the other. Snippets also share GLSL locals:
 * FogSnippet declares ViewSpacePos, which ViewPosSnippet reads, and the skinning snippets declare
 * TPosition and TNormal for the steps after them. The order of the calls in WriteMain is therefore
 * part of how they work.
 */
#include "engine/graphic/device/SVertexShaderGenerator.h"

#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SVertexTypeTable.h"

namespace
{
std::string Indexed(const char* name, int32_t index)
{
    return name + std::to_string(index);
}

// The transformed coordinate that an automatic-coordinate target names (32 shifted left by
// N gives N), or -1 for any other value.
int32_t TargetIndex(int32_t target)
{
    // The whole value must match, not one bit of it: 64 gives 1, while 96, which is 32 and 64
    // together, gives -1.
    for (int32_t n = 0; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
        if (target == SVertexFlagTexMatrix(n))
            return n;
    return -1;
}
} // namespace

bool SVertexShaderGenerator::Generate(const SPreShaderConfig& key, SShaderText* text)
{
    if (text == nullptr || SVertexTypeTable::HasVertexShader(key.VertexType) == 0)
        return false;
    SVertexShaderGenerator generator(key, text);
    generator.DeclareAttributes();
    generator.DeclareUniforms();
    generator.DeclareVaryings();
    generator.DefineDepthBlur();
    generator.WriteMain();
    return true;
}

SVertexShaderGenerator::SVertexShaderGenerator(const SPreShaderConfig& key, SShaderText* text)
    : m_text(text), m_type(key.VertexType), m_mode(key.AutoCoordMode), m_flags(key.VertexFlags),
      m_target(key.AutoCoordTarget), m_projected(key.AutoCoordProjected),
      m_divideW(key.AutoCoordDivideW)
{
    m_targetIndex = TargetIndex(m_target);
    m_normalSet = SVertexTypeTable::InNormalSet(m_type) != 0;
    // Later steps ask m_pointLight and not the flag, so the flag has no effect on a type outside
    // the point-light set.
    m_pointLight = Flag(SVF_POINT_LIGHT) && SVertexTypeTable::InPointLightSet(m_type) != 0;
    // Fog and depth blur both need the view-space position and share one varying,
    // ExtraInterpolation, with fog in x and blur in y. Either flag therefore switches both on.
    m_viewSpace = Flag(SVF_DEPTH_BLUR) || Flag(SVF_FOG);
    m_tangentSpace = m_type == 18 && Flag(SVF_NORMAL);
}

// Has to cover each snippet that multiplies by LocalToView: fog and blur, normals, view position,
// point light and the reflecting coordinate modes 3 and 6. A use missed here would leave the
// uniform undeclared and the shader would not compile. The reflection counts only with a target,
// because AutoCoordsSnippet writes nothing without one.
bool SVertexShaderGenerator::UsesLocalToView() const
{
    const bool reflection = (m_mode == 3 || m_mode == 6) && m_target != 0;
    return m_viewSpace || (Flag(SVF_NORMAL) && m_normalSet) || m_type == 8 || m_type == 12 ||
           reflection || m_pointLight;
}

// Types 8 and 12 write Normal whatever their flags are; other types need the normal flag and a
// place in the normal set. PointLightSnippet asks this as well, to learn whether it can read
// Normal.
bool SVertexShaderGenerator::HasNormalVarying() const
{
    return (m_normalSet && Flag(SVF_NORMAL)) || m_type == 8 || m_type == 12;
}

bool SVertexShaderGenerator::HasCorrosionBody() const
{
    // Types 2, 3, 5, 7 and 16 have no TexCoord0 varying, from which the corrosion coordinate is
    // computed. Type 14 has one, but its case in WriteMain does not call CorrosionSnippet.
    switch (m_type)
    {
    case 2:
    case 3:
    case 5:
    case 7:
    case 14:
    case 16:
        return false;
    default:
        return true;
    }
}

bool SVertexShaderGenerator::HasNoiseBody() const
{
    // Types 5, 6, 7, 8 and 13 share one body in WriteMain that calls NoiseSnippet; of these, this
    // test lets type 8 alone write the coordinate.
    return m_type == 1 || m_type == 8 || m_type == 10 || m_type == 17;
}

bool SVertexShaderGenerator::IsSkinned() const
{
    return m_type == 12 || m_type == 18;
}

void SVertexShaderGenerator::DeclareAttributes()
{
    uint32_t count = 0;
    const char* const* names = SVertexTypeTable::GetAttributes(m_type, m_flags, &count);
    // Types 18 and 12 with a tangent frame carry exact coordinates and skinning values.
    const bool exact = m_type == 18 || (m_type == 12 && Flag(SVF_TANGENT_FRAME));
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string name = names[i];
        // The default suits names that match nothing below, such as InPosition. The comparison of
        // ten characters catches InPosition0 to InPosition3 of type 10, the vec4 columns of the
        // instance matrix, while InPosition1 and InPosition2 of type 15 stay vec3, as
        // VegetationSnippet expects.
        const char* type = "highp vec3";
        if (name == "InDiffuse")
            type = "lowp vec4";
        else if (name == "InTexCoord0")
            type = exact ? "highp vec2" : "mediump vec2";
        else if (name == "InTexCoord1")
            type = m_type == 15 ? "highp vec3" : "mediump vec2";
        else if (name == "InTexCoord2")
            type = "highp vec4";
        else if (m_type == 10 && name.compare(0, 10, "InPosition") == 0 && name != "InPosition")
            type = "highp vec4";
        else if (name == "InBoneIndex" || name == "InBoneWeight")
            type = exact ? "highp vec4" : "mediump vec4";
        m_text->Attribute(type, name);
    }
    m_text->EmptyLine();
}

void SVertexShaderGenerator::DeclareUniforms()
{
    if (m_pointLight)
    {
        m_text->Uniform(SUT_wPointLightPR, "highp vec4");
        m_text->Uniform(SUT_wPointLightColor, m_tangentSpace ? "highp vec4" : "lowp vec4");
    }
    if (m_tangentSpace)
        m_text->Uniform(SUT_wLightDirectionNormalMap, "highp vec3");
    if (Flag(SVF_FOG))
        m_text->Uniform(SUT_FogDistance, "highp vec4");
    m_text->Uniform(SUT_LocalToScreen, "highp mat4");
    if (UsesLocalToView())
        m_text->Uniform(SUT_LocalToView, "highp mat4");
    if (Flag(SVF_DEPTH_BLUR))
        m_text->Uniform(SUT_DofParams, "highp vec4");
    // AutoCoordsSnippet opens with this same test. Modes 3 and 6 also need ViewToLocal, to turn
    // the reflected vector from view space back to local space.
    if (m_mode != 0 && m_target != 0)
    {
        m_text->Uniform(SUT_AutoCoordMat, "highp mat4");
        if (m_mode == 3 || m_mode == 6)
            m_text->Uniform(SUT_ViewToLocal, "highp mat4");
    }
    for (int32_t n = 0; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
    {
        // The target's coordinate comes from AutoCoordMat, so its own matrix is not declared, and
        // AutoCoordsSnippet skips the same index. With the bits of matrices 0 and 1 set and a
        // target of 64, TexMat0 is the one declared.
        if (Flag(SVertexFlagTexMatrix(n)) && n != m_targetIndex)
            m_text->Uniform(static_cast<SShaderUniformType>(SUT_TexMat0 + n), "highp mat4");
    }
    // The array holds 24 matrices, so the bone indices in the vertices must lie in 0 to 23.
    if (IsSkinned())
        m_text->Uniform(SUT_BoneMatries, "highp mat4", "BoneMatries[24]");
    if (Flag(SVF_NOISE) && HasNoiseBody())
        m_text->Uniform(SUT_NoiseSpeed, "highp vec2");
    if (Flag(SVF_CORROSION) && HasCorrosionBody())
        m_text->Uniform(SUT_CorrosionUVScale, "vec4");
    if (m_type == 15)
        m_text->Uniform(SUT_TotalTime, "highp float");
    if (m_tangentSpace)
        m_text->Uniform(SUT_CameraPos, "highp vec3");
}

void SVertexShaderGenerator::DeclareVaryings()
{
    m_text->EmptyLine();
    if (SVertexTypeTable::HasColor(m_type) != 0)
        m_text->Varying("lowp vec4", "Diffuse");
    // The types left out are those whose body in WriteMain does not write TexCoord0; the list for
    // TexCoord1 below likewise names the types that do write it.
    if (m_type != 2 && m_type != 3 && m_type != 5 && m_type != 7 && m_type != 16)
        m_text->Varying("mediump vec2", "TexCoord0");
    if (m_type == 10 || m_type == 11 || m_type == 13 || m_type == 14)
        m_text->Varying("mediump vec2", "TexCoord1");
    if (HasNormalVarying())
        m_text->Varying("mediump vec4", "Normal");
    if (m_tangentSpace)
    {
        m_text->Varying("mediump vec3", "nLightDir");
        m_text->Varying("mediump vec3", "nViewDir");
    }
    if (m_normalSet && Flag(SVF_NORMAL))
        m_text->Varying("mediump vec4", "ViewPos");
    if (m_pointLight)
        m_text->Varying("lowp vec4", "VSLightColor");
    if (m_viewSpace)
        m_text->Varying("mediump vec4", "ExtraInterpolation");
    // This varying and CorrosionTexCoord follow the flag alone, without the body tests used for
    // their uniforms. GLSL does not link a fragment shader that reads a varying the vertex shader
    // leaves undeclared.
    if (Flag(SVF_NOISE))
        m_text->Varying("mediump vec2", "NoiseTexCoord");
    for (int32_t n = 0; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
    {
        // Covers the automatic target too. AutoCoordsSnippet assigns to the target's varying
        // without looking at the flags, so the key must set the target's bit in VertexFlags as
        // well.
        if (Flag(SVertexFlagTexMatrix(n)))
            m_text->Varying("mediump vec4", Indexed("TransTexCoord", n));
    }
    if (Flag(SVF_CORROSION))
        m_text->Varying("mediump vec4", "CorrosionTexCoord");
    if (Flag(SVF_SCREEN))
        m_text->Varying("mediump vec2", "ScreenTexCoord");
    m_text->EmptyLine();
}

void SVertexShaderGenerator::DefineDepthBlur()
{
    if (!Flag(SVF_DEPTH_BLUR))
        return;
    // DofParams: near, focus, far, maximum. In front of the focus the factor is not clamped.
    m_text->Line("highp float ComputeDepthBlur(highp float Depth)");
    m_text->Line("{");
    m_text->Line("    highp float Blur;");
    m_text->Line("    if (Depth < DofParams.y)");
    m_text->Line("        Blur = (Depth - DofParams.y) / (DofParams.y - DofParams.x);");
    m_text->Line("    else");
    m_text->Line("        Blur = clamp((Depth - DofParams.y) / (DofParams.z - DofParams.y), 0.0, "
                 "DofParams.w);");
    // Maps the signed blur so that 0.5 means in focus. With near 10, focus 20, far 60 and maximum
    // 1, a depth of 15 gives -0.5 and returns 0.25, a depth of 20 returns 0.5, and a depth of 40
    // gives 0.5 and returns 0.75. Near, focus and far must differ, since their differences are
    // divisors.
    m_text->Line("    return Blur * 0.5 + 0.5;");
    m_text->Line("}");
    m_text->EmptyLine();
}

void SVertexShaderGenerator::WriteMain()
{
    // An empty string tells AutoCoordsSnippet that the type has no normal attribute.
    const std::string normal = m_normalSet ? "InNormal" : "";
    m_text->Line("void main()");
    m_text->Line("{");
    // The cases keep the order their snippets need. FogSnippet comes before ViewPosSnippet, which
    // reuses its ViewSpacePos; NormalSnippet and ViewPosSnippet come before PointLightSnippet,
    // which reads Normal and ViewPos; CorrosionSnippet comes after TexCoord0 is written, because
    // it reads it back.
    switch (m_type)
    {
    case 1:
    case 17:
        ClipPosition("InPosition");
        Body("TexCoord0 = InTexCoord0;");
        Body("Diffuse = InDiffuse;");
        FogSnippet("InPosition");
        AutoCoordsSnippet("InPosition", normal);
        NoiseSnippet();
        CorrosionSnippet();
        break;
    case 2:
        ClipPosition("InPosition");
        Body("Diffuse = InDiffuse;");
        FogSnippet("InPosition");
        AutoCoordsSnippet("InPosition", normal);
        break;
    case 3:
    case 16:
        ClipPosition("InPosition");
        FogSnippet("InPosition");
        AutoCoordsSnippet("InPosition", normal);
        break;
    case 4:
        ClipPosition("InPosition");
        Body("TexCoord0 = InTexCoord0;");
        FogSnippet("InPosition");
        AutoCoordsSnippet("InPosition", normal);
        CorrosionSnippet();
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
        ClipPosition("InPosition");
        // The tests give each of the five types its own inputs: 5 has neither colour nor texture
        // coordinate, 6 has TexCoord0, 7 has Diffuse, 8 has both, and 13 has two texture
        // coordinates.
        if (m_type == 7 || m_type == 8)
            Body("Diffuse = InDiffuse;");
        if (m_type != 5 && m_type != 7)
            Body("TexCoord0 = InTexCoord0;");
        if (m_type == 13)
            Body("TexCoord1 = InTexCoord1;");
        NormalSnippet();
        FogSnippet("InPosition");
        ViewPosSnippet("InPosition");
        PointLightSnippet();
        AutoCoordsSnippet("InPosition", normal);
        NoiseSnippet();
        CorrosionSnippet();
        break;
    case 10:
        Body("TexCoord0 = InTexCoord0;");
        Body("TexCoord1 = InTexCoord1;");
        Body("Diffuse = InDiffuse;");
        // Declares TransPos, so it must come before the position steps below. They take its .xyz
        // because they append a w of 1.0 themselves.
        InstanceSnippet();
        ClipPosition("TransPos.xyz");
        FogSnippet("TransPos.xyz");
        AutoCoordsSnippet("TransPos.xyz", normal);
        NoiseSnippet();
        CorrosionSnippet();
        break;
    case 11:
        ClipPosition("InPosition");
        Body("TexCoord0 = InTexCoord0;");
        Body("TexCoord1 = InTexCoord1;");
        FogSnippet("InPosition");
        AutoCoordsSnippet("InPosition", normal);
        CorrosionSnippet();
        break;
    case 12:
    case 18:
        // The tangent-space snippet writes the clip position, TexCoord0 and the point light
        // itself, so fog is the one step added here. Both branches leave TPosition and TNormal
        // declared for AutoCoordsSnippet after them.
        if (m_tangentSpace)
        {
            TangentSpaceSnippet();
            FogSnippet("TPosition.xyz");
        }
        else
        {
            Body("TexCoord0 = InTexCoord0;");
            SkinningSnippet();
            ClipPosition("TPosition.xyz");
            if (m_type == 12)
                Body("Normal = normalize(LocalToView * vec4(TNormal.xyz, 0.0));");
            FogSnippet("TPosition.xyz");
            ViewPosSnippet("TPosition.xyz");
            PointLightSnippet();
        }
        AutoCoordsSnippet("TPosition.xyz", "TNormal.xyz");
        CorrosionSnippet();
        break;
    case 14:
        ClipPosition("InPosition");
        Body("TexCoord0 = InTexCoord0;");
        Body("TexCoord1 = InTexCoord1;");
        AutoCoordsSnippet("InPosition", normal);
        NormalSnippet();
        FogSnippet("InPosition");
        ViewPosSnippet("InPosition");
        PointLightSnippet();
        break;
    case 15:
        Body("Diffuse = InDiffuse;");
        Body("TexCoord0 = InTexCoord0;");
        VegetationSnippet();
        ClipPosition("WPos.xyz");
        FogSnippet("WPos.xyz");
        AutoCoordsSnippet("InPosition", normal);
        CorrosionSnippet();
        break;
    default:
        break;
    }
    // Reads gl_Position and so has to follow the switch.
    ScreenSnippet();
    m_text->Line("}");
}

void SVertexShaderGenerator::Body(const std::string& line)
{
    m_text->Line("    " + line);
}

// `position` must be a GLSL expression of three components, such as "InPosition" or "WPos.xyz",
// since the w of 1.0 is appended here.
void SVertexShaderGenerator::ClipPosition(const std::string& position)
{
    Body("gl_Position = LocalToScreen * vec4(" + position + ", 1.0);");
}

void SVertexShaderGenerator::NormalSnippet()
{
    if (!((m_normalSet && Flag(SVF_NORMAL)) || m_type == 8))
        return;
    // The w of 0.0 keeps the matrix's translation out of a direction. Skinned type 12 does not
    // come through here: WriteMain writes its Normal from TNormal.
    Body("Normal = LocalToView * vec4(InNormal, 0.0);");
    Body("Normal.xyz = normalize(Normal.xyz);");
}

void SVertexShaderGenerator::FogSnippet(const std::string& position)
{
    if (!m_viewSpace)
        return;
    // Declared for blur without fog too; ViewPosSnippet counts on it whenever m_viewSpace is set.
    Body("highp vec4 ViewSpacePos = LocalToView * vec4(" + position + ", 1.0);");
    if (Flag(SVF_FOG))
    {
        // 1 at or before the fog start, 0 at or beyond its end.
        Body("highp float FogDepth = length(ViewSpacePos.xyz);");
        // With a start of 100 and an end of 300, a depth of 150 gives (300 - 150) / 200 = 0.75.
        // Start and end must differ.
        Body("ExtraInterpolation.x = clamp((FogDistance.y - FogDepth) / "
             "(FogDistance.y - FogDistance.x), 0.0, 1.0);");
    }
    // The blur takes the distance from the eye, the measure fog uses, whichever way the view
    // space is handed.
    if (Flag(SVF_DEPTH_BLUR))
        Body("ExtraInterpolation.y = ComputeDepthBlur(length(ViewSpacePos.xyz));");
}

void SVertexShaderGenerator::ViewPosSnippet(const std::string& position)
{
    if (!(m_normalSet && Flag(SVF_NORMAL)))
        return;
    // FogSnippet has already computed this position when fog or blur is on, so it is copied
    // instead of multiplied out again.
    if (m_viewSpace)
        Body("ViewPos = ViewSpacePos;");
    else
        Body("ViewPos = LocalToView * vec4(" + position + ", 1.0);");
}

void SVertexShaderGenerator::PointLightSnippet()
{
    if (!m_pointLight)
        return;
    // Varyings written earlier in main serve as inputs here. Where ViewPos or Normal is not
    // written, a view-space local is declared and its name put into the formula instead.
    std::string position = "ViewPos";
    if (!(m_normalSet && Flag(SVF_NORMAL)))
    {
        position = "LightViewPos";
        Body("highp vec4 LightViewPos = LocalToView * vec4(InPosition, 1.0);");
    }
    std::string normal = "Normal";
    if (!HasNormalVarying())
    {
        normal = "LightNormal";
        Body("highp vec4 LightNormal = LocalToView * vec4(InNormal, 0.0);");
        Body("LightNormal.xyz = normalize(LightNormal.xyz);");
    }
    // The falloff is 1 - d * d / (r * r), with r in wPointLightPR.w: at r = 10 and a distance of 5
    // it is 1 - 25 / 100 = 0.75, and from 10 outwards it is 0. The dot product gives the squared
    // distance without a square root. r must not be 0.
    Body("highp vec3 LightVector = wPointLightPR.xyz - " + position + ".xyz;");
    Body("highp float LightFalloff = max(1.0 - dot(LightVector, LightVector) / "
         "(wPointLightPR.w * wPointLightPR.w), 0.0);");
    Body("highp float LightAngle = max(dot(" + normal + ".xyz, normalize(LightVector)), 0.0);");
    Body("VSLightColor = wPointLightColor * (LightFalloff * LightAngle);");
}

// Writes the transformed coordinates: first the automatic one, if mode and target are both set,
// then those made from InTexCoord0 by a matrix. `position` and `normal` are GLSL expressions of
// three components; an empty `normal` means the type has none.
void SVertexShaderGenerator::AutoCoordsSnippet(const std::string& position,
                                               const std::string& normal)
{
    if (m_mode != 0 && m_target != 0)
    {
        if (m_mode >= 1 && m_mode <= 6)
        {
            std::string source = normal;
            // The modes share their sources in pairs: 1 and 4 take the normal, 2 and 5 the
            // position, 3 and 6 the eye vector reflected at the normal.
            const bool fromNormal = m_mode == 1 || m_mode == 3 || m_mode == 4 || m_mode == 6;
            if (fromNormal && source.empty())
            {
                // A type without a normal faces the viewer along z.
                source = "AutoNormal";
                Body("highp vec3 AutoNormal = vec3(0.0, 0.0, 1.0);");
            }
            if (m_mode == 1 || m_mode == 4)
            {
                Body("highp vec4 AutoTexCoord = AutoCoordMat * vec4(" + source + ", 0.0);");
            }
            else if (m_mode == 3 || m_mode == 6)
            {
                // The eye sits at the origin of view space, so the negated position points from
                // the vertex to the eye.
                Body("highp vec3 AutoEye = -normalize((LocalToView * vec4(" + position +
                     ", 1.0)).xyz);");
                Body("highp vec3 AutoViewNormal = normalize((LocalToView * vec4(" + source +
                     ", 0.0)).xyz);");
                // Mirrors the eye vector about the normal, 2 * dot(E, N) * N - E; an eye straight
                // along the normal is reflected onto the normal itself.
                Body("highp vec3 AutoReflect = AutoViewNormal * dot(AutoEye, AutoViewNormal) * "
                     "2.0 - AutoEye;");
                Body("highp vec4 AutoTexCoord = AutoCoordMat * vec4((ViewToLocal * "
                     "vec4(AutoReflect, 0.0)).xyz, 0.0);");
            }
            else
            {
                Body("highp vec4 AutoTexCoord = AutoCoordMat * vec4(" + position + ", 1.0);");
            }
            if (m_projected != 0)
            {
                // For a coordinate of (2, 4, 8, 4), dividing by w gives (0.5, 1, 2), and dividing
                // by z changes x and y alone, to 0.25 and 0.5. Type 16 is left undivided in the
                // second case.
                if (m_divideW != 0)
                    Body("AutoTexCoord.xyz = AutoTexCoord.xyz / AutoTexCoord.w;");
                else if (m_type != 16)
                    Body("AutoTexCoord.xy = AutoTexCoord.xy / AutoTexCoord.z;");
            }
        }
        // A mode above 6 computes no coordinate: its target then fails to compile.
        if (m_targetIndex >= 0)
            Body(Indexed("TransTexCoord", m_targetIndex) + " = AutoTexCoord;");
    }
    for (int32_t n = 0; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
    {
        // Skipping the target keeps its automatic coordinate from being overwritten. The 1.0
        // stands in the third component, so a shift of the texture belongs in the third column of
        // the matrix; the fourth column has no effect.
        if (Flag(SVertexFlagTexMatrix(n)) && n != m_targetIndex)
            Body(Indexed("TransTexCoord", n) + " = " + Indexed("TexMat", n) +
                 " * vec4(InTexCoord0, 1.0, 0.0);");
    }
}

void SVertexShaderGenerator::NoiseSnippet()
{
    if (Flag(SVF_NOISE) && HasNoiseBody())
        Body("NoiseTexCoord = InTexCoord0.xy + NoiseSpeed;");
}

void SVertexShaderGenerator::CorrosionSnippet()
{
    if (!(Flag(SVF_CORROSION) && HasCorrosionBody()))
        return;
    // Packs two coordinates into one varying, the second being the first plus an offset. TexCoord0
    // = (0.5, 0.25) with a CorrosionUVScale of (4, 4, 0.1, 0.2) gives xy = (2, 1) and zw = (2.1,
    // 1.2).
    Body("CorrosionTexCoord.xy = TexCoord0.xy * CorrosionUVScale.xy;");
    Body("CorrosionTexCoord.zw = CorrosionTexCoord.xy + CorrosionUVScale.zw;");
}

void SVertexShaderGenerator::ScreenSnippet()
{
    if (!Flag(SVF_SCREEN))
        return;
    // Screen coordinates with y pointing down.
    Body("ScreenTexCoord.x = (gl_Position.x / gl_Position.w + 1.0) * 0.5;");
    // The top edge, y / w = 1, gives 0.0 and the bottom edge, y / w = -1, gives 1.0.
    Body("ScreenTexCoord.y = (1.0 - gl_Position.y / gl_Position.w) * 0.5;");
}

void SVertexShaderGenerator::InstanceSnippet()
{
    // GLSL fills a mat4 column by column, so InPosition3 is the column that holds the instance's
    // translation.
    Body("highp mat4 InstanceTransform = mat4(InPosition0, InPosition1, InPosition2, "
         "InPosition3);");
    Body("highp vec4 TransPos = InstanceTransform * vec4(InPosition, 1.0);");
}

void SVertexShaderGenerator::SkinningSnippet()
{
    Body("highp ivec4 BoneIndex = ivec4(InBoneIndex);");
    Body("highp vec4 BoneWeight = InBoneWeight;");
    Body("highp vec4 TPosition = vec4(0.0);");
    Body("highp vec4 TNormal = vec4(0.0);");
    // Unrolls the blend over four bones. Rotating both vectors by yzwx brings the next bone to x,
    // so the two statements stay the same: for the indices (7, 3, 0, 0) the first pass reads bone
    // 7 and the second bone 3. The weights are used as they come, so they should add up to 1;
    // otherwise the position is scaled.
    for (int32_t c = 0; c < 4; ++c)
    {
        if (c != 0)
        {
            Body("BoneIndex = BoneIndex.yzwx;");
            Body("BoneWeight = BoneWeight.yzwx;");
        }
        Body("TPosition += BoneMatries[BoneIndex.x] * vec4(InPosition, 1.0) * BoneWeight.x;");
        Body("TNormal += BoneMatries[BoneIndex.x] * vec4(InNormal, 0.0) * BoneWeight.x;");
    }
}

void SVertexShaderGenerator::VegetationSnippet()
{
    // InPosition2: sway frequency, amplitude, phase; InTexCoord1: width, height, yaw;
    // InTexCoord2: rotation axis and angle.
    Body("highp float SwayPitch = InPosition2.y * sin(InPosition2.x * TotalTime + "
         "InPosition2.z);");
    Body("highp float SinPitch = sin(SwayPitch);");
    Body("highp float CosPitch = cos(SwayPitch);");
    Body("highp float SinYaw = sin(InTexCoord1.z);");
    Body("highp float CosYaw = cos(InTexCoord1.z);");
    Body("highp float HalfWidth = InTexCoord1.x * 0.5;");
    Body("highp float Height = InTexCoord1.y;");
    // Each row of text is one column of the matrix: the width axis, the height axis and the depth
    // axis, turned by the yaw and tilted by the sway. With yaw and sway both 0 it is a plain scale
    // by HalfWidth, Height and HalfWidth.
    Body("highp mat4 Shaping = mat4(");
    Body("    CosYaw * HalfWidth, 0.0, SinYaw * HalfWidth, 0.0,");
    Body("    SinYaw * SinPitch * Height, CosPitch * Height, CosYaw * SinPitch * Height, 0.0,");
    Body("    -SinYaw * CosPitch * HalfWidth, -SinPitch * HalfWidth, CosYaw * CosPitch * "
         "HalfWidth, 0.0,");
    Body("    0.0, 0.0, 0.0, 1.0);");
    Body("highp vec3 RotAxis = InTexCoord2.xyz;");
    Body("highp float RotCos = cos(InTexCoord2.w);");
    Body("highp float RotSin = sin(InTexCoord2.w);");
    Body("highp float RotT = 1.0 - RotCos;");
    // The rotation by an angle about an axis, again written in columns. The axis is not normalised
    // here, so InTexCoord2.xyz must have length 1. An angle of 0 makes RotT 0 and gives the
    // identity.
    Body("highp mat4 Rotation = mat4(");
    Body("    RotAxis.x * RotAxis.x * RotT + RotCos, RotAxis.x * RotAxis.y * RotT + RotAxis.z * "
         "RotSin, RotAxis.x * RotAxis.z * RotT - RotAxis.y * RotSin, 0.0,");
    Body("    RotAxis.x * RotAxis.y * RotT - RotAxis.z * RotSin, RotAxis.y * RotAxis.y * RotT + "
         "RotCos, RotAxis.y * RotAxis.z * RotT + RotAxis.x * RotSin, 0.0,");
    Body("    RotAxis.x * RotAxis.z * RotT + RotAxis.y * RotSin, RotAxis.y * RotAxis.z * RotT - "
         "RotAxis.x * RotSin, RotAxis.z * RotAxis.z * RotT + RotCos, 0.0,");
    Body("    0.0, 0.0, 0.0, 1.0);");
    Body("highp vec4 WPos = Rotation * (Shaping * vec4(InPosition, 1.0));");
    // The offset is added last, so that shaping and rotation work about the model's own origin and
    // not about the world's.
    Body("WPos.xyz = WPos.xyz + InPosition1;");
}

// Blends the bone matrices first and then applies the result to position, normal, tangent and
// binormal, which gives the same vectors as blending each one per bone with fewer products. It
// declares TPosition and TNormal like SkinningSnippet, so a shader can contain just one of the
// two.
void SVertexShaderGenerator::TangentSpaceSnippet()
{
    Body("highp ivec4 BoneIndex = ivec4(InBoneIndex);");
    Body("highp vec4 BoneWeight = InBoneWeight;");
    Body("highp mat4 SkinMatrix = BoneMatries[BoneIndex.x] * BoneWeight.x;");
    for (int32_t c = 1; c < 4; ++c)
    {
        Body("BoneIndex = BoneIndex.yzwx;");
        Body("BoneWeight = BoneWeight.yzwx;");
        Body("SkinMatrix += BoneMatries[BoneIndex.x] * BoneWeight.x;");
    }
    Body("highp vec4 TPosition = SkinMatrix * vec4(InPosition, 1.0);");
    Body("highp vec4 TNormal = SkinMatrix * vec4(InNormal, 0.0);");
    // TPosition goes in with its own w, unlike in ClipPosition, and that w is 1 only when the bone
    // weights add up to 1.
    Body("gl_Position = LocalToScreen * TPosition;");
    Body("TexCoord0 = InTexCoord0;");
    Body("highp vec4 TTangent = SkinMatrix * vec4(InTangent, 0.0);");
    Body("highp vec4 TBiNormal = SkinMatrix * vec4(InBiNormal, 0.0);");
    // The three dot products express the light direction in the vertex's tangent, binormal and
    // normal axes. The uniform must therefore be given in the space of the skinned vectors.
    Body("nLightDir = vec3(dot(wLightDirectionNormalMap, TTangent.xyz), "
         "dot(wLightDirectionNormalMap, TBiNormal.xyz), dot(wLightDirectionNormalMap, "
         "TNormal.xyz));");
    // Points from the camera to the vertex. CameraPos must be in the same space as TPosition for
    // the difference to mean anything.
    Body("highp vec3 ViewDirection = normalize(TPosition.xyz - CameraPos);");
    Body("nViewDir = vec3(dot(ViewDirection, TTangent.xyz), dot(ViewDirection, TBiNormal.xyz), "
         "dot(ViewDirection, TNormal.xyz));");
    if (!m_pointLight)
        return;
    // The point light in view space from the skinned position and normal (not normalised).
    Body("highp vec4 LightViewPos = LocalToView * vec4(TPosition.xyz, 1.0);");
    Body("highp vec4 LightNormal = LocalToView * vec4(TNormal.xyz, 0.0);");
    Body("highp vec3 LightVector = wPointLightPR.xyz - LightViewPos.xyz;");
    // The same falloff as in PointLightSnippet, from the length instead of the squared distance.
    Body("highp float LightDistance = length(LightVector);");
    Body("highp float LightFalloff = max(1.0 - LightDistance * LightDistance / "
         "(wPointLightPR.w * wPointLightPR.w), 0.0);");
    Body("highp float LightAngle = max(dot(LightNormal.xyz, normalize(LightVector)), 0.0);");
    Body("VSLightColor = wPointLightColor * (LightFalloff * LightAngle);");
}
