#include "engine/graphic/ui/SUiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SUiEffectManager.h"
#include "engine/sceneapi/IFinalMaterial.h"
#include "engine/sceneapi/IMaterial.h"

namespace
{
constexpr float NEAR_PLANE = 10.0f;
constexpr float FAR_PLANE = 2000000.0f;
constexpr float CAMERA_DISTANCE = 5000.0f;
constexpr uint32_t FALLBACK_COLOR = 0xFFFFFFFFu;
// Depth-function override around the UI: always pass.
constexpr int32_t DEPTH_ALWAYS = 7;
// Primitive types of DrawPrimitive.
constexpr uint32_t PRIMITIVE_LINES = 1;
constexpr uint32_t PRIMITIVE_TRIANGLES = 3;
// The UI vertex type of the device: position, colour, texture coordinate.
constexpr uint32_t UI_VERTEX_TYPE = 1;
// The stream slots of the emitter batches: the lower effect layer, the elements' effects.
constexpr int32_t LOWER_EFFECT_SLOTS[2] = {7, 8};
constexpr int32_t STYLE_STREAM_SLOT = 4;
// Usages of a dynamic buffer slot: draws append to it, it gathers the streams handed to it, it
// sends what it gathered in one transfer and draws from that.
constexpr uint32_t STREAM_DIRECT = 0;
constexpr uint32_t STREAM_GATHER = 1;
constexpr uint32_t STREAM_SEND = 2;

SMatrix4 ViewMatrix()
{
    SMatrix4 view = SMatrix4::IDENTITY;
    view.m[14] = CAMERA_DISTANCE;
    return view;
}

// Screen pixels (y down) onto the view's clip space.
SMatrix4 ProjectionMatrix(float width, float height)
{
    SMatrix4 projection = SMatrix4::IDENTITY;
    const float depth = 1.0f / (FAR_PLANE - NEAR_PLANE);
    projection.m[0] = width != 0.0f ? 2.0f / width : 0.0f;
    projection.m[5] = height != 0.0f ? -2.0f / height : 0.0f;
    projection.m[10] = depth;
    projection.m[12] = -1.0f;
    projection.m[13] = 1.0f;
    projection.m[14] = -NEAR_PLANE * depth;
    projection.m[15] = 1.0f;
    return projection;
}

int32_t IsIdentity(const SUiTransform& t)
{
    return t.rotation.IsNearlyZero() && t.secondRotation.IsNearlyZero() &&
                   t.translation.IsNearlyZero() && t.scale.x == 1.0f && t.scale.y == 1.0f &&
                   t.scale.z == 1.0f
               ? 1
               : 0;
}

int32_t ClampTo(float value, int32_t high)
{
    const int32_t rounded = static_cast<int32_t>(value + 0.5f);
    return std::min(std::max(rounded, 0), high);
}

IMaterialSource* UiMaterialSourceOf(SGraphicObject* object)
{
    return dynamic_cast<IMaterialSource*>(object);
}

// The size in texels of a loaded texture's image; 0 when it has none (yet).
int32_t LoadedTexelSize(SGraphicObject* texture, uint32_t* width, uint32_t* height)
{
    if (texture == nullptr || texture->IsLoaded() == 0)
        return 0;
    IMaterialSource* source = UiMaterialSourceOf(texture);
    ITextureSource* image = source != nullptr ? source->AsTextureSource() : nullptr;
    if (image == nullptr)
        return 0;
    *width = image->GetWidthInt();
    *height = image->GetHeightInt();
    return *width != 0 && *height != 0 ? 1 : 0;
}
} // namespace

SGraphicObject* SUiRenderer::Fallback(int32_t index)
{
    if (m_fallbacks[index] != nullptr)
        return m_fallbacks[index];
    SObject* colorObject = SCRuntime::CreateObjectByName("SConstColor");
    SObject* finalObject = SCRuntime::CreateObjectByName("SFinalMaterial");
    IMaterialSource* color = dynamic_cast<IMaterialSource*>(colorObject);
    IMaterialSource* final = dynamic_cast<IMaterialSource*>(finalObject);
    IColorArgumentSource* argument = color != nullptr ? color->AsColorArgument() : nullptr;
    IFinalMaterialSource* finalSource = final != nullptr ? final->AsFinalMaterial() : nullptr;
    IFinalMaterial* finalModes = dynamic_cast<IFinalMaterial*>(finalObject);
    SGraphicObject* colorResource = dynamic_cast<SGraphicObject*>(colorObject);
    SGraphicObject* finalResource = dynamic_cast<SGraphicObject*>(finalObject);
    if (argument == nullptr || finalSource == nullptr || finalModes == nullptr ||
        colorResource == nullptr || finalResource == nullptr)
    {
        if (colorObject != nullptr)
            colorObject->Release();
        if (finalObject != nullptr)
            finalObject->Release();
        return nullptr;
    }
    argument->SetColor(FALLBACK_COLOR);
    finalSource->SetDiffuse(color);
    // A and C blend like the UI's textured geometry; B keeps the final material's own mode.
    if (index != FALLBACK_B)
        finalModes->SetModeValue(2);
    m_fallbackColors[index] = colorResource;
    m_fallbacks[index] = finalResource;
    return m_fallbacks[index];
}

int32_t SUiRenderer::NormaliseTexelCoordinates(std::vector<SUiBatchElement>& batches,
                                               std::vector<_SUiVertex>& vertices) const
{
    int32_t changed = 0;
    for (SUiBatchElement& element : batches)
    {
        if (element.count <= 0 || element.first < 0 ||
            m_pixelAddressed.count(element.textureId) == 0)
            continue;
        uint32_t width = 0;
        uint32_t height = 0;
        if (LoadedTexelSize(FindTexture(element.textureId), &width, &height) == 0 ||
            (width == element.texelWidth && height == element.texelHeight))
            continue;
        // Coordinates divided by an earlier size (a texture loaded again) go back to pixels
        // first.
        const float scaleU = static_cast<float>(element.texelWidth != 0 ? element.texelWidth : 1) /
                             static_cast<float>(width);
        const float scaleV =
            static_cast<float>(element.texelHeight != 0 ? element.texelHeight : 1) /
            static_cast<float>(height);
        const size_t first = static_cast<size_t>(element.first);
        const size_t end = std::min(vertices.size(), first + static_cast<size_t>(element.count));
        for (size_t i = first; i < end; ++i)
        {
            vertices[i].u *= scaleU;
            vertices[i].v *= scaleV;
        }
        element.texelWidth = width;
        element.texelHeight = height;
        changed = 1;
    }
    return changed;
}

void SUiRenderer::ComputeElementScissor(SUiBatchElement& element, int32_t width, int32_t height)
{
    const SUiTransform& t = element.transform;
    if (!IsIdentity(t))
    {
        // Scale and rotate about the pivot moved by the translation; the second rotation
        // does not take part.
        const SVector3 centre{t.pivot.x + t.translation.x, t.pivot.y + t.translation.y,
                              t.pivot.z + t.translation.z};
        const SMatrix4 m =
            SUiTransform::MainMatrix(SVector3{0.0f, 0.0f, 0.0f}, t.rotation, centre, t.scale);
        const float h = static_cast<float>(height);
        const SIRect& r = element.clipRect;
        SVector3 corners[4] = {
            {static_cast<float>(r.left), h - static_cast<float>(r.top), 0.0f},
            {static_cast<float>(r.right), h - static_cast<float>(r.top), 0.0f},
            {static_cast<float>(r.left), h - static_cast<float>(r.bottom), 0.0f},
            {static_cast<float>(r.right), h - static_cast<float>(r.bottom), 0.0f}};
        STransformPointsProjected(m, corners, corners, 4);
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const SVector3& c : corners)
        {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        element.clipRect.left = ClampTo(minX, width);
        element.clipRect.right = ClampTo(maxX, width);
        element.clipRect.bottom = ClampTo(h - maxY, height);
        element.clipRect.top = ClampTo(h - minY, height);
    }
    element.scissorReady = 1;
}

void SUiRenderer::DrawElement(IRenderInterface* renderInterface, const SUiBatchElement& element,
                              SGraphicObject* texture)
{
    if (IMaterial* used = dynamic_cast<IMaterial*>(texture))
        used->MarkUsed();
    // The vertices carry the UI's colours: the compile modulates by them, unlit. Set for every
    // element, since a model or an effect drawn before it leaves its own lighting behind.
    renderInterface->SetLighting(0, 0, 1, 0, nullptr, 0);
    const int32_t lines = element.kind == 1 ? 1 : 0;
    if (element.mode == 1)
    {
        renderInterface->SetGrayOutput(1);
        if (DrawWith(renderInterface, element, texture) == 0 && texture == nullptr && !lines)
            DrawWith(renderInterface, element, Fallback(FALLBACK_A));
        renderInterface->SetGrayOutput(0);
    }
    else if (DrawWith(renderInterface, element, texture) == 0)
    {
        if (lines)
            DrawWith(renderInterface, element, Fallback(FALLBACK_B));
        else if (texture == nullptr)
            DrawWith(renderInterface, element, Fallback(FALLBACK_C));
    }
}

int32_t SUiRenderer::DrawWith(IRenderInterface* renderInterface, const SUiBatchElement& element,
                              SGraphicObject* material)
{
    if (renderInterface->SetMaterial(UiMaterialSourceOf(material)) == 0)
        return 0;
    const uint32_t first = static_cast<uint32_t>(element.first);
    const uint32_t count = static_cast<uint32_t>(element.count);
    if (element.kind == 1)
        renderInterface->DrawPrimitive(PRIMITIVE_LINES, first, count / 2, 0, count, first);
    else
        renderInterface->DrawPrimitive(PRIMITIVE_TRIANGLES, first, count / 3, 0, count, first);
    return 1;
}

void SUiRenderer::RenderElement(IRenderInterface* renderInterface, SUiBatchElement& element,
                                SViewport* view)
{
    if (element.count != 0)
    {
        SGraphicObject* texture = FindTexture(element.textureId);
        if (texture != nullptr && texture->IsLoaded() == 0)
        {
            // Skipped until it is ready; the batches stay, so it shows once loaded.
            if (texture->IsPending() == 0)
                texture->LoadOverlapped(2);
            return;
        }
        if (FindModel(element.textureId) != nullptr)
            RenderModelElement(renderInterface, view, element, texture);
        else
            DrawElement(renderInterface, element, texture);
    }
    const int32_t width = static_cast<int32_t>(view->Width);
    const int32_t height = static_cast<int32_t>(view->Height);
    if (element.styles.empty())
        return;
    // The clip rectangle applies to the element's effects only; the effects themselves are
    // drawn by the UI effect manager.
    renderInterface->SetDepthFuncOverride(0, DEPTH_ALWAYS);
    renderInterface->PushState();
    if (element.clip != 0)
    {
        if (element.scissorReady == 0)
            ComputeElementScissor(element, width, height);
        const SIRect& r = element.clipRect;
        renderInterface->SetScissor(1, r.bottom, r.top, r.left, r.right);
    }
    // The element's effects draw, inside the scissor, the geometry they laid out before the
    // elements were drawn.
    if (SUiEffectManager* effects = g_UiEffectManager.load())
        effects->SubmitStyles(renderInterface, element.styles, element.transform, 0,
                              STYLE_STREAM_SLOT, STYLE_STREAM_SLOT);
    if (element.clip != 0)
    {
        renderInterface->SetScissor(0, 0, 0, 0, 0);
    }
    renderInterface->PopState();
    renderInterface->SetDepthFuncOverride(1, DEPTH_ALWAYS);
}

void SUiRenderer::UpdateElementEffects(IRenderInterface* renderInterface,
                                       std::vector<SUiBatchElement>& batches)
{
    // Every element's effects are placed in its frame and lay their geometry out now, all into
    // the shared buffers of one slot, which go to the device in one transfer: the elements'
    // draws then draw their effects from there.
    for (uint32_t i = 0; m_host != nullptr && i < 2; ++i)
        if (SEmitterBatch* batch = m_host->GetEmitterBatch(i))
            batch->SetBatching(0);
    if (m_host != nullptr)
        m_host->SetStreamUpdateOnly(1);
    renderInterface->SetVertexStreamUsage(STREAM_GATHER, STYLE_STREAM_SLOT);
    renderInterface->SetIndexStreamUsage(STREAM_GATHER, STYLE_STREAM_SLOT);
    if (SUiEffectManager* effects = g_UiEffectManager.load())
        for (const SUiBatchElement& element : batches)
            if (!element.styles.empty())
                effects->UpdateStyles(renderInterface, element.styles, element.transform, 0,
                                      STYLE_STREAM_SLOT, STYLE_STREAM_SLOT);
    renderInterface->SetVertexStreamUsage(STREAM_SEND, STYLE_STREAM_SLOT);
    renderInterface->SetIndexStreamUsage(STREAM_SEND, STYLE_STREAM_SLOT);
    if (m_host != nullptr)
        m_host->SetStreamUpdateOnly(0);
}

void SUiRenderer::RenderUiPass(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || view == nullptr)
        return;
    // The lower layer of UI effects lies under the UI.
    if (SUiEffectManager* effects = g_UiEffectManager.load())
        effects->Render(renderInterface, 0, LOWER_EFFECT_SLOTS[0], LOWER_EFFECT_SLOTS[1]);
    std::vector<SUiBatchElement>& batches = m_geometry.GetBatches();
    if (!batches.empty())
    {
        UpdateElementEffects(renderInterface, batches);
        const int32_t width = static_cast<int32_t>(view->Width);
        const int32_t height = static_cast<int32_t>(view->Height);
        const SMatrix4 view4 = ViewMatrix();
        const SMatrix4 projection =
            ProjectionMatrix(static_cast<float>(width), static_cast<float>(height));
        renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
        renderInterface->SetTransform(1, &view4);
        renderInterface->SetTransform(2, &projection);
        m_sharedTargetUsed = 0;
        renderInterface->SetCullMode(0);
        renderInterface->SetFog(0, nullptr, 0.0f, 0.0f);
        renderInterface->SetIndexStream(nullptr);
        renderInterface->SetDepthFuncOverride(1, DEPTH_ALWAYS);
        SUiVertexStream& stream = m_geometry.GetCurrentStream();
        if (NormaliseTexelCoordinates(batches, stream.GetVertices()) != 0)
            stream.IncrementRevision();
        SVertexStream* streams[1] = {&stream};
        if (renderInterface->SetVertexFormat(UI_VERTEX_TYPE, streams) != 0)
            for (SUiBatchElement& element : batches)
                RenderElement(renderInterface, element, view);
        renderInterface->SetVertexStreamUsage(STREAM_DIRECT, STYLE_STREAM_SLOT);
        renderInterface->SetIndexStreamUsage(STREAM_DIRECT, STYLE_STREAM_SLOT);
    }
    renderInterface->SetDepthFuncOverride(0, DEPTH_ALWAYS);
    m_modelRects.clear();
}
