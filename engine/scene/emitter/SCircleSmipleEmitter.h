#pragma once

#include <cstdint>

#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/scene/emitter/SSimpleEmitter.h"

/// A simple emitter drawn as a radial wipe: each particle shows the part of its quad swept by a
/// hand turning from the middle of the top edge through the wipe angle (a cooldown dial). The
/// progress runs by itself from the start value to 1 over the run time, or is set from outside
/// through the owner effect. Extra quads are never drawn. Render thread; Serialize where the
/// loader reads the effect.
class SCircleSmipleEmitter : public SSimpleEmitter
{
    S_DECLARE_CLASS(SCircleSmipleEmitter)

public:
    SCircleSmipleEmitter();

    /// The simple emitter's body, then the five wipe settings; the colour-follows flag in files
    /// of version 355 and later.
    void Serialize(SArchive& archive) override;
    /// The simple emitter's copy and the six settings: 1, or 0 when the base copy failed or the
    /// target is no circle emitter.
    int32_t CopyTo(SGraphicObject* target) override;
    /// The base reset, progress back to the start value and the automatic run set up.
    void Reset() override;
    /// Progress moved by the running change (even while disabled), then the simple update.
    void Update(float dt) override;
    /// With the colour-follows flag: 1 and the progress, so every particle's colour curve is
    /// read at it.
    int32_t GetColourCurveProgress(float* progress) const override;
    /// Moves the progress to `target` over `milliseconds` (0: at once), linearly.
    void SetProgress(uint32_t milliseconds, float target);
    /// SetProgress when the wipe is driven from outside.
    void SetEffectProgress(uint32_t milliseconds, float progress) override
    {
        if (DrivenFromOutside != 0)
            SetProgress(milliseconds, progress);
    }

    /// Vertices of one fan: 3 to 7 by the wipe angle, the extra count ignored.
    uint32_t GetVertexCount(uint32_t particles, uint32_t extraQuads) const override;
    uint32_t GetIndexCount(uint32_t particles, uint32_t extraQuads) const override;
    int32_t FillIndices(uint16_t* destination, uint32_t particles, uint32_t extraQuads,
                        uint32_t* baseVertex) override;
    void FillVertices(void* destination, SViewport* view) override;
    void FillDistortionVertices(void* destination, SViewport* view) override;

    /// The fan points of a quad as (height, width) fractions, in drawing order; their count.
    uint32_t FanPoints(const SSimpleQuad& quad, float heightFraction[7],
                       float widthFraction[7]) const;

    float WipeAngle = 0.0f; ///< run time, radians
    float Progress = 0.0f;  ///< run time, 0 to 1
    uint32_t Direction = 1;
    uint32_t DrivenFromOutside = 0;
    float RunTime = 1.0f;
    uint32_t Accelerated = 0;
    float StartProgress = 0.0f;
    SQuadraticInterpolation<float> ProgressRun; ///< run time
    uint32_t ColorFollowsProgress = 0;

protected:
    ~SCircleSmipleEmitter() override;

private:
    uint32_t FanSize() const;
};
