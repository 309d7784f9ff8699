#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The game server's side of entering the world, for the sample and its tests: once a role is
/// selected it creates the own player, binds its body, moves it into the sample map, shows one
/// NPC from the map's spawn table and starts the game. The sample's tables (TSampleGameData)
/// name the same map, templates and spawn row, so the constants live here, below both.
class TFakeWorldService
{
public:
    /// The own player: its id, and the serial and NPC template of its body.
    static constexpr uint32_t PLAYER_ID = 1001;
    static constexpr int32_t PLAYER_SERIAL = 501;
    static constexpr uint16_t PLAYER_TEMPLATE = 1;
    /// The server's unix time the own player's message carries.
    static constexpr uint32_t SERVER_TIME = 1800000000u;
    /// The map the player enters: template id, instance id, the player's position in logic
    /// units and the map value.
    static constexpr uint16_t MAP_TEMPLATE = 1;
    static constexpr uint32_t MAP_INSTANCE = 7;
    static constexpr int32_t PLAYER_X = 6400;
    static constexpr int32_t PLAYER_Y = 6400;
    static constexpr int32_t PLAYER_Z = 0;
    static constexpr int8_t MAP_VALUE = 0;
    /// The NPC of the map: its serial, the row of the map's spawn table it comes from (0-based)
    /// and its position in logic units.
    static constexpr int32_t NPC_SERIAL = 502;
    static constexpr uint16_t NPC_SPAWN_ROW = 0;
    static constexpr int32_t NPC_X = 6650;
    static constexpr int32_t NPC_Y = 6000;
    static constexpr int32_t NPC_Z = 0;
    /// The NPC's template (the spawn row names it) and level.
    static constexpr uint16_t NPC_TEMPLATE = 2;
    static constexpr uint8_t NPC_LEVEL = 1;

    /// A map template the sample's data does not know.
    static constexpr uint16_t UNKNOWN_TEMPLATE = 99;

    /// What the world holds: the sample's by default; the others leave the own player without a
    /// body the client can bind, or send it into a map its data does not know.
    struct SWorld
    {
        /// The map the switch names.
        uint16_t MapTemplate = MAP_TEMPLATE;
        /// The own player's id (0: one the client refuses, so that no player gets the body).
        uint32_t PlayerId = PLAYER_ID;
        /// Whether the own player's body (message 23) is sent at all.
        bool Body = true;
        /// The body's NPC template (UNKNOWN_TEMPLATE: one the data does not know).
        uint16_t BodyTemplate = PLAYER_TEMPLATE;
        /// The NPC's serial (PLAYER_SERIAL: the body's, which the spawn takes over).
        int32_t NpcSerial = NPC_SERIAL;
    };
    /// The ways of SWorld to leave the own player without a body, by the names the fake game
    /// server takes: "missing" (no body sent), "player-id-0", "npc-serial" (the NPC reuses the
    /// body's serial), "unknown-template" (a body template the data does not know).
    static const char* const NO_BODY_WAYS[4];
    /// Makes `world` a world of the way named `way` (one of NO_BODY_WAYS); 1, or 0 for a name
    /// not known.
    static int32_t SetNoBody(const std::string& way, SWorld* world);

    /// The messages that answer the selection of role `roleName`, in the order they are sent:
    /// the own player (4), its body (23), the map (12), the NPC (25) and the start of the game
    /// (22); `world` says what they hold.
    static std::vector<std::string> EnterWorld(const std::string& roleName, const SWorld& world);
    /// The same, for the sample's world.
    static std::vector<std::string> EnterWorld(const std::string& roleName);
    /// Whether `message` is the map switch (message 12).
    static bool IsSwitchMap(const std::string& message);

    /// Message 4: the own player `id` named `name` (cut to 35 characters) at server time `time`.
    static std::string OwnPlayer(uint32_t id, const std::string& name, uint32_t time);
    /// Message 23: the own player's body, serial `serial` of NPC template `templateId`.
    static std::string LoginDone(int32_t serial, uint16_t templateId, uint8_t level,
                                 const std::string& name);
    /// Message 12: the switch into map `templateId`, instance `instance`, at (x, y, z).
    static std::string SwitchMap(uint16_t templateId, uint32_t instance, int32_t x, int32_t y,
                                 int32_t z, int8_t mapValue);
    /// Message 25: the NPC `serial` of spawn row `row` at (x, y, z) (x and y below 2^17).
    static std::string NpcSpawn(int32_t serial, uint16_t row, int32_t x, int32_t y, int32_t z);
    /// Message 22: the game starts.
    static std::string StartGame();
};
