/*
 * Draws a ribbon behind each particle from a ring of past positions. Start sizes one ring and one
 * record per pool slot, OnParticleSpawned seeds a ring with two points, and UpdateSpawned drops
 * expired points, records new ones, grows m_box and fades the colours. For drawing, CountStrips
 * must run before HasStrips and the two fills, because it sets m_drawnTrails and m_stripPoints, on
 * which they rely. Ring guards access to the points by InfoCount and TotalPoints, which Stop
 * zeroes, so the per-slot methods then find no trail.
 */
#include "engine/scene/emitter/STrailEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleIndexPatterns.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(STrailEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t TRAIL_LOCAL_SPACE = 1;
// Two points make the shortest drawable strip; FillTrail reads the neighbour of the head without a
// check, so a shorter trail must not reach it.
constexpr int32_t TRAIL_LEAST_POINTS = 2;
// A trail's vertices stay within one emitter's 16-bit index range, so no longer ring is drawn.
constexpr int32_t TRAIL_MOST_POINTS = static_cast<int32_t>(PARTICLE_MAX_VERTICES / 2);
// Stands in when there is no material. It is neither 0, which would end Fade early, nor 1 or 2,
// which fade alpha, so such a trail fades through its colour channels.
constexpr uint32_t TRAIL_NO_MATERIAL_BLEND_MODE = 3;
// Spacings counted in one step at most: a file's tiny spacing must not overflow the count.
constexpr double TRAIL_MOST_STEPS = 1e15;
// Half of a quarter turn in radians, as a quaternion is built from the sine and cosine of half its
// angle.
constexpr float TRAIL_QUARTER_TURN_HALF_ANGLE = 0.78539819f;

bool TrailIsAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

// Blend modes 1 and 2 fade through alpha; for the others the callers scale red, green and blue
// instead and leave alpha as it is.
bool TrailFadesAlpha(uint32_t blendMode)
{
    return blendMode == 1 || blendMode == 2;
}

// Ring entry `k` points behind `head` in a ring of `n`.
int32_t TrailBehind(int32_t head, int32_t k, int32_t n)
{
    // The remainder takes the sign of the dividend, so a step back past entry 0 must be wrapped:
    // head 1, k 3, n 8 gives -2, then entry 6.
    const int32_t i = (head - k) % n;
    return i < 0 ? i + n : i;
}
} // namespace

STrailEmitter::STrailEmitter() = default;

STrailEmitter::~STrailEmitter() = default;

// The order of the reads is the layout of the body, so a new setting can't be put between two
// others without breaking existing data.
void STrailEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "STrailEmitter");
    body.U32(FadeMode);
    body.U32(FacingMode);
    body.U32(FollowOwner);
    body.I32(PointsPerTrail);
    body.F32(Spacing);
    body.U32(Cross);
    body.F32(CrossAngle);
    body.F32(PointLife);
    // Clamped just as Start clamps the ring, so the limit is tested on the points the settings
    // would really ask for. The 64-bit type keeps the product below from overflowing.
    const int64_t ring = std::min(std::max(PointsPerTrail, TRAIL_LEAST_POINTS), TRAIL_MOST_POINTS);
    body.AtMost(ring * std::max(MaxParticleCount, 1), MAX_KEPT_POINTS, "Point Count");
}

// Copies settings only. The rings and records are not copied here; the target builds its own in
// Start.
int32_t STrailEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&STrailEmitter::s_runtime))
        return 0;
    auto* to = static_cast<STrailEmitter*>(target);
    to->FadeMode = FadeMode;
    to->FacingMode = FacingMode;
    to->FollowOwner = FollowOwner;
    to->PointsPerTrail = PointsPerTrail;
    to->Spacing = Spacing;
    to->Cross = Cross;
    to->CrossAngle = CrossAngle;
    to->PointLife = PointLife;
    return 1;
}

// Counts the capacity of both lists, not their size, because that is the memory they hold.
uint32_t STrailEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() +
           static_cast<uint32_t>(sizeof(STrailEmitter) + m_points.capacity() * sizeof(STrailPoint) +
                                 m_infos.capacity() * sizeof(STrailInfo));
}

// The base start runs first because the pool's size, read below, decides how many rings there are.
// Rings lie one after another in m_points, so slot 3 with a ring of 10 owns entries 30 to 39. All
// earlier points are discarded.
void STrailEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    if (PointsPerTrail < TRAIL_LEAST_POINTS)
        PointsPerTrail = TRAIL_LEAST_POINTS;
    m_ringSize = std::min(PointsPerTrail, TRAIL_MOST_POINTS);
    // Every slot of the pool has its ring and its record, also with a density above 100 %; the
    // rings are shorter where so many slots would keep more points than an emitter keeps.
    const size_t slots = Particles.size();
    if (slots > 0)
        m_ringSize = static_cast<int32_t>(std::min<int64_t>(
            m_ringSize,
            std::max<int64_t>(MAX_KEPT_POINTS / static_cast<int64_t>(slots), TRAIL_LEAST_POINTS)));
    m_points.assign(slots * static_cast<size_t>(m_ringSize), STrailPoint{});
    m_infos.assign(slots, STrailInfo{});
    TotalPoints = static_cast<uint32_t>(m_points.size());
    InfoCount = static_cast<uint32_t>(m_infos.size());
}

// Zeroing the two counts is what disables the trails: Ring returns null from here on, though both
// lists keep their contents until the next Start.
void STrailEmitter::Stop()
{
    SParticleEmitter::Stop();
    TotalPoints = 0;
    InfoCount = 0;
}

// Point expiry times are absolute on this clock, so stamping and testing must both go through it.
// The owner's dilated time comes first, and the scene clock serves only without an owner.
float STrailEmitter::Now() const
{
    if (Owner != nullptr)
        return Owner->DilatedTime;
    ISceneClock* sceneClock = SceneHost().Clock;
    return sceneClock != nullptr ? sceneClock->GetSceneTotalTime() : 0.0f;
}

uint32_t STrailEmitter::BlendModeOfMaterial() const
{
    return Material != nullptr ? Material->BlendMode : TRAIL_NO_MATERIAL_BLEND_MODE;
}

// Fade mode 1 scales a point once, when it is written, by a single drawn factor. The three colour
// channels share that factor, which keeps their ratio. Modes 2 and up are left to Fade, which
// works on the stored points at each update.
void STrailEmitter::GetPointColor(const float rgba[4], float out[4]) const
{
    std::copy(rgba, rgba + 4, out);
    if (FadeMode != 1)
        return;
    const float u = SParticleDrawUnit();
    if (TrailFadesAlpha(BlendModeOfMaterial()))
        out[3] *= u;
    else
        for (int i = 0; i < 3; ++i)
            out[i] *= u;
}

// The one gate to a slot's points: null for a negative slot, one past InfoCount, or a ring not
// wholly inside the live points. Callers test for null instead of repeating these checks.
STrailPoint* STrailEmitter::Ring(int32_t slot)
{
    if (slot < 0 || m_ringSize < TRAIL_LEAST_POINTS || static_cast<uint32_t>(slot) >= InfoCount ||
        static_cast<size_t>(slot) >= m_infos.size())
        return nullptr;
    const size_t first = static_cast<size_t>(slot) * static_cast<size_t>(m_ringSize);
    if (first + static_cast<size_t>(m_ringSize) > std::min<size_t>(TotalPoints, m_points.size()))
        return nullptr;
    return &m_points[first];
}

const STrailInfo* STrailEmitter::GetInfo(int32_t slot) const
{
    // The cast only lets Ring be reused from a const method; nothing is written through it.
    STrailEmitter* self = const_cast<STrailEmitter*>(this);
    return self->Ring(slot) != nullptr ? &m_infos[static_cast<size_t>(slot)] : nullptr;
}

// Here k counts back from the newest point, 0 being the head. Only the ring size bounds it, not
// info.count, so an entry past the count may be a leftover or a default point.
const STrailPoint* STrailEmitter::GetPoint(int32_t slot, int32_t k) const
{
    const STrailInfo* info = GetInfo(slot);
    if (info == nullptr || k < 0 || k >= m_ringSize)
        return nullptr;
    const STrailPoint* ring = const_cast<STrailEmitter*>(this)->Ring(slot);
    return &ring[TrailBehind(info->head, k, m_ringSize)];
}

// The expiry is stamped even when PointLife is not above 0; UpdateSpawned then never tests it.
void STrailEmitter::WritePoint(STrailPoint& point, const SVector3& position,
                               const SParticle& particle, float now) const
{
    point.position = position;
    GetPointColor(particle.color, point.color);
    point.size = particle.size.x;
    point.expiry = now + PointLife;
}

void STrailEmitter::OnParticleSpawned(int32_t slot)
{
    STrailPoint* ring = Ring(slot);
    if (ring == nullptr || !TrailIsAlive(Particles[static_cast<size_t>(slot)]))
        return;
    const SParticle& particle = Particles[static_cast<size_t>(slot)];
    STrailInfo& info = m_infos[static_cast<size_t>(slot)];
    // Remembered at birth so that the first update adds only the owner's movement since then, not
    // its whole position.
    if (FollowOwner == 1 && Owner != nullptr)
        info.lastOwner = Owner->GetPosition();
    // Entry 1 is the head and entry 0 the older point, both at the birth position. Resetting head
    // and count also drops whatever trail the slot's previous particle left in the ring.
    info.head = 1;
    info.count = 2;
    info.last = particle.position;
    const float now = Now();
    WritePoint(ring[0], particle.position, particle, now);
    WritePoint(ring[1], particle.position, particle, now);
}

// The order matters: expiry makes room before recording, the box is grown after it so that it
// includes the new points, and fading comes last because WritePoint resets a point's colour.
void STrailEmitter::UpdateSpawned(int32_t slot, float /*dt*/)
{
    if (Disabled != 0 || Owner == nullptr || PoolSize == 0 || InfoCount == 0)
        return;
    STrailPoint* ring = Ring(slot);
    if (ring == nullptr)
        return;
    SParticle& particle = Particles[static_cast<size_t>(slot)];
    STrailInfo& info = m_infos[static_cast<size_t>(slot)];
    const int32_t n = m_ringSize;
    const float now = Now();
    // A trail that follows its owner moves with it.
    if (FollowOwner == 1)
    {
        // Only the particle is shifted. The recorded points and info.last stay where they are, so
        // Record sees the owner's movement as part of the path.
        particle.position += Owner->GetPosition() - info.lastOwner;
        info.lastOwner = Owner->GetPosition();
    }
    // A stopping emitter ends the particles whose trails have shrunk to two points; a
    // stopped emitter gives no new birth, so the slot is dead from this update on.
    if (Stopped != 0 && info.count == 2)
    {
        // The age is pushed past the lifetime as well as the flag cleared, so both tests of life
        // agree that the particle is over.
        particle.age = particle.lifetime + 1.0f;
        particle.flags &= ~SParticle::ALIVE;
        return;
    }
    // The oldest points expire first; a trail keeps at least two points to draw.
    if (PointLife > 0.0f)
        while (info.count >= 3 && ring[TrailBehind(info.head, info.count - 1, n)].expiry < now)
            --info.count;
    // A stopped emitter records no new points.
    if (Stopped == 0)
        Record(particle, info, ring, now);
    // The box holds every point, so that culling never cuts a trail short.
    for (int32_t k = 0; k < info.count; ++k)
        SParticleGrowBox(m_box, ring[TrailBehind(info.head, k, n)].position);
    Fade(particle, info, ring, now);
}

// Lays points at a fixed spacing along the move since info.last, then puts the head on the
// particle. With ring 4, head 1, count 2, spacing 2 and a move of 7, points at 2, 4 and 6 go to
// entries 1, 2 and 3; the head becomes entry 0 at 7 and the count 4.
void STrailEmitter::Record(const SParticle& particle, STrailInfo& info, STrailPoint* ring,
                           float now)
{
    const int32_t n = m_ringSize;
    const SVector3 last = info.last;
    const SVector3 delta = particle.position - last;
    const float d = delta.Length();
    const float s = Spacing;
    // A spacing that is not above 0 (or not a number) records nothing between the points: the
    // head alone follows the particle.
    if (s > 0.0f && d >= s)
    {
        const SVector3 dir = delta * (1.0f / d);
        // Fixed points at s, 2s, ... ks along the move; a move past the longest recorded step
        // keeps the first two.
        double k = std::floor(static_cast<double>(d) / static_cast<double>(s));
        // Written as a negated test because a comparison with NaN is false, so NaN lands here too.
        if (!(k >= 1.0))
            k = 1.0; // d / s overflowed to a NaN
        if (d > LONGEST_RECORDED_STEP)
            k = std::min(k, 2.0);
        k = std::min(k, TRAIL_MOST_STEPS);
        const int64_t points = static_cast<int64_t>(k);
        // The ring keeps the head and the n - 1 points before it: earlier ones would only be
        // written over, so a tiny spacing costs no more than a full ring.
        const int64_t first = std::max<int64_t>(1, points - (n - 1) + 1);
        // Skipping changes nothing that survives: with a ring of 4 and 10 steps, only steps 8, 9
        // and 10 are written, and the head takes the fourth entry.
        for (int64_t i = first; i <= points; ++i)
        {
            // Step 1 replaces the old head, which was only following the particle, with a fixed
            // point. The index uses i, not a running counter, so skipped steps still advance it.
            const int32_t at = static_cast<int32_t>((info.head + (i - 1)) % n);
            WritePoint(ring[at], last + dir * static_cast<float>(static_cast<double>(s) * i),
                       particle, now);
        }
        // Set to the last fixed point, not to the particle, so the remainder carries over: a move
        // of 7 at spacing 2 leaves 1 towards the next point, and the spacing stays even across
        // frames.
        info.last = last + dir * static_cast<float>(static_cast<double>(s) * points);
        info.head = static_cast<int32_t>((info.head + points) % n);
        info.count = static_cast<int32_t>(std::min<int64_t>(info.count + points, n));
    }
    // Runs at every recording, even without a new fixed point. It also renews the head's expiry,
    // so the head can't age while the emitter records.
    WritePoint(ring[info.head], particle.position, particle, now);
}

// Each point's colour is computed from the particle's current colour, not from the point's own, so
// repeated updates don't compound the fade.
void STrailEmitter::Fade(const SParticle& particle, const STrailInfo& info, STrailPoint* ring,
                         float now)
{
    const uint32_t blendMode = BlendModeOfMaterial();
    if (FadeMode < 2 || info.count < 1 || blendMode == 0)
        return;
    const int32_t n = m_ringSize;
    float t = 1.0f;
    for (int32_t k = 0; k < info.count; ++k)
    {
        STrailPoint& point = ring[TrailBehind(info.head, k, n)];
        switch (FadeMode)
        {
        case 2:
            // Drawn again for each point at every update, unlike mode 1, where a fixed point keeps
            // the factor it was recorded with.
            t = SParticleDrawUnit();
            break;
        case 3:
            // Fades by place in the trail: with four points the factors are 1, 0.75, 0.5 and 0.25
            // from head to tail.
            t = 1.0f - static_cast<float>(k) / static_cast<float>(info.count);
            break;
        case 4:
            if (PointLife > 0.0f)
                t = (point.expiry - now) / PointLife;
            break;
        default:
            t = 1.0f;
            break;
        }
        if (TrailFadesAlpha(blendMode))
            point.color[3] = t * particle.color[3];
        else
            for (int i = 0; i < 3; ++i)
                point.color[i] = t * particle.color[i];
    }
}

void STrailEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    // Emptied before the base update, so that the box gathers this frame's points only.
    m_box.state = SBox::EMPTY;
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || Owner == nullptr)
        return;
    if (m_box.state != SBox::EMPTY)
    {
        SBox box = m_box;
        // Points outside local space have to be brought into the owner's space before they can be
        // merged with its local box.
        if (Space != TRAIL_LOCAL_SPACE)
            box.TransByMatrix(Owner->GetWorldToLocal());
        SBox ownerBox = Owner->GetLocalBox();
        ownerBox.Merge(box);
        // SetLocalBox marks the world box for recomputation.
        Owner->SetLocalBox(ownerBox);
    }
    if (Owner->GetLocalBox().state != SBox::EMPTY)
        Owner->LocalBoxExpand(SizeScale);
}

void STrailEmitter::ScalePointWidths(float factor)
{
    for (STrailPoint& point : m_points)
        point.size *= factor;
}

// Fixes what this frame draws. A trail of d points needs 2d vertices and 6(d - 1) indices per
// strip, so 4 points with Cross on add 16 vertices and 36 indices. The first trail that doesn't
// fit ends the loop, so the drawn trails are the first eligible ones in slot order.
void STrailEmitter::CountStrips(uint32_t* vertexCount, uint32_t* indexCount)
{
    m_drawnTrails = 0;
    m_stripPoints.clear();
    const uint32_t strips = Cross != 0 ? 2 : 1;
    const int32_t used = std::min(
        std::max(UsedSlots, 0),
        static_cast<int32_t>(std::min<size_t>(Particles.size(), static_cast<size_t>(InfoCount))));
    for (int32_t i = 0; IsDrawable() && i < used; ++i)
    {
        const STrailInfo* info = GetInfo(i);
        if (!TrailIsAlive(Particles[static_cast<size_t>(i)]) || info == nullptr || info->count < 2)
            continue;
        const uint32_t d = static_cast<uint32_t>(info->count);
        // Whole trails within one emitter's 16-bit index range.
        if (*vertexCount + 2 * d * strips > PARTICLE_MAX_VERTICES)
            break;
        *vertexCount += 2 * d * strips;
        *indexCount += (6 * d - 6) * strips;
        ++m_drawnTrails;
        // One entry per strip, not per trail, since the index fill treats a crossed trail as two
        // separate strips.
        for (uint32_t s = 0; s < strips; ++s)
            m_stripPoints.push_back(d);
    }
    BatchCount = m_drawnTrails;
}

int32_t STrailEmitter::HasStrips()
{
    return m_drawnTrails != 0 ? 1 : 0;
}

uint32_t STrailEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    // Taken before the early return, so the base vertex is consumed even when no index is written.
    const uint32_t base = IndexStream.TakeBaseVertex();
    if (destination == nullptr || m_stripPoints.empty())
        return 0;
    // Capacity is in bytes and an index takes two, so 72 bytes hold 36 indices; the result is
    // turned back into bytes.
    const uint32_t room =
        std::min(capacity / 2, static_cast<uint32_t>(IndexStream.GetIndexCount()));
    return 2 * SFillTrailIndices(static_cast<uint16_t*>(destination), room, base,
                                 m_stripPoints.data(), static_cast<uint32_t>(m_stripPoints.size()));
}

// Walks the slots in the same order and with the same skips as CountStrips, because the indices
// already assume that layout. Capacity and result are in bytes, at 24 per vertex: 16 vertices
// return 384.
uint32_t STrailEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    SViewport* view = VertexStream.GetView();
    if (destination == nullptr || view == nullptr || m_drawnTrails == 0)
        return 0;
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const SMatrix4 m = SParticleDrawTransform(*this, uiRotation);
    const SVector3 eye = SParticleEyeInEmitterSpace(*this, view);
    const uint32_t strips = Cross != 0 ? 2 : 1;
    // Never more than the submission counted, nor than the destination holds.
    const uint32_t room =
        std::min(capacity / 24, static_cast<uint32_t>(VertexStream.GetVertexCount()));
    auto* out = static_cast<SParticleVertex*>(destination);
    uint32_t written = 0;
    uint32_t trails = 0;
    const int32_t used = std::min(std::max(UsedSlots, 0), static_cast<int32_t>(Particles.size()));
    for (int32_t i = 0; i < used && trails < m_drawnTrails; ++i)
    {
        const STrailInfo* info = GetInfo(i);
        const SParticle& particle = Particles[static_cast<size_t>(i)];
        if (!TrailIsAlive(particle) || info == nullptr || info->count < 2)
            continue;
        const uint32_t size = 2 * static_cast<uint32_t>(info->count) * strips;
        // Only whole trails are written, as FillTrail itself checks no limit.
        if (written + size > room)
            break;
        written += FillTrail(out + written, m, eye, particle, *info, Ring(i));
        ++trails;
    }
    return written * 24;
}

// Writes two vertices per point, newest first, and the second strip after the whole of the first.
// The count must be at least 2, which the caller ensures.
uint32_t STrailEmitter::FillTrail(SParticleVertex* out, const SMatrix4& m, const SVector3& eye,
                                  const SParticle& particle, const STrailInfo& info,
                                  const STrailPoint* ring) const
{
    const int32_t n = info.count;
    const uint32_t strips = Cross != 0 ? 2 : 1;
    uint32_t written = 0;
    for (uint32_t strip = 0; strip < strips; ++strip)
        for (int32_t k = 0; k < n; ++k)
        {
            const STrailPoint& point = ring[TrailBehind(info.head, k, m_ringSize)];
            const SVector3& p = point.position;
            SVector3 direction;
            // The ends use their one neighbour and inner points the line between both. All three
            // forms point from head to tail; a reversed one would swap the two edges and twist the
            // ribbon there.
            if (k == 0)
                direction = ring[TrailBehind(info.head, 1, m_ringSize)].position - p;
            else if (k < n - 1)
                direction = ring[TrailBehind(info.head, k + 1, m_ringSize)].position -
                            ring[TrailBehind(info.head, k - 1, m_ringSize)].position;
            else
                direction = p - ring[TrailBehind(info.head, k - 1, m_ringSize)].position;
            direction = direction.Normalised();
            SVector3 side;
            switch (FacingMode)
            {
            case 1:
                // Perpendicular to both the Y axis and the path, so the first strip's width lies
                // level.
                side = SVector3::UNIT_Y.Cross(direction).Normalised();
                if (strip == 1)
                {
                    float s = 0.0f, c = 1.0f;
                    SFastSinCos(TRAIL_QUARTER_TURN_HALF_ANGLE, &s, &c);
                    // Turns the side a quarter turn about the path, which sets the second strip at
                    // right angles to the first.
                    side = SQuaternion{direction.x * s, direction.y * s, direction.z * s, c}
                               .Rotate(side)
                               .Normalised();
                }
                break;
            case 2:
                // Takes the line from the particle's revolve centre in place of the line of sight,
                // so this mode doesn't depend on the camera.
                side = (p - particle.revolveCentre).Cross(direction).Normalised();
                break;
            default:
                // Facing modes past the last face the camera, as mode 0.
                side = (p - eye).Cross(direction).Normalised();
                break;
            }
            // The size is applied to both sides of the point, so it is half the ribbon's width: a
            // size of 3 draws 6 units across before the transform.
            const SVector3 offset = side * point.size;
            const uint32_t color = SParticleOutputColor(*this, point.color);
            // Divided by n, not n - 1, so u stops short of 1: four points get 0, 0.25, 0.5 and
            // 0.75.
            const float u = static_cast<float>(k) / static_cast<float>(n);
            const SVector3 a = SParticleTransformPoint(m, p + offset);
            const SVector3 b = SParticleTransformPoint(m, p - offset);
            out[written++] = SParticleVertex{a.x, a.y, a.z, color, u, 1.0f};
            out[written++] = SParticleVertex{b.x, b.y, b.z, color, u, 0.0f};
        }
    return written;
}
