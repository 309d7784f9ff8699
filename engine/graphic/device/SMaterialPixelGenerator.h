#pragma once

#include "engine/graphic/device/SPixelShaderWriter.h"

/// Writes the fragment text of the ordinary material (pixel class 0): one of
/// seven bodies chosen by the vertex type and per-pixel lighting (Constant,
/// VertexColour, Textured, TexturedColour, TexturedLit, LightMapped,
/// NormalMapped), each built from the shared declarations and snippets on the
/// colour `ResultColor`.
class SMaterialPixelGenerator : private SPixelShaderWriter
{
public:
    /// Appends the text that follows the precision header; false, with nothing appended, when
    /// the key's texture numbers do not fit. Types without a body (the solid red program, and
    /// per-pixel lighting of types 5, 7 and 8) get nothing appended.
    static bool Generate(const SPreShaderConfig& key, SShaderText* text);

private:
    enum BodyKind
    {
        BODY_NONE,
        BODY_CONSTANT,
        BODY_VERTEX_COLOUR,
        BODY_TEXTURED,
        BODY_TEXTURED_COLOUR,
        BODY_TEXTURED_LIT,
        BODY_LIGHT_MAPPED,
        BODY_NORMAL_MAPPED,
    };

    SMaterialPixelGenerator(const SPreShaderConfig& key, SShaderText* text);

    static BodyKind BodyOf(const SPreShaderConfig& key);

    void WriteConstant();
    void WriteVertexColour();
    void WriteTextured(bool vertexColour);
    void WriteTexturedLit();
    void WriteLightMapped();
    void WriteNormalMapped();

    void DeclareFullSet();
    void ConstantColour(bool alphaTest);
    void SampleBaseTexture();
    void VertexColourStep();
    void TexturedLightSteps();
    void Finish(bool corrosion);
};
