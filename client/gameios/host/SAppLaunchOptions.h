#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The program's command line:
///
///     tolvek [--driver headless|sdl] [--data-root DIR] [--bundle DIR] [--profile FILE]
///            [--events FILE] [--frames N] [--time-limit SECONDS] [--last-frame FILE]
///     tolvek -h | --help | --version
///
/// --driver: headless (no display, the default) or sdl (a window);
/// --data-root: the folder of the application's data (default "$XDG_DATA_HOME/tolvek");
/// --bundle: the read-only folder the program ships with (default "bundle" beside the
/// program); --profile: the device profile (JSON; default: built-in values); --events:
/// the headless driver's event script; --frames: end after that many display frames;
/// --time-limit: end the run after that many seconds (0: no limit); --last-frame: write the
/// last frame the game drew to FILE as a PNG picture when the run ends (a relative FILE is
/// taken from the current folder); -h and --help: print the help and end; --version: print the
/// version and end.
///
/// The options that take a value come from one table (SAppLaunchOptionTable.inc), which the
/// usage, the help and the reading of the arguments are made from, and which run-client.sh reads
/// to refuse what the program would refuse before it builds the program.
struct SAppLaunchOptions
{
    /// One option that takes a value, a line of the table.
    struct SOption
    {
        /// What its value may be: one of the words of Value (between "|"), a whole number of
        /// 32 bits, or any text that is not empty.
        enum EKind
        {
            WORD,
            COUNT,
            TEXT,
        };
        std::string Name; // "--frames"
        EKind Kind = TEXT;
        std::string Value; // the value as the usage names it: "headless|sdl", "N", "DIR"
        std::string Help;  // what the help says of it
    };

    /// The two drivers.
    static constexpr const char* HEADLESS_DRIVER = "headless";
    static constexpr const char* WINDOW_DRIVER = "sdl";

    std::string Driver = HEADLESS_DRIVER;
    std::string DataRoot;
    std::string Bundle;
    std::string Profile;
    std::string Events;
    uint32_t Frames = 0;
    uint32_t TimeLimitSeconds = 0;
    std::string LastFrame;
    /// Set by -h or --help, and by --version: the program prints the help, or the version, and
    /// ends without running (Parse reads nothing after them).
    uint32_t Help = 0;
    uint32_t Version = 0;

    /// Reads the arguments after the program's name, then fills the defaults of the folders
    /// and makes relative paths absolute. 1, or 0 with `error` saying which argument is wrong;
    /// -h, --help or --version end the reading with 1 and Help or Version set.
    uint32_t Parse(int argc, char** argv, std::string* error);
    /// The options that take a value, in the order their values are checked.
    static const std::vector<SOption>& Options();
    /// The usage line (the options in brackets).
    static const char* Usage();
    /// The usage line, what the program is, then each option on a line of its own.
    static const char* HelpText();
    /// The program's name and version, one line.
    static const char* VersionText();
};
