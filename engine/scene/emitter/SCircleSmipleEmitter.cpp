/*
 * Turns a progress value from 0 to 1 into a wipe angle and draws each particle's quad as a
 * triangle fan cut off at that angle. Reset or SetProgress sets up ProgressRun, Update steps it
 * and derives WipeAngle, and everything drawn afterwards depends on that angle. Vertex count,
 * index count, indices and vertices all go through FanSize, so for one batch they must be taken
 * without an Update in between. FanPoints works out the outline in quad fractions, and both vertex
 * fills turn those fractions into positions and texture coordinates.
 */
#include "engine/scene/emitter/SCircleSmipleEmitter.h"

#include <cmath>
#include <cstring>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleMath.h"
#include "engine/scene/particle/SParticleVertex.h"

S_IMPLEMENT_CLASS(SCircleSmipleEmitter, SSimpleEmitter);

namespace
{
constexpr float CIRCLE_PI = 3.14159265f;
constexpr float FULL_TURN = 6.2831855f;
constexpr uint32_t COLOR_FOLLOWS_VERSION = 355;
// The largest fan has the centre, the middle of the top edge, four corners and the end of the
// hand.
constexpr uint32_t MAX_FAN = 7;

// Besides the progress, this also limits the position within a sector in FanPoints.
float ClampProgress(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// asin with the argument held to [-1, 1].
float HeldAsin(float v)
{
    // Rounding can push a ratio of lengths just past 1, where asin would return NaN.
    return std::asin(v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v));
}

// A fan point's texture coordinates: the quad's linear map of the rectangle.
void FanTexture(const float rect[4], float heightFraction, float widthFraction, float* u, float* v)
{
    *u = rect[0] + (rect[2] - rect[0]) * widthFraction;
    *v = rect[3] + (rect[1] - rect[3]) * heightFraction;
}
} // namespace

SCircleSmipleEmitter::SCircleSmipleEmitter()
{
    ProgressRun.eased = 0;
}

SCircleSmipleEmitter::~SCircleSmipleEmitter() = default;

void SCircleSmipleEmitter::Serialize(SArchive& archive)
{
    SSimpleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SCircleSmipleEmitter");
    // The order of these calls is the file layout, so a new field has to go at the end behind its
    // own version check, as the colour flag does.
    body.U32(Direction);
    body.U32(DrivenFromOutside);
    body.F32(RunTime);
    body.U32(Accelerated);
    body.F32(StartProgress);
    if (body.Since(COLOR_FOLLOWS_VERSION))
        body.U32(ColorFollowsProgress);
}

int32_t SCircleSmipleEmitter::CopyTo(SGraphicObject* target)
{
    // A failed copy or a target of another kind is reported, not passed off as done.
    if (SSimpleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SCircleSmipleEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SCircleSmipleEmitter*>(target);
    // Only settings are copied. Progress, WipeAngle and ProgressRun are run-time state, which the
    // target sets up in its own Reset and Update.
    to->Direction = Direction;
    to->DrivenFromOutside = DrivenFromOutside;
    to->RunTime = RunTime;
    to->Accelerated = Accelerated;
    to->StartProgress = StartProgress;
    to->ColorFollowsProgress = ColorFollowsProgress;
    return 1;
}

void SCircleSmipleEmitter::Reset()
{
    SSimpleEmitter::Reset();
    Progress = StartProgress;
    // Any earlier run is stopped first, so each early return below leaves the progress resting at
    // its start value.
    ProgressRun.active = 0;
    if (DrivenFromOutside != 0)
        return;
    const float a = 1.0f - StartProgress;
    const float t = RunTime;
    // Nothing is left to run when the start is already 1, and a zero run time would divide by zero
    // below. The negated comparisons also catch NaN.
    if (!(a > 0.0f) || !(t > 0.0f))
        return;
    if (Accelerated != 0)
    {
        ProgressRun.speed = 0.0f;
        // This is 4a / t², which from rest covers half of the distance in half of the time. With a
        // = 1 and t = 2 it is 1 per second squared, giving 0.5 after one second.
        ProgressRun.acceleration = ((a + a) / t + (a + a) / t) / t;
        ProgressRun.eased = 1;
    }
    else
    {
        // The constant speed covers the rest of the way in the run time: from 0.25 over 3 seconds
        // it is 0.25 per second.
        ProgressRun.speed = a / t;
        ProgressRun.acceleration = 0.0f;
        ProgressRun.eased = 0;
    }
    ProgressRun.duration = t;
    ProgressRun.elapsed = 0.0;
    ProgressRun.step = 0.0f;
    ProgressRun.total = a;
    ProgressRun.travelled = 0.0f;
    ProgressRun.active = 1;
}

int32_t SCircleSmipleEmitter::GetColourCurveProgress(float* progress) const
{
    if (ColorFollowsProgress == 0 || progress == nullptr)
        return 0;
    *progress = Progress;
    return 1;
}

// The run starts from the current progress, so a call during a run continues from where the wipe
// stands. Going from 0.2 to 0.7 in 500 ms gives a duration of 0.5, a total of 0.5 and a speed of 1
// per second. The target is not limited here; the next Update clamps the progress.
void SCircleSmipleEmitter::SetProgress(uint32_t milliseconds, float target)
{
    if (milliseconds == 0)
    {
        Progress = target;
        ProgressRun.active = 0;
        return;
    }
    const double duration = static_cast<double>(milliseconds) * 0.001;
    ProgressRun.duration = duration;
    ProgressRun.speed = static_cast<float>((target - Progress) / duration);
    ProgressRun.acceleration = 0.0f;
    ProgressRun.total = target - Progress;
    ProgressRun.step = 0.0f;
    ProgressRun.travelled = 0.0f;
    ProgressRun.elapsed = 0.0;
    ProgressRun.active = 1;
}

void SCircleSmipleEmitter::Update(float dt)
{
    if (ProgressRun.Interpolation(dt) != 0)
        Progress += ProgressRun.step;
    // The clamp comes before the angle is derived, so finite progress keeps WipeAngle within one
    // turn. A progress of 0.25 gives about 1.571, a quarter turn.
    Progress = ClampProgress(Progress);
    WipeAngle = Progress * FULL_TURN;
    SSimpleEmitter::Update(dt);
}

// The limits are the odd eighths of a turn, where the hand passes a corner and the fan gains a
// point. At a quarter turn one corner has been passed, so the fan has 4 points: centre, top
// middle, that corner and the end of the hand.
uint32_t SCircleSmipleEmitter::FanSize() const
{
    if (WipeAngle < CIRCLE_PI * 0.25f)
        return 3;
    if (WipeAngle < CIRCLE_PI * 0.75f)
        return 4;
    if (WipeAngle < CIRCLE_PI * 1.25f)
        return 5;
    if (WipeAngle < CIRCLE_PI * 1.75f)
        return 6;
    return MAX_FAN;
}

uint32_t SCircleSmipleEmitter::GetVertexCount(uint32_t particles, uint32_t /*extraQuads*/) const
{
    return particles * FanSize();
}

uint32_t SCircleSmipleEmitter::GetIndexCount(uint32_t particles, uint32_t /*extraQuads*/) const
{
    // A fan of n points has n - 2 triangles, so the full fan of 7 takes 15 indices per particle.
    return particles * 3 * (FanSize() - 2);
}

int32_t SCircleSmipleEmitter::FillIndices(uint16_t* destination, uint32_t particles,
                                          uint32_t /*extraQuads*/, uint32_t* baseVertex)
{
    const uint32_t base = baseVertex != nullptr ? *baseVertex : 0;
    const uint32_t n = FanSize();
    if (destination != nullptr)
    {
        uint16_t* out = destination;
        for (uint32_t i = 0; i < particles; ++i)
        {
            // Each particle's fan starts at its centre vertex, n vertices after the previous one,
            // matching the order in which the sinks write. Indices are 16 bits wide, so base + n *
            // particles must not exceed 65536.
            const uint32_t f = base + n * i;
            // Direction 0 mirrors the points in FanPoints, which reverses the winding; swapping
            // the last two indices turns it back.
            for (uint32_t k = 1; k + 1 < n; ++k)
            {
                *out++ = static_cast<uint16_t>(f);
                *out++ = static_cast<uint16_t>(Direction != 0 ? f + k : f + k + 1);
                *out++ = static_cast<uint16_t>(Direction != 0 ? f + k + 1 : f + k);
            }
        }
    }
    if (baseVertex != nullptr)
        *baseVertex = 0;
    return 1;
}

uint32_t SCircleSmipleEmitter::FanPoints(const SSimpleQuad& quad, float heightFraction[7],
                                         float widthFraction[7]) const
{
    const float lengthA = quad.height.Length();
    const float lengthB = quad.width.Length();
    const float hA = lengthA * 0.5f;
    const float hB = lengthB * 0.5f;
    const float d = std::sqrt(hA * hA + hB * hB);
    // A quad of no size collapses onto its centre instead of dividing zero by zero.
    const float phiT = d > 0.0f ? HeldAsin(hB / d) : 0.0f;
    const float phiS = d > 0.0f ? HeldAsin(hA / d) : 0.0f;
    const float theta = WipeAngle;
    // Points as (height, width towards +B); the direction flips the width afterwards.
    float sa[MAX_FAN] = {0.5f, 1.0f};
    float sb[MAX_FAN] = {0.5f, 0.5f};
    uint32_t count = 2;
    const float cornerA[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float cornerB[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    // Passed corners are added in the order the hand meets them, with one place kept for the end
    // point.
    for (uint32_t c = 0; c < 4 && count + 1 < FanSize(); ++c)
    {
        sa[count] = cornerA[c];
        sb[count] = cornerB[c];
        ++count;
    }
    // The angle follows the emitter's times and curves, which come from its file: one that is
    // no number or out of range is held to a sector as the conversion saturates.
    int32_t sector = SParticleToInt(theta * 4.0f / CIRCLE_PI);
    sector = sector < 0 ? 0 : (sector > 7 ? 7 : sector);
    const float x =
        ClampProgress((theta - static_cast<float>(sector) * CIRCLE_PI * 0.25f) * 4.0f / CIRCLE_PI);
    // Sectors 1, 2, 5 and 6 end on the two side edges, the rest on the top or bottom edge.
    const bool sideEdge = sector >= 1 && sector <= 2 ? true : (sector >= 5 && sector <= 6);
    const float phi = sideEdge ? phiS : phiT;
    // Sectors 0, 2, 4 and 6 move away from an edge's midpoint, the others towards it.
    const float alpha = (sector % 2 == 0) ? x * phi : phi - x * phi;
    // Scaling by phi makes the hand reach a corner at an odd eighth of a turn whatever the quad's
    // proportions. In a unit square at a sixteenth of a turn, sector is 0, x is 0.5 and alpha is
    // pi / 8, so the offset is about 0.5 * 0.414 = 0.207 and the end point lies at width 0.707 on
    // the top edge.
    const float t = SFastTan(alpha);
    const float onTopOrBottom = lengthB > 0.0f ? hA * t / lengthB : 0.0f;
    const float onSide = lengthA > 0.0f ? hB * t / lengthA : 0.0f;
    float endA = 0.5f;
    float endB = 0.5f;
    switch (sector)
    {
    case 0:
        endA = 1.0f;
        endB = 0.5f + onTopOrBottom;
        break;
    case 1:
        endB = 1.0f;
        endA = 0.5f + onSide;
        break;
    case 2:
        endB = 1.0f;
        endA = 0.5f - onSide;
        break;
    case 3:
        endA = 0.0f;
        endB = 0.5f + onTopOrBottom;
        break;
    case 4:
        endA = 0.0f;
        endB = 0.5f - onTopOrBottom;
        break;
    case 5:
        endB = 0.0f;
        endA = 0.5f - onSide;
        break;
    case 6:
        endB = 0.0f;
        endA = 0.5f + onSide;
        break;
    // A full turn is held to this sector with x at 1, so alpha is 0 and the end point meets the
    // top middle again, closing the fan.
    default:
        endA = 1.0f;
        endB = 0.5f - onTopOrBottom;
        break;
    }
    sa[count] = endA;
    sb[count] = endB;
    ++count;
    for (uint32_t i = 0; i < count; ++i)
    {
        heightFraction[i] = sa[i];
        // Texture coordinates are computed from the mirrored fraction too, so the picture stays as
        // it is and only the uncovered side changes.
        widthFraction[i] = Direction != 0 ? sb[i] : 1.0f - sb[i];
    }
    return count;
}

void SCircleSmipleEmitter::FillVertices(void* destination, SViewport* view)
{
    if (destination == nullptr || view == nullptr || PoolSize == 0)
        return;
    class Sink : public QuadSink
    {
    public:
        Sink(const SCircleSmipleEmitter& owner, void* destination)
            : m_owner(owner), m_out(static_cast<SSimpleVertex*>(destination))
        {
        }
        void Quad(const SSimpleQuad& q) override
        {
            float sa[MAX_FAN];
            float sb[MAX_FAN];
            const uint32_t count = m_owner.FanPoints(q, sa, sb);
            for (uint32_t i = 0; i < count; ++i)
            {
                // The output pointer runs on across quads, so the destination needs room for
                // FanSize() vertices for every quad laid out.
                SSimpleVertex& v = *m_out++;
                const SVector3 p = q.corner + q.height * sa[i] + q.width * sb[i];
                v.position[0] = p.x;
                v.position[1] = p.y;
                v.position[2] = p.z;
                // Positions stay in the quad's own space, and each vertex carries the transform
                // along with it.
                std::memcpy(v.transform, transform, sizeof(v.transform));
                v.color = q.color;
                FanTexture(q.rect, sa[i], sb[i], &v.uv0[0], &v.uv0[1]);
                FanTexture(q.second, sa[i], sb[i], &v.uv1[0], &v.uv1[1]);
            }
        }
        float transform[16] = {};

    private:
        const SCircleSmipleEmitter& m_owner;
        SSimpleVertex* m_out;
    } sink(*this, destination);
    // The sink's own transform array is passed as an output, and Quad reads it, so it has to be
    // filled before the first quad arrives.
    LayOutQuads(view, false, false, sink.transform, sink);
}

void SCircleSmipleEmitter::FillDistortionVertices(void* destination, SViewport* view)
{
    if (destination == nullptr || view == nullptr)
        return;
    class Sink : public QuadSink
    {
    public:
        Sink(const SCircleSmipleEmitter& owner, void* destination)
            : m_owner(owner), m_out(static_cast<SParticleVertex*>(destination))
        {
        }
        void Quad(const SSimpleQuad& q) override
        {
            SMatrix4 f;
            std::memcpy(f.m, transform, sizeof(f.m));
            float sa[MAX_FAN];
            float sb[MAX_FAN];
            const uint32_t count = m_owner.FanPoints(q, sa, sb);
            for (uint32_t i = 0; i < count; ++i)
            {
                SParticleVertex& v = *m_out++;
                // This vertex has no room for a transform, so the point is transformed here, and
                // only the first texture rectangle is used.
                const SVector3 w =
                    SParticleTransformPoint(f, q.corner + q.height * sa[i] + q.width * sb[i]);
                v.x = w.x;
                v.y = w.y;
                v.z = w.z;
                v.color = q.color;
                FanTexture(q.rect, sa[i], sb[i], &v.u, &v.v);
            }
        }
        float transform[16] = {};

    private:
        const SCircleSmipleEmitter& m_owner;
        SParticleVertex* m_out;
    } sink(*this, destination);
    LayOutQuads(view, true, false, sink.transform, sink);
}
