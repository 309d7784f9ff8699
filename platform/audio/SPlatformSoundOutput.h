#pragma once

#include <cstdint>
#include <string>

/// Where the program's sound goes. OpenAL Soft plays through the first of its backends that
/// starts, and ALSA starts on a machine without a sound card too: then every device it is asked
/// to open fails, after ALSA has printed its own errors. On a machine with no sound device at
/// all the program therefore asks OpenAL Soft for its null output, as a run without a display
/// does, and its audio starts silent and without an error. Before any thread starts.
class SPlatformSoundOutput
{
public:
    /// Where a machine shows its sound devices.
    struct SPaths
    {
        std::string Dev = "/dev"; ///< ALSA's playback devices are <Dev>/snd/pcmC<card>D<dev>p
        std::string Runtime;      ///< the user's runtime folder (XDG_RUNTIME_DIR), "" for none
        std::string PulseServer;  ///< the sound server named by PULSE_SERVER, "" for none
    };

    /// The paths of this machine and user.
    static SPaths MachinePaths();
    /// 1 when the machine has somewhere to play: an ALSA playback device, a sound server named
    /// by PULSE_SERVER, or a sound server's socket in the runtime folder ("pulse/native",
    /// "pipewire-0"); else 0.
    static int32_t HasSoundDevice(const SPaths& paths);
    /// Unless ALSOFT_DRIVERS names OpenAL Soft's backends already, sets it to "null" when
    /// HasSoundDevice finds nothing on this machine; 1 when it did, else 0.
    static int32_t ChooseOutput();
};
