/*
 * Draws the merged static-mesh batches of a map in three passes. The first turns the visibility
 * flags into a list of draw entries and gathers the indices of batches with several visible parts
 * into a dynamic index buffer; the second sorts the entries, nearest first; the third draws them.
 * Both render entry points share this path and differ only in what they do with a batch whose
 * material cannot be used yet. Flags are used up as they are read, so a batch must be marked again
 * for the next frame.
 */
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"

#include <algorithm>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/core/SObject.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SStaticMeshBatchList.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ILightMap.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IStaticMeshInstance.h"

namespace
{
constexpr uint32_t PLACEHOLDER_COLOR = 0xFFABABABu;
constexpr uint32_t LIST_TRIANGLES = 3;
constexpr uint32_t VIEW_FLAG_BUSHES = 0x10;
// 18000 squared, to be compared with squared distances so that no root is taken.
constexpr float BUSH_RANGE_SQUARED = 3.24e8f;

// The grey material a loading batch draws with: a final material fed by a constant colour.
struct Placeholder
{
    SObject* color = nullptr;
    SObject* final = nullptr;
    // Borrowed view of `final`, set last, so non-null means both objects were made and linked.
    IMaterialSource* source = nullptr;
};

Placeholder g_placeholder;

IMaterialSource* PlaceholderMaterial()
{
    if (g_placeholder.source != nullptr)
        return g_placeholder.source;
    ReleaseStaticMeshPlaceholder();
    g_placeholder.color = SCRuntime::CreateObjectByName("SConstColor");
    g_placeholder.final = SCRuntime::CreateObjectByName("SFinalMaterial");
    IMaterialSource* color = dynamic_cast<IMaterialSource*>(g_placeholder.color);
    IMaterialSource* final = dynamic_cast<IMaterialSource*>(g_placeholder.final);
    IColorArgumentSource* argument = color != nullptr ? color->AsColorArgument() : nullptr;
    IFinalMaterialSource* finalSource = final != nullptr ? final->AsFinalMaterial() : nullptr;
    // A class that cannot be made or lacks the interface ends here. `source` stays null, so the
    // next call tries again.
    if (argument == nullptr || finalSource == nullptr)
    {
        ReleaseStaticMeshPlaceholder();
        return nullptr;
    }
    argument->SetColor(PLACEHOLDER_COLOR);
    finalSource->SetDiffuse(color);
    g_placeholder.source = final;
    return final;
}

enum class Readiness
{
    Loaded,
    Pending,
    // No draw this frame, not even in grey: the load has failed or was only just started.
    Skip,
};

// Starts or advances the material's load; what the batch may do this frame.
Readiness MaterialReadiness(SGraphicObject* material)
{
    // A missing material counts as loaded; SetBatchMaterial then hands null to the renderer and,
    // in the placeholder form, turns to the grey one if that is refused.
    if (material == nullptr || material->IsLoaded() != 0)
        return Readiness::Loaded;
    if (material->IsFailed() != 0)
        return Readiness::Skip;
    if (material->IsPending() == 0)
    {
        material->LoadOverlapped(2);
        return Readiness::Skip;
    }
    material->UpdateDownLoadRevision();
    return Readiness::Pending;
}

float SquaredLength(const SVector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

struct DrawEntry
{
    uint32_t batch;
    // Squared length of the descriptor's reference vector; squaring keeps the order (lengths 3 and
    // 5 give 9 and 25).
    float key;
};

// Consumes the visibility flags, lists the batches to draw and gathers their subsets, so that
// each batch is drawn once with all its visible parts.
std::vector<DrawEntry> CollectVisible(SStaticMeshBatchList& list, IRenderInterface* renderInterface,
                                      uint32_t indexBuffer)
{
    std::vector<DrawEntry> entries;
    list.drawn.clear();
    const size_t count = std::min(list.batches.size(), list.visible.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        if (list.visible[i] == 0)
            continue;
        list.visible[i] = 0;
        // Recorded before the tests below, so `drawn` also names visible batches that are then
        // left out.
        list.drawn.push_back(i);
        SStaticMeshBatch* batch = list.batches[i].get();
        if (batch == nullptr || batch->IsSkipped() != 0 || i >= list.descs.size())
            continue;
        batch->BuildIndexData();
        if (MaterialReadiness(batch->GetMaterial()) == Readiness::Skip)
            continue;
        const SElementDesc& desc = list.descs[i];
        entries.push_back(DrawEntry{i, SquaredLength(desc.reference)});
        // A single part is one contiguous range of the full index data and is drawn from there;
        // only several parts need gathering into a subset.
        if (desc.positions.size() > 1)
        {
            batch->GetSubset().Setup(batch, desc);
            renderInterface->UpdateIndexStream(&batch->GetSubset(), indexBuffer);
        }
    }
    return entries;
}

IMaterialSource* LightMapOf(IMap* map, int32_t index)
{
    // Index -1 stands for no light map. A light map without a loaded texture also ends as null,
    // since a cast of null gives null.
    if (map == nullptr || index == -1)
        return nullptr;
    ILightMap* lightMap = map->GetLightMap(index);
    SGraphicObject* texture = lightMap != nullptr ? lightMap->GetLoadedTexture() : nullptr;
    return dynamic_cast<IMaterialSource*>(texture);
}

// Sets the batch's material, or the placeholder while it loads (or cannot be set) in the
// placeholder form; 0 when the batch is not drawn.
int32_t SetBatchMaterial(IRenderInterface* renderInterface, SGraphicObject* material,
                         Readiness readiness, int32_t placeholder)
{
    if (readiness == Readiness::Loaded &&
        renderInterface->SetMaterial(dynamic_cast<IMaterialSource*>(material)) != 0)
        return 1;
    if (placeholder == 0)
        return 0;
    IMaterialSource* grey = PlaceholderMaterial();
    return grey != nullptr && renderInterface->SetMaterial(grey) != 0 ? 1 : 0;
}

void DrawBatch(SStaticMeshBatchList& list, SStaticMeshBatch& batch, const SElementDesc& desc,
               IRenderInterface* renderInterface, uint32_t indexBuffer, int32_t placeholder)
{
    SVertexStream* const streams[1] = {&batch.GetVertexStream()};
    if (renderInterface->SetVertexFormat(SStaticMeshBatch::VERTEX_TYPE, streams) == 0)
        return;
    // Asked again because the state can change after CollectVisible, which lets Pending through;
    // outside the placeholder form a pending batch stops here.
    const Readiness readiness = MaterialReadiness(batch.GetMaterial());
    if (readiness == Readiness::Skip || (readiness == Readiness::Pending && placeholder == 0))
        return;
    renderInterface->SetLighting(0, 1, 0, 0, LightMapOf(list.map, batch.GetLightMapIndex()), 1);
    if (SetBatchMaterial(renderInterface, batch.GetMaterial(), readiness, placeholder) == 0)
        return;
    if (desc.positions.size() == 1)
    {
        if (desc.positions[0] >= batch.GetElements().size())
            return;
        const SStaticMeshBatchElement& element = batch.GetElements()[desc.positions[0]];
        // The vertex count includes both ends: first 100 and last 163 make 64. The 32-bit
        // arithmetic also holds the full range, 0 to 65535, which makes 65536.
        if (renderInterface->SetIndexStream(&batch.GetIndexData()) != 0)
            renderInterface->DrawPrimitive(
                LIST_TRIANGLES, 0, element.triangleCount, element.firstIndex,
                uint32_t(element.lastVertex) - element.firstVertex + 1, element.firstVertex);
        return;
    }
    SLightMapBatchIndexBuffer& subset = batch.GetSubset();
    if (subset.IsBuilt() == 0)
        return;
    if (renderInterface->SetDynamicIndexStream(&subset, indexBuffer) != 0)
    {
        const uint32_t first = subset.GetFirstVertex();
        // Keeps the unsigned count below from wrapping: first 10 with last 0 would give 4294967287
        // vertices, but gives 1 here.
        const uint32_t last = std::max(subset.GetLastVertex(), first);
        // The start offset is in bytes and an index takes two: offset 600 with 90 indices starts
        // at index 300 and draws 30 triangles.
        renderInterface->DrawPrimitive(LIST_TRIANGLES, 0, subset.GetIndexTotal() / 3,
                                       static_cast<uint32_t>(subset.GetStartOffset()) / 2,
                                       last - first + 1, first);
    }
    subset.ClearBuilt();
}

void RenderSeenInstances(SStaticMeshBatchList& list, IRenderInterface* renderInterface,
                         SViewport* view)
{
    if (view != nullptr && (view->Flags & VIEW_FLAG_BUSHES) != 0)
    {
        ICamera* camera = view->GetCamera();
        const SVector3 eye = camera != nullptr ? camera->GetPosition(0) : SVector3::ZERO;
        for (IStaticMeshInstance* instance : list.seenInstances)
        {
            if (instance == nullptr)
                continue;
            const SVector3 p = instance->GetWorldPosition();
            const SVector3 d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
            if (SquaredLength(d) < BUSH_RANGE_SQUARED)
                instance->AddRoseBushes();
            // Outside the range test, so distant instances still draw their remaining sections.
            instance->RenderRemainingSections(renderInterface, view);
        }
    }
    // Emptied even when the view lacks the flag, so this frame's borrowed instance pointers are
    // not carried into the next one.
    list.seenInstances.clear();
}

void RenderBatches(SStaticMeshBatchList* list, IRenderInterface* renderInterface, SViewport* view,
                   uint32_t indexBuffer, int32_t placeholder)
{
    if (list == nullptr || renderInterface == nullptr)
        return;
    // Batch vertices are already in world space. This is set before the empty test, so the
    // caller's world transform is replaced even when there is nothing to draw.
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    if (list->batches.empty())
        return;
    // Usage 1 spans the subset updates in CollectVisible, 2 the draws, and 0 follows the last
    // draw. Every subset is therefore uploaded before the first batch is drawn; merging the two
    // loops would break that order.
    renderInterface->SetIndexStreamUsage(1, indexBuffer);
    std::vector<DrawEntry> entries = CollectVisible(*list, renderInterface, indexBuffer);
    renderInterface->SetIndexStreamUsage(2, indexBuffer);
    // Stable, so batches with equal keys keep their list order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DrawEntry& a, const DrawEntry& b) { return a.key < b.key; });
    // The indexing needs no checks, as CollectVisible lists only non-null batches that have a
    // descriptor.
    for (const DrawEntry& entry : entries)
        DrawBatch(*list, *list->batches[entry.batch], list->descs[entry.batch], renderInterface,
                  indexBuffer, placeholder);
    renderInterface->SetIndexStreamUsage(0, indexBuffer);
    RenderSeenInstances(*list, renderInterface, view);
}
} // namespace

void RenderStaticMeshBatches(SStaticMeshBatchList* list, IRenderInterface* renderInterface,
                             SViewport* view, uint32_t indexBuffer)
{
    RenderBatches(list, renderInterface, view, indexBuffer, 0);
}

void RenderStaticMeshBatchesPlaceholder(SStaticMeshBatchList* list,
                                        IRenderInterface* renderInterface, SViewport* view,
                                        uint32_t indexBuffer)
{
    RenderBatches(list, renderInterface, view, indexBuffer, 1);
}

void ReleaseStaticMeshPlaceholder()
{
    // Each pointer is tested by itself because PlaceholderMaterial also calls this for a half-made
    // pair.
    if (g_placeholder.final != nullptr)
    {
        IMaterialSource* final = dynamic_cast<IMaterialSource*>(g_placeholder.final);
        IFinalMaterialSource* finalSource = final != nullptr ? final->AsFinalMaterial() : nullptr;
        // Unlinks the colour before either object is released, so the final material no longer
        // refers to it.
        if (finalSource != nullptr)
            finalSource->SetDiffuse(nullptr);
        g_placeholder.final->Release();
    }
    if (g_placeholder.color != nullptr)
        g_placeholder.color->Release();
    // Back to empty: a second release does nothing, and the next request makes the material anew.
    g_placeholder = Placeholder();
}

// The result is borrowed, with no reference added, so it must not be used after
// ReleaseStaticMeshPlaceholder.
IMaterialSource* GetStaticMeshPlaceholder()
{
    return PlaceholderMaterial();
}
