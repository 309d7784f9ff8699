#pragma once

#include <cstdint>
#include <string>

class SShaderText;
struct SPreShaderConfig;

/// Writes the vertex shader text of a shader key. The text depends on the
/// key's vertex part alone (`VertexType`, `AutoCoordMode`, `VertexFlags`,
/// `AutoCoordTarget`, `AutoCoordProjected`, `AutoCoordDivideW`): the
/// attributes of the vertex type, the uniforms and varyings its features
/// need, `ComputeDepthBlur` for depth blur, and the main body of the type
/// assembled from shared snippets. Varyings are written under the conditions
/// on which the fragment text reads them.
class SVertexShaderGenerator
{
public:
    /// Appends the text that follows the precision header to `text`, registering every uniform
    /// it declares; false, with nothing appended, for a vertex type without a generator (9 and
    /// types outside 1 to 18). A key that asks for an input its type lacks (a texture matrix
    /// without `InTexCoord0`, an automatic coordinate of a mode above 6) gets text that does
    /// not compile.
    static bool Generate(const SPreShaderConfig& key, SShaderText* text);

private:
    SVertexShaderGenerator(const SPreShaderConfig& key, SShaderText* text);

    bool Flag(int32_t mask) const { return (m_flags & mask) != 0; }
    bool UsesLocalToView() const;
    bool HasNormalVarying() const;
    bool HasCorrosionBody() const;
    bool HasNoiseBody() const;
    bool IsSkinned() const;

    void DeclareAttributes();
    void DeclareUniforms();
    void DeclareVaryings();
    void DefineDepthBlur();
    void WriteMain();

    void Body(const std::string& line);
    void ClipPosition(const std::string& position);
    void NormalSnippet();
    void FogSnippet(const std::string& position);
    void ViewPosSnippet(const std::string& position);
    void PointLightSnippet();
    void AutoCoordsSnippet(const std::string& position, const std::string& normal);
    void NoiseSnippet();
    void CorrosionSnippet();
    void ScreenSnippet();
    void InstanceSnippet();
    void SkinningSnippet();
    void VegetationSnippet();
    void TangentSpaceSnippet();

    SShaderText* m_text; // not owned
    int32_t m_type;
    int32_t m_mode;
    int32_t m_flags;
    int32_t m_target;
    int32_t m_projected;
    int32_t m_divideW;
    int32_t m_targetIndex; // the transformed coordinate the automatic coordinate goes to, or -1
    bool m_normalSet;      // the type is in the normal set
    bool m_pointLight;     // the point light is computed per vertex
    bool m_viewSpace;      // the fog snippet computes ViewSpacePos
    bool m_tangentSpace;   // type 18 with tangent-space lighting
};
