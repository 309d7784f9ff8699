#pragma once

#include <cstdint>

/// The process's audio session: its category and whether it is active. On
/// Linux nothing else plays by these rules, so the session only keeps what it
/// is told; the audio system and the application delegate read and set it.
/// Any thread.
class SPlatformAudioSession
{
public:
    enum Category : int32_t
    {
        CATEGORY_AMBIENT = 0,  ///< mixes with other sound, silenced by the ring switch
        CATEGORY_PLAYBACK = 1, ///< the program's sound comes first
    };

    /// The category (CATEGORY_AMBIENT at the start).
    static Category GetCategory();
    /// Sets the category.
    static void SetCategory(Category category);
    /// 1 while active (the start), else 0.
    static uint32_t IsActive();
    /// Makes the session active (1) or inactive (0).
    static void SetActive(uint32_t active);
    /// Puts the start values back (tests).
    static void Reset();
};
