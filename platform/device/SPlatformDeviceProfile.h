#pragma once

#include <cstdint>
#include <string>

/// What Linux cannot tell about the device the game expects: a JSON object
/// whose keys are all optional. Unknown keys and values of the wrong type or
/// range refuse the profile, so that a typing error does not pass unnoticed.
///
///     { "idiom": 1, "scale": 2.0, "width": 1024, "height": 768,
///       "systemVersion": "9.0", "model": "x86_64", "netState": 1, "orientation": 3 }
struct SPlatformDeviceProfile
{
    int32_t Idiom = 0;                 ///< 0 phone, 1 tablet, other values other kinds; -1 none
    float Scale = 2.0f;                ///< pixels per point; 0 when the screen cannot tell
    float Width = 320.0f;              ///< the screen's bounds in points
    float Height = 480.0f;             ///< the screen's bounds in points
    std::string SystemVersion = "9.0"; ///< the system version the game is told
    std::string Model;                 ///< the device model; empty: the machine's hardware name
    int32_t NetState = -1;             ///< 0 none, 1 Wi-Fi, 2 other; -1: read the machine's
    int32_t Orientation = 3;           ///< the orientation (1 to 4; 0 unknown, 5 and 6 flat)

    /// Reads a profile file; 1, or 0 with `error` naming the file and the reason (the record
    /// then keeps its values).
    uint32_t Load(const char* path, std::string* error);
    /// Reads profile text; `name` stands for the file in error texts. 1, or 0 as Load.
    uint32_t Parse(const std::string& text, const char* name, std::string* error);
    /// Hands scale and bounds to the platform's main screen (SPlatformScreen).
    void ApplyToScreen() const;
};
