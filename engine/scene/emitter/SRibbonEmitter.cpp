/*
 * Records the path of two bones as a list of point pairs, newest first, and turns that list into
 * one strip of quads. Each update ages the points, samples the pose several times between the last
 * frame and this one, then holds, fades or cuts the list depending on the sign of HoldTime.
 * Drawing needs CountStrips to run before the two fill methods, because it fixes in m_drawnPoints
 * how many points they write. Particle 0 alone carries the ribbon's colour, lifetime and alive
 * state.
 */
#include "engine/scene/emitter/SRibbonEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SRibbonStrip.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SRibbonEmitter, SParticleEmitter);

namespace
{
constexpr float RIBBON_TINY_LENGTH = 1e-8f;
constexpr float RIBBON_EMPTY_BOX = 50.0f;
constexpr float RIBBON_MARKER_STEP = 30.0f;
constexpr float RIBBON_MARKER_SIZE = 0.2f;
constexpr float RIBBON_LINEAR_COSINE = 0.999f;
constexpr int32_t RIBBON_MOST_SAMPLES = 20;

bool RibbonAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

// The rotation between `from` and `to` at `t`, on the shorter arc; nearly equal rotations are
// interpolated linearly and normalised.
SQuaternion RibbonSlerp(const SQuaternion& from, SQuaternion to, float t)
{
    // A rotation and its negation turn the same way, so a negative cosine means the other sign
    // gives the shorter arc.
    float cosine = from.Dot(to);
    if (cosine < 0.0f)
    {
        to = -to;
        cosine = -cosine;
    }
    // Near a cosine of 1 the sine below goes to 0 and the division would break down. 0.999 is an
    // angle of about 0.045 radians, where the linear blend hardly differs.
    if (cosine >= RIBBON_LINEAR_COSINE)
        return (from * (1.0f - t) + to * t).Normalised();
    const float angle = std::acos(cosine);
    const float sine = SFastSin(angle);
    return from * (SFastSin((1.0f - t) * angle) / sine) + to * (SFastSin(t * angle) / sine);
}

// Catmull-Rom at t through p0 .. p3 (t = 0 at p1, 1 at p2).
SVector3 RibbonCatmullRom(const SVector3& p0, const SVector3& p1, const SVector3& p2,
                          const SVector3& p3, float t)
{
    // The four weights sum to 2 before the halving, so equal points give that same point back. For
    // positions -10, 0, 10, 10 at t = 0.5 the result is (1.25 + 0 + 11.25 - 1.25) * 0.5 = 5.625, a
    // little past the midpoint because the earlier motion carries on.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p0 * (-t3 + 2.0f * t2 - t) + p1 * (3.0f * t3 - 5.0f * t2 + 2.0f) +
            p2 * (-3.0f * t3 + 4.0f * t2 + t) + p3 * (t3 - t2)) *
           0.5f;
}

SVector3 RibbonScaled(const SVector3& a, const SVector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The model-space rotation and position of a bone matrix.
void RibbonBoneState(const SMatrix4& m, SQuaternion* rotation, SVector3* position)
{
    *rotation = SQuaternion::FromRotationMatrix(m);
    *position = {m.m[12], m.m[13], m.m[14]};
}

// The transform that turns by `rotation`, scales each row by `scale` and moves to `translation`.
SMatrix4 RibbonCompose(const SQuaternion& rotation, const SVector3& scale,
                       const SVector3& translation)
{
    SMatrix4 m = SMatrix4::FromRotation(rotation);
    const float k[3] = {scale.x, scale.y, scale.z};
    // Only the 3 x 3 part is scaled; the translation in elements 12 to 14 is written afterwards
    // and stays in world units.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.m[row * 4 + column] *= k[row];
    m.m[12] = translation.x;
    m.m[13] = translation.y;
    m.m[14] = translation.z;
    return m;
}
} // namespace

SRibbonEmitter::SRibbonEmitter()
{
    SizeRange = SRangeVector::Uniform(1.0f);
    EmissionRate = 10000.0f;
    RateFromCount = 0;
}

SRibbonEmitter::~SRibbonEmitter()
{
    m_points.clear();
}

void SRibbonEmitter::Serialize(SArchive& archive)
{
    // The order of the calls below is the file layout, so a field may not be moved or inserted
    // without a version check. The taper, the bone names and the instance are not part of it.
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SRibbonEmitter");
    body.F32(MaxPointAge);
    body.I32(MaxPoints);
    body.Dropped(4, 346);
    body.F32(RecordTime);
    body.I32(SamplesPerUpdate);
    body.F32(Width);
    body.F32(FadeTime);
    body.F32(EndTime);
    body.F32(HoldTime);
    body.F32(UScale);
    body.F32(FirstEdgeV);
    body.I32(SpareWord);
    body.Dropped(4, 346);
    // Older files hold a list of floats here; it has to be read, though nothing uses it, so that
    // the edge offsets after it are found at the right place.
    if (!body.Since(347))
    {
        std::vector<float> dropped;
        body.List(dropped, 4, [](SParticleBodyArchive& io, float& value) { io.F32(value); });
    }
    body.Vec3(FirstEdgeOffset);
    body.Vec3(SecondEdgeOffset);
    body.U32(LengthU);
}

int32_t SRibbonEmitter::CopyTo(SGraphicObject* target)
{
    // The type check must come before the cast, since the base copy may succeed on a target that
    // is no ribbon. The recorded points, the instance and the taper flags are not copied here.
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SRibbonEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SRibbonEmitter*>(target);
    to->MaxPointAge = MaxPointAge;
    to->MaxPoints = MaxPoints;
    to->RecordTime = RecordTime;
    to->SamplesPerUpdate = SamplesPerUpdate;
    to->Width = Width;
    to->FadeTime = FadeTime;
    to->EndTime = EndTime;
    to->HoldTime = HoldTime;
    to->UScale = UScale;
    to->FirstEdgeV = FirstEdgeV;
    to->SpareWord = SpareWord;
    to->FirstEdgeOffset = FirstEdgeOffset;
    to->SecondEdgeOffset = SecondEdgeOffset;
    to->LengthU = LengthU;
    to->m_firstBone = m_firstBone;
    to->m_secondBone = m_secondBone;
    return 1;
}

uint32_t SRibbonEmitter::GetMemorySize()
{
    const size_t own = sizeof(SRibbonEmitter) + m_firstBone.size() + m_secondBone.size() +
                       m_points.capacity() * sizeof(SRibbonPoint);
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(own);
}

void SRibbonEmitter::SetBoneNames(const std::string& first, const std::string& second)
{
    m_firstBone = first;
    m_secondBone = second;
}

void SRibbonEmitter::SetTaper(uint32_t toTail, uint32_t toHead)
{
    m_taperToTail = toTail;
    m_taperToHead = toHead;
}

void SRibbonEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // A strip needs two points to form a quad, so a lower limit from a file is raised here before
    // CutPoints uses it.
    if (MaxPoints < 2)
        MaxPoints = 2;
    m_points.clear();
}

void SRibbonEmitter::Stop()
{
    SParticleEmitter::Stop();
    m_points.clear();
}

float SRibbonEmitter::GetWidthScale()
{
    return 1.0f;
}

float SRibbonEmitter::GetPointWidthFactor(int32_t k, int32_t count)
{
    // Guards the division below. For 4 points the tail taper gives 0.75, 0.5, 0.25 and 0 from
    // newest to oldest, the head taper 0.25, 0.5, 0.75 and 1; with both flags set the tail taper
    // wins.
    if (count <= 0)
        return 0.0f;
    float factor = 1.0f;
    const float f = static_cast<float>(k) / static_cast<float>(count);
    if (m_taperToTail != 0)
        factor = 1.0f - f;
    else if (m_taperToHead != 0)
        factor = f;
    return factor > 0.0f ? factor : 0.0f;
}

bool SRibbonEmitter::SampleBones(SVector3* first, SVector3* second, int32_t count)
{
    // The callers' arrays must hold this clamped number of points; AddSamples sizes its own to the
    // upper limit.
    const int32_t m = std::min(std::max(count, 1), RIBBON_MOST_SAMPLES);
    // Without an instance the samples form a column at the owner's position, or at the origin
    // without an owner: sample 3 lies 90 units up the y axis, its second edge 0.2 further along
    // each axis.
    if (m_instance == nullptr)
    {
        const SVector3 base = Owner != nullptr ? Owner->GetPosition() : SVector3::ZERO;
        for (int32_t i = 0; i < m; ++i)
        {
            first[i] = base + SVector3{0.0f, RIBBON_MARKER_STEP * static_cast<float>(i), 0.0f};
            second[i] =
                first[i] + SVector3{RIBBON_MARKER_SIZE, RIBBON_MARKER_SIZE, RIBBON_MARKER_SIZE};
        }
        return true;
    }
    int32_t index[2] = {m_instance->FindBoneIndex(m_firstBone.c_str()),
                        m_instance->FindBoneIndex(m_secondBone.c_str())};
    // One missing bone is replaced by the other, and the edges then differ only through
    // FirstEdgeOffset and SecondEdgeOffset. The history is left untouched on each failing return.
    if (index[0] < 0 && index[1] < 0)
        return false;
    if (index[0] < 0)
        index[0] = index[1];
    if (index[1] < 0)
        index[1] = index[0];
    int32_t boneCount = 0;
    const SMatrix4* bones = m_instance->GetBoneMatrices(&boneCount);
    // An index the pose does not hold is treated as no pose.
    if (bones == nullptr || boneCount <= 0 || index[0] >= boneCount || index[1] >= boneCount)
        return false;
    SQuaternion rotation[2];
    SVector3 position[2];
    for (int b = 0; b < 2; ++b)
        RibbonBoneState(bones[index[b]], &rotation[b], &position[b]);
    const SMatrix4 world = m_instance->GetModelToWorld();
    // With no earlier pose to come from, the history is set to the current one. All samples of
    // this call then coincide, instead of stretching from wherever the previous ribbon ended.
    if (m_firstFrame != 0)
    {
        for (int b = 0; b < 2; ++b)
        {
            m_bones[b].lastRotation = m_bones[b].beforeLastRotation = rotation[b];
            m_bones[b].lastPosition = m_bones[b].beforeLastPosition = position[b];
        }
        m_lastWorld = m_beforeLastWorld = world;
        m_firstFrame = 0;
    }
    SVector3 worldNow;
    SQuaternion worldTurnNow;
    SVector3 worldScaleNow;
    world.Decompose(&worldNow, &worldTurnNow, &worldScaleNow);
    SVector3 worldLast;
    SQuaternion worldTurnLast;
    SVector3 worldScaleLast;
    m_lastWorld.Decompose(&worldLast, &worldTurnLast, &worldScaleLast);
    // Only the position is needed from the frame before last: it shapes the curve, while rotation
    // and scale are blended between two frames.
    const SVector3 worldBeforeLast{m_beforeLastWorld.m[12], m_beforeLastWorld.m[13],
                                   m_beforeLastWorld.m[14]};
    const SVector3* offsets[2] = {&FirstEdgeOffset, &SecondEdgeOffset};
    SVector3* out[2] = {first, second};
    for (int32_t i = 0; i < m; ++i)
    {
        // With 10 samples t runs 1.0, 0.9 and so on to 0.1. It never reaches 0, because that
        // moment is the last frame's own sample 0 and would be recorded twice.
        const float t = 1.0f - static_cast<float>(i) / static_cast<float>(m);
        const SQuaternion worldTurn = RibbonSlerp(worldTurnLast, worldTurnNow, t);
        const SVector3 worldScale = worldScaleLast + (worldScaleNow - worldScaleLast) * t;
        // No future position is known, so the current one stands in as the fourth control point as
        // well.
        const SVector3 worldMove =
            RibbonCatmullRom(worldBeforeLast, worldLast, worldNow, worldNow, t);
        for (int b = 0; b < 2; ++b)
        {
            const Track& track = m_bones[b];
            const SQuaternion boneTurn = RibbonSlerp(track.lastRotation, rotation[b], t);
            const SVector3 bonePosition = RibbonCatmullRom(
                track.beforeLastPosition, track.lastPosition, position[b], position[b], t);
            // World and bone motion are interpolated separately and joined per sample, so a bone
            // swinging on a turning model follows an arc rather than the straight line between two
            // world positions. The bone position is scaled, then turned, then moved.
            const SVector3 translation =
                worldMove + worldTurn.Rotate(RibbonScaled(bonePosition, worldScale));
            const SMatrix4 sample = RibbonCompose(worldTurn * boneTurn, worldScale, translation);
            STransformPointsProjected(sample, &out[b][i], offsets[b], 1);
        }
    }
    // The older state has to be saved before the newer one overwrites it; the world matrices below
    // follow the same order.
    for (int b = 0; b < 2; ++b)
    {
        m_bones[b].beforeLastRotation = m_bones[b].lastRotation;
        m_bones[b].beforeLastPosition = m_bones[b].lastPosition;
        m_bones[b].lastRotation = rotation[b];
        m_bones[b].lastPosition = position[b];
    }
    m_beforeLastWorld = m_lastWorld;
    m_lastWorld = world;
    return true;
}

void SRibbonEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    // Everything below reads Particles[0], so the pool must exist and its first particle be alive.
    // Until the start delay has run out nothing is recorded.
    if (PoolSize == 0 || Particles.empty() || !RibbonAlive(Particles[0]) || StartDelayLeft > 0.0f)
        return;
    // An empty list means a new ribbon begins, so SampleBones must not interpolate from an old
    // pose.
    if (m_points.empty())
        m_firstFrame = 1;
    SParticle& particle = Particles[0];
    if (Owner != nullptr)
        particle.position = Owner->GetPosition();
    SBox box{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    // Ageing comes before sampling, so points added in this update keep age 0 until the next one.
    AgePoints(dt, box);
    if (!m_points.empty())
        SRibbonStrip::PadBox(*this, box);
    MergeBox(box);
    const float recordTime = RecordTime > 0.0f ? RecordTime : particle.lifetime;
    // A step of no length would only add points on top of each other and push older ones out
    // through the count limit.
    if (particle.age <= recordTime && dt != 0.0f)
        AddSamples();
    // The sign of HoldTime is the state: positive counts down, below zero fades, and zero is the
    // ordinary ribbon cut by age and count. A hold of 0.05 s at steps of 0.03 s goes to 0.02, then
    // -0.01, and the next update starts the fade.
    if (HoldTime > 0.0f)
        Hold(dt);
    else if (HoldTime < 0.0f)
        Fade(dt);
    else
        CutPoints();
}

void SRibbonEmitter::AgePoints(float dt, SBox& box)
{
    for (SRibbonPoint& point : m_points)
    {
        SParticleGrowBox(box, point.first);
        SParticleGrowBox(box, point.first + point.direction * point.distance);
        point.age += dt;
    }
}

void SRibbonEmitter::AddSamples()
{
    // The upper limit matches the fixed arrays below and the clamp in SampleBones; going beyond it
    // would overrun them.
    const int32_t s = std::min(std::max(SamplesPerUpdate, 2), RIBBON_MOST_SAMPLES);
    SVector3 first[RIBBON_MOST_SAMPLES];
    SVector3 second[RIBBON_MOST_SAMPLES];
    if (!SampleBones(first, second, s))
        return;
    std::vector<SRibbonPoint> samples(static_cast<size_t>(s));
    for (int32_t i = 0; i < s; ++i)
    {
        SRibbonPoint& point = samples[static_cast<size_t>(i)];
        const SVector3 across = second[i] - first[i];
        point.first = first[i];
        point.distance = across.Length();
        // Edges that practically meet have no direction; zero avoids dividing by a vanishing
        // length, and both vertices then fall on the first edge.
        point.direction =
            point.distance < RIBBON_TINY_LENGTH ? SVector3::ZERO : across * (1.0f / point.distance);
    }
    // Sample 0 is the newest, so inserting the batch at the front keeps the list sorted by age.
    // CutPoints relies on that when it drops everything from the first point that is too old.
    m_points.insert(m_points.begin(), samples.begin(), samples.end());
}

void SRibbonEmitter::Hold(float dt)
{
    HoldTime -= dt;
    // Saved on every held update, so that the fade starts from the last colour shown during the
    // hold.
    std::copy(Particles[0].color, Particles[0].color + 4, m_savedColor);
    // A long hold would outgrow the 16-bit indices and memory: its oldest points go.
    if (m_points.size() > MAX_HELD_POINTS)
        m_points.resize(MAX_HELD_POINTS);
}

void SRibbonEmitter::Fade(float dt)
{
    // The timer counts milliseconds while dt is in seconds. It is not reset after the fade, so
    // later updates empty the list again, including samples just added.
    m_fadeTimer += dt * 1000.0f;
    if (m_fadeTimer > FadeTime)
    {
        m_points.clear();
        return;
    }
    // A fade of no length has nothing to divide: the alpha stays until the list goes.
    const float left = FadeTime > 0.0f ? 1.0f - m_fadeTimer / FadeTime : 1.0f;
    // Scaled from the saved alpha, not from the current one, so the fade is linear: with FadeTime
    // 500 and the timer at 125, three quarters of it remain.
    Particles[0].color[3] = m_savedColor[3] * left;
}

void SRibbonEmitter::CutPoints()
{
    // Without an age limit of its own, a point lives as long as the particle does.
    const float maximumAge = MaxPointAge > 0.0f ? MaxPointAge : Particles[0].lifetime;
    SRibbonStrip::CutPoints(m_points, maximumAge, MaxPoints);
}

void SRibbonEmitter::MergeBox(SBox box) const
{
    MergeIntoOwnerBox(box, RIBBON_EMPTY_BOX);
}

void SRibbonEmitter::CountStrips(uint32_t* vertexCount, uint32_t* indexCount)
{
    // Reset first, so that the fill methods write nothing in a frame without a strip. Otherwise 10
    // points give 20 vertices and 9 quads of 6 indices, 54 in all.
    m_drawnPoints = 0;
    if (IsDrawable() && m_points.size() >= 2 && RibbonAlive(Particles[0]))
    {
        // Points whose vertices stay within the 16-bit index range.
        const size_t points = std::min<size_t>(m_points.size(), PARTICLE_MAX_VERTICES / 2);
        m_drawnPoints = static_cast<uint32_t>(points);
        *vertexCount = m_drawnPoints * 2;
        *indexCount = (m_drawnPoints - 1) * 6;
        BatchCount = m_drawnPoints;
    }
}

int32_t SRibbonEmitter::HasStrips()
{
    return PoolSize != 0 && m_points.size() >= 2 && RibbonAlive(Particles[0]) ? 1 : 0;
}

uint32_t SRibbonEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    return SRibbonStrip::FillIndices(IndexStream, destination, capacity, 1, m_drawnPoints);
}

uint32_t SRibbonEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    // The list may have become shorter since CountStrips ran, and reading m_drawnPoints entries
    // would then go past its end.
    if (destination == nullptr || VertexStream.GetView() == nullptr || Particles.empty() ||
        m_drawnPoints < 2 || m_points.size() < m_drawnPoints)
        return 0;
    const uint32_t n = m_drawnPoints;
    const uint32_t counted = static_cast<uint32_t>(VertexStream.GetVertexCount());
    // A vertex takes 24 bytes. The strip is written whole or not at all, limited by both the
    // buffer and the stream's vertex count.
    if (std::min(capacity / 24, counted) < n * 2)
        return 0;
    const uint32_t color = SParticleOutputColor(*this, Particles[0]);
    const float g = GetWidthScale();
    auto* out = static_cast<SParticleVertex*>(destination);
    for (uint32_t j = 0; j < n; ++j)
    {
        const SRibbonPoint& point = m_points[j];
        // A positive Width replaces the recorded distance between the edges but keeps its
        // direction, measured from the first edge.
        const float across = Width > 0.0f ? Width : point.distance;
        const float width =
            g * GetPointWidthFactor(static_cast<int32_t>(j + 1), static_cast<int32_t>(n)) * across;
        const float u = SRibbonStrip::PointU(j, n, LengthU, UScale);
        const SVector3 a = point.first + point.direction * width;
        out[2 * j] = SParticleVertex{a.x, a.y, a.z, color, u, 0.0f};
        out[2 * j + 1] =
            SParticleVertex{point.first.x, point.first.y, point.first.z, color, u, FirstEdgeV};
    }
    // The edges are the vertices themselves.
    SRibbonStrip::SetArcLengthU(out, n, LengthU, UScale,
                                [out](uint32_t j, uint32_t edge)
                                {
                                    const SParticleVertex& vertex = out[2 * j + edge];
                                    return SVector3{vertex.x, vertex.y, vertex.z};
                                });
    return n * 2 * 24;
}
