/*
 * Builds a path of points for each particle when it is born and turns the live paths into triangle
 * strips that face the viewer. Start sizes two flat arrays, one of control points and one of
 * render points, in which every slot owns a fixed run. OnParticleSpawned picks an end, lays the
 * control points and fills the finer render points from them, which may also give birth to
 * particles in another emitter. Update lets the base move the particles, lays the paths again for
 * target modes 6 and 8, and widens the owner's box. For drawing, CountStrips must run first,
 * because the index and vertex fills rely on the beam count it stores.
 */
#include "engine/scene/emitter/SBeamEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SRibbonStrip.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SBeamEmitter, SParticleEmitter);

namespace
{
// Lengths below this count as zero, so no direction is ever divided by a vanishing length.
constexpr float BEAM_TINY_LENGTH = 1e-8f;
constexpr float BEAM_FULL_TURN = 6.2831f;
constexpr float BEAM_PI = 3.14159265f;

bool BeamAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

// Keeps the part after the whole number, also for negatives: 1.2 gives 0.2 and -0.25 gives 0.75.
float BeamFraction(float value)
{
    return value - std::floor(value);
}

// A vector too short to have a direction comes back as zero rather than as infinities; FillBeam
// tests for that zero before it turns a strand.
SVector3 BeamNormalised(const SVector3& v)
{
    const float length = v.Length();
    return length < BEAM_TINY_LENGTH ? SVector3::ZERO : v * (1.0f / length);
}

// The curve's scale at p; false when the curve is empty or no key lies at or after p.
bool BeamSampleCurve(const std::vector<SBeamVector3Noise>& curve, float p, SVector3* scale)
{
    // Takes the first key at or after p, so the keys have to be in rising order of t. Before the
    // first key the curve starts from a scale of 1 at t 0: with a single key of scale 3 at t 0.5,
    // p 0.25 lies halfway and gives 2.
    for (size_t k = 0; k < curve.size(); ++k)
    {
        const SBeamVector3Noise& key = curve[k];
        if (key.t < p)
            continue;
        const SVector3 to{key.x, key.y, key.z};
        // A key at 0 has no stretch before it to blend over, so its scale is used as it stands.
        if (key.t == 0.0f)
        {
            *scale = to;
            return true;
        }
        SVector3 from{1.0f, 1.0f, 1.0f};
        float fromT = 0.0f;
        if (k > 0)
        {
            from = {curve[k - 1].x, curve[k - 1].y, curve[k - 1].z};
            fromT = curve[k - 1].t;
        }
        const float span = key.t - fromT;
        const float f = span != 0.0f ? (p - fromT) / span : 1.0f;
        *scale = from + (to - from) * f;
        return true;
    }
    return false;
}

// The absolute difference makes the order of a range's two ends irrelevant: -3 to 3 and 3 to -3
// both give 6.
float BeamWidestAxis(const SRangeVector& r)
{
    return std::max({std::fabs(r.xFirst - r.xSecond), std::fabs(r.yFirst - r.ySecond),
                     std::fabs(r.zFirst - r.zSecond)});
}

void BeamScaleRange(SRangeVector& r, float k)
{
    r.xFirst *= k;
    r.xSecond *= k;
    r.yFirst *= k;
    r.ySecond *= k;
    r.zFirst *= k;
    r.zSecond *= k;
}

// Builds a quaternion from half the angle, which is a pure rotation only if `axis` has unit
// length.
SVector3 BeamTurnAbout(const SVector3& v, const SVector3& axis, float angle)
{
    float sine = 0.0f;
    float cosine = 1.0f;
    SFastSinCos(angle * 0.5f, &sine, &cosine);
    const SQuaternion q{axis.x * sine, axis.y * sine, axis.z * sine, cosine};
    return q.Rotate(v);
}

void BeamCurveKey(SParticleBodyArchive& io, SBeamVector3Noise& key)
{
    io.F32(key.x);
    io.F32(key.y);
    io.F32(key.z);
    io.F32(key.t);
}

// The vertices of one beam (two a render point of each strand), or 0 for a beam that cannot be
// drawn: one of more vertices than 16-bit indices reach. The strand and point counts come from
// the effect's file, so the product is taken in 64 bits.
uint32_t DrawnBeamVertices(uint32_t strands, int32_t renderPoints)
{
    const uint64_t vertices =
        uint64_t{strands} * static_cast<uint64_t>(std::max(renderPoints, 0)) * 2;
    return vertices <= PARTICLE_MAX_VERTICES ? static_cast<uint32_t>(vertices) : 0;
}
} // namespace

// These four fields are inherited, so their beam defaults are assigned here and not by
// initialisers in the class.
SBeamEmitter::SBeamEmitter()
{
    LifetimeA = 1.0f;
    LifetimeB = 1.0f;
    MaxParticleCount = 1;
    ParticleLoop = 1;
}

SBeamEmitter::~SBeamEmitter()
{
    m_control.clear();
    m_render.clear();
}

// The order of these calls is the layout of the file, so a setting may not be moved or inserted
// without breaking the effects already saved. The limits are checked last, once all the counts
// they combine have been read.
void SBeamEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SBeamEmitter");
    body.F32(LengthA);
    body.F32(LengthB);
    body.Range(TargetRange);
    body.U32(TargetMode);
    body.F32(TextureRepeat);
    body.F32(FarEdgeV);
    body.I32(StrandCount);
    body.Dropped(4, 347);
    body.Range(ControlNoise);
    body.I32(ControlPointCount);
    body.Range(RenderNoise);
    body.I32(RenderPointCount);
    // The 16 is the byte size of one key and has to match the four floats that BeamCurveKey passes
    // through.
    body.List(ControlCurve, 16, BeamCurveKey);
    body.List(RenderCurve, 16, BeamCurveKey);
    body.F32(ControlCurveRepeat);
    body.F32(RenderCurveRepeat);
    body.U32(RenderCurveOn);
    body.U32(ControlCurveOn);
    body.U32(KeepEndLoose);
    body.Range(JitterRange);
    body.F32(JitterFirst);
    body.F32(JitterLast);
    body.F32(JitterIntervalA);
    body.F32(JitterIntervalB);
    body.F32(CircleRadius);
    body.F32(CircleRadiusStep);
    body.U32(SideSpawnOn);
    body.F32(SideChanceA);
    body.F32(SideChanceB);
    body.F32(SideFirst);
    body.F32(SideLast);
    body.I32(SideEmitter);
    body.F32(SideCountA);
    body.F32(SideCountB);
    body.U32(InheritAge);
    body.AtMost(StrandCount, MAX_POINTS, "Strand Count");
    body.AtMost(ControlPointCount, MAX_POINTS, "Control Point Count");
    body.AtMost(RenderPointCount, MAX_POINTS, "Render Point Count");
    // The total is formed in 64 bits, since two large counts could overflow 32. With 5 control and
    // 10 render points a slot keeps 15 points, so 100 particles need 1500; a particle count below
    // 1 is checked as one slot.
    body.AtMost(static_cast<int64_t>(std::max(MaxParticleCount, 1)) * PointsPerSlot(),
                MAX_KEPT_POINTS, "Point Count");
}

int64_t SBeamEmitter::PointsPerSlot() const
{
    return static_cast<int64_t>(std::max(ControlPointCount, 0)) + std::max(RenderPointCount, 0);
}

// A target of another class still receives the base settings before 0 is returned. Only settings
// are copied, not the point arrays or counters, so the copy has no paths until its own Start. A
// new setting has to be added both here and in Serialize.
int32_t SBeamEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SBeamEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SBeamEmitter*>(target);
    to->LengthA = LengthA;
    to->LengthB = LengthB;
    to->TargetRange = TargetRange;
    to->TargetMode = TargetMode;
    to->TextureRepeat = TextureRepeat;
    to->FarEdgeV = FarEdgeV;
    to->StrandCount = StrandCount;
    to->ControlNoise = ControlNoise;
    to->ControlPointCount = ControlPointCount;
    to->RenderNoise = RenderNoise;
    to->RenderPointCount = RenderPointCount;
    to->ControlCurve = ControlCurve;
    to->RenderCurve = RenderCurve;
    to->ControlCurveRepeat = ControlCurveRepeat;
    to->RenderCurveRepeat = RenderCurveRepeat;
    to->RenderCurveOn = RenderCurveOn;
    to->ControlCurveOn = ControlCurveOn;
    to->KeepEndLoose = KeepEndLoose;
    to->JitterRange = JitterRange;
    to->JitterFirst = JitterFirst;
    to->JitterLast = JitterLast;
    to->JitterIntervalA = JitterIntervalA;
    to->JitterIntervalB = JitterIntervalB;
    to->CircleRadius = CircleRadius;
    to->CircleRadiusStep = CircleRadiusStep;
    to->SideSpawnOn = SideSpawnOn;
    to->SideChanceA = SideChanceA;
    to->SideChanceB = SideChanceB;
    to->SideFirst = SideFirst;
    to->SideLast = SideLast;
    to->SideEmitter = SideEmitter;
    to->SideCountA = SideCountA;
    to->SideCountB = SideCountB;
    to->InheritAge = InheritAge;
    return 1;
}

// Counts the capacity of the vectors and not their size, so the storage that Stop leaves behind in
// the emptied render array is still included.
uint32_t SBeamEmitter::GetMemorySize()
{
    const size_t own =
        sizeof(SBeamEmitter) + m_control.capacity() * sizeof(SVector3) +
        m_render.capacity() * sizeof(SBeamRenderPoint) +
        (ControlCurve.capacity() + RenderCurve.capacity()) * sizeof(SBeamVector3Noise);
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(own);
}

// The point counts are read again at every later access, so they must not change between this call
// and the next Start: the arrays are cut into runs by the values seen here.
void SBeamEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // The strand count is fixed for the whole run, so the vertex and index counts agree even if
    // StrandCount is altered meanwhile. Zero or less draws one strand.
    m_strandsInUse = StrandCount > 0 ? static_cast<uint32_t>(StrandCount) : 1;
    // Every slot of the pool gets its points, whatever the capacity asked for, up to the most
    // points an emitter keeps (a density above 100 % may ask for more than its body did).
    int64_t wanted = std::max({count, MaxParticleCount, static_cast<int32_t>(Particles.size()), 0});
    wanted = std::min<int64_t>(wanted, MAX_PARTICLE_COUNT);
    // The test also keeps the division from a zero divisor when both point counts are zero or
    // negative.
    if (PointsPerSlot() > 0)
        wanted = std::min(wanted, MAX_KEPT_POINTS / PointsPerSlot());
    m_slots = static_cast<int32_t>(wanted);
    const size_t slots = static_cast<size_t>(m_slots);
    // Every entry is overwritten, so no path of an earlier run survives a restart.
    m_control.assign(slots * static_cast<size_t>(std::max(ControlPointCount, 0)), SVector3::ZERO);
    m_render.assign(slots * static_cast<size_t>(std::max(RenderPointCount, 0)), SBeamRenderPoint{});
}

// With the render points gone GetRenderPoints answers null and CountBeams 0, so spawning, the box
// and drawing all skip the beams until Start sizes the array again.
void SBeamEmitter::Stop()
{
    SParticleEmitter::Stop();
    m_render.clear();
    m_drawnBeams = 0;
}

void SBeamEmitter::Scale(float k)
{
    SParticleEmitter::Scale(k);
    ScaleBeamSizes(k);
}

// Paths that are already laid keep their size; the new lengths and noise show in beams that are
// spawned or rebuilt afterwards.
void SBeamEmitter::ScaleBeamSizes(float k)
{
    LengthA *= k;
    LengthB *= k;
    BeamScaleRange(ControlNoise, k);
    BeamScaleRange(RenderNoise, k);
}

// Leaves `distance` untouched, so HeadingOffset falls back to the mean of the two lengths.
int32_t SBeamEmitter::QueryHitDistance(const SVector3& /*from*/, const SVector3& /*direction*/,
                                       float* /*distance*/)
{
    return 0;
}

// Slot 2 with 5 control points starts at entry 10. The pointer leads into the vector, so it must
// not be kept across a Start.
const SVector3* SBeamEmitter::GetControlPoints(int32_t slot) const
{
    if (slot < 0 || slot >= m_slots || ControlPointCount <= 0 || m_control.empty())
        return nullptr;
    return &m_control[static_cast<size_t>(slot) * static_cast<size_t>(ControlPointCount)];
}

// The same layout as the control points, but this pointer is also void after Stop.
const SBeamRenderPoint* SBeamEmitter::GetRenderPoints(int32_t slot) const
{
    if (slot < 0 || slot >= m_slots || RenderPointCount <= 0 || m_render.empty())
        return nullptr;
    return &m_render[static_cast<size_t>(slot) * static_cast<size_t>(RenderPointCount)];
}

bool SBeamEmitter::HeadingOffset(const SVector3& from, SVector3* offset)
{
    if (Owner == nullptr)
        return false;
    SVector3 heading = Owner->GetOrientation().Rotate(SVector3{0.0f, 0.0f, 1.0f});
    // The heading is flattened onto the horizontal plane and then brought back to unit length, so
    // `distance` is a true length. An owner facing straight up or down has no such heading: the
    // result is false and `offset` keeps what the caller put there.
    heading.y = 0.0f;
    const float length = heading.Length();
    if (length < BEAM_TINY_LENGTH)
        return false;
    heading = heading * (1.0f / length);
    float distance = 0.0f;
    if (QueryHitDistance(from, heading, &distance) == 0)
        distance = (LengthA + LengthB) * 0.5f;
    *offset = heading * distance;
    return true;
}

SBeamEmitter::Target SBeamEmitter::FindTarget(SParticle& particle, const SVector3& start)
{
    Target target;
    switch (TargetMode)
    {
    case 0:
        // The end is where the particle would arrive at its present velocity: 10 units a second
        // for 2 seconds puts it 20 units away.
        target.offset = particle.velocity * particle.lifetime;
        break;
    case 1:
    case 6:
        // The particle itself is changed here: its velocity becomes a bare direction of length 1,
        // and the distance comes from the two lengths.
        particle.velocity = BeamNormalised(particle.velocity);
        target.offset = particle.velocity * SParticleDrawBetween(LengthA, LengthB);
        if (TargetMode == 6)
            target.offset = target.offset * particle.size.x;
        break;
    case 2:
        // The range is measured from the start here, whereas mode 5 reads it as the end point
        // itself and subtracts the start.
        target.offset = TargetRange.GetRand();
        target.absolute = true;
        break;
    case 5:
        target.offset = TargetRange.GetRand() - start;
        target.absolute = true;
        break;
    case 7:
        // Play mode 1 draws the end point from the range, and play mode 2 aims at the centre of
        // the target node's world box. In any other play mode, or when the id finds no scene node,
        // the offset stays zero and the end counts as not known.
        if (Owner != nullptr && Owner->PlayMode == 1)
        {
            target.offset = TargetRange.GetRand() - start;
            target.absolute = true;
        }
        else if (Owner != nullptr && Owner->PlayMode == 2)
        {
            ISceneMapSlots* sceneMaps = SceneHost().Maps;
            auto* node = sceneMaps != nullptr
                             ? dynamic_cast<SSceneNode*>(sceneMaps->FindSceneNode(Owner->TargetId))
                             : nullptr;
            if (node != nullptr)
            {
                const SBox box = node->GetWorldBox();
                target.offset = (box.minimum + box.maximum) * 0.5f - start;
                target.absolute = true;
            }
        }
        break;
    case 8:
        // The end is known only if a heading was found; otherwise the beam keeps a zero offset.
        target.absolute =
            HeadingOffset(Owner != nullptr ? Owner->GetPosition() : start, &target.offset);
        break;
    default:
        break;
    }
    target.end = start + target.offset;
    return target;
}

SVector3 SBeamEmitter::DrawNoise(const SRangeVector& range,
                                 const std::vector<SBeamVector3Noise>& curve, uint32_t curveOn,
                                 float repeat, int32_t e, int32_t count, SVector3& previous) const
{
    if (curveOn == 0)
    {
        previous = range.GetRand();
        return previous;
    }
    // Spreads the points over the curve and runs through it repeat + 1 times. Point 3 of 5 with a
    // repeat of 1 lies at 0.6 * 2 = 1.2, which wraps to 0.2.
    const float p =
        BeamFraction(static_cast<float>(e) / static_cast<float>(count) * (repeat + 1.0f));
    SVector3 scale;
    // Past the last key the noise of the point before is held, so the rest of the path is shifted
    // evenly instead of dropping back to none.
    if (!BeamSampleCurve(curve, p, &scale))
        return previous;
    previous = SParticleMultiply(scale, range.GetRand());
    return previous;
}

// Lays the control points first, then the render points between them, and last puts the final
// render point back on its exact place. A slot past the arrays is left without a beam.
void SBeamEmitter::OnParticleSpawned(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= Particles.size() || slot >= m_slots)
        return;
    SParticle& particle = Particles[static_cast<size_t>(slot)];
    const SVector3 start = particle.position;
    const Target target = FindTarget(particle, start);
    SVector3* control =
        m_control.empty() || ControlPointCount <= 0
            ? nullptr
            : &m_control[static_cast<size_t>(slot) * static_cast<size_t>(ControlPointCount)];
    if (control == nullptr || GetRenderPoints(slot) == nullptr)
        return;
    const int32_t c = ControlPointCount;
    const bool circle = CircleRadius > 0.0f;
    // Each slot gets its own ring: radius 2 with a step of 0.5 gives slot 3 a radius of 3.5.
    const float radius = CircleRadius + static_cast<float>(slot) * CircleRadiusStep;
    control[0] = start;
    // This is the ring at angle 0, where the cosine is 1 and the sine 0, so the loop below carries
    // on from it.
    if (circle)
        control[0].x += radius;
    SVector3 previous = SVector3::ZERO;
    for (int32_t e = 1; e < c; ++e)
    {
        // The divisor is never zero, because the loop is not entered with a single control point.
        const float share = static_cast<float>(e) / static_cast<float>(c - 1);
        SVector3 noise;
        if (circle)
        {
            float sine = 0.0f;
            float cosine = 1.0f;
            SFastSinCos(share * BEAM_FULL_TURN, &sine, &cosine);
            // On a circle the ring takes the place of the noise. It is added to the share of the
            // offset, so a beam with a distant end is drawn out into a spiral.
            noise = {cosine * radius, 0.0f, sine * radius};
        }
        else
        {
            noise = DrawNoise(ControlNoise, ControlCurve, ControlCurveOn, ControlCurveRepeat, e, c,
                              previous);
        }
        control[e] = start + target.offset * share + noise;
    }
    const bool pinned = target.absolute && KeepEndLoose == 0;
    // Done after the loop, as the noise has already moved this point off the target.
    if (pinned && c >= 2)
        control[c - 1] = target.end;
    FillRenderPoints(slot, true);
    const int32_t r = RenderPointCount;
    if (c < 2 || r < 2)
        return;
    // FillRenderPoints adds noise to the last point as well, so the end must be set again after
    // it, or a pinned beam would miss its target by the render noise.
    SBeamRenderPoint& last =
        m_render[static_cast<size_t>(slot) * static_cast<size_t>(r) + static_cast<size_t>(r - 1)];
    if (circle)
        last.position = control[c - 1];
    else if (pinned)
        last.position = target.end;
}

void SBeamEmitter::FillRenderPoints(int32_t slot, bool atSpawn)
{
    const int32_t c = ControlPointCount;
    const int32_t r = RenderPointCount;
    const SVector3* control = GetControlPoints(slot);
    if (control == nullptr || GetRenderPoints(slot) == nullptr)
        return;
    SBeamRenderPoint* render = &m_render[static_cast<size_t>(slot) * static_cast<size_t>(r)];
    // The first point gets no noise, so the beam leaves exactly from its first control point. It
    // lies outside the loop and therefore gives no side births either.
    render[0].position = control[0];
    render[0].t = 0.0f;
    // Fewer than two points on either path leave no segment to space the points along.
    if (c < 2 || r < 2)
        return;
    const float renderStep = 1.0f / static_cast<float>(r - 1);
    const float controlStep = 1.0f / static_cast<float>(c - 1);
    int32_t cursor = 0;
    float f = renderStep;
    SVector3 previous = SVector3::ZERO;
    for (int32_t e = 1; e < r; ++e)
    {
        const SVector3 noise =
            DrawNoise(RenderNoise, RenderCurve, RenderCurveOn, RenderCurveRepeat, e, r, previous);
        if (cursor < c - 1)
        {
            // `f` is the way travelled past control[cursor] as a share of the whole beam, and `l`
            // the same within the segment. With 5 control and 10 render points the steps are 0.25
            // and 0.111: point 2 has f 0.222 and l 0.889; the next f, 0.333, passes 0.25, so the
            // cursor moves on and point 3 lies at l 0.333 of the second segment.
            const float l = f * static_cast<float>(c - 1);
            render[e].position = control[cursor] * (1.0f - l) + control[cursor + 1] * l + noise;
        }
        else
        {
            render[e].position = control[c - 1] + noise;
        }
        render[e].t = static_cast<float>(e) * renderStep;
        if (atSpawn)
            SideSpawn(slot, e, render[e].position);
        f += renderStep;
        const bool next = atSpawn ? (f >= controlStep && e < r - 2) : f > controlStep;
        if (next)
        {
            f -= controlStep;
            // The cursor stops at the last control point, where the branch without blending takes
            // over, so control[cursor + 1] is never read past the run.
            cursor = std::min(cursor + 1, c - 1);
        }
    }
}

void SBeamEmitter::SideSpawn(int32_t slot, int32_t e, const SVector3& position)
{
    const float at = static_cast<float>(e);
    // Both bounds are included and count render points, not lengths: 1 to 4 lets points 1, 2, 3
    // and 4 give birth.
    if (SideSpawnOn == 0 || Owner == nullptr || at < SideFirst || at > SideLast)
        return;
    const float chance = SParticleDrawBetween(SideChanceA, SideChanceB);
    if (SParticleDrawUnit() > chance || SideEmitter < 0 ||
        static_cast<size_t>(SideEmitter) >= Owner->Emitters.size())
        return;
    SParticleEmitter* other = Owner->Emitters[static_cast<size_t>(SideEmitter)];
    if (other == nullptr || other == this || other->Started == 0)
        return;
    // Beams that spawn into each other (directly or round a chain) would nest births without
    // end: a beam already spawning at its side adds no side births of its own meanwhile.
    if (m_sideSpawning)
        return;
    other->Owner = Owner;
    const SParticle& beam = Particles[static_cast<size_t>(slot)];
    // More births than the other pool holds would only overwrite each other.
    const int32_t count =
        std::min(SParticleToInt(SParticleDrawBetween(SideCountA, SideCountB)),
                 static_cast<int32_t>(std::min<size_t>(other->Particles.size(), INT32_MAX)));
    // There must be no return between setting and clearing this flag, or the beam would give no
    // side births from then on; the loop leaves by `break` for that reason.
    m_sideSpawning = true;
    for (int32_t n = 0; n < count; ++n)
    {
        const int32_t target = static_cast<int32_t>(other->NextSlot);
        // The other emitter's pool bounds the slots it can be given.
        if (target < 0 || static_cast<size_t>(target) >= other->Particles.size())
            break;
        other->SpawnParticle(target, 3, position, 0.0f);
        SParticle& born = other->Particles[static_cast<size_t>(target)];
        // Written after SpawnParticle, so these values are the ones that stand and the newborn
        // ages in step with the beam.
        if (InheritAge != 0)
        {
            born.age = beam.age;
            born.lifetime = beam.lifetime;
        }
        // Loops over a pool, such as the one in RebuildBeams, end at UsedSlots, so the newborn's
        // slot has to lie below it.
        other->UsedSlots = std::max(other->UsedSlots, target + 1);
        // A positive capacity is used as a ring: after slot 9 of 10 comes slot 0. At -1 slot 0 is
        // reused for each birth, and otherwise the slots run on until the check above ends the
        // loop.
        if (other->Capacity > 0)
            other->NextSlot = static_cast<uint32_t>((target + 1) % other->Capacity);
        else if (other->Capacity == -1)
            other->NextSlot = 0;
        else
            other->NextSlot = static_cast<uint32_t>(target + 1);
    }
    m_sideSpawning = false;
}

// Draws all noise anew, so the paths change on every call, and jitter added by FillBeam is
// replaced. Only modes 6 and 8 produce an offset here, and Update calls it for just these two.
void SBeamEmitter::RebuildBeams()
{
    const int32_t c = ControlPointCount;
    const int32_t used = std::min({UsedSlots, m_slots, static_cast<int32_t>(Particles.size())});
    for (int32_t i = 0; i < used; ++i)
    {
        SParticle& particle = Particles[static_cast<size_t>(i)];
        // Control points that are not null also mean at least one per slot, so control[0] exists
        // below.
        if (!BeamAlive(particle) || GetControlPoints(i) == nullptr)
            continue;
        SVector3 offset = SVector3::ZERO;
        SVector3 start = particle.position;
        if (TargetMode == 6)
        {
            particle.velocity = BeamNormalised(particle.velocity);
            offset = particle.velocity * SParticleDrawBetween(LengthA, LengthB) * particle.size.y;
        }
        else if (TargetMode == 8 && Owner != nullptr)
        {
            start = Owner->GetPosition();
            // The result can be ignored: without a heading `offset` is still zero and the path
            // gathers round the owner.
            HeadingOffset(start, &offset);
        }
        SVector3* control = &m_control[static_cast<size_t>(i) * static_cast<size_t>(c)];
        control[0] = start;
        SVector3 previous = SVector3::ZERO;
        for (int32_t e = 1; e < c; ++e)
        {
            const SVector3 noise = DrawNoise(ControlNoise, ControlCurve, ControlCurveOn,
                                             ControlCurveRepeat, e, c, previous);
            control[e] =
                start + offset * (static_cast<float>(e) / static_cast<float>(c - 1)) + noise;
        }
        FillRenderPoints(i, false);
    }
}

void SBeamEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    if (Owner != nullptr && SideEmitter >= 0)
        SideEmitter = std::min(SideEmitter, static_cast<int32_t>(Owner->Emitters.size()) - 1);
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || PoolSize == 0)
        return;
    // The time does not grow during the start delay; FillBatchVertices later takes whole intervals
    // out of it.
    m_jitterTime += dt;
    // Comes after the base update so the paths start from the moved particles, and before MergeBox
    // so the box sees the new points.
    if (TargetMode == 6 || TargetMode == 8)
        RebuildBeams();
    MergeBox();
}

void SBeamEmitter::MergeBox()
{
    if (m_render.empty() || Owner == nullptr)
        return;
    SBox box{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY};
    const int32_t used = std::min({UsedSlots, m_slots, static_cast<int32_t>(Particles.size())});
    const int32_t r = RenderPointCount;
    bool live = false;
    for (int32_t i = 0; i < used; ++i)
    {
        const SBeamRenderPoint* points = GetRenderPoints(i);
        if (!BeamAlive(Particles[static_cast<size_t>(i)]) || points == nullptr)
            continue;
        live = true;
        // Only the two ends of each beam are taken; the padding below allows for the noise of the
        // points between them.
        SParticleGrowBox(box, points[0].position);
        SParticleGrowBox(box, points[r - 1].position);
    }
    if (!live)
        return;
    // With noise of -0.5 to 0.5 and -3 to 3 the padding is 1 + 6 = 7 plus the larger particle
    // size.
    const float pad = std::max(SizeRange.xFirst, SizeRange.xSecond) + BeamWidestAxis(RenderNoise) +
                      BeamWidestAxis(ControlNoise);
    const SVector3 grow = SizeScale * pad;
    box.minimum = box.minimum - grow;
    box.maximum = box.maximum + grow;
    // The owner's box is local, so points in any space but 1 are first brought there by its
    // world-to-local matrix.
    if (Space != 1)
        box.TransByMatrix(Owner->GetWorldToLocal());
    SBox ownerBox = Owner->GetLocalBox();
    ownerBox.Merge(box);
    // SetLocalBox marks the world box for recomputation.
    Owner->SetLocalBox(ownerBox);
}

// Has to select the same slots as the loop in FillBatchVertices, since buffers are sized from this
// count. Beams need two points on both paths to have a segment.
uint32_t SBeamEmitter::CountBeams() const
{
    if (ControlPointCount < 2 || RenderPointCount < 2 || m_render.empty())
        return 0;
    uint32_t beams = 0;
    const int32_t used = std::min({UsedSlots, m_slots, static_cast<int32_t>(Particles.size())});
    for (int32_t i = 0; i < used; ++i)
        if (BeamAlive(Particles[static_cast<size_t>(i)]))
            ++beams;
    return beams;
}

void SBeamEmitter::CountStrips(uint32_t* vertexCount, uint32_t* indexCount)
{
    m_drawnBeams = 0;
    if (IsDrawable())
    {
        const uint32_t perBeam = DrawnBeamVertices(m_strandsInUse, RenderPointCount);
        // Beams whose vertices stay within the 16-bit index range.
        m_drawnBeams = perBeam != 0 ? SParticleCutToIndexRange(CountBeams(), perBeam) : 0;
        BatchCount = m_drawnBeams;
        *vertexCount = m_drawnBeams * perBeam;
        // Every strand has one quad, or 6 indices, between neighbouring points: one strand of 10
        // points takes 20 vertices and 9 * 6 = 54 indices.
        if (m_drawnBeams != 0)
            *indexCount =
                m_drawnBeams * m_strandsInUse * (static_cast<uint32_t>(RenderPointCount) - 1) * 6;
    }
}

int32_t SBeamEmitter::HasStrips()
{
    return m_drawnBeams != 0 ? 1 : 0;
}

uint32_t SBeamEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    // Each strand is a strip of its own, so that no triangles join two strands: 2 beams of 3
    // strands make 6 strips.
    return SRibbonStrip::FillIndices(IndexStream, destination, capacity,
                                     m_drawnBeams * m_strandsInUse,
                                     static_cast<uint32_t>(RenderPointCount));
}

uint32_t SBeamEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    SViewport* view = VertexStream.GetView();
    if (destination == nullptr || view == nullptr || m_drawnBeams == 0)
        return 0;
    const uint32_t perBeam = DrawnBeamVertices(m_strandsInUse, RenderPointCount);
    const uint32_t room =
        std::min(capacity / 24, static_cast<uint32_t>(VertexStream.GetVertexCount()));
    // All or nothing: the indices already refer to every counted beam, so a part of the vertices
    // would be of no use.
    if (perBeam == 0 || room < m_drawnBeams * perBeam)
        return 0;
    const SVector3 eye = SParticleEyeInEmitterSpace(*this, view);
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const SMatrix4 m = SParticleDrawTransform(*this, uiRotation);
    // A new interval is drawn for each fill. With 0.25 seconds gathered and an interval of 0.1
    // there are 2 steps and 0.05 seconds remain for the next fill. An interval of zero or less
    // gives one step per fill.
    const float interval = SParticleDrawBetween(JitterIntervalA, JitterIntervalB);
    int32_t steps = 1;
    if (interval > 0.0f)
    {
        steps = SParticleToInt(std::floor(m_jitterTime / interval));
        m_jitterTime -= static_cast<float>(steps) * interval;
    }
    auto* out = static_cast<SParticleVertex*>(destination);
    uint32_t beams = 0;
    const int32_t used = std::min({UsedSlots, m_slots, static_cast<int32_t>(Particles.size())});
    for (int32_t i = 0; i < used && beams < m_drawnBeams; ++i)
    {
        const SParticle& particle = Particles[static_cast<size_t>(i)];
        if (!BeamAlive(particle))
            continue;
        FillBeam(out + beams * perBeam, i, steps, eye, m);
        ++beams;
    }
    // The result is in bytes; 24 is one vertex of three coordinates, a colour and two texture
    // coordinates.
    return beams * perBeam * 24;
}

void SBeamEmitter::FillBeam(SParticleVertex* out, int32_t slot, int32_t steps, const SVector3& eye,
                            const SMatrix4& m)
{
    const SParticle& particle = Particles[static_cast<size_t>(slot)];
    SBeamRenderPoint* points =
        &m_render[static_cast<size_t>(slot) * static_cast<size_t>(RenderPointCount)];
    const uint32_t r = static_cast<uint32_t>(RenderPointCount);
    const uint32_t color = SParticleOutputColor(*this, particle);
    const float width = particle.size.x;
    for (uint32_t j = 0; j < m_strandsInUse; ++j)
    {
        // The strands fan out over half a turn, as each extends to both sides of the path: 3
        // strands stand at 0, 60 and 120 degrees.
        const float angle = static_cast<float>(j) * BEAM_PI / static_cast<float>(m_strandsInUse);
        for (uint32_t k = 0; k < r; ++k)
        {
            const float at = static_cast<float>(k);
            // Both bounds are excluded, so 2 and 4 move only point 3. The shift is written into
            // the stored point and so adds up from fill to fill.
            if (steps != 0 && JitterFirst < at && at < JitterLast)
                points[k].position =
                    points[k].position + JitterRange.GetRand() * static_cast<float>(steps);
            const SVector3 point = points[k].position;
            // The first point has none before it, so one is mirrored from the second, which gives
            // it the direction of the first segment. This needs two render points, which
            // CountBeams has made sure of.
            const SVector3 previous =
                k == 0 ? point * 2.0f - points[1].position : points[k - 1].position;
            const SVector3 d = BeamNormalised(point - previous);
            // At right angles to both the beam and the line to the eye, which turns the strip's
            // face to the viewer. Where the beam points straight at the eye the product is zero
            // and the strip has no width.
            SVector3 side = BeamNormalised(d.Cross(previous - eye));
            if (j > 0 && (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f))
                side = BeamTurnAbout(side, d, angle);
            const float u = points[k].t * TextureRepeat;
            // The width goes to either side, so a strip is twice the particle's size across.
            const SVector3 a = SParticleTransformPoint(m, point + side * width);
            const SVector3 b = SParticleTransformPoint(m, point - side * width);
            // Strands follow one another in the buffer: strand 1, point 2 of 10 is pair 12 and
            // starts at vertex 24.
            SParticleVertex* pair = out + (j * r + k) * 2;
            pair[0] = SParticleVertex{a.x, a.y, a.z, color, u, 0.0f};
            pair[1] = SParticleVertex{b.x, b.y, b.z, color, u, FarEdgeV};
        }
    }
}
