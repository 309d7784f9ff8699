#pragma once

#include <cstdint>
#include <string>

class SShaderText;
struct SPixelStageProperty;
struct SPreShaderConfig;

/// What the fragment generators share: the declarations of the uniforms and
/// varyings a key asks for, and the feature snippets of `main` (viewport mask,
/// alpha texture, alpha test, lighting, edge colour, colour mask, fog,
/// corrosion, output, depth alpha), each on a named colour variable. Every
/// uniform is registered in the text's map as its declaration is appended.
/// Render thread only, like the shaders it writes.
class SPixelShaderWriter
{
public:
    /// Whether the key's texture numbers fit the sampler identifiers: `StageCount` 0 to 16 with
    /// at most eight textured stages among them, and for normal-map lighting the normal-map and
    /// specular-map numbers -1 to 7. A key that does not fit gets no text.
    static bool KeyFits(const SPreShaderConfig& key);

protected:
    SPixelShaderWriter(const SPreShaderConfig& key, SShaderText* text);

    const SPreShaderConfig& Key() const { return m_key; }
    SShaderText* Text() const { return m_text; }
    bool PixelFlag(int32_t mask) const;
    bool VertexFlag(int32_t mask) const;
    int32_t Type() const;
    /// The vertex type carries a vertex colour.
    bool HasColor() const;
    /// The vertex shader computes the point light (`VSLightColor`).
    bool PointLight() const;
    /// The textured stage among those in use whose texture number is `number`, or null.
    const SPixelStageProperty* TexturedStage(int32_t number) const;
    /// Texture `number` has a separate alpha texture: its own stage says so.
    bool HasAlphaTexture(int32_t number) const;
    /// `name` followed by `number` ("Texture3").
    static std::string Numbered(const char* name, int32_t number);
    /// The varying a stage reads its coordinate from.
    static std::string StageCoordinate(const SPixelStageProperty& stage);
    /// `StageCoordinate` names a four-component transformed coordinate.
    static bool IsTransformedCoordinate(const SPixelStageProperty& stage);

    /// The light uniforms of per-pixel lighting (normal-set or normal-map form).
    void DeclareLighting();
    /// The shared set, in order: `TFactor` and `AlphaAndScale`, `FogColor`, the edge
    /// uniforms, the stage samplers, the normal-map and specular-map samplers, the corrosion
    /// uniforms, the viewport mask.
    void DeclareCommon();
    void DeclareScaleUniforms();
    void DeclareFogColor();
    void DeclareEdgeUniforms();
    void DeclareStageSamplers();
    void DeclareMapSamplers();
    void DeclareCorrosionUniforms();
    void DeclareViewportMask();
    /// "Texture%d" of `number` (a 2D or cube sampler).
    void DeclareSampler(int32_t number, bool cube = false);
    /// "Texture%dAlpha" of `number`.
    void DeclareAlphaSampler(int32_t number);
    /// The varyings the key's vertex shader writes, between two empty lines.
    void DeclareVaryings();

    void BeginMain();
    void EndMain();
    /// One statement of `main`.
    void Body(const std::string& line);

    /// Discards what the viewport mask hides.
    void ViewportMask();
    /// The alpha of `c` from texture `number`'s alpha texture, when it has one.
    void AlphaTexture(const std::string& c, int32_t number);
    /// Discards `c` at or below the reference alpha.
    void AlphaTest(const std::string& c);
    /// Adds the directional light to `WorldLightColor` (declared by the caller); declares
    /// `TNormal` (and for normal-map lighting `SpecularColor` and `RimColor` when asked for).
    /// Nothing without per-pixel lighting.
    void Lighting();
    /// Declares `TNormal` from the interpolated normal unless it exists.
    void DeclareViewNormal();
    /// Adds the edge colour to `c` by `TNormal`.
    void Edge(const std::string& c);
    /// The final `TFactor` modulation of the material bodies.
    void TFactorStep(const std::string& c);
    void ColorMask(const std::string& c);
    void Fog(const std::string& c);
    void Corrosion(const std::string& c);
    /// Writes `c` to `gl_FragColor`, gray when asked for.
    void Output(const std::string& c);
    /// The depth-blur factor becomes the output alpha.
    void DepthAlpha();

private:
    void NormalSetLighting();
    void NormalMapLighting();
    void CorrosionWithNoise(const std::string& c, int32_t flags);
    void CorrosionColorOnly(const std::string& c, int32_t flags);

    const SPreShaderConfig& m_key;
    SShaderText* m_text; // not owned
    bool m_viewNormalDeclared = false;
};
