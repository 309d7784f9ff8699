#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Writes motion files (".sct") byte by byte from their layout, so that tests
// state the fields rather than copy bytes: little-endian integers, 64-byte
// names, animations of a head (name, payload size) and a payload, groups and
// files. Counts and sizes can be overridden to build corrupt files.
namespace TSct
{
inline std::string I32(int32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

inline std::string U32(uint32_t value)
{
    return I32(static_cast<int32_t>(value));
}

// A 64-byte name field; a 64-character name has no terminator.
inline std::string Name(const std::string& name)
{
    std::string field = name.substr(0, 64);
    field.resize(64, '\0');
    return field;
}

struct TransKey
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t fill = 0xA1; // the bytes the reader does not interpret
};

struct SkillDmgKey
{
    int32_t start = 0;
    int32_t end = 0;
    uint16_t param = 0;
    uint8_t fill = 0xB2;
};

struct Payload
{
    uint8_t byte0 = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    int32_t frameCount = 10;
    uint8_t nibbles = 0;
    std::vector<TransKey> trans;
    int32_t ctrlCount = 0;
    std::vector<SkillDmgKey> dmg;
    std::vector<uint32_t> words{0};
    // Counts written in place of the real ones (the records stay as given).
    std::optional<int32_t> transCount;
    std::optional<int32_t> ctrlCountField;
    std::optional<int32_t> dmgCount;
    std::optional<int32_t> wordCount;
};

// The payload in the format of `version` (1: skill-damage key frames of 546 bytes, else 566).
inline std::string PayloadBytes(uint32_t version, const Payload& p)
{
    std::string out;
    out += static_cast<char>(p.byte0);
    out += static_cast<char>(p.byte1);
    out += static_cast<char>(p.byte2);
    out += I32(p.frameCount);
    out += static_cast<char>(p.nibbles);
    out += I32(p.transCount.value_or(static_cast<int32_t>(p.trans.size())));
    for (const TransKey& key : p.trans)
    {
        std::string record(28, static_cast<char>(key.fill));
        std::memcpy(&record[4], &key.x, 4);
        std::memcpy(&record[8], &key.y, 4);
        std::memcpy(&record[12], &key.z, 4);
        out += record;
    }
    out += I32(p.ctrlCountField.value_or(p.ctrlCount));
    for (int32_t n = 0; n < p.ctrlCount; ++n)
        out += std::string(48, static_cast<char>(0xC0 + n));
    out += I32(p.dmgCount.value_or(static_cast<int32_t>(p.dmg.size())));
    const size_t dmgSize = version == 1 ? 546 : 566;
    for (const SkillDmgKey& key : p.dmg)
    {
        std::string record(566, static_cast<char>(key.fill));
        std::memcpy(&record[0], &key.start, 4);
        std::memcpy(&record[4], &key.end, 4);
        std::memcpy(&record[550], &key.param, 2);
        out += record.substr(0, dmgSize);
    }
    out += I32(p.wordCount.value_or(static_cast<int32_t>(p.words.size())));
    for (uint32_t word : p.words)
        out += U32(word);
    return out;
}

// An animation: the name, the payload size (the payload's length unless given) and the payload.
inline std::string Animation(const std::string& name, const std::string& payload,
                             std::optional<int32_t> size = std::nullopt)
{
    return Name(name) + I32(size.value_or(static_cast<int32_t>(payload.size()))) + payload;
}

// A group: the name, the animation count (the number given unless overridden) and the animations.
inline std::string Group(const std::string& name, const std::vector<std::string>& animations,
                         std::optional<int32_t> count = std::nullopt)
{
    std::string out = Name(name) + I32(count.value_or(static_cast<int32_t>(animations.size())));
    for (const std::string& animation : animations)
        out += animation;
    return out;
}

// A figure file: the version, the group count (the groups given unless overridden), the groups.
inline std::string File(uint32_t version, const std::vector<std::string>& groups,
                        std::optional<int32_t> count = std::nullopt)
{
    std::string out = U32(version) + I32(count.value_or(static_cast<int32_t>(groups.size())));
    for (const std::string& group : groups)
        out += group;
    return out;
}

// moveline.sct: the version, a group count of 1, one group head whose number is the line count
// (the lines given unless overridden), then the lines as animations.
inline std::string MoveLines(uint32_t version, const std::vector<std::string>& lines,
                             std::optional<int32_t> count = std::nullopt)
{
    return File(version, {Group("lines", lines, count)}, 1);
}
} // namespace TSct
