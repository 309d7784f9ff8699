#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/emitter/SBeamStreams.h"
#include "engine/scene/emitter/SStripEmitter.h"

/// One key of a beam's noise curve: a scale per axis at position `t` (0 to 1) along the beam.
struct SBeamVector3Noise
{
    float x = 1.0f;
    float y = 1.0f;
    float z = 1.0f;
    float t = 0.0f;
};

static_assert(sizeof(SBeamVector3Noise) == 16, "a noise key is four floats");

/// A render point of a beam: its position and its place `t` (0 to 1) along the beam.
struct SBeamRenderPoint
{
    SVector3 position{0.0f, 0.0f, 0.0f};
    float t = 0.0f;
};

/// Turns each particle into a beam towards a target: a coarse chain of control points bent by
/// noise (or laid on a circle), a finer chain of render points between them with noise of its
/// own, drawn as camera-facing strips (one per strand). Beams may jitter while they live and
/// spawn particles of another emitter of the effect along their length. Render thread;
/// Serialize where the loader reads the effect.
struct SParticleVertex;

class SBeamEmitter : public SStripEmitter<SBeamEmitterVertexStream, SBeamIndexStream>
{
    S_DECLARE_CLASS(SBeamEmitter)

public:
    /// The most strands, control points and render points a body may give a beam: a strand
    /// draws two vertices per render point, and no emitter draws more than 65,536 vertices.
    static constexpr int32_t MAX_POINTS = 32768;

    SBeamEmitter();
    ~SBeamEmitter() override;

    /// The base body, then the beam's settings (files of 347 or older carry 4 more bytes after
    /// the strand count, read and dropped). Strands or points above MAX_POINTS, or more points
    /// over the maximum particle count than MAX_KEPT_POINTS, fail the read (logged).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a beam as target also every setting, and 1; else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;

    /// Base start; the point arrays sized for `count` slots (at least the maximum particle
    /// count and the pool), new entries zero; never more slots than MAX_PARTICLE_COUNT nor more
    /// points than MAX_KEPT_POINTS: particles in slots past the arrays build no beam.
    void Start(int32_t count) override;
    /// Base stop; the render points emptied until the next start.
    void Stop() override;
    /// Base scaling, then the lengths and both noise ranges by `k`.
    void Scale(float k) override;
    /// Base update, side-spawn index clamp, jitter time, re-pathing (modes 6, 8) and the box.
    void Update(float dt) override;

    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;

    /// Recomputes the control and render points of every live particle from its current state.
    virtual void RebuildBeams();
    /// The distance to what lies from `from` along the unit `direction`: 1 with `distance` set
    /// on a hit, 0 without. The graphics facade answers no hit; the seam for mode 8.
    virtual int32_t QueryHitDistance(const SVector3& from, const SVector3& direction,
                                     float* distance);

    /// Slot `slot`'s control points (ControlPointCount entries), or null.
    const SVector3* GetControlPoints(int32_t slot) const;
    /// The render points of slot `slot` (RenderPointCount entries), or null.
    const SBeamRenderPoint* GetRenderPoints(int32_t slot) const;
    uint32_t GetStrandsInUse() const { return m_strandsInUse; }
    float GetJitterTime() const { return m_jitterTime; }

    float LengthA = 50.0f;
    float LengthB = 50.0f;
    SRangeVector TargetRange{0.0f, 0.0f, 50.0f, 50.0f, 0.0f, 0.0f};
    uint32_t TargetMode = 2;
    float TextureRepeat = 1.0f;
    float FarEdgeV = 1.0f;
    int32_t StrandCount = 1;
    SRangeVector ControlNoise = SRangeVector{-3.0f, 3.0f, -3.0f, 3.0f, -3.0f, 3.0f};
    int32_t ControlPointCount = 5;
    SRangeVector RenderNoise = SRangeVector{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f};
    int32_t RenderPointCount = 10;
    std::vector<SBeamVector3Noise> ControlCurve;
    std::vector<SBeamVector3Noise> RenderCurve;
    float ControlCurveRepeat = 0.0f;
    float RenderCurveRepeat = 0.0f;
    uint32_t RenderCurveOn = 0;
    uint32_t ControlCurveOn = 0;
    uint32_t KeepEndLoose = 0;
    SRangeVector JitterRange = SRangeVector{-0.1f, 0.1f, -0.1f, 0.1f, -0.1f, 0.1f};
    float JitterFirst = 2.0f;
    float JitterLast = 4.0f;
    float JitterIntervalA = 0.1f;
    float JitterIntervalB = 0.1f;
    float CircleRadius = 0.0f;
    float CircleRadiusStep = 0.0f;
    uint32_t SideSpawnOn = 0;
    float SideChanceA = 0.5f;
    float SideChanceB = 0.5f;
    float SideFirst = 1.0f;
    float SideLast = 4.0f;
    int32_t SideEmitter = -1;
    float SideCountA = 4.0f;
    float SideCountB = 4.0f;
    uint32_t InheritAge = 1;

    /// Builds the new particle's beam: its end, control and render points, side spawning.
    void OnParticleSpawned(int32_t slot) override;
    /// Multiplies the two lengths and both noise ranges by `k` (the effect's change of scale).
    void ScaleBeamSizes(float k);
    /// The beam sizes follow the effect's scale (ScaleBeamSizes).
    void FollowEffectScale(float ratio) override { ScaleBeamSizes(ratio); }

protected:
    /// The frame's strips, counted as SubmitBatch hands them on.
    void CountStrips(uint32_t* vertexCount, uint32_t* indexCount) override;
    int32_t HasStrips() override;

private:
    /// The end of a beam: an offset from its start; `absolute` when the end point is known.
    struct Target
    {
        SVector3 offset{0.0f, 0.0f, 0.0f};
        SVector3 end{0.0f, 0.0f, 0.0f};
        bool absolute = false;
    };

    Target FindTarget(SParticle& particle, const SVector3& start);
    /// Mode 8's offset from `from` along the owner's heading.
    bool HeadingOffset(const SVector3& from, SVector3* offset);
    /// The noise of point `e` of `count` (curve scaled when `curveOn`); `previous` holds the
    /// last noise of the same loop and is updated.
    SVector3 DrawNoise(const SRangeVector& range, const std::vector<SBeamVector3Noise>& curve,
                       uint32_t curveOn, float repeat, int32_t e, int32_t count,
                       SVector3& previous) const;
    /// Render points of slot `slot` from its control points; side spawning at spawn only.
    void FillRenderPoints(int32_t slot, bool atSpawn);
    void SideSpawn(int32_t slot, int32_t e, const SVector3& position);
    void MergeBox();
    /// The vertices of slot `slot`'s beam, every strand, jittered by `steps` steps.
    void FillBeam(SParticleVertex* out, int32_t slot, int32_t steps, const SVector3& eye,
                  const SMatrix4& m);
    uint32_t CountBeams() const;
    /// The control and render points one slot keeps (negative counts as 0).
    int64_t PointsPerSlot() const;

    uint32_t m_strandsInUse = 1;
    float m_jitterTime = 0.0f;
    int32_t m_slots = 0; // slots the arrays hold
    std::vector<SVector3> m_control;
    std::vector<SBeamRenderPoint> m_render;
    uint32_t m_drawnBeams = 0;
    bool m_sideSpawning = false; // within this beam's side births
};
