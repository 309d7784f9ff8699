/*
 * Draws a ribbon along the path of a single particle. Each Update ages the recorded points,
 * records the present position and re-simulates the particle in fixed steps, so that the spacing
 * of the points does not depend on the frame rate; then it cuts old points and merges the box. The
 * list m_points runs from newest to oldest, and its first entry is a provisional head that follows
 * the particle. For drawing, CountStrips fixes the number of points and planes, and the fill
 * methods write exactly that geometry. Reset, Stop and a respawn empty the list, which starts a
 * new ribbon.
 */
#include "engine/scene/emitter/STraceRibbonEmitter.h"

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
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(STraceRibbonEmitter, SParticleEmitter);

namespace
{
constexpr float DEFAULT_SAMPLE_STEP = 0.1f;
constexpr float TINY_LENGTH = 1e-8f;
constexpr float EMPTY_BOX_EXTENT = 50.0f;
constexpr float TRACE_PI = 3.14159265f;

SVector3 NormalisedOrZero(const SVector3& v)
{
    const float length = v.Length();
    // A vector shorter than 1e-8 becomes zero instead of being divided by almost nothing.
    // SamplePath treats a zero direction as no sample.
    return length < TINY_LENGTH ? SVector3::ZERO : v * (1.0f / length);
}

bool IsAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

// `v` turned about the unit axis `axis` by `angle` radians.
SVector3 TurnAbout(const SVector3& v, const SVector3& axis, float angle)
{
    float sine = 0.0f;
    float cosine = 1.0f;
    // A quaternion holds the sine and cosine of half the angle, so a quarter turn uses 45 degrees
    // and both come to about 0.707. The axis must have unit length, or the quaternion would not be
    // a pure rotation.
    SFastSinCos(angle * 0.5f, &sine, &cosine);
    const SQuaternion q{axis.x * sine, axis.y * sine, axis.z * sine, cosine};
    return q.Rotate(v);
}
} // namespace

STraceRibbonEmitter::STraceRibbonEmitter()
{
    Clear();
}

void STraceRibbonEmitter::Clear()
{
    MaxPointAge = 0.0f;
    SampleStep = 0.0f;
    MaxPoints = 100;
    Width = 5.0f;
    AxisMode = 5;
    EdgeSplit = 0.5f;
    AgeCurveOn = 0;
    AgeCurve.clear();
    AgeCurveRepeat = 0.0f;
    RecordTime = 0.0f;
    UScale = 0.9f;
    SecondEdgeV = 0.9f;
    LengthU = 0;
    PlaneCount = 1;
    PlaneWidthsOn = 0;
    PlaneWidths.clear();
    CustomAxis = SVector3{0.0f, 0.0f, 1.0f};
    Space = 0;
    // The ribbon follows slot 0 alone, so one particle is all it needs. Start enforces this again,
    // whatever was loaded in between.
    MaxParticleCount = 1;
    SizeRange = SRangeVector::Uniform(1.0f);
    SizeByAge = 0;
    EmissionRate = 10000.0f;
    RateFromCount = 0;
    m_anchor = SVector3::ZERO;
    m_saved = SParticle();
    m_saved.color[0] = m_saved.color[1] = m_saved.color[2] = m_saved.color[3] = 1.0f;
}

void STraceRibbonEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "STraceRibbonEmitter");
    body.F32(MaxPointAge);
    body.F32(SampleStep);
    body.I32(MaxPoints);
    // The upper limit is applied right after the value is read; the lower limit of 2 is applied in
    // Start.
    body.AtMost(MaxPoints, MAX_POINTS, "Max Points");
    body.F32(Width);
    body.U32(AxisMode);
    body.F32(EdgeSplit);
    body.U32(AgeCurveOn);
    body.List(AgeCurve, 8,
              [](SParticleBodyArchive& io, STraceRibbonAgeKey& key)
              {
                  io.F32(key.value);
                  io.F32(key.time);
              });
    body.F32(AgeCurveRepeat);
    body.F32(RecordTime);
    body.F32(UScale);
    body.F32(SecondEdgeV);
    body.U32(LengthU);
    body.I32(PlaneCount);
    body.U32(PlaneWidthsOn);
    body.List(PlaneWidths, 4, [](SParticleBodyArchive& io, float& factor) { io.F32(factor); });
}

int32_t STraceRibbonEmitter::CopyTo(SGraphicObject* target)
{
    // Only settings are copied. The recorded points, the anchor and the saved particle belong to a
    // running ribbon, so the target does not inherit a trail.
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&STraceRibbonEmitter::s_runtime))
        return 0;
    auto* to = static_cast<STraceRibbonEmitter*>(target);
    to->MaxPointAge = MaxPointAge;
    to->SampleStep = SampleStep;
    to->MaxPoints = MaxPoints;
    to->Width = Width;
    to->AxisMode = AxisMode;
    to->EdgeSplit = EdgeSplit;
    to->AgeCurveOn = AgeCurveOn;
    to->AgeCurve = AgeCurve;
    to->AgeCurveRepeat = AgeCurveRepeat;
    to->RecordTime = RecordTime;
    to->UScale = UScale;
    to->SecondEdgeV = SecondEdgeV;
    to->LengthU = LengthU;
    to->PlaneCount = PlaneCount;
    to->PlaneWidthsOn = PlaneWidthsOn;
    to->PlaneWidths = PlaneWidths;
    to->CustomAxis = CustomAxis;
    return 1;
}

uint32_t STraceRibbonEmitter::GetMemorySize()
{
    // Capacity is counted rather than size, so storage that is reserved but unused is included.
    const size_t lists = AgeCurve.capacity() * sizeof(STraceRibbonAgeKey) +
                         PlaneWidths.capacity() * sizeof(float) +
                         m_points.capacity() * sizeof(STraceRibbonPoint);
    return SParticleEmitter::GetMemorySize() +
           static_cast<uint32_t>(sizeof(STraceRibbonEmitter) + lists);
}

void STraceRibbonEmitter::Reset()
{
    SParticleEmitter::Reset();
    m_points.clear();
}

void STraceRibbonEmitter::Start(int32_t /*count*/)
{
    MaxParticleCount = 1;
    SParticleEmitter::Start(1);
    // A strip needs two points to form one quad, so a smaller maximum could never draw anything.
    if (MaxPoints < 2)
        MaxPoints = 2;
    // The plane count is fixed for the run, with zero or less taken as one. Counting, index
    // filling and vertex filling all use this copy, so a later change to PlaneCount cannot make
    // them disagree.
    m_planesInUse = PlaneCount > 0 ? static_cast<uint32_t>(PlaneCount) : 1;
}

void STraceRibbonEmitter::Stop()
{
    SParticleEmitter::Stop();
    m_points.clear();
}

void STraceRibbonEmitter::ResetSpawned(int32_t slot)
{
    SParticleEmitter::ResetSpawned(slot);
    // The old trail must not be joined to the new birth position. Resimulate also relies on the
    // empty list to notice that a rebirth happened during one of its steps.
    m_points.clear();
}

SVector3 STraceRibbonEmitter::SampleDirection() const
{
    // Reads slot 0 without a test; GetTraceSample makes sure the pool has a particle before it
    // calls this.
    const SParticle& particle = Particles[0];
    const SQuaternion turn =
        Owner != nullptr ? Owner->GetOrientation() : SQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
    switch (AxisMode)
    {
    case 0:
        return turn.Rotate(SVector3{1.0f, 0.0f, 0.0f});
    case 1:
        return turn.Rotate(SVector3{0.0f, 1.0f, 0.0f});
    case 2:
        return turn.Rotate(SVector3{0.0f, 0.0f, 1.0f});
    case 3:
        // Unlike modes 0 to 2, the custom axis is not turned with the owner.
        return NormalisedOrZero(CustomAxis);
    case 4:
        if (Revolve != 0)
            return NormalisedOrZero(
                SParticleMultiply(particle.revolveSpeed, particle.revolveSpeedScale));
        return SVector3{0.0f, 1.0f, 0.0f};
    default:
        // Mode 5 ends up here. With a single plane, FillBatchVertices replaces this direction by
        // the camera's up vector; with several planes it stays and is turned for each plane.
        return SVector3{0.0f, 1.0f, 0.0f};
    }
}

bool STraceRibbonEmitter::GetTraceSample(SVector3* position, SVector3* direction, float* width)
{
    if (PoolSize == 0 || Particles.empty())
        return false;
    *width = Width;
    *direction = SampleDirection();
    *position = Particles[0].position + SpawnOffset;
    return true;
}

float STraceRibbonEmitter::GetWidthScale()
{
    // The particle's present size scales the whole ribbon when it is drawn, old points included,
    // and the recorded widths stay unchanged.
    if (SizeCurveOn != 0 && PoolSize != 0 && !Particles.empty())
        return Particles[0].size.x;
    return 1.0f;
}

float STraceRibbonEmitter::GetPointWidthFactor(int32_t /*pointIndex*/)
{
    return 1.0f;
}

SVector3 STraceRibbonEmitter::OwnerPosition() const
{
    return Owner != nullptr ? Owner->GetPosition() : SVector3::ZERO;
}

void STraceRibbonEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f)
        return;
    if (PoolSize == 0 || Particles.empty() || !IsAlive(Particles[0]))
        return;
    SBox box{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    AgePoints(dt, box);
    if (!m_points.empty())
        SRibbonStrip::PadBox(*this, box);
    const SParticle& particle = Particles[0];
    // Without a record time of its own the ribbon records for the particle's whole life. With a
    // record time of 2 and a lifetime of 5, no points are added after age 2, but the existing ones
    // go on ageing and being cut.
    const float recordTime = RecordTime > 0.0f ? RecordTime : particle.lifetime;
    if (particle.age <= recordTime && !SamplePath())
        return;
    CutPoints();
    MergeBox(box);
}

void STraceRibbonEmitter::AgePoints(float dt, SBox& box)
{
    const float f = EdgeSplit;
    for (STraceRibbonPoint& point : m_points)
    {
        // The two edges lie on opposite sides of the point and are always one width apart. A width
        // of 4 with a split of 0.25 reaches 3 along the direction and 1 against it.
        SParticleGrowBox(box, point.position + point.direction * (point.width * (1.0f - f)));
        SParticleGrowBox(box, point.position - point.direction * (point.width * f));
        point.age += dt;
    }
}

bool STraceRibbonEmitter::SamplePath()
{
    SVector3 position;
    SVector3 direction;
    float width = 0.0f;
    if (!GetTraceSample(&position, &direction, &width) || direction.LengthSquared() == 0.0f)
        return false;
    const bool wasEmpty = m_points.empty();
    if (wasEmpty)
    {
        m_points.emplace_back();
        m_anchor = OwnerPosition();
    }
    STraceRibbonPoint& head = m_points.front();
    // Adds the owner's movement since the ribbon began. With the anchor at x = 10, the owner now
    // at 13 and the sampled position at 1, the point lies at x = 4.
    head.position = position + (OwnerPosition() - m_anchor);
    head.direction = direction;
    head.width = width;
    head.age = 0.0f;
    if (wasEmpty)
    {
        // A new ribbon starts with two points at the same place: the moving head and a fixed one
        // behind it. The copy is taken before the insertion, which may reallocate the list and
        // invalidate the reference to the head.
        STraceRibbonPoint second = head;
        second.age = Particles[0].age;
        m_points.insert(m_points.begin(), head);
        m_points[1] = second;
        m_saved = Particles[0];
        return true;
    }
    Resimulate(head);
    return true;
}

void STraceRibbonEmitter::Resimulate(const STraceRibbonPoint& head)
{
    const float step = SampleStep > 0.0f ? SampleStep : DEFAULT_SAMPLE_STEP;
    const SParticle current = Particles[0];
    // Copied by value because a base update below can empty the list, after which the reference to
    // the head would dangle.
    const STraceRibbonPoint live = head;
    // The simulation resumes from the state of the last fixed sample, not from the frame's result.
    // The true current state is put back after the loop.
    Particles[0] = m_saved;
    // A long pause would need thousands of steps; points beyond the maximum are cut anyway.
    const int32_t mostSteps = std::max(MaxPoints, 2);
    // The samples of the steps, oldest first, joined to the list once: inserting each at the
    // front would move the whole list per step.
    std::vector<STraceRibbonPoint> samples;
    int32_t steps = 0;
    // Only whole steps are taken. With a step of 0.1 and 0.25 seconds to catch up, two steps run
    // and the remaining 0.05 waits for a later frame.
    while (step < current.age - Particles[0].age)
    {
        if (steps == mostSteps)
        {
            // Gives up the rest of the backlog, so the next frame resumes from the present state
            // instead of catching up again.
            m_saved = current;
            break;
        }
        ++steps;
        // Calls the base update explicitly. This class's own Update would age and sample the
        // points again and come back into this method.
        SParticleEmitter::Update(step);
        // A rebirth inside the re-simulation empties the list: the ribbon starts again.
        if (m_points.empty() || Particles.empty())
            break;
        SVector3 position;
        SVector3 direction;
        float width = 0.0f;
        if (!GetTraceSample(&position, &direction, &width))
            break;
        STraceRibbonPoint sample = live;
        sample.position = position + (OwnerPosition() - m_anchor);
        sample.direction = NormalisedOrZero(direction);
        sample.width = width;
        // Each sample is one step younger than the one before it. The first counts from
        // m_points[1], the newest fixed point, as entry 0 is the head: if that point is 0.25 old
        // and the step is 0.1, the samples are 0.15 and 0.05 old.
        if (!samples.empty())
            sample.age = samples.back().age - step;
        else
            sample.age = m_points.size() < 2 ? 0.0f : m_points[1].age - step;
        samples.push_back(sample);
        m_saved = Particles[0];
    }
    if (!Particles.empty())
        Particles[0] = current;
    if (!samples.empty() && !m_points.empty())
        JoinSamples(live, samples);
}

void STraceRibbonEmitter::JoinSamples(const STraceRibbonPoint& live,
                                      const std::vector<STraceRibbonPoint>& samples)
{
    // The newest point leads, the samples follow newest first and take the old head's place.
    std::vector<STraceRibbonPoint> points;
    points.reserve(m_points.size() + samples.size());
    points.push_back(live);
    points.insert(points.end(), samples.rbegin(), samples.rend());
    // Skips the old head, so the list must not be empty. A list of head, p1, p2 with samples s1,
    // s2 becomes live, s2, s1, p1, p2.
    points.insert(points.end(), m_points.begin() + 1, m_points.end());
    m_points.swap(points);
}

float STraceRibbonEmitter::MaximumPointAge() const
{
    const float lifetime = Particles.empty() ? 0.0f : Particles[0].lifetime;
    if (AgeCurveOn == 0)
        return MaxPointAge > 0.0f ? MaxPointAge : lifetime;
    if (lifetime == 0.0f)
        return 0.0f;
    float f = std::min(std::max(Particles[0].age / lifetime, 0.0f), 1.0f);
    f *= AgeCurveRepeat + 1.0f;
    // Keeps the fraction, so the curve starts over with each repeat. At three quarters of the
    // lifetime with a repeat of 1, 0.75 becomes 1.5 and then 0.5. The very end of the life wraps
    // to 0.
    f -= std::floor(f);
    STraceRibbonAgeKey previous{1.0f, 0.0f};
    for (const STraceRibbonAgeKey& key : AgeCurve)
    {
        if (key.time >= f)
        {
            // A key at time 0 can only match when f is 0, and it gives its own value, which avoids
            // dividing zero by zero. Otherwise the value is interpolated: halfway between keys of
            // 1 and 3 it is 2.
            const float t =
                key.time == 0.0f ? 1.0f : (f - previous.time) / (key.time - previous.time);
            return previous.value + (key.value - previous.value) * t;
        }
        previous = key;
    }
    // Reached when the curve is empty or its last key lies before f.
    return lifetime;
}

void STraceRibbonEmitter::CutPoints()
{
    SRibbonStrip::CutPoints(m_points, MaximumPointAge(), MaxPoints);
}

void STraceRibbonEmitter::MergeBox(SBox box) const
{
    MergeIntoOwnerBox(box, EMPTY_BOX_EXTENT);
}

void STraceRibbonEmitter::CountStrips(uint32_t* vertexCount, uint32_t* indexCount)
{
    // Cleared first, so the fill methods write nothing for a frame without a strip. The two counts
    // are then left at the zeros that SubmitBatch passed in.
    m_drawnPoints = 0;
    if (IsDrawable() && m_points.size() >= 2 && IsAlive(Particles[0]))
    {
        // Whole planes of points whose vertices stay within the 16-bit index range.
        const uint64_t perPoint = uint64_t{m_planesInUse} * 2;
        const uint64_t fit = perPoint > 0 ? PARTICLE_MAX_VERTICES / perPoint : 0;
        const uint64_t points = std::min<uint64_t>(m_points.size(), fit);
        if (points >= 2)
        {
            // Ten points in two planes give 40 vertices and, with 9 quads of 6 indices per plane,
            // 108 indices. When the limit applies, the oldest points are dropped, since they stand
            // at the end of the list.
            m_drawnPoints = static_cast<uint32_t>(points);
            *vertexCount = static_cast<uint32_t>(points * perPoint);
            *indexCount = static_cast<uint32_t>(m_planesInUse * (points - 1) * 6);
            BatchCount = m_drawnPoints;
        }
    }
}

int32_t STraceRibbonEmitter::HasStrips()
{
    // Checked again at draw time, because a Stop or Reset after the count may have emptied the
    // list.
    return PoolSize != 0 && m_points.size() >= 2 && IsAlive(Particles[0]) ? 1 : 0;
}

uint32_t STraceRibbonEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    return SRibbonStrip::FillIndices(IndexStream, destination, capacity, m_planesInUse,
                                     m_drawnPoints);
}

uint32_t STraceRibbonEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    if (destination == nullptr || VertexStream.GetView() == nullptr || Particles.empty() ||
        m_drawnPoints < 2 || m_points.size() < m_drawnPoints)
        return 0;
    const uint32_t perPlane = m_drawnPoints * 2;
    const uint32_t counted = static_cast<uint32_t>(VertexStream.GetVertexCount());
    const uint32_t room = std::min(capacity / 24, counted);
    if (AxisMode == 5 && m_planesInUse == 1)
    {
        ICamera* camera = VertexStream.GetView()->GetCamera();
        if (camera != nullptr)
        {
            const SVector3 up = camera->GetUp(0);
            // The direction is written into the stored points, so AgePoints also builds the next
            // box from it.
            for (STraceRibbonPoint& point : m_points)
                point.direction = up;
        }
    }
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const SMatrix4 m = SParticleDrawTransform(*this, uiRotation);
    const uint32_t color = SParticleOutputColor(*this, Particles[0]);
    const float widthScale = GetWidthScale();
    auto* out = static_cast<SParticleVertex*>(destination);
    uint32_t written = 0;
    // Writes whole planes only. Ten points need 20 vertices per plane, so a buffer of 720 bytes,
    // or 30 vertices, gets one plane and the result is 480.
    for (uint32_t plane = 0; plane < m_planesInUse && written + perPlane <= room; ++plane)
    {
        FillPlane(out + written, plane, m_drawnPoints, m, color, widthScale);
        written += perPlane;
    }
    return written * 24;
}

void STraceRibbonEmitter::FillPlane(SParticleVertex* out, uint32_t plane, uint32_t points,
                                    const SMatrix4& m, uint32_t color, float widthScale) const
{
    float c = widthScale;
    // The list of factors repeats when there are more planes than entries: with two factors, plane
    // 2 uses the first one again.
    if (PlaneWidthsOn != 0 && !PlaneWidths.empty())
        c *= PlaneWidths[plane % PlaneWidths.size()];
    // Spreads the planes over half a turn, because a ribbon extends to both sides of its path. Two
    // planes stand at 0 and 90 degrees, three at 0, 60 and 120.
    const float angle = static_cast<float>(plane) * TRACE_PI / static_cast<float>(m_planesInUse);
    std::vector<SVector3> edgeA(points);
    std::vector<SVector3> edgeB(points);
    for (uint32_t j = 0; j < points; ++j)
    {
        const STraceRibbonPoint& point = m_points[j];
        const float width = c * point.width;
        SVector3 direction = point.direction;
        if (m_planesInUse >= 2)
        {
            // The first point has no predecessor and looks ahead to the second, so at least two
            // points are required. FillBatchVertices guarantees them.
            const SVector3 tangent = j == 0 ? m_points[1].position - m_points[0].position
                                            : point.position - m_points[j - 1].position;
            const float length = tangent.Length();
            // Points that coincide, like the two that start a ribbon, give no axis to turn about,
            // so the recorded direction is kept.
            if (length >= TINY_LENGTH)
                direction = TurnAbout(direction, tangent * (1.0f / length), angle);
        }
        const float u = SRibbonStrip::PointU(j, points, LengthU, UScale);
        edgeA[j] = point.position + direction * (width * (1.0f - EdgeSplit));
        edgeB[j] = point.position - direction * (width * EdgeSplit);
        SParticleVertex& a = out[2 * j];
        SParticleVertex& b = out[2 * j + 1];
        const SVector3 pa = SParticleTransformPoint(m, edgeA[j]);
        const SVector3 pb = SParticleTransformPoint(m, edgeB[j]);
        a = SParticleVertex{pa.x, pa.y, pa.z, color, u, 0.0f};
        b = SParticleVertex{pb.x, pb.y, pb.z, color, u, SecondEdgeV};
    }
    // The arc lengths are the path's, before the draw transform.
    SRibbonStrip::SetArcLengthU(out, points, LengthU, UScale,
                                [&edgeA, &edgeB](uint32_t j, uint32_t edge)
                                { return edge == 0 ? edgeA[j] : edgeB[j]; });
}
