#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/scene/emitter/SRibbonStreams.h"
#include "engine/scene/emitter/SStripEmitter.h"

class ISkeletalInstance;

/// One recorded point of a ribbon: the first edge point and the way to the second.
struct SRibbonPoint
{
    SVector3 first{0.0f, 0.0f, 0.0f};
    SVector3 direction{0.0f, 0.0f, 0.0f}; ///< unit, towards the second edge point
    float distance = 0.0f;
    float age = 0.0f; ///< seconds
    float spare = 0.0f;
};

static_assert(sizeof(SRibbonPoint) == 36, "a ribbon point is 36 bytes");

/// The streamer a swung weapon leaves: every update samples two bones of a skeletal instance at
/// moments between the last frame and this one, keeps the pairs newest first, ages and cuts
/// them, and draws them as one strip whose edges are the bones' paths. Set up by the streamer
/// trigger or loaded from an effect file (then without bones: a marker column). Render thread;
/// Serialize where the loader reads the effect.
class SRibbonEmitter : public SStripEmitter<SRibbonVertexStream, SRibbonIndexStream>
{
    S_DECLARE_CLASS(SRibbonEmitter)

public:
    /// The most points a held ribbon keeps (their vertices fill the 16-bit index range).
    static constexpr size_t MAX_HELD_POINTS = 32768;

    SRibbonEmitter();
    ~SRibbonEmitter() override;

    /// The base body, then the ribbon's settings (files of 346 or older carry two more fields,
    /// read and dropped).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a ribbon as target also every file setting and the bone names, and
    /// 1; else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;

    /// Maximum points at least 2; the point list emptied.
    void Start(int32_t count) override;
    void Stop() override;
    /// Base update, the box, sampling, hold, fade and cutting of the point list.
    void Update(float dt) override;

    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;

    /// The two edge points of `count` samples (clamped to 1 .. 20), sample 0 now and the others
    /// back towards the last frame. False, with nothing written, when no bone is found or the
    /// instance has no pose yet.
    virtual bool SampleBones(SVector3* first, SVector3* second, int32_t count);
    /// 1: the ribbon's width does not follow the particle's size.
    virtual float GetWidthScale();
    /// The taper of point `k` (1 at the newest) of `count` points.
    virtual float GetPointWidthFactor(int32_t k, int32_t count);

    // What the streamer trigger sets.
    void SetBoneNames(const std::string& first, const std::string& second);
    void SetTaper(uint32_t toTail, uint32_t toHead);
    /// The instance whose bones are sampled (non-owning; the instance clears it on detach).
    void SetSkeletalInstance(ISkeletalInstance* instance) override { m_instance = instance; }
    void SetHoldTime(float seconds) { HoldTime = seconds; }

    ISkeletalInstance* GetSkeletalInstance() const { return m_instance; }
    const std::string& GetFirstBone() const { return m_firstBone; }
    const std::string& GetSecondBone() const { return m_secondBone; }
    const std::vector<SRibbonPoint>& GetPoints() const { return m_points; }

    float MaxPointAge = 0.0f;
    int32_t MaxPoints = 60;
    float RecordTime = 10.0f;
    int32_t SamplesPerUpdate = 10;
    float Width = 10.0f;
    float FadeTime = 0.0f; ///< milliseconds
    float EndTime = 0.0f;
    float HoldTime = 0.0f; ///< seconds
    float UScale = 1.0f;
    float FirstEdgeV = 1.0f;
    int32_t SpareWord = 1;
    SVector3 FirstEdgeOffset{0.0f, 0.0f, 0.0f};
    SVector3 SecondEdgeOffset{0.0f, 0.0f, 0.0f};
    uint32_t LengthU = 0;

protected:
    /// The frame's strips, counted as SubmitBatch hands them on.
    void CountStrips(uint32_t* vertexCount, uint32_t* indexCount) override;
    int32_t HasStrips() override;

private:
    /// A bone's model-space state of the last two samplings.
    struct Track
    {
        SQuaternion lastRotation = SQuaternion::IDENTITY;
        SVector3 lastPosition{0.0f, 0.0f, 0.0f};
        SQuaternion beforeLastRotation = SQuaternion::IDENTITY;
        SVector3 beforeLastPosition{0.0f, 0.0f, 0.0f};
    };

    void AgePoints(float dt, SBox& box);
    void AddSamples();
    void Hold(float dt);
    /// Empties the list once the fade has run out.
    void Fade(float dt);
    void CutPoints();
    void MergeBox(SBox box) const;

    std::vector<SRibbonPoint> m_points; // newest first
    std::string m_firstBone;
    std::string m_secondBone;
    uint32_t m_taperToTail = 0;
    uint32_t m_taperToHead = 0;
    ISkeletalInstance* m_instance = nullptr;
    uint32_t m_firstFrame = 1;
    float m_savedColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fadeTimer = 0.0f; // milliseconds
    Track m_bones[2];
    SMatrix4 m_lastWorld = SMatrix4::IDENTITY;
    SMatrix4 m_beforeLastWorld = SMatrix4::IDENTITY;
    uint32_t m_drawnPoints = 0;
};
