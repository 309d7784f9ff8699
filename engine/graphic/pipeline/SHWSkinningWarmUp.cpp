/*
 * Draws one small skinned triangle through several material set-ups so that their shader programs
 * are needed early. WarmUpSkinningShaders sets a light and ambient colour, builds the chunk once
 * and shares it between all the draws. Each helper makes its materials by class name, wires their
 * inputs and ends in DrawWith, which binds the material and draws. The lit shapes come first;
 * lighting is switched off just before the shadow shape. Temporary materials live only as long as
 * the helper that made them.
 */
#include "engine/graphic/pipeline/SHWSkinningWarmUp.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/core/SObject.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SRenderLight.h"
#include "engine/graphic/pipeline/SHWChunkDraw.h"
#include "engine/graphic/pipeline/SHWSkinningVertexStream.h"
#include "engine/sceneapi/IMaterialInputs.h"

namespace
{
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t AMBIENT = 0xFF3F3F3Fu;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr float LIGHT_RANGE = 500.0f;
constexpr uint32_t COLOR_FILTER_KIND = 7;
constexpr uint32_t BLEND_OPERATION = 4;

// A material made by class name for one warm-up draw; released with the holder.
class TemporaryMaterial
{
public:
    // Both interfaces are looked up once, by dynamic_cast. A null object, or one without the
    // interface, leaves that pointer null, so the helpers test Source() and Inputs() before using
    // them.
    explicit TemporaryMaterial(const char* className)
        : m_object(SCRuntime::CreateObjectByName(className))
    {
        m_source = dynamic_cast<IMaterialSource*>(m_object);
        m_inputs = dynamic_cast<IMaterialInputs*>(m_object);
    }
    // The interface pointers are views of the same object and hold no reference of their own, so
    // they must not be used after the holder is gone.
    ~TemporaryMaterial()
    {
        if (m_object != nullptr)
            m_object->Release();
    }
    // A copied holder would release the same object a second time.
    TemporaryMaterial(const TemporaryMaterial&) = delete;
    TemporaryMaterial& operator=(const TemporaryMaterial&) = delete;

    IMaterialSource* Source() const { return m_source; }
    IMaterialInputs* Inputs() const { return m_inputs; }
    SGraphicObject* Object() const
    {
        return m_source != nullptr ? m_source->GetMaterialObject() : nullptr;
    }

private:
    SObject* m_object;
    IMaterialSource* m_source = nullptr;
    IMaterialInputs* m_inputs = nullptr;
};

// The braces zero the rest of the vertex, so all four influences name entry 0 of the bone list.
// The first has weight 1 and the others 0, which keeps the weights summing to 1.
SHWSkeletalVertex Corner(float x, float y, float z)
{
    SHWSkeletalVertex vertex{};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    vertex.normal[2] = -1.0f;
    vertex.weights[0] = 1.0f;
    return vertex;
}

void BuildTriangle(SHWSkinningVertexStream& chunk)
{
    const SHWSkeletalVertex corners[3] = {
        Corner(100.0f, 0.0f, 100.0f), Corner(-100.0f, 0.0f, 100.0f), Corner(0.0f, 100.0f, 100.0f)};
    chunk.GetVertices().AppendVertices(corners, 3);
    chunk.GetIndexStream().GetIndices() = {0, 1, 2};
    // Entry 0 of the bone list points to matrix 0, the single identity matrix DrawWith passes, so
    // skinning leaves the corners where they are.
    chunk.GetBones().push_back(0);
}

// Gives 0 without drawing when the material is null or the device refuses it; otherwise gives the
// result of the chunk draw. Callers can therefore pass on an unchecked Source().
int32_t DrawWith(IRenderInterface* renderInterface, SHWSkinningVertexStream& chunk,
                 IMaterialSource* material)
{
    if (material == nullptr || renderInterface->SetMaterial(material) == 0)
        return 0;
    return SHWDrawChunk(renderInterface, chunk, &SMatrix4::IDENTITY, 1, HW_SKINNED_VERTEX_TYPE);
}

int32_t DrawWrapped(IRenderInterface* renderInterface, SHWSkinningVertexStream& chunk,
                    const char* className, SGraphicObject* texture, uint32_t color)
{
    // The material has to outlive the draw, so the holder stays in scope until DrawWith has
    // returned.
    TemporaryMaterial material(className);
    if (material.Inputs() == nullptr)
        return 0;
    material.Inputs()->SetInput(0, texture);
    material.Inputs()->SetColor(color);
    return DrawWith(renderInterface, chunk, material.Source());
}

// Chains two materials: the texture feeds the filter, and the filter feeds the diffuse slot of the
// final material, which is the one drawn. If either cannot be made or lacks its interface, nothing
// is drawn.
int32_t DrawColorFiltered(IRenderInterface* renderInterface, SHWSkinningVertexStream& chunk,
                          SGraphicObject* texture)
{
    TemporaryMaterial filter("SColorFilter");
    TemporaryMaterial final("SFinalMaterial");
    IFinalMaterialSource* finalSource =
        final.Source() != nullptr ? final.Source()->AsFinalMaterial() : nullptr;
    if (filter.Inputs() == nullptr || finalSource == nullptr)
        return 0;
    filter.Inputs()->SetInput(0, texture);
    filter.Inputs()->SetOperation(COLOR_FILTER_KIND);
    filter.Inputs()->SetColor(RED);
    finalSource->SetDiffuse(filter.Source());
    const int32_t drawn = DrawWith(renderInterface, chunk, final.Source());
    // Unhooks the filter before both holders release their objects, so the final material is not
    // left pointing to it. The draw's result is kept in a variable so that this step can come
    // between the draw and the return.
    finalSource->SetDiffuse(nullptr);
    return drawn;
}

// As in DrawColorFiltered, but the final material is fed by a blend whose input 0 is the constant
// white and input 1 the texture.
int32_t DrawBlended(IRenderInterface* renderInterface, SHWSkinningVertexStream& chunk,
                    SGraphicObject* texture)
{
    TemporaryMaterial white("SConstColor");
    TemporaryMaterial blend("SBlendOperator");
    TemporaryMaterial final("SFinalMaterial");
    IColorArgumentSource* argument =
        white.Source() != nullptr ? white.Source()->AsColorArgument() : nullptr;
    IFinalMaterialSource* finalSource =
        final.Source() != nullptr ? final.Source()->AsFinalMaterial() : nullptr;
    // Tested before any wiring, so an early return leaves no material attached to another.
    if (argument == nullptr || blend.Inputs() == nullptr || finalSource == nullptr)
        return 0;
    argument->SetColor(WHITE);
    blend.Inputs()->SetInput(0, white.Object());
    blend.Inputs()->SetInput(1, texture);
    blend.Inputs()->SetOperation(BLEND_OPERATION);
    finalSource->SetDiffuse(blend.Source());
    const int32_t drawn = DrawWith(renderInterface, chunk, final.Source());
    finalSource->SetDiffuse(nullptr);
    return drawn;
}
} // namespace

int32_t WarmUpSkinningShaders(IRenderInterface* renderInterface, IMaterialSource* texture)
{
    if (renderInterface == nullptr)
        return 0;
    SRenderLight light;
    light.Kind = SRenderLight::KIND_DIRECTIONAL;
    light.Color = WHITE;
    light.Direction[2] = -1.0f;
    light.Range = LIGHT_RANGE;
    // Light and ambient are set before lighting is enabled, so the lit draws below already have
    // their inputs.
    renderInterface->SetLight(0, &light);
    renderInterface->SetAmbientColor(&AMBIENT);
    renderInterface->SetLighting(1, 0, 0, 0, nullptr, 0);

    SHWSkinningVertexStream chunk;
    BuildTriangle(chunk);
    // With a null texture the first draw gives 0, while the other shapes are still tried with a
    // null input.
    SGraphicObject* textureObject = texture != nullptr ? texture->GetMaterialObject() : nullptr;

    int32_t drawn = DrawWith(renderInterface, chunk, texture);
    drawn += DrawWrapped(renderInterface, chunk, "SCorrosionMaterial", textureObject, 0);
    drawn += DrawColorFiltered(renderInterface, chunk, textureObject);
    drawn += DrawBlended(renderInterface, chunk, textureObject);
    // The shadow shape is drawn unlit, so it must stay after this line and the lit shapes before
    // it. The function does not turn lighting back on.
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    drawn += DrawWrapped(renderInterface, chunk, "SShadowMaterial", textureObject, BLACK);
    return drawn;
}
