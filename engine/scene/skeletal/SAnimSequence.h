#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"

/// The keys of one animated bone: a rotation per key, a position per key (or one for a bone
/// that does not move) and the key times in frames, ascending.
struct SKeyFrameTrack
{
    uint32_t trackValue = 0;
    std::vector<SQuaternion> rotations;
    std::vector<SVector3> positions;
    std::vector<float> times;
};

/// The key-frame data of a sequence: one track per bone of the animation set, in the set's bone
/// order; the first is the root track.
struct SAnimMoveChunk
{
    SVector3 chunkVector = SVector3::ZERO;
    float frameCountF = 0.0f; ///< what sampling multiplies the normalised time with
    uint32_t chunkValue = 0;
    std::vector<SKeyFrameTrack> keyTracks;

    /// Empties every track's keys, then the track list.
    void Clear();
};

/// One entry of a custom sequence: a sequence played for a number of frames.
struct SCustomSequence
{
    std::string sequenceName;
    float entryValue = 0.0f;
    uint32_t endFrame = 0;
    uint32_t frameCount = 0;
    uint32_t loop = 0;
    uint32_t entryFlags[4] = {1, 1, 0, 0};
    int32_t entryIndices[2] = {-1, -1};
    uint32_t hasRootOffset = 0;
    SVector3 rootOffset = SVector3::ZERO;
    uint32_t moveMode = 0; ///< 1 root motion on, 2 off
    float entryScales[2] = {1.0f, 1.0f};
};

/// One motion of an animation set: timing, blending and root-motion settings and the key-frame
/// tracks, or a list of entries played one after another. Embedded in its set's file.
///
/// Threads: read on the resource loader thread before its set is marked loaded; read-only
/// afterwards.
class SAnimSequence : public SGraphicObject
{
    S_DECLARE_CLASS(SAnimSequence)

public:
    /// Before this version a sequence stores its name again (dropped).
    static constexpr uint32_t NAME_VERSION = 320;
    /// Up to this version legacy words sit between the fields.
    static constexpr uint32_t GAP_VERSION = 348;
    /// Up to this version a legacy word follows the move type.
    static constexpr uint32_t MOVE_WORD_VERSION = 343;
    /// From this version the custom entries are stored.
    static constexpr uint32_t CUSTOM_VERSION = 342;
    /// From this version an entry stores its end frame.
    static constexpr uint32_t END_FRAME_VERSION = 343;
    /// From this version an entry stores its flags, indices, root offset, mode and scales.
    static constexpr uint32_t ENTRY_FULL_VERSION = 344;
    /// From this version the custom root offset is stored.
    static constexpr uint32_t ROOT_OFFSET_VERSION = 345;

    /// Reads or writes the sequence; writing always stores the current form. Counts that cannot
    /// fit in the bytes left and tracks whose key counts disagree fail the archive.
    void Serialize(SArchive& archive) override;
    /// Copies the name and the timing, blending and root settings into `target` when it is a
    /// sequence: 1, else 0 with nothing copied.
    int32_t CopyFrom(SGraphicObject* target) override;
    /// The object and its key arrays.
    uint32_t GetMemorySize() override;

    uint32_t headerValue = 0;
    uint32_t frameCount = 0;
    float frameRate = 30.0f;
    float blendTime = 0.1f; ///< seconds of the transition that starts from this sequence
    uint32_t rootTranslationFlag = 1;
    uint32_t moveType = 1;
    uint32_t rootPin = 0;
    SVector3 extraVector = SVector3::ZERO;
    float rootLockValue = 0.0f;
    uint32_t noBlend = 0;
    SAnimMoveChunk tracks;
    SVector3 customRootOffset{0.0f, -980.0f, 0.0f};
    uint32_t useCustomSequences = 0;
    std::vector<SCustomSequence> customSequences;
    float customValue = 0.0f;

protected:
    ~SAnimSequence() override;

private:
    void Read(SArchive& archive);
    void Write(SArchive& archive);
};
