/*
 * Draws each live particle as a chain of line segments that trails back along its path. Start
 * fixes the segment count and makes one record per pool slot, and OnParticleSpawned fills a slot's
 * record with the birth position, birth velocity and a time step. SubmitBatch counts the sparks
 * into Stream, then either queues the emitter in the effect batch or draws at once.
 * FillBatchVertices computes the joints afresh from the record and the particle's age, so no
 * history of positions is kept. Counting has to come before filling, because the fill is limited
 * by the count held in Stream.
 */
#include "engine/scene/emitter/SSparkEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SSparkEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t SPARK_WORLD_TRANSFORM = 0;
constexpr uint32_t SPARK_VERTEX_FORMAT = 1;
constexpr uint32_t SPARK_LINE_LIST = 1;
constexpr int32_t SPARK_LEAST_SEGMENTS = 2;
// Doubled to vertices this is 2,147,483,648, which a uint32_t still holds, and the value is exact
// as a float, so the comparison in SegmentsFromBounds is exact too.
constexpr int32_t SPARK_MOST_SEGMENTS = 0x40000000;

bool SparkIsAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}
} // namespace

SSparkEmitter::SSparkEmitter() = default;

SSparkEmitter::~SSparkEmitter()
{
    SegmentBoundA = SegmentBoundB = 5.0f;
    SpareBoundA = SpareBoundB = 0.0f;
    StepBoundA = StepBoundB = 0.2f;
}

void SSparkEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SSparkEmitter");
    // The fields pass through the archive in this order, so a call that is moved or inserted
    // shifts everything read after it.
    body.F32(SegmentBoundA);
    body.F32(SegmentBoundB);
    body.F32(SpareBoundA);
    body.F32(SpareBoundB);
    body.F32(StepBoundA);
    body.F32(StepBoundB);
}

int32_t SSparkEmitter::CopyTo(SGraphicObject* target)
{
    // The target is touched only once the base copy has succeeded. Segments and the spark records
    // are not copied, since Start derives them again from the bounds.
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SSparkEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SSparkEmitter*>(target);
    to->SegmentBoundA = SegmentBoundA;
    to->SegmentBoundB = SegmentBoundB;
    to->SpareBoundA = SpareBoundA;
    to->SpareBoundB = SpareBoundB;
    to->StepBoundA = StepBoundA;
    to->StepBoundB = StepBoundB;
    return 1;
}

uint32_t SSparkEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() +
           static_cast<uint32_t>(sizeof(SSparkEmitter) +
                                 m_sparks.capacity() * sizeof(SParticleSparkData));
}

int32_t SSparkEmitter::SegmentsFromBounds() const
{
    const float larger = std::max(SegmentBoundA, SegmentBoundB);
    // NaN and anything at or below 2 give the least; a huge bound stops where the vertex count
    // of one spark still fits 32 bits.
    if (!(larger > static_cast<float>(SPARK_LEAST_SEGMENTS)))
        return SPARK_LEAST_SEGMENTS;
    if (larger >= static_cast<float>(SPARK_MOST_SEGMENTS))
        return SPARK_MOST_SEGMENTS;
    // The cast drops the fraction, so bounds of 3.0 and 5.9 give 5 segments. The two tests above
    // keep the value inside the range of int32_t, outside which the conversion would be undefined.
    return static_cast<int32_t>(larger);
}

void SSparkEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // The count is fixed here for the whole run. A bound changed later has no effect until the
    // next Start, which keeps counting, filling and drawing in agreement.
    Segments = SegmentsFromBounds();
    // Every slot of the pool has its record, also with a density above 100 %.
    m_sparks.assign(Particles.size(), SParticleSparkData{});
}

void SSparkEmitter::OnParticleSpawned(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= Particles.size())
        return;
    // Catches up when the pool has more slots than there are records, so the indexing below stays
    // in range.
    if (static_cast<size_t>(slot) >= m_sparks.size())
        m_sparks.resize(Particles.size());
    const SParticle& particle = Particles[static_cast<size_t>(slot)];
    SParticleSparkData& spark = m_sparks[static_cast<size_t>(slot)];
    spark.spare = SParticleDrawBetween(SpareBoundA, SpareBoundB);
    spark.step = SParticleDrawBetween(StepBoundA, StepBoundB);
    // Position and velocity are kept as they were at birth, because FillBatchVertices evaluates
    // the path from its start and the particle's own values may change as it ages.
    spark.start = particle.position;
    spark.velocity = particle.velocity;
}

void SSparkEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || Owner == nullptr)
        return;
    // An empty box has no extent to grow from, so it is left as it is.
    if (Owner->GetLocalBox().state != SBox::EMPTY)
        Owner->LocalBoxExpand(SizeScale);
}

void SSparkEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    // Cleared before any early return, so that Render finds nothing to draw when this frame
    // submits nothing.
    BatchCount = 0;
    // The count is set again every frame, so a batch never reads a stale one.
    Stream.Prepare(this, view, 0);
    if (!IsDrawable() || Segments <= 0)
        return;
    // Whole sparks within the 65,536 vertices of one emitter's geometry, so that no segment
    // count of a file sizes the batch's buffers beyond that.
    const uint32_t perSpark = static_cast<uint32_t>(Segments) * 2;
    const uint32_t live = CountDrawnParticles(perSpark);
    BatchCount = live;
    if (live == 0)
        return;
    Stream.Prepare(this, view, live * perSpark);
    SEmitterBatch* batch = ChooseBatchList();
    if (batch != nullptr && batch->IsBatching() != 0)
    {
        batch->AddEmitter(SEmitterBatch::KIND_SPARK, this, view);
        return;
    }
    // Tested only after the batch branch, so queueing works without a render interface.
    if (renderInterface == nullptr)
        return;
    // FillBatchVertices has already put the vertices through the draw transform, so a world matrix
    // here would move them a second time.
    renderInterface->SetTransform(SPARK_WORLD_TRANSFORM, &SMatrix4::IDENTITY);
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    if (drawLists != nullptr && drawLists->IsStreamUpdateOnly() != 0)
    {
        renderInterface->UpdateVertexStream(&Stream, drawLists->GetUiEffectStreamSlot(0));
        return;
    }
    Stream.MarkForDraw();
    SVertexStream* const streams[] = {&Stream, nullptr};
    if (renderInterface->SetVertexFormat(SPARK_VERTEX_FORMAT, streams) == 0)
        return;
    DrawLines(renderInterface, live);
}

void SSparkEmitter::Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                           uint32_t /*indexSlot*/)
{
    // Relies on the stream and BatchCount left by the last SubmitBatch. The index slot goes unused
    // because the lines have no indices.
    if (renderInterface == nullptr || Stream.GetVertexCount() <= 0 || BatchCount == 0)
        return;
    if (renderInterface->SetVertexStream(SPARK_VERTEX_FORMAT, &Stream, vertexSlot) == 0)
        return;
    DrawLines(renderInterface, BatchCount);
}

void SSparkEmitter::DrawLines(IRenderInterface* renderInterface, uint32_t live)
{
    ApplyMaterialParameters(Material);
    renderInterface->SetIndexStream(nullptr);
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    // The draw call takes lines, not vertices: 3 sparks of 5 segments are 15 lines read from 30
    // vertices.
    const uint32_t lines = live * static_cast<uint32_t>(std::max(Segments, 0));
    renderInterface->DrawPrimitive(SPARK_LINE_LIST, 0, lines, 0, 0, 0);
}

int32_t SSparkEmitter::GetBatchVertexDecl(int32_t* records)
{
    SVertexElement elements[3];
    const int32_t count = SParticleVertexDecl(elements);
    return WriteBatchDecl(elements, count, records);
}

uint32_t SSparkEmitter::GetBatchVertexCount()
{
    return static_cast<uint32_t>(Stream.GetVertexCount());
}

uint32_t SSparkEmitter::GetBatchVertexDataSize()
{
    return static_cast<uint32_t>(Stream.GetDataSize());
}

uint32_t SSparkEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    if (destination == nullptr || Stream.GetView() == nullptr || Segments <= 0)
        return 0;
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const SMatrix4 m = SParticleDrawTransform(*this, uiRotation);
    const uint32_t n = static_cast<uint32_t>(Segments);
    // Cannot be zero, as Segments was tested above, so the division for the room is defined. With
    // 10 vertices per spark, 600 bytes hold 25 vertices and therefore 2 whole sparks.
    const uint32_t perSpark = n * 2;
    // Never more sparks than the submission counted, nor than the destination holds.
    const uint32_t room =
        std::min(capacity / 24, static_cast<uint32_t>(Stream.GetVertexCount())) / perSpark;
    auto* out = static_cast<SParticleVertex*>(destination);
    uint32_t sparks = 0;
    // Bounded by all three sizes, so a negative UsedSlots or a record list shorter than the pool
    // never leads to an index out of range.
    const size_t used = std::min(static_cast<size_t>(std::max(UsedSlots, 0)),
                                 std::min(Particles.size(), m_sparks.size()));
    for (size_t i = 0; i < used && sparks < room; ++i)
    {
        const SParticle& particle = Particles[i];
        if (!SparkIsAlive(particle))
            continue;
        const SParticleSparkData& spark = m_sparks[i];
        const uint32_t color = SParticleOutputColor(*this, particle);
        const auto at = [&](float t)
        {
            // Joints from before the birth collapse onto the start. At age 0.3 with a step of 0.2
            // the joints lie at 0.3, 0.1, 0, 0 and so on, so a young spark is short and its
            // remaining segments have no length.
            t = t > 0.0f ? t : 0.0f;
            return SParticleTransformPoint(m, spark.start + spark.velocity * t +
                                                  Acceleration * (t * t));
        };
        SParticleVertex* line = out + static_cast<size_t>(sparks) * perSpark;
        for (uint32_t j = 0; j < n; ++j)
        {
            const float v = static_cast<float>(j) / static_cast<float>(n);
            const SVector3 a = at(particle.age - static_cast<float>(j) * spark.step);
            // The end of segment j uses the same expression as the start of segment j + 1, so
            // neighbouring segments meet exactly.
            const SVector3 b = at(particle.age - static_cast<float>(j + 1) * spark.step);
            line[2 * j] = SParticleVertex{a.x, a.y, a.z, color, 0.0f, v};
            line[2 * j + 1] = SParticleVertex{b.x, b.y, b.z, color, 1.0f, v};
        }
        ++sparks;
    }
    return sparks * perSpark * 24;
}
