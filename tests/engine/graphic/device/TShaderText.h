#pragma once

// Helpers of the shader tests: the declarations of a generated text, the
// vertex text of a key, and small fragment shaders to link generated vertex
// shaders with.
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SPreShaderConfig.h"
#include "engine/graphic/device/SShaderText.h"
#include "engine/graphic/device/SVertexShaderGenerator.h"

// One declaration of a text: "uniform highp mat4 BoneMatries[24];" gives
// qualifier "uniform", type "highp mat4" and name "BoneMatries".
struct TShaderDeclaration
{
    std::string qualifier;
    std::string type;
    std::string name;
};

inline std::vector<TShaderDeclaration> TDeclarations(const std::string& text)
{
    std::vector<TShaderDeclaration> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::vector<std::string> parts;
        std::string word;
        while (words >> word)
            parts.push_back(word);
        if (parts.size() < 3 || parts.back().empty() || parts.back().back() != ';')
            continue;
        if (parts[0] != "uniform" && parts[0] != "varying" && parts[0] != "attribute")
            continue;
        TShaderDeclaration declaration;
        declaration.qualifier = parts[0];
        for (size_t i = 1; i + 1 < parts.size(); ++i)
            declaration.type += (i > 1 ? " " : "") + parts[i];
        declaration.name = parts.back().substr(0, parts.back().size() - 1);
        declaration.name = declaration.name.substr(0, declaration.name.find('['));
        found.push_back(declaration);
    }
    return found;
}

// The names the text declares with `qualifier`.
inline std::set<std::string> TDeclared(const std::string& text, const std::string& qualifier)
{
    std::set<std::string> names;
    for (const TShaderDeclaration& declaration : TDeclarations(text))
        if (declaration.qualifier == qualifier)
            names.insert(declaration.name);
    return names;
}

// The generated vertex text of a key (after the adapter's precision header) and its uniforms.
struct TVertexText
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
};

inline TVertexText TGenerateVertexText(const SPreShaderConfig& key)
{
    SShaderText text;
    text.PrecisionHeader(SOpenGLES2Adapter::PRECISION_LEVEL);
    TVertexText result;
    result.generated = SVertexShaderGenerator::Generate(key, &text);
    result.text = text.GetText();
    result.uniforms = text.GetUniforms();
    return result;
}

// A fragment text that reads every varying the vertex text declares (so that the link
// matches them and keeps what computes them) and writes their sum.
inline std::string TFragmentReadingVaryings(const std::string& vertexText)
{
    std::string declarations;
    std::string body;
    for (const TShaderDeclaration& declaration : TDeclarations(vertexText))
    {
        if (declaration.qualifier != "varying")
            continue;
        declarations += "varying " + declaration.type + " " + declaration.name + ";\n";
        const char last = declaration.type.back();
        const std::string target = last == '2' ? "Sum.xy" : last == '3' ? "Sum.xyz" : "Sum";
        body += "    " + target + " += " + declaration.name + ";\n";
    }
    return "precision mediump float;\n" + declarations +
           "void main()\n{\n    mediump vec4 Sum = vec4(0.0);\n" + body +
           "    gl_FragColor = Sum;\n}\n";
}
