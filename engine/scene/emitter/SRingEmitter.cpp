/*
 * Turns the live particles of an emitter into ring geometry and passes it to the renderer.
 * SubmitBatch fixes the number of rings for the frame and sizes both streams from it. The two fill
 * methods later write vertices and indices for that same number, so they must run after a
 * submission and see the same segment and shape settings. Each vertex is built around the y axis
 * in the ring's own xz plane, then placed by RingTransform. Update separately widens the owner's
 * box so that it allows for the largest ring.
 */
#include "engine/scene/emitter/SRingEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleIndexPatterns.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/scene/particle/SQuatMatrix.h"
#include "engine/sceneapi/ICamera.h"

S_IMPLEMENT_CLASS(SRingEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t RING_LOCAL_SPACE = 1;
constexpr float RING_TWO_PI = 6.2831855f;

bool RingIsAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

// The turn of yaw about y, pitch about x and roll about z, from half-angle sines and cosines.
SQuaternion RingYawPitchRoll(float yaw, float pitch, float roll)
{
    // Written out, the result is the Hamilton product yaw * pitch * roll. With pitch and roll at
    // zero only y and w remain, the half-angle sine and cosine of the yaw.
    float sy = 0.0f, cy = 1.0f, sp = 0.0f, cp = 1.0f, sr = 0.0f, cr = 1.0f;
    SFastSinCos(yaw * 0.5f, &sy, &cy);
    SFastSinCos(pitch * 0.5f, &sp, &cp);
    SFastSinCos(roll * 0.5f, &sr, &cr);
    return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
            cy * cp * cr + sy * sp * sr};
}

// `v` turned by the inverse of `q` (the conjugate over the squared length; none when that
// length is not positive).
SVector3 RingTurnBack(const SQuaternion& q, const SVector3& v)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 0.0f))
        return v;
    const float k = 1.0f / lengthSquared;
    const SQuaternion inverse{-q.x * k, -q.y * k, -q.z * k, q.w * k};
    return inverse.Rotate(v);
}
} // namespace

SRingEmitter::SRingEmitter() = default;

SRingEmitter::~SRingEmitter() = default;

void SRingEmitter::Serialize(SArchive& archive)
{
    // The base body comes first and the settings follow in a fixed order that saved data depends
    // on; reordering these calls would misread existing files.
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SRingEmitter");
    body.U32(InnerRadiusMode);
    body.U32(RingShape);
    body.I32(Segments);
    body.F32(Thickness);
    body.F32(InnerFraction);
    body.F32(InnerFactor);
    body.U32(FaceCamera);
    // Checked only on reading, so saving never alters the live setting. SegmentsInUse applies the
    // same floor to values set later by code.
    if (!body.IsSaving() && Segments < 1)
        Segments = 1;
}

int32_t SRingEmitter::CopyTo(SGraphicObject* target)
{
    // The kind test must come before the cast below, because the base copy can succeed on a target
    // that is no ring emitter. Streams and the ring count belong to a submission and are not
    // copied.
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SRingEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SRingEmitter*>(target);
    to->InnerRadiusMode = InnerRadiusMode;
    to->RingShape = RingShape;
    to->Segments = Segments;
    to->Thickness = Thickness;
    to->InnerFraction = InnerFraction;
    to->InnerFactor = InnerFactor;
    to->FaceCamera = FaceCamera;
    return 1;
}

uint32_t SRingEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(sizeof(SRingEmitter));
}

void SRingEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || Owner == nullptr)
        return;
    if (Owner->GetLocalBox().state == SBox::EMPTY)
        return;
    // The size is the outer radius, so the larger bound decides. With SizeScale.x 2 and a range of
    // 5 to 8 the box grows by 16 on each axis.
    const float d = SizeScale.x * std::max(SizeRange.xFirst, SizeRange.xSecond);
    Owner->LocalBoxExpand(SVector3{d, d, d});
}

uint32_t SRingEmitter::SegmentsInUse() const
{
    return Segments > 1 ? static_cast<uint32_t>(Segments) : 1u;
}

uint32_t SRingEmitter::StripsPerRing() const
{
    switch (RingShape)
    {
    case SHAPE_FLAT:
    case SHAPE_BAND:
        return 1;
    case SHAPE_FLAT_AND_BAND:
        return 2;
    default:
        return 0;
    }
}

float SRingEmitter::InnerRadius(const SParticle& particle) const
{
    // With size 20 and fraction 0.3 the inner radius is 14. By birth size it ignores growth: a
    // base size of 10 and a factor of 0.9 give 9 at every later size. With thickness 10, size 25
    // gives 15, while size 8 gives 0 and closes the hole instead of going negative.
    const float size = particle.size.x;
    switch (InnerRadiusMode)
    {
    case INNER_BY_FRACTION:
        return size * (1.0f - InnerFraction);
    case INNER_BY_BIRTH_SIZE:
        return InnerFactor * particle.baseSize.x;
    default:
        // Modes past the last act as the first: a fixed thickness.
        return size > Thickness ? size - Thickness : 0.0f;
    }
}

SMatrix4 SRingEmitter::RingTransform(const SParticle& particle, const SVector3& toViewer)
{
    const SVector3 angles = particle.startRotation + particle.rotation;
    SQuaternion q = RingYawPitchRoll(angles.y, angles.x, angles.z);
    if (FaceCamera != 0)
    {
        // Facing replaces the yaw, pitch and roll turn entirely. Only angles.x survives, as a spin
        // about y, the ring's normal, which leaves the ring in its plane; the other turn carries
        // that normal to the viewer.
        float s = 0.0f, c = 1.0f;
        SFastSinCos(angles.x * 0.5f, &s, &c);
        const SQuaternion spin{0.0f, s, 0.0f, c};
        const SQuaternion face = SVector3::UNIT_Y.GetQuaternionTo(toViewer, SVector3::ZERO);
        q = face * spin;
    }
    SMatrix4 m = SQuatMatrix(q);
    m.m[12] = particle.position.x;
    m.m[13] = particle.position.y;
    m.m[14] = particle.position.z;
    // Translation sits in elements 12 to 14, so points multiply as row vectors and the owner's
    // matrix goes on the right, acting after the ring's own turn and position.
    if (Space == RING_LOCAL_SPACE && Owner != nullptr)
        m = m * Owner->GetLocalToWorld();
    return m;
}

void SRingEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    BatchCount = 0;
    // Cleared before anything can return, so Render and the fills find nothing left from an
    // earlier submission.
    m_drawnRings = 0;
    if (!IsDrawable() || UsedSlots <= 0)
    {
        VertexStream.Prepare(this, view, 0);
        IndexStream.Prepare(this, 0);
        return;
    }
    // Whole rings within one emitter's 16-bit index range; a ring past it draws nothing.
    const uint32_t strips = StripsPerRing();
    // Kept in 64 bits because a huge segment setting would wrap a 32-bit product and pass the
    // limit test below.
    const uint64_t segments = SegmentsInUse();
    const uint64_t perRing = (segments + 1) * strips * 2;
    uint32_t rings = 0;
    // Zero strips, from an unknown shape, fail the first test. Twelve segments with both strips
    // need 13 * 2 * 2 = 52 vertices and 12 * 2 * 6 = 144 indices per ring.
    if (perRing > 0 && perRing <= PARTICLE_MAX_VERTICES)
        rings = CountDrawnParticles(static_cast<uint32_t>(perRing));
    m_drawnRings = rings;
    BatchCount = rings;
    SubmitStreams(renderInterface, view, VertexStream, IndexStream,
                  static_cast<uint32_t>(rings * perRing),
                  static_cast<uint32_t>(rings * segments * strips * 6), SEmitterBatch::KIND_RIBBON);
}

void SRingEmitter::Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                          uint32_t indexSlot)
{
    if (m_drawnRings == 0 || BatchCount == 0)
        return;
    DrawStreams(renderInterface, VertexStream, IndexStream, vertexSlot, indexSlot);
}

uint32_t SRingEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    // Taken ahead of the early return, so the call happens even when no indices are written.
    const uint32_t base = IndexStream.TakeBaseVertex();
    if (destination == nullptr || m_drawnRings == 0)
        return 0;
    const uint32_t room =
        std::min(capacity / 2, static_cast<uint32_t>(IndexStream.GetIndexCount()));
    return 2 * SFillRingIndices(static_cast<uint16_t*>(destination), room, base, m_drawnRings,
                                SegmentsInUse(), StripsPerRing());
}

uint32_t SRingEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    SViewport* view = VertexStream.GetView();
    const uint32_t strips = StripsPerRing();
    if (destination == nullptr || view == nullptr || m_drawnRings == 0 || strips == 0)
        return 0;
    // The way back to the viewer, in the particles' space: the rings face it.
    ICamera* camera = view->GetCamera();
    SVector3 toViewer = camera != nullptr ? -camera->GetDirection(0).Normalised() : SVector3::ZERO;
    // RingTransform applies the owner's turn last, so the direction has to be expressed in the
    // owner's space first.
    if (Space == RING_LOCAL_SPACE && Owner != nullptr)
        toViewer = RingTurnBack(Owner->GetOrientation(), toViewer);
    const uint32_t segments = SegmentsInUse();
    const uint32_t perStrip = (segments + 1) * 2;
    const uint32_t perRing = perStrip * strips;
    // Never more rings than the submission counted, nor than the destination holds.
    const uint32_t room =
        std::min(capacity / 24, static_cast<uint32_t>(VertexStream.GetVertexCount())) / perRing;
    auto* out = static_cast<SParticleVertex*>(destination);
    uint32_t rings = 0;
    const size_t used = std::min(static_cast<size_t>(std::max(UsedSlots, 0)), Particles.size());
    for (size_t i = 0; i < used && rings < room; ++i)
    {
        const SParticle& particle = Particles[i];
        if (!RingIsAlive(particle))
            continue;
        const uint32_t color = SParticleOutputColor(*this, particle);
        const SMatrix4 m = RingTransform(particle, toViewer);
        const float outer = particle.size.x;
        const float inner = InnerRadius(particle);
        const float mid = (outer + inner) * 0.5f;
        const float half = (outer - inner) * 0.5f;
        SParticleVertex* ring = out + static_cast<size_t>(rings) * perRing;
        const auto put = [&](SParticleVertex* at, const SVector3& p, float u, float v)
        {
            const SVector3 w = SParticleTransformPoint(m, p);
            *at = SParticleVertex{w.x, w.y, w.z, color, u, v};
        };
        // Runs one step past the last segment: the closing pair lies where the first does but
        // carries u = 1, so the texture ends there instead of running back to 0.
        for (uint32_t j = 0; j <= segments; ++j)
        {
            float s = 0.0f, c = 1.0f;
            SFastSinCos(static_cast<float>(j) * RING_TWO_PI / static_cast<float>(segments), &s, &c);
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            SVector3 first{outer * c, 0.0f, outer * s};
            SVector3 second{inner * c, 0.0f, inner * s};
            // A lone band takes the place of the flat strip. With radii 20 and 14 it stands at
            // radius 17 and reaches from y = 3 to y = -3, as tall as the annulus is wide.
            if (RingShape == SHAPE_BAND)
            {
                first = SVector3{mid * c, half, mid * s};
                second = SVector3{mid * c, -half, mid * s};
            }
            put(ring + 2 * j, first, u, 0.0f);
            put(ring + 2 * j + 1, second, u, 1.0f);
            // The combined shape keeps the flat pair above and puts the band in a second block,
            // one whole strip further on.
            if (strips == 2)
            {
                put(ring + perStrip + 2 * j, SVector3{mid * c, half, mid * s}, u, 0.0f);
                put(ring + perStrip + 2 * j + 1, SVector3{mid * c, -half, mid * s}, u, 1.0f);
            }
        }
        ++rings;
    }
    return rings * perRing * 24;
}
