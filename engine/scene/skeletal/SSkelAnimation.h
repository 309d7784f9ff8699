#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"

class SAnimSequence;

/// One bone a set's tracks animate; meshes map their bones onto these by name.
struct SAnimBone
{
    std::string name;
    uint32_t boneValue = 0;
    uint32_t nameCrc = 0; ///< CRC-32 of `name`, recomputed at load
};

/// The animation set of a skeleton: the bones its tracks refer to and its sequences by the
/// CRC-32 of their names. Stored as "Animation/<name>.SSkelAnimation" with the sequences
/// embedded.
///
/// Threads: read on the resource loader thread before it is marked loaded; read-only
/// afterwards (a mesh stores `nameCrc` once, on the render thread).
class SSkelAnimation : public SGraphicObject
{
    S_DECLARE_CLASS(SSkelAnimation)

public:
    /// Up to this version 4 bytes follow each bone name.
    static constexpr uint32_t BONE_GAP_VERSION = 319;

    /// Reads or writes the set; sequences are written in key order. A duplicate sequence name
    /// keeps the first; objects of other classes are dropped. Counts that cannot fit in the bytes
    /// left fail the archive.
    void Serialize(SArchive& archive) override;
    /// The object, its bones and names, and every sequence.
    uint32_t GetMemorySize() override;

    /// The sequence of that name, or null (a null name too).
    SAnimSequence* FindSequence(const char* name);
    /// The sequence of that key, or null.
    SAnimSequence* FindSequence(uint32_t key);

    std::map<uint32_t, SAnimSequence*> sequences; ///< each holds one reference of the set
    std::vector<SAnimBone> bones;
    uint32_t nameCrc = 0xFFFFFFFFu; ///< CRC-32 of the set's name once a mesh has needed it

protected:
    /// Releases every sequence.
    ~SSkelAnimation() override;

private:
    void Read(SArchive& archive);
    void Write(SArchive& archive);
    void ReleaseSequences();
};
