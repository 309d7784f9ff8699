#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/io/SByteReader.h"
#include "engine/base/io/SByteWriter.h"

// The motion data of one animation of a figure (or of one motion line), as
// the motion files give it. Key frames keep the file's bytes; only the fields
// with accessors are read by the game. Multi-byte fields are little-endian.

/// A translation key frame: x, y and z at +4, +8 and +12.
struct SMotionTransKeyFrame
{
    static constexpr int32_t SIZE = 28;
    uint8_t bytes[SIZE] = {};

    int32_t GetX() const { return Field(4); }
    int32_t GetY() const { return Field(8); }
    int32_t GetZ() const { return Field(12); }

private:
    int32_t Field(int32_t offset) const
    {
        int32_t value = 0;
        SByteReader(bytes, SIZE).ReadAt(static_cast<size_t>(offset), &value);
        return value;
    }
};

/// A control key frame, kept as it is.
struct SMotionCtrlKeyFrame
{
    static constexpr int32_t SIZE = 48;
    uint8_t bytes[SIZE] = {};
};

/// A skill-damage key frame: start frame at +0, end frame at +4, a 16-bit parameter at +550.
/// Files of version 1 hold the first FILE_SIZE_V1 bytes; the rest stays zero.
struct SMotionSkillDmgKeyFrame
{
    static constexpr int32_t SIZE = 566;
    static constexpr int32_t FILE_SIZE_V1 = 546;
    uint8_t bytes[SIZE] = {};

    int32_t GetStartFrame() const { return Get<int32_t>(0); }
    void SetStartFrame(int32_t frame) { Set<int32_t>(0, frame); }
    int32_t GetEndFrame() const { return Get<int32_t>(4); }
    void SetEndFrame(int32_t frame) { Set<int32_t>(4, frame); }
    uint16_t GetParam() const { return Get<uint16_t>(550); }
    void SetParam(uint16_t value) { Set<uint16_t>(550, value); }

private:
    template <class T> T Get(int32_t offset) const
    {
        T value = 0;
        SByteReader(bytes, SIZE).ReadAt(static_cast<size_t>(offset), &value);
        return value;
    }
    template <class T> void Set(int32_t offset, T value)
    {
        SByteWriter(bytes, SIZE).WriteAt(static_cast<size_t>(offset), value);
    }
};

/// The translation summed up to a skill-damage key frame's end frame (files of version 2).
struct SMotionSkillDmgStatFrame
{
    int32_t x = 0;
    int32_t y = 0;
};

/// One animation's motion: the header bytes, the key frames in file order and the end word.
struct SMotionRecord
{
    int32_t byte0 = 0;
    int32_t byte1 = 0;
    int32_t frameCount = 0;
    int32_t byte2 = 0;
    int32_t highNibble = 0;
    int32_t lowNibble = 0;
    std::vector<SMotionTransKeyFrame> transKeys;
    std::vector<SMotionCtrlKeyFrame> ctrlKeys;
    std::vector<SMotionSkillDmgKeyFrame> skillDmgKeys;
    /// The low 16 bits are the end frame; the high ones are kept as read.
    uint32_t endWord = 0;
    /// One per skill-damage key frame in files of version 2, none in version 1.
    std::vector<SMotionSkillDmgStatFrame> skillDmgStats;

    /// The end frame: the low 16 bits of the end word.
    int32_t GetEndFrame() const { return static_cast<int32_t>(endWord & 0xFFFFu); }
};
