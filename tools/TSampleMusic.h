#pragma once

#include <string>

/// The sample map's music: a few seconds of a soft tone, as an Ogg Vorbis file encoded with
/// libvorbisenc. It fades in and out, so that it loops without a click.
class TSampleMusic
{
public:
    /// Mono at this rate, SECONDS long, a tone of PITCH hertz at AMPLITUDE of full scale. The
    /// audio system streams music and refuses one whose 16-bit samples do not outlast its first
    /// chunk (256 KiB, about six seconds here).
    static constexpr long RATE = 22050;
    static constexpr int SECONDS = 8;
    static constexpr double PITCH = 330.0;
    static constexpr double AMPLITUDE = 0.2;

    /// The file's bytes; "" when the encoder refuses the layout.
    static std::string OggFile();
};
