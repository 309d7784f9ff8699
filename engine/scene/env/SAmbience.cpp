/*
 * Draws a sky's screen-filling layers in two passes, one for the back quadrants and one for the
 * front. Both passes go through SetView, which loads an orthographic view and the shared quadrant
 * stream, and then draw one material per quadrant from that stream. A pass draws nothing when the
 * stream cannot be set. Materials load on demand: a quadrant whose material is not ready triggers
 * the request itself and is picked up by a later frame.
 */
#include "engine/scene/env/SAmbience.h"

#include <cstring>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"

namespace
{
constexpr uint32_t AMBIENCE_TRIANGLE_LIST = 3;
// 1/999 as the depth scale of the orthographic view, bit for bit.
constexpr uint32_t AMBIENCE_DEPTH_SCALE_BITS = 0x3A833405u;
// The front layers pass every depth test, then the compare returns to less-or-equal.
constexpr int32_t AMBIENCE_DEPTH_ALWAYS = 7;
constexpr int32_t AMBIENCE_DEPTH_LESS_EQUAL = 3;
constexpr int32_t AMBIENCE_LOAD_PRIORITY = 2;

float DepthScale()
{
    // Copying the bytes keeps the exact bit pattern without reading an integer through a float
    // pointer.
    float value = 0.0f;
    std::memcpy(&value, &AMBIENCE_DEPTH_SCALE_BITS, sizeof(value));
    return value;
}

} // namespace

SAmbience::~SAmbience()
{
    for (uint32_t i = 0; i < QUADRANTS; ++i)
    {
        SSkyMaterials::Release(BackMaterials[i]);
        SSkyMaterials::Release(FrontMaterials[i]);
    }
    SMaterialReleaseResource(m_stream.GetResourceKey());
}

void SAmbience::Serialize(SArchive& archive)
{
    SGraphicObject::Serialize(archive);
    SSkyMaterials::Field(archive, BackSize);
    SSkyMaterials::Field(archive, FrontSize);
    // The loop variable refers to the slot itself, so SerializeRef can fill it in. The first
    // reference that fails ends the read and leaves the remaining slots as they were.
    for (SMaterial*& slot : BackMaterials)
        if (SSkyMaterials::SerializeRef(archive, slot) == 0)
            return;
    for (SMaterial*& slot : FrontMaterials)
        if (SSkyMaterials::SerializeRef(archive, slot) == 0)
            return;
}

int32_t SAmbience::SetView(IRenderInterface* renderInterface, SViewport* view, float size)
{
    const float aspect = view != nullptr ? SViewport::AspectOf(view->Width, view->Height) : 1.0f;
    SMatrix4 viewMatrix = SMatrix4::IDENTITY;
    viewMatrix.m[14] = 100.0f;
    const float k = DepthScale();
    SMatrix4 projection = SMatrix4::IDENTITY;
    // Half the view's height is `size` and half its width is `size * aspect`: with size 1 and
    // aspect 1.5, x from -1.5 to 1.5 and y from -1 to 1 fill the screen.
    projection.m[0] = 1.0f / (size * aspect);
    projection.m[5] = 1.0f / size;
    // Depth becomes (z - 1) / 999 for a view-space z, so 1 maps to 0 and 1000 maps to 1. The
    // view's shift of 100 puts a vertex at z 0 at about 0.099, inside that range.
    projection.m[10] = k;
    projection.m[14] = -k;
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(1, &viewMatrix);
    renderInterface->SetTransform(2, &projection);
    SVertexStream* streams[1] = {&m_stream};
    if (renderInterface->SetVertexFormat(VERTEX_FORMAT, streams) == 0)
        return 0;
    renderInterface->SetIndexStream(nullptr);
    return 1;
}

void SAmbience::RenderBack(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || SetView(renderInterface, view, BackSize) == 0)
        return;
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    for (uint32_t i = 0; i < QUADRANTS; ++i)
    {
        SMaterial* material = BackMaterials[i];
        if (material == nullptr)
            continue;
        if (SSkyMaterials::IsReady(material) == 0)
        {
            SSkyMaterials::RequestLoad(material, AMBIENCE_LOAD_PRIORITY);
            continue;
        }
        // Each quadrant owns six consecutive vertices, two triangles: quadrant 2 starts at vertex
        // 12.
        if (renderInterface->SetMaterial(material) != 0)
            renderInterface->DrawPrimitive(AMBIENCE_TRIANGLE_LIST, 6 * i, 2, 0, 6, 0);
    }
}

void SAmbience::RenderFront(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || SetView(renderInterface, view, FrontSize) == 0)
        return;
    renderInterface->SetDepthFuncOverride(1, AMBIENCE_DEPTH_ALWAYS);
    for (uint32_t i = 0; i < QUADRANTS; ++i)
    {
        SMaterial* material = FrontMaterials[i];
        if (material == nullptr)
            continue;
        const int32_t ready = SSkyMaterials::IsReady(material);
        // Unlike the back pass, a material that is still pending is drawn here; just one that is
        // neither ready nor pending is requested and skipped.
        if (ready == 0 && material->IsPending() == 0)
        {
            SSkyMaterials::RequestLoad(material, AMBIENCE_LOAD_PRIORITY);
            continue;
        }
        if (ready == 0)
            material->UpdateDownLoadRevision();
        if (renderInterface->SetMaterial(material) != 0)
            renderInterface->DrawPrimitive(AMBIENCE_TRIANGLE_LIST, 6 * i, 2, 0, 6, 0);
    }
    // The override is render state that outlasts this call, so the loop above must not return
    // early.
    renderInterface->SetDepthFuncOverride(0, AMBIENCE_DEPTH_LESS_EQUAL);
}
