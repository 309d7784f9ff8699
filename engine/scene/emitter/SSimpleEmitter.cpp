/*
 * Draws particles as textured quads, either through a shared effect batch or directly. SubmitBatch
 * counts the particles and records that count in both streams; every later size query, fill and
 * Render reads the recorded count, so vertices and indices agree. The vertex fills send the quads
 * from LayOutQuads into a small sink that writes one of two layouts: a wide one carrying the
 * transform in each vertex, or a compact one already transformed for the distortion pass. The rest
 * handles settings, spawning and the owner's box.
 */
#include "engine/scene/emitter/SSimpleEmitter.h"

#include <cstring>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ISceneHost.h"

int32_t SSimpleEmitter::SizeFromUi(const SEffect& effect, float plus)
{
    // The screen box wins when both flags are set, and only it reports 1 and uses `plus`. Both
    // bounds of each pair are equal, which leaves no random spread.
    if (ScreenBox != 0)
    {
        float width = 0.0f;
        float height = 0.0f;
        if (ISceneDrawLists* drawLists = SceneHost().DrawLists)
            drawLists->GetUiEffectBox(&width, &height);
        // A box of 800 by 600 with `plus` at 2 gives 402 across and 302 along. Without draw lists
        // both sides start from 0 and the range is `plus` alone.
        SizeRange = {width / 2.0f + plus,
                     width / 2.0f + plus,
                     height / 2.0f + plus,
                     height / 2.0f + plus,
                     0.0f,
                     0.0f};
        return 1;
    }
    if (EffectBox != 0)
    {
        const float width = static_cast<float>(effect.UiWidth) / 2.0f;
        const float height = static_cast<float>(effect.UiHeight) / 2.0f;
        SizeRange = {width, width, height, height, 0.0f, 0.0f};
    }
    return 0;
}

S_IMPLEMENT_CLASS(SSimpleEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t SIMPLE_VERTEX_FORMAT = 10;
constexpr uint32_t SIMPLE_TRIANGLE_LIST = 3;
constexpr uint32_t BATCH_KIND_SIMPLE = 3;
constexpr uint32_t SIMPLE_LOCAL_SPACE = 1;
constexpr uint32_t DECL_COUNT = 8;

// Writes one quad's four corners, in the order c, c + B, c + A, c + A + B.
class VertexSink
{
public:
    VertexSink(SSimpleVertex* out, const float* transform) : m_out(out), m_transform(transform) {}
    void Corner(const SVector3& p, uint32_t color, float u0, float v0, float u1, float v1)
    {
        SSimpleVertex& v = *m_out++;
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        // Every corner repeats the full 16-float transform, because the position beside it is
        // still untransformed.
        std::memcpy(v.transform, m_transform, sizeof(v.transform));
        v.color = color;
        v.uv0[0] = u0;
        v.uv0[1] = v0;
        v.uv1[0] = u1;
        v.uv1[1] = v1;
    }

private:
    SSimpleVertex* m_out;
    const float* m_transform;
};
} // namespace

int32_t SSimpleEmitterVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return WriteSimpleDecl(destination);
}

int32_t SSimpleEmitterVertexStream::WriteSimpleDecl(SVertexElement* destination)
{
    // The caller must provide room for eight elements. The stream and GetBatchVertexDecl both come
    // here, so direct and batched drawing describe the same layout.
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    for (int32_t row = 0; row < 4; ++row)
        destination[1 + row] = SVertexElement{SVertexElement::TYPE_FLOAT4, 0, 0, 0, 1 + row};
    destination[5] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[6] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    destination[7] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 1};
    return static_cast<int32_t>(DECL_COUNT);
}

SSimpleEmitter::SSimpleEmitter() = default;

SSimpleEmitter::~SSimpleEmitter() = default;

void SSimpleEmitter::Serialize(SArchive& archive)
{
    // Read and write share this sequence, so it defines the stored layout; a new setting placed in
    // the middle would shift all those after it.
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SSimpleEmitter");
    body.U32(OrientationMode);
    body.Vec3(Axis);
    body.U32(OwnAxis);
    body.Range(AxisRange);
    body.F32(AnchorAcross);
    body.F32(AnchorAlong);
    body.U32(RowMajorFrames);
    body.U32(HoldLastFrame);
    body.U32(ScreenBox);
    body.U32(RandomFrameOffset);
    body.U32(DistortionShrink);
    body.U32(ReverseFrames);
    // The effect-box flag came last to the files, after the reverse-frames flag.
    body.U32(EffectBox);
}

int32_t SSimpleEmitter::CopyTo(SGraphicObject* target)
{
    // The kind test guards the cast below. NormalisedAxis and the streams are left out, since
    // Start and the next submission rebuild them.
    if (SParticleEmitter::CopyTo(target) == 0 || target == nullptr ||
        !target->IsKindOf(&SSimpleEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SSimpleEmitter*>(target);
    to->OrientationMode = OrientationMode;
    to->Axis = Axis;
    to->OwnAxis = OwnAxis;
    to->AxisRange = AxisRange;
    to->AnchorAcross = AnchorAcross;
    to->AnchorAlong = AnchorAlong;
    to->RowMajorFrames = RowMajorFrames;
    to->HoldLastFrame = HoldLastFrame;
    to->ScreenBox = ScreenBox;
    to->EffectBox = EffectBox;
    to->RandomFrameOffset = RandomFrameOffset;
    to->DistortionShrink = DistortionShrink;
    to->ReverseFrames = ReverseFrames;
    return 1;
}

uint32_t SSimpleEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(sizeof(SSimpleEmitter));
}

void SSimpleEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // NormalisedAxis is not stored with the settings, so it has to be derived from Axis on every
    // start.
    NormalisedAxis = Axis.Normalised();
}

void SSimpleEmitter::OnParticleSpawned(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= Particles.size())
        return;
    SParticle& particle = Particles[static_cast<size_t>(slot)];
    if (OwnAxis != 0)
    {
        // Drawn once and kept with the particle, so each one holds its own direction. Normalising
        // leaves only the direction of the random vector to matter.
        const SVector3 axis = AxisRange.GetRand().Normalised();
        particle.ownAxis[0] = axis.x;
        particle.ownAxis[1] = axis.y;
        particle.ownAxis[2] = axis.z;
    }
    if (RandomFrameOffset != 0)
    {
        const float u = SParticleDrawUnit();
        // A LastFrame of 0 means no explicit range, and the whole texture grid is used. For a draw
        // of 0.5, frames 4 to 12 give 8, and a grid of 4 by 4 also gives 8.
        const float value =
            LastFrame != 0
                ? static_cast<float>(FirstFrame) + u * static_cast<float>(LastFrame - FirstFrame)
                : u * static_cast<float>(TextureColumns) * static_cast<float>(TextureRows);
        particle.frame = SParticleToInt(value);
    }
}

void SSimpleEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || Owner == nullptr)
        return;
    // Takes the largest of the four across and along bounds, whichever end of a range holds it.
    // Ranges of 2 to 5 and 3 to 4 with SizeScale.x 2 give 10.
    float r = SizeRange.xFirst;
    for (float bound : {SizeRange.xSecond, SizeRange.yFirst, SizeRange.ySecond})
        r = bound > r ? bound : r;
    r *= SizeScale.x;
    SVector3 extent{r, r, r};
    // Particles outside local space are sized in world units while the box is the owner's, so the
    // extent passes through the matrix without its translation. For an owner scaled by 2 and not
    // turned, 10 becomes 5.
    if (Space != SIMPLE_LOCAL_SPACE)
    {
        const float* m = Owner->GetWorldToLocal().m;
        extent = {r * (m[0] + m[4] + m[8]), r * (m[1] + m[5] + m[9]), r * (m[2] + m[6] + m[10])};
    }
    Owner->LocalBoxExpand(extent);
}

uint32_t SSimpleEmitter::GetVertexCount(uint32_t particles, uint32_t extraQuads) const
{
    // The extra quads come on top of the particle's own one. Ten particles with 2 extras make 30
    // quads, so 120 vertices here and 180 indices below.
    return particles * (extraQuads + 1) * 4;
}

uint32_t SSimpleEmitter::GetIndexCount(uint32_t particles, uint32_t extraQuads) const
{
    return particles * (extraQuads + 1) * 6;
}

int32_t SSimpleEmitter::FillIndices(uint16_t* destination, uint32_t particles, uint32_t extraQuads,
                                    uint32_t* baseVertex)
{
    const uint32_t base = baseVertex != nullptr ? *baseVertex : 0;
    if (destination != nullptr)
    {
        const uint32_t quads = particles * (extraQuads + 1);
        for (uint32_t k = 0; k < quads; ++k)
        {
            // The two triangles share the edge between corners 1 and 2, matching the corner order
            // of the vertex fills. With base 8 the second quad starts at 12 and gets 12, 14, 13,
            // 13, 14, 15.
            const uint32_t q = base + 4 * k;
            uint16_t* out = destination + 6 * k;
            out[0] = static_cast<uint16_t>(q);
            out[1] = static_cast<uint16_t>(q + 2);
            out[2] = static_cast<uint16_t>(q + 1);
            out[3] = static_cast<uint16_t>(q + 1);
            out[4] = static_cast<uint16_t>(q + 2);
            out[5] = static_cast<uint16_t>(q + 3);
        }
    }
    // The base is used up even when there was no destination, so a second call with the same
    // variable starts from 0.
    if (baseVertex != nullptr)
        *baseVertex = 0;
    return 1;
}

void SSimpleEmitter::FillVertices(void* destination, SViewport* view)
{
    if (destination == nullptr || view == nullptr || PoolSize == 0)
        return;
    class Sink : public QuadSink
    {
    public:
        explicit Sink(void* destination) : m_out(static_cast<SSimpleVertex*>(destination)) {}
        void Quad(const SSimpleQuad& q) override
        {
            // This writer gets a copy of the output pointer, which is why the sink moves its own
            // pointer on by four afterwards.
            VertexSink out(m_out, transform);
            const SVector3& c = q.corner;
            // The first corner takes the largest v and the corners raised by the height axis take
            // the smallest, so the texture stands upright along that axis.
            out.Corner(c, q.color, q.rect[0], q.rect[3], q.second[0], q.second[3]);
            out.Corner(c + q.width, q.color, q.rect[2], q.rect[3], q.second[2], q.second[3]);
            out.Corner(c + q.height, q.color, q.rect[0], q.rect[1], q.second[0], q.second[1]);
            out.Corner(c + q.height + q.width, q.color, q.rect[2], q.rect[1], q.second[2],
                       q.second[1]);
            m_out += 4;
        }
        float transform[16] = {};

    private:
        SSimpleVertex* m_out;
    } sink(destination);
    // The sink's own matrix is the output argument here. LayOutQuads has to write it before
    // handing over a quad, because each vertex copies it at that moment.
    LayOutQuads(view, false, true, sink.transform, sink);
}

void SSimpleEmitter::FillDistortionVertices(void* destination, SViewport* view)
{
    if (destination == nullptr || view == nullptr)
        return;
    class Sink : public QuadSink
    {
    public:
        explicit Sink(void* destination) : m_out(static_cast<SParticleVertex*>(destination)) {}
        void Quad(const SSimpleQuad& q) override
        {
            // The compact vertex has no room for a transform, so the points are transformed here
            // on the CPU. The second texture rectangle is dropped for the same reason.
            SMatrix4 f;
            std::memcpy(f.m, transform, sizeof(f.m));
            const SVector3& c = q.corner;
            Corner(f, c, q.color, q.rect[0], q.rect[3]);
            Corner(f, c + q.width, q.color, q.rect[2], q.rect[3]);
            Corner(f, c + q.height, q.color, q.rect[0], q.rect[1]);
            Corner(f, c + q.height + q.width, q.color, q.rect[2], q.rect[1]);
        }
        float transform[16] = {};

    private:
        void Corner(const SMatrix4& f, const SVector3& p, uint32_t color, float u, float v)
        {
            const SVector3 w = SParticleTransformPoint(f, p);
            SParticleVertex& out = *m_out++;
            out.x = w.x;
            out.y = w.y;
            out.z = w.z;
            out.color = color;
            out.u = u;
            out.v = v;
        }
        SParticleVertex* m_out;
    } sink(destination);
    LayOutQuads(view, true, true, sink.transform, sink);
}

uint32_t SSimpleEmitter::ExtraQuadsInUse() const
{
    // Held so that the counts cannot wrap; any count this high draws nothing anyway.
    if (ExtraQuads <= 0)
        return 0;
    // The cap does not change what is drawn: even one particle at this count needs more vertices
    // than the limit, and SubmitBatch turns it away.
    return ExtraQuads < static_cast<int32_t>(PARTICLE_MAX_VERTICES)
               ? static_cast<uint32_t>(ExtraQuads)
               : PARTICLE_MAX_VERTICES;
}

void SSimpleEmitter::PrepareStreams(SViewport* view, uint32_t particles)
{
    const uint32_t extra = ExtraQuadsInUse();
    // Both streams keep the counts as well as the totals, because the fills and Render work from
    // them long after the submission's arguments are gone.
    Stream.Particles = particles;
    Stream.ExtraQuads = extra;
    Indices.Particles = particles;
    Indices.ExtraQuads = extra;
    Stream.Prepare(this, view, GetVertexCount(particles, extra));
    Indices.Prepare(this, GetIndexCount(particles, extra));
}

void SSimpleEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    BatchCount = 0;
    // Emptying the streams first means that every early return below leaves zero counts, on which
    // Render and the batch fills do nothing.
    PrepareStreams(view, 0);
    if (!IsDrawable())
        return;
    // A particle whose vertices alone pass the 16-bit index range draws nothing.
    const uint32_t perParticle = GetVertexCount(1, ExtraQuadsInUse());
    if (perParticle == 0 || perParticle > PARTICLE_MAX_VERTICES)
        return;
    const uint32_t particles = CountDrawnParticles(perParticle);
    if (particles == 0)
        return;
    BatchCount = particles;
    PrepareStreams(view, particles);
    // A false result means there is nothing left to draw here; only a true one continues to the
    // direct draw.
    if (!HandOverStreams(renderInterface, view, Stream, Indices, BATCH_KIND_SIMPLE))
        return;
    DrawDirect(renderInterface, static_cast<uint32_t>(Stream.GetVertexCount()),
               static_cast<uint32_t>(Indices.GetIndexCount()));
}

void SSimpleEmitter::DrawDirect(IRenderInterface* renderInterface, uint32_t vertexCount,
                                uint32_t indexCount)
{
    // Each stream is marked before it is bound, and any refused binding ends the draw, so no
    // primitive goes out with half the state set.
    Stream.MarkForDraw();
    SVertexStream* const streams[] = {&Stream, nullptr};
    if (renderInterface->SetVertexFormat(SIMPLE_VERTEX_FORMAT, streams) == 0)
        return;
    Indices.MarkForDraw();
    if (renderInterface->SetIndexStream(&Indices) == 0)
        return;
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    ApplyMaterialParameters(Material);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    // The start offset is in bytes and indices are two bytes wide, so halving gives the first
    // index: offset 360 starts at index 180.
    renderInterface->DrawPrimitive(SIMPLE_TRIANGLE_LIST, 0, indexCount / 3,
                                   static_cast<uint32_t>(Indices.GetStartOffset()) / 2, vertexCount,
                                   0);
}

void SSimpleEmitter::Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                            uint32_t indexSlot)
{
    // An emitter that feeds the distortion pass only handed nothing to the slots.
    if (renderInterface == nullptr || Stream.Particles == 0 || BatchCount == 0 ||
        FeedsDistortionOnly())
        return;
    if (renderInterface->SetVertexStream(SIMPLE_VERTEX_FORMAT, &Stream, vertexSlot) == 0)
        return;
    if (renderInterface->SetDynamicIndexStream(&Indices, indexSlot) == 0)
        return;
    const uint32_t black = 0;
    renderInterface->SetFog(0, &black, 0.0f, 0.0f);
    ApplyMaterialParameters(Material);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    // Counts come from the stream rather than from the particles, which may have changed since the
    // buffers were filled.
    const uint32_t particles = Stream.Particles;
    const uint32_t extra = Stream.ExtraQuads;
    renderInterface->DrawPrimitive(SIMPLE_TRIANGLE_LIST, 0, GetIndexCount(particles, extra) / 3,
                                   static_cast<uint32_t>(Indices.GetStartOffset()) / 2,
                                   GetVertexCount(particles, extra), 0);
}

uint32_t SSimpleEmitter::FillPostVertices(void* destination, uint32_t capacity)
{
    // All or nothing: a buffer too small for the whole submission receives no bytes instead of a
    // cut-off part. Ten particles without extras need 40 * 24 = 960 bytes.
    const uint32_t size = GetBatchVertexCount() * static_cast<uint32_t>(sizeof(SParticleVertex));
    if (destination == nullptr || size == 0 || capacity < size)
        return 0;
    FillDistortionVertices(destination, Stream.GetView());
    return size;
}

int32_t SSimpleEmitter::GetBatchVertexDecl(int32_t* records)
{
    SVertexElement elements[DECL_COUNT];
    const int32_t count = SSimpleEmitterVertexStream::WriteSimpleDecl(elements);
    return WriteBatchDecl(elements, count, records);
}

uint32_t SSimpleEmitter::GetBatchVertexCount()
{
    return GetVertexCount(Stream.Particles, Stream.ExtraQuads);
}

uint32_t SSimpleEmitter::GetBatchVertexDataSize()
{
    // The wide vertex holds 24 four-byte values, 96 bytes, so the same 40 vertices take 3840 bytes
    // here.
    return GetBatchVertexCount() * static_cast<uint32_t>(sizeof(SSimpleVertex));
}

uint32_t SSimpleEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    const uint32_t size = GetBatchVertexDataSize();
    if (destination == nullptr || size == 0 || capacity < size)
        return 0;
    FillVertices(destination, Stream.GetView());
    return size;
}

uint32_t SSimpleEmitter::GetBatchIndexCount()
{
    return static_cast<uint32_t>(Indices.GetIndexCount());
}

uint32_t SSimpleEmitter::GetBatchIndexDataSize()
{
    return GetBatchIndexCount() * 2;
}

uint32_t SSimpleEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    const uint32_t size = GetBatchIndexDataSize();
    if (destination == nullptr || size == 0 || capacity < size)
        return 0;
    // Taken only once the fill is certain to go ahead, so a refused call leaves the base vertex in
    // the stream. FillIndices clears just this local copy.
    uint32_t base = Indices.TakeBaseVertex();
    FillIndices(static_cast<uint16_t*>(destination), Indices.Particles, Indices.ExtraQuads, &base);
    return size;
}

void SSimpleEmitter::SetBatchOwner(uint32_t baseVertex)
{
    // Has to come before FillBatchIndices, which adds this base to every index so that the quads
    // point at their own vertices within a shared buffer.
    Indices.SetBaseVertex(baseVertex);
}
