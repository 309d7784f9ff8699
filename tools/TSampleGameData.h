#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// How long the sample waits before it ends the run naming what it waited for: the allowance
/// its launcher.cfg gives the launcher's update check with the update server, the budget its UI
/// gives the login to reach the game server, and the allowance of each login step after that
/// (the login answer, the role list, the switch into the map), in seconds.
struct TSampleWaits
{
    static constexpr int32_t UPDATE_ALLOWANCE_SECONDS = 30;
    static constexpr int32_t CONNECT_BUDGET_SECONDS = 10;
    static constexpr int32_t STEP_ALLOWANCE_SECONDS = 30;
    int32_t UpdateAllowanceSeconds = UPDATE_ALLOWANCE_SECONDS;
    int32_t ConnectBudgetSeconds = CONNECT_BUDGET_SECONDS;
    int32_t StepAllowanceSeconds = STEP_ALLOWANCE_SECONDS;
};

/// The game part of the client's sample data: the fixed configuration tables, which go in a
/// package, and the files of the archive the first-run install unpacks into the data folder.
/// The tables: every fixed table with its two head rows (and a few rows where the start reads
/// them), and the login scene's table without a start movie or scene map. The files: the
/// core's scripts and the modules' start scripts, the UI's configuration and resources (one
/// scheme and look, one imageset with its picture as an engine texture file, DejaVu Sans), and
/// the sample UI ("scripts/ui/tvk_main.lua"),
/// which logs in to the first server of the server list and shows how far it got in one text
/// window.
class TSampleGameData
{
public:
    /// The figure that the player's body and the NPC wear (the sample map's NPC model).
    static constexpr int32_t NPC_FIGURE = 1;

    /// The colours of the text window: its panel (0xRRGGBB) in a frame of the second colour,
    /// and its text (0xAARRGGBB, as the look gives it).
    static constexpr uint32_t PANEL_RGB = 0x1C2A44;
    static constexpr uint32_t PANEL_FRAME_RGB = 0xC8D2E6;
    static constexpr uint32_t TEXT_ARGB = 0xFFF0E6C8;
    /// The size the text window draws its font (DejaVu Sans) in, in points at the UI renderer's
    /// 96 dots per inch, before the UI's scale (the sample's 1024 x 768 screen is 1024 / 800 of
    /// the UI's design width).
    static constexpr unsigned TEXT_SIZE = 18;
    static constexpr float UI_SCALE = 1024.0f / 800.0f;
    /// The sample's account and password (test values, kept in the sample's data only).
    static constexpr const char* ACCOUNT = "sample";
    static constexpr const char* PASSWORD = "sample";

    /// The fixed tables as entries ("path", bytes), every path under "settings/".
    static std::vector<std::pair<std::string, std::string>> Tables();
    /// Where the sample's UI may stay for good instead of going on: on the role list (it selects
    /// no role), or in the map (it does not end the run).
    static constexpr const char* HOLD_ROLES = "roles";
    static constexpr const char* HOLD_MAP = "map";

    /// The scripts and the UI as entries ("path", bytes); `fontBytes` is the TrueType file of
    /// DejaVu Sans; `holdOn` is "" or a HOLD_* place; `waits` how long the UI waits.
    static std::vector<std::pair<std::string, std::string>>
    Entries(const std::string& fontBytes, const std::string& holdOn = std::string(),
            const TSampleWaits& waits = TSampleWaits());
    /// The server list naming the game server at 127.0.0.1:`port`; for port 0 a list of one
    /// group without a server.
    static std::string ServerList(uint16_t port);
    /// The device profile of the sample: a tablet of 1024 x 768 points at scale 1.
    static std::string DeviceProfile();

private:
    /// The tables of the world the fake server shows (TFakeWorldService): the map template,
    /// the map's spawn table, the NPC templates and their figure.
    static void AddWorldTables(std::vector<std::pair<std::string, std::string>>* tables);
    static void AddScripts(std::vector<std::pair<std::string, std::string>>* entries,
                           const std::string& holdOn, const TSampleWaits& waits);
    static void AddUi(std::vector<std::pair<std::string, std::string>>* entries,
                      const std::string& fontBytes);
};
