// The drawing side of SParticleEmitter: the batch operations of the base, the common submission
// and direct draw of the indexed kinds, and the material parameters.
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/material/SCorrosionParticelMaterial.h"
#include "engine/scene/material/SNoiseParticelMaterial.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/scene/particle/SParticleStreams.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t WORLD_TRANSFORM = 0;
constexpr uint32_t PARTICLE_VERTEX_FORMAT = 1;
constexpr uint32_t TRIANGLE_LIST = 3;
// Stride of the record array: each vertex element takes five consecutive integers, so a caller's
// array needs 5 * count entries, 15 for three elements.
constexpr int32_t RECORD_VALUES = 5;

void LightingOff(IRenderInterface* renderInterface)
{
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
}
} // namespace

void SParticleEmitter::SubmitBatch(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
    // Nothing is handed over here, so a count left by an earlier frame must not survive.
    BatchCount = 0;
}

void SParticleEmitter::Render(IRenderInterface* /*renderInterface*/, uint32_t /*vertexSlot*/,
                              uint32_t /*indexSlot*/)
{
}

uint32_t SParticleEmitter::FillPostVertices(void* destination, uint32_t capacity)
{
    // The call is virtual, so a kind that overrides only FillBatchVertices gives the distortion
    // pass the same vertices.
    return FillBatchVertices(destination, capacity);
}

// The values are written into the material object itself, and CopyTo shares one material between
// emitters, so the last writer wins. That is why the direct draws call this again just before
// setting the material instead of once at start.
void SParticleEmitter::ApplyMaterialParameters(SGraphicObject* material)
{
    if (material == nullptr)
        return;
    // Both tests run: a material could in principle be of both kinds.
    if (material->IsKindOf(&SNoiseParticelMaterial::s_runtime))
    {
        auto* noise = static_cast<SNoiseParticelMaterial*>(material);
        noise->NoiseOffset[0] = NoiseOffsets[0];
        noise->NoiseOffset[1] = NoiseOffsets[1];
    }
    if (material->IsKindOf(&SCorrosionParticelMaterial::s_runtime))
    {
        auto* corrosion = static_cast<SCorrosionParticelMaterial*>(material);
        corrosion->CorrosionTime = NoiseTime;
        corrosion->CorrosionAlphaRef = AlphaTestValue;
    }
}

uint32_t SParticleEmitter::CountLiveParticles() const
{
    uint32_t live = 0;
    // UsedSlots is signed: a negative value cast straight to size_t would become a huge bound. The
    // loop also stops at the pool's size, so 40 used slots with an empty pool count 0 live
    // particles.
    const size_t used = UsedSlots > 0 ? static_cast<size_t>(UsedSlots) : 0;
    for (size_t i = 0; i < used && i < Particles.size(); ++i)
        if ((Particles[i].flags & SParticle::ALIVE) != 0)
            ++live;
    return live;
}

SGraphicObject* SParticleEmitter::GetBatchMaterial()
{
    // The pointer is lent: no reference is added for the caller, and it is null when the emitter
    // has no material.
    return Material;
}

int32_t SParticleEmitter::GetBatchVertexDecl(int32_t* records)
{
    if (GetOwnVertexStream() == nullptr)
        return 0;
    // Room for three elements: the particle layout must not grow past that without enlarging this
    // array.
    SVertexElement elements[3];
    const int32_t count = SParticleVertexDecl(elements);
    return WriteBatchDecl(elements, count, records);
}

uint32_t SParticleEmitter::GetBatchVertexCount()
{
    SParticleVertexStream* stream = GetOwnVertexStream();
    return stream != nullptr ? static_cast<uint32_t>(stream->GetVertexCount()) : 0;
}

uint32_t SParticleEmitter::GetBatchVertexDataSize()
{
    SParticleVertexStream* stream = GetOwnVertexStream();
    return stream != nullptr ? static_cast<uint32_t>(stream->GetDataSize()) : 0;
}

uint32_t SParticleEmitter::GetBatchIndexDataSize()
{
    SParticleIndexStream* stream = GetOwnIndexStream();
    return stream != nullptr ? static_cast<uint32_t>(stream->GetDataSize()) : 0;
}

uint32_t SParticleEmitter::GetBatchIndexCount()
{
    SParticleIndexStream* stream = GetOwnIndexStream();
    return stream != nullptr ? static_cast<uint32_t>(stream->GetIndexCount()) : 0;
}

uint32_t SParticleEmitter::FillBatchVertices(void* /*destination*/, uint32_t /*capacity*/)
{
    // Reports nothing written even when GetBatchVertexCount finds a count in a kind's own stream,
    // so a kind with geometry has to override this.
    return 0;
}

uint32_t SParticleEmitter::FillBatchIndices(void* /*destination*/, uint32_t /*capacity*/)
{
    return 0;
}

void SParticleEmitter::SetBatchOwner(uint32_t baseVertex)
{
    if (SParticleIndexStream* stream = GetOwnIndexStream())
        stream->SetBaseVertex(baseVertex);
}

void SParticleEmitter::ApplyBatchParameters(SGraphicObject* material)
{
    // The batch passes the material to fill, which need not be the emitter's own Material.
    ApplyMaterialParameters(material);
}

bool SParticleEmitter::IsDrawable() const
{
    return Disabled == 0 && InRange != 0 && PoolSize != 0 && !Particles.empty();
}

uint32_t SParticleEmitter::CountDrawnParticles(uint32_t verticesPerParticle) const
{
    // Live particles are counted first, then cut. At 4 vertices each, 20,000 live particles come
    // down to at most 16,384, because 16,384 * 4 = 65,536.
    return SParticleCutToIndexRange(CountLiveParticles(), verticesPerParticle);
}

SEmitterBatch* SParticleEmitter::ChooseBatchList() const
{
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    if (drawLists == nullptr || Owner == nullptr)
        return nullptr;
    return drawLists->GetSceneEmitterBatch(Owner->IsMapEffect != 0 ? 0 : 1);
}

int32_t SParticleEmitter::WriteBatchDecl(const SVertexElement* elements, int32_t count,
                                         int32_t* records)
{
    // Null gives 0, not the element count, so the size needed cannot be asked for by passing null.
    if (records == nullptr)
        return 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Element 1 starts at index 5 and fills indices 5 to 9.
        int32_t* record = records + i * RECORD_VALUES;
        record[0] = elements[i].Type;
        record[1] = elements[i].Usage;
        record[2] = elements[i].Value2;
        record[3] = elements[i].Value3;
        record[4] = elements[i].UsageIndex;
    }
    return count;
}

void SParticleEmitter::SubmitStreams(IRenderInterface* renderInterface, SViewport* view,
                                     SParticleVertexStream& vertices, SParticleIndexStream& indices,
                                     uint32_t vertexCount, uint32_t indexCount, uint32_t batchKind)
{
    // A kind that counted past the 16-bit range would have its indices wrap: nothing drawn.
    if (vertexCount == 0 || indexCount == 0 || vertexCount > PARTICLE_MAX_VERTICES)
    {
        // Both streams are emptied, not left alone, so counts read later by the batch operations
        // or DrawStreams are not those of an earlier frame.
        vertices.Prepare(this, view, 0);
        indices.Prepare(this, 0);
        return;
    }
    // Preparation comes before the hand-over, which may pass the streams to the device at once or
    // give the emitter to a batch that reads its counts from them.
    vertices.Prepare(this, view, vertexCount);
    indices.Prepare(this, indexCount);
    // True also means that the render interface is not null and the world transform is identity,
    // so neither is checked again below.
    if (!HandOverStreams(renderInterface, view, vertices, indices, batchKind))
        return;
    vertices.MarkForDraw();
    SVertexStream* const streams[] = {&vertices, nullptr};
    if (renderInterface->SetVertexFormat(PARTICLE_VERTEX_FORMAT, streams) == 0)
        return;
    indices.MarkForDraw();
    if (renderInterface->SetIndexStream(&indices) == 0)
        return;
    LightingOff(renderInterface);
    // Written before SetMaterial so that the object already holds this emitter's values when the
    // device receives it.
    ApplyMaterialParameters(Material);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    // The start offset is in bytes and an index takes two, hence the halving: offset 1,200 is
    // index 600. An indexCount of 600 makes 200 triangles.
    renderInterface->DrawPrimitive(TRIANGLE_LIST, 0, indexCount / 3,
                                   static_cast<uint32_t>(indices.GetStartOffset()) / 2, vertexCount,
                                   0);
}

bool SParticleEmitter::HandOverStreams(IRenderInterface* renderInterface, SViewport* view,
                                       SParticleVertexStream& vertices,
                                       SParticleIndexStream& indices, uint32_t batchKind)
{
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    // This has to precede the early return below, or an emitter that feeds only the distortion
    // pass would never be listed. With ColorModeB non-zero the emitter is listed and also goes on
    // to normal drawing.
    if (AlphaOnlyFades != 0 && drawLists != nullptr)
        drawLists->AddSceneDistortEmitter(this);
    if (FeedsDistortionOnly())
        return false;
    SEmitterBatch* batch = ChooseBatchList();
    // Batching is tried before the render interface is tested, so a batched emitter needs no
    // interface. Returning false keeps the caller from drawing the same geometry a second time.
    if (batch != nullptr && batch->IsBatching() != 0)
    {
        batch->AddEmitter(batchKind, this, view);
        return false;
    }
    if (renderInterface == nullptr)
        return false;
    renderInterface->SetTransform(WORLD_TRANSFORM, &SMatrix4::IDENTITY);
    if (drawLists != nullptr && drawLists->IsStreamUpdateOnly() != 0)
    {
        // Slot 0 takes the vertices and slot 1 the indices. Nothing is drawn now; that is left to
        // a later draw from those slots, such as DrawStreams.
        renderInterface->UpdateVertexStream(&vertices, drawLists->GetUiEffectStreamSlot(0));
        renderInterface->UpdateIndexStream(&indices, drawLists->GetUiEffectStreamSlot(1));
        return false;
    }
    return true;
}

void SParticleEmitter::DrawStreams(IRenderInterface* renderInterface,
                                   SParticleVertexStream& vertices, SParticleIndexStream& indices,
                                   uint32_t vertexSlot, uint32_t indexSlot)
{
    // The counts are those of the last Prepare. An emitter that feeds only the distortion pass can
    // have non-zero counts although HandOverStreams returned before updating any slot, so it needs
    // its own test.
    if (renderInterface == nullptr || vertices.GetVertexCount() <= 0 ||
        indices.GetIndexCount() <= 0 || FeedsDistortionOnly())
        return;
    if (renderInterface->SetVertexStream(PARTICLE_VERTEX_FORMAT, &vertices, vertexSlot) == 0)
        return;
    if (renderInterface->SetDynamicIndexStream(&indices, indexSlot) == 0)
        return;
    LightingOff(renderInterface);
    ApplyMaterialParameters(Material);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    // The counts come from the streams because this draw may run apart from the submission that
    // prepared them.
    const uint32_t indexCount = static_cast<uint32_t>(indices.GetIndexCount());
    renderInterface->DrawPrimitive(TRIANGLE_LIST, 0, indexCount / 3,
                                   static_cast<uint32_t>(indices.GetStartOffset()) / 2,
                                   static_cast<uint32_t>(vertices.GetVertexCount()), 0);
}

void SParticleEmitter::MergeIntoOwnerBox(SBox box, float emptyHalf) const
{
    if (Owner == nullptr)
        return;
    // Only Space 1 is already in the effect's local space; world and mixed values alike are
    // transformed.
    if (Space != 1)
        box.TransByMatrix(Owner->GetWorldToLocal());
    // Tested after the transform, so the substitute cube is centred on the effect's local origin
    // and is not moved by the matrix. With emptyHalf 5 it runs from -5 to 5 on each axis.
    if (box.state == SBox::EMPTY)
        box = SBox{
            {-emptyHalf, -emptyHalf, -emptyHalf}, {emptyHalf, emptyHalf, emptyHalf}, SBox::FINITE};
    // The merge happens on a local box that is then stored back, so the owner's box can grow here
    // but not shrink.
    SBox ownerBox = Owner->GetLocalBox();
    ownerBox.Merge(box);
    // SetLocalBox marks the world box for recomputation.
    Owner->SetLocalBox(ownerBox);
}
