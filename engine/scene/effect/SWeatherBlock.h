#pragma once

#include <cstdint>
#include <string>

/// The values an effect carries for when it is the map's weather effect: the volume fog and the
/// weather music that the scene reads, and the values stored with them that nothing reads (kept so
/// that a body read and written again is unchanged). Stored in the effect's body in member order:
/// the seven floats of `Fog`, the music name, the eight floats of `Music`, then `Word0`, the two
/// floats of `Tail` and `Word1`.
struct SWeatherBlock
{
    static constexpr uint32_t FOG_VALUES = 7;
    static constexpr uint32_t MUSIC_VALUES = 8;
    static constexpr uint32_t TAIL_VALUES = 2;

    float Fog[FOG_VALUES] = {1.0f, 2000.0f, 8000.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    std::string MusicName;
    float Music[MUSIC_VALUES] = {1.0f, 1000.0f, 1000.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f};
    uint32_t Word0 = 0;
    float Tail[TAIL_VALUES] = {0.0f, 0.0f};
    uint32_t Word1 = 1;

    float GetFogStart() const { return Fog[1]; }
    float GetFogEnd() const { return Fog[2]; }
    float GetFogAlpha() const { return Fog[3]; }
    float GetFogRed() const { return Fog[4]; }
    float GetFogGreen() const { return Fog[5]; }
    float GetFogBlue() const { return Fog[6]; }
    const std::string& GetMusicName() const { return MusicName; }
    /// The two values the weather music is played with.
    float GetMusicValueA() const { return Music[1]; }
    float GetMusicValueB() const { return Music[2]; }
};
