#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/scene/emitter/SStripEmitter.h"
#include "engine/scene/emitter/STrailStreams.h"
#include "engine/scene/particle/SParticleVertex.h"

/// One recorded point of a trail.
struct STrailPoint
{
    SVector3 position{0.0f, 0.0f, 0.0f};
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f}; ///< red, green, blue, alpha
    float size = 0.0f;                         ///< half the strip's width here
    float expiry = 0.0f;                       ///< the owner's time at which the point expires
};

static_assert(sizeof(STrailPoint) == 36, "a trail point is 36 bytes");

/// The state of one particle slot's ring of trail points.
struct STrailInfo
{
    int32_t head = 0;                     ///< the ring entry that follows the particle
    int32_t count = 0;                    ///< points in use, at most the ring's size
    SVector3 last{0.0f, 0.0f, 0.0f};      ///< the last recorded point
    SVector3 lastOwner{0.0f, 0.0f, 0.0f}; ///< the owner's position then (follow owner)
};

static_assert(sizeof(STrailInfo) == 32, "a trail record is 32 bytes");

/// Gives every particle a tail: the points it leaves behind at a fixed spacing, kept in a ring
/// per particle slot, expiring after the point life, faded along the trail and drawn as one
/// strip (two crossed strips with the cross setting) whose width is the particle's size when
/// each point was written. Hands its strips to effect batch kind 4 or draws them at once.
/// Render thread; Serialize where the loader reads the effect.
class STrailEmitter : public SStripEmitter<STrailEmitterVertexStream, STrailIndexStream>
{
    S_DECLARE_CLASS(STrailEmitter)

public:
    /// Moves farther than this in one frame record only the first two spacings.
    static constexpr float LONGEST_RECORDED_STEP = 100000.0f;

    STrailEmitter();

    /// The base body, then the eight settings (every version carries them). Rings of more
    /// points over the maximum particle count than MAX_KEPT_POINTS fail the read (logged).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a trail emitter as target also the eight settings and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// The base start; points per trail at least 2 (stored back); one ring and one record per
    /// slot of the pool, the rings shorter where the pool's slots would keep more than
    /// MAX_KEPT_POINTS points (a density above 100 %).
    void Start(int32_t count) override;
    /// The base stop; no points and no records in use (the arrays keep their memory).
    void Stop() override;
    /// A new particle starts a trail of two points at its position.
    void OnParticleSpawned(int32_t slot) override;
    /// Per live particle and frame: follows the owner, expires and records points, grows the
    /// trail box and fades the points.
    void UpdateSpawned(int32_t slot, float dt) override;
    /// Nothing while disabled; else the base update and the trail box merged into the owner's.
    void Update(float dt) override;

    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;

    /// The colour a new point gets: in fade mode 1 times a random factor (on alpha for blend
    /// modes 1 and 2, else on red, green and blue), otherwise `rgba` unchanged.
    void GetPointColor(const float rgba[4], float out[4]) const;
    /// Multiplies the width of every recorded point by `factor` (the effect's change of scale).
    void ScalePointWidths(float factor);
    /// The point widths follow the effect's scale (ScalePointWidths).
    void FollowEffectScale(float ratio) override { ScalePointWidths(ratio); }
    /// The owner's time (its dilated time), or the scene's running time without an owner.
    float Now() const;

    /// The record and the ring entry `k` points behind the head of a slot (null outside).
    const STrailInfo* GetInfo(int32_t slot) const;
    const STrailPoint* GetPoint(int32_t slot, int32_t k) const;
    /// Points of a ring in use (points per trail once started).
    int32_t GetRingSize() const { return m_ringSize; }

    uint32_t FadeMode = 0;
    uint32_t FacingMode = 0;
    uint32_t FollowOwner = 1;
    int32_t PointsPerTrail = 30;
    float Spacing = 2.0f;
    uint32_t Cross = 0;
    float CrossAngle = 1.5707964f; ///< stored only: the second strip turns a quarter turn
    float PointLife = 1.0f;
    uint32_t TotalPoints = 0; ///< run time: ring size x slots
    uint32_t InfoCount = 0;   ///< run time: slots with a record

protected:
    /// The frame's strips, counted as SubmitBatch hands them on.
    void CountStrips(uint32_t* vertexCount, uint32_t* indexCount) override;
    int32_t HasStrips() override;
    ~STrailEmitter() override;

private:
    uint32_t BlendModeOfMaterial() const;
    STrailPoint* Ring(int32_t slot);
    void Record(const SParticle& particle, STrailInfo& info, STrailPoint* ring, float now);
    void WritePoint(STrailPoint& point, const SVector3& position, const SParticle& particle,
                    float now) const;
    void Fade(const SParticle& particle, const STrailInfo& info, STrailPoint* ring, float now);
    uint32_t FillTrail(SParticleVertex* out, const SMatrix4& m, const SVector3& eye,
                       const SParticle& particle, const STrailInfo& info,
                       const STrailPoint* ring) const;

    SBox m_box{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY};
    std::vector<STrailPoint> m_points;
    std::vector<STrailInfo> m_infos;
    int32_t m_ringSize = 0;
    std::vector<uint32_t> m_stripPoints; // points of every drawn strip, in drawing order
    uint32_t m_drawnTrails = 0;
};
