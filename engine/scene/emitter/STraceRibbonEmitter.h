#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/scene/emitter/SStripEmitter.h"
#include "engine/scene/emitter/STraceRibbonStreams.h"
#include "engine/scene/particle/SParticleVertex.h"

/// One recorded point of a trace ribbon.
struct STraceRibbonPoint
{
    SVector3 position{0.0f, 0.0f, 0.0f};
    SVector3 direction{0.0f, 0.0f, 0.0f}; ///< across the ribbon
    float width = 0.0f;
    float age = 0.0f; ///< seconds
};

static_assert(sizeof(STraceRibbonPoint) == 32, "a trace ribbon point is 32 bytes");

/// One (value, time) key of the trace ribbon's age curve.
struct STraceRibbonAgeKey
{
    float value = 0.0f; ///< maximum point age, seconds
    float time = 0.0f;  ///< fraction of the particle's life
};

/// Draws the path of its single particle as a ribbon: points sampled at a fixed step of
/// particle time (the particle re-simulated from its last sampled state, so a long frame keeps
/// the true path), aged every frame and cut by a maximum age that may follow a curve over the
/// particle's life. Several planes turned about the path may be drawn. Render thread;
/// Serialize where the loader reads the effect.
class STraceRibbonEmitter : public SStripEmitter<STraceRibbonVertexStream, STraceRibbonIndexStream>
{
    S_DECLARE_CLASS(STraceRibbonEmitter)

public:
    /// The most points a body may keep: a plane draws two vertices per point, and no emitter
    /// draws more than 65,536 vertices. A re-simulation takes at most this many steps a frame.
    static constexpr int32_t MAX_POINTS = 32768;

    STraceRibbonEmitter();

    /// The base body, then the trace ribbon's settings and its two lists. A maximum of points
    /// above MAX_POINTS fails the read (logged).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a trace ribbon as target also every setting, the custom axis and
    /// both lists, and 1; else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// The settings' defaults, the custom axis, the base defaults this kind changes (one
    /// particle, world space, unit size, fast emission) and a zero anchor.
    void Clear();

    void Reset() override;
    /// One particle; maximum points at least 2; the plane count in use.
    void Start(int32_t count) override;
    void Stop() override;
    /// Every birth empties the point list.
    void ResetSpawned(int32_t slot) override;
    /// Base update, then ageing, sampling and cutting of the point list, and the owner's box.
    void Update(float dt) override;

    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;

    /// The particle's sample: position (with the spawn offset), direction by the axis mode and
    /// the width setting. False, with nothing written, without a pool.
    virtual bool GetTraceSample(SVector3* position, SVector3* direction, float* width);
    /// The particle's size when the size curve is on, else 1.
    virtual float GetWidthScale();
    virtual float GetPointWidthFactor(int32_t pointIndex);

    /// The maximum point age of this frame (seconds).
    float MaximumPointAge() const;
    const std::vector<STraceRibbonPoint>& GetPoints() const { return m_points; }
    uint32_t GetPlanesInUse() const { return m_planesInUse; }

    float MaxPointAge = 0.0f;
    float SampleStep = 0.0f;
    int32_t MaxPoints = 100;
    float Width = 5.0f;
    uint32_t AxisMode = 5;
    float EdgeSplit = 0.5f;
    uint32_t AgeCurveOn = 0;
    std::vector<STraceRibbonAgeKey> AgeCurve;
    float AgeCurveRepeat = 0.0f;
    float RecordTime = 0.0f;
    float UScale = 0.9f;
    float SecondEdgeV = 0.9f;
    uint32_t LengthU = 0;
    int32_t PlaneCount = 1;
    uint32_t PlaneWidthsOn = 0;
    std::vector<float> PlaneWidths;
    SVector3 CustomAxis{0.0f, 0.0f, 1.0f}; ///< not in the file

protected:
    /// The frame's strips, counted as SubmitBatch hands them on.
    void CountStrips(uint32_t* vertexCount, uint32_t* indexCount) override;
    int32_t HasStrips() override;

private:
    SVector3 SampleDirection() const;
    SVector3 OwnerPosition() const;
    void AgePoints(float dt, SBox& box);
    /// False when the sample's direction is zero (the update ends).
    bool SamplePath();
    void Resimulate(const STraceRibbonPoint& head);
    void JoinSamples(const STraceRibbonPoint& live, const std::vector<STraceRibbonPoint>& samples);
    void CutPoints();
    void MergeBox(SBox box) const;
    void FillPlane(SParticleVertex* out, uint32_t plane, uint32_t points, const SMatrix4& m,
                   uint32_t color, float widthScale) const;

    std::vector<STraceRibbonPoint> m_points; // newest first
    SVector3 m_anchor{0.0f, 0.0f, 0.0f};
    SParticle m_saved; // the particle at the last sample
    uint32_t m_planesInUse = 1;
    uint32_t m_drawnPoints = 0;
};
