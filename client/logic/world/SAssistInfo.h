#pragma once

#include <cstdint>

/// A player who assists in a fight, as the scripts describe one: the name,
/// the combat value, the profession, the friendship, whether the player is a
/// stranger, the number of assists and the skill used. A plain record that
/// nothing in the client fills; scripts read and write its numbers.
struct SAssistInfo
{
    /// Bytes of the name, the end byte included.
    static constexpr int32_t NAME_SIZE = 36;

    char PlayerName[NAME_SIZE] = {};
    int32_t CombatVal = 0;
    uint8_t Prof = 0;
    int32_t FriendPoint = 0;
    uint8_t IsStranger = 0;
    int32_t AssistTimes = 0;
    uint32_t SkillID = 0;
};
