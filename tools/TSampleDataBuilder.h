#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/TSampleGameData.h"

/// The client's sample data, made from nothing: the least the program needs
/// for a whole first start. Below a root it writes
///
/// - "bundle": the folder the program ships with: "Info.json", the localized
///   texts, the logo's pictures "Logo1.png" and "Logo2.png", the launcher's
///   bar and thumb pictures, "launcher.cfg" naming the update server,
///   "version.ini", and the archives the first-run install unpacks
///   ("base/resbase.spk" with the package list, "gamesettings.ini", the
///   launcher's pictures, the mini-game's sounds and texts under "resbase/", the package of the
///   game's tables "res/tables.spk", which the package list names, and the
///   game's scripts and UI (TSampleGameData) and the sample map's files (TSampleMap);
///   "res/r1.spk" with a resource);
/// - "server": the folder tools/http_test_server.py serves as the update
///   server: the checksum of that "launcher.cfg", the server list naming the
///   game server, with its checksum, and the version file that reports the bundle's version as
///   current, so that there is nothing to update.
///
/// The server's address is part of "launcher.cfg": build once the server's
/// port is known.
class TSampleDataBuilder
{
public:
    /// The version of the sample application, of its resources and of their packages: the
    /// updater takes the resources and the packages from one version to the next together.
    static constexpr const char* VERSION = "1.0.3.0";
    /// The least application version the update server's resources serve (its version file's
    /// "Pkg").
    static constexpr const char* LEAST_APP_VERSION = "1.0.0.0";
    /// The package of the game's fixed tables, in the data folder's "res".
    static constexpr const char* TABLE_PACKAGE = "tables.spk";
    /// The colours of the launcher's background, its bar's track and filled part (0xRRGGBB).
    static constexpr uint32_t BACKGROUND_RGB = 0x24506E;
    static constexpr uint32_t BAR_TRACK_RGB = 0x3A3F4A;
    static constexpr uint32_t BAR_FILLED_RGB = 0x3CD26E;
    /// The launcher screen's size in points, which the background fills.
    static constexpr uint32_t SCREEN_WIDTH = 960;
    static constexpr uint32_t SCREEN_HEIGHT = 640;

    /// Writes "bundle" and "server" below `root` (created, and emptied first) for the update
    /// server at `baseUrl` ("http://127.0.0.1:<port>/"). 1, or 0 with `error` saying what
    /// could not be written or which argument CheckArguments refused (nothing is written then).
    static int32_t Build(const std::string& root, const std::string& baseUrl, std::string* error);
    /// What else a sample holds.
    struct SOptions
    {
        /// The game server on 127.0.0.1 that the server list names (0: none).
        uint16_t GamePort = 0;
        /// A damaged sample, for tests: it lacks the base archive's or the tables' entry
        /// `LeftOut`, and holds only the first half of the base archive's entry `Truncated`.
        std::string LeftOut;
        std::string Truncated;
        /// Where the sample's UI stays instead of ending the run (TSampleGameData::HOLD_*).
        std::string HoldOn;
        /// How long the sample waits for the update server and its UI for the game server (tests
        /// make it short).
        TSampleWaits Waits;
    };
    /// The same, with the sample's device profile as "profile.json" beside the folders and what
    /// `options` asks.
    static int32_t Build(const std::string& root, const std::string& baseUrl,
                         const SOptions& options, std::string* error);

    /// 1 when `root` and `baseUrl` may be built from, or 0 with `error` saying why not: an
    /// empty root (the folders would go to the file system's root), a base URL holding a line
    /// break (it would write more keys into the bundle's "launcher.cfg").
    static int32_t CheckArguments(const std::string& root, const std::string& baseUrl,
                                  std::string* error);

    /// The mini-game's three sounds as the launcher loads them from the installed base
    /// resources ("resbase/sounds/...wav"): a click, an explosion and a voice, WAV files of
    /// 16-bit mono PCM.
    static std::vector<std::pair<std::string, std::string>> LauncherSounds();

private:
    static int32_t BuildBundle(const std::string& bundle, const std::string& baseUrl,
                               const SOptions& options, std::string* error);
    static int32_t BuildServer(const std::string& server, const std::string& launcherCfg,
                               uint16_t gamePort, std::string* error);
    // The text of the bundle's launcher.cfg for the server at `baseUrl`, with the allowance of
    // `waits` for the update check.
    static std::string LauncherCfg(const std::string& baseUrl, const TSampleWaits& waits);
    // Writes the bundle's pictures of the logo and of the launcher's bar and thumb; 1/0.
    static int32_t WriteBundlePictures(const std::string& bundle, std::string* error);
    // The launcher's pictures and texts as entries of the base archive ("resbase/...").
    static std::vector<std::pair<std::string, std::string>> LauncherResources();
    // Reads the whole file at `path`; 1, or 0 (with `error` naming it) when it is empty.
    static int32_t ReadFile(const std::string& path, std::string* bytes, std::string* error);
    // Writes `bytes` to `path`, its folder created; 1/0 (with `error` naming the path).
    static int32_t Write(const std::string& path, const std::string& bytes, std::string* error);
};
