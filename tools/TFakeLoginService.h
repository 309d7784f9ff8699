#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/TFakeGameServer.h"
#include "tools/TFakeWorldService.h"

/// The game server's side of a first login, over a running TFakeGameServer: it answers
/// a login request with a result and, on success, a role list of one role, and the selection
/// of a role with the world of TFakeWorldService (the own player entering the sample map,
/// one NPC, the start of the game), while the
/// server itself acknowledges queued requests and answers pings. Every step and every
/// frame it cannot take is told as one line ("fake game server: ..."); nothing a client
/// sends makes it fail.
class TFakeLoginService
{
public:
    /// The answers of a hostile server, for the client's tests of the edges of its login and
    /// its entry into the map.
    enum class SHostile
    {
        None,
        CloseAtOnce,         ///< every connection is closed as soon as it is accepted
        CloseOnLogin,        ///< the connection closes when the login request comes, unanswered
        CloseAfterLogin,     ///< the connection closes right after the login result
        RolesOverDeclared,   ///< the role list declares two roles and carries one
        RolesCut,            ///< the role list stops in the middle of its frame; then silence
        SwitchThenMalformed, ///< the map switch and a malformed message go in one write
        CloseAfterReady,     ///< the connection closes CLOSE_AFTER_READY_MS after MapLReady
        OversizedFrame,      ///< a frame length of 0xffffffff in place of the login result
        KickInMap,           ///< the kick (message 10, result 9) once the client's map is ready
        ExitUnanswered,      ///< the exit (message 10, result 2) then; the logout unanswered
    };
    /// The ways of SHostile but None, by the names the fake game server takes (--hostile WAY),
    /// in the order of the enumeration.
    static const char* const HOSTILE_WAYS[10];
    /// How long after the client's MapLReady the connection closes (SHostile::CloseAfterReady).
    static constexpr uint32_t CLOSE_AFTER_READY_MS = 50;

    /// What the service answers.
    struct SOptions
    {
        /// The result code of every login; 1 and 18 accept it (the role list follows).
        uint8_t LoginCode = 1;
        bool CloseAfterRoles = false; ///< close the connection once the role list is sent
        /// Close the connection once the map switch is sent, while the client loads the map
        /// (nothing after the switch is sent).
        bool CloseInMap = false;
        /// Close the connection once the client says its map is ready (request "MapLReady"),
        /// in the game.
        bool CloseInGame = false;
        /// The world the selection of a role enters.
        TFakeWorldService::SWorld World;
        /// How the server breaks the login or the entry into the map.
        SHostile Hostile = SHostile::None;
    };
    /// Sets `options`' hostile way by its name (one of HOSTILE_WAYS); 1, or 0 for a name not
    /// known.
    static int32_t SetHostile(const std::string& way, SOptions* options);

    /// A login or authentication request as the client writes it (sub-types 0x00, 0x08, 0x09).
    struct SLogin
    {
        uint8_t SubType = 0;
        std::string Account;
        uint32_t Tag = 0;
        std::string Password;    ///< the password text, or the extra text of sub-type 0x09
        int32_t Version[4] = {}; ///< major, minor, revision, build
        std::string Device;
        uint8_t IsLogin = 0;
        uint8_t Platform = 0;
        uint8_t LoginType = 0;
        std::string Token;
    };

    /// The one role of the role list.
    static constexpr const char* ROLE_NAME = "Sample01";
    static constexpr uint8_t ROLE_LEVEL = 1;
    static constexpr uint8_t ROLE_PROFESSION = 0;

    /// Turns on the server's acknowledgements and ping answers. The server must outlive it.
    TFakeLoginService(TFakeGameServer* server, const SOptions& options);

    /// Waits at most `timeoutMs` for frames not taken yet and answers them, and closes the
    /// connection once a close it planned is due; appends their lines to `lines` and the
    /// frames to `frames`.
    void Step(uint32_t timeoutMs, std::vector<std::string>* lines,
              std::vector<TFakeGameServer::SFrame>* frames);

    /// Reads a login request; 1, or 0 with `problem` saying what does not fit its layout.
    static int32_t ParseLogin(const std::string& payload, SLogin* login, std::string* problem);
    /// Message 3 of kind 1: the result `code` with an empty extra text.
    static std::string LoginResult(uint8_t code);
    /// Message 10, the account's answer: `result` 9 kicks the client out of the game, any other
    /// ends its game (it logs out).
    static std::string AccountAnswer(uint8_t result);
    /// Message 3 of kind 0: the role list of the one role.
    static std::string RoleList();
    /// A frame as one line of text: its connection number and its payload in hex.
    static std::string RecordLine(const TFakeGameServer::SFrame& frame);

private:
    /// Answers one frame; its line, or "" for frames taken without a word (pings, acks).
    std::string Answer(const TFakeGameServer::SFrame& frame, std::vector<std::string>* lines);
    /// Answers a login request that parsed; its last line (those before it go to `lines`).
    std::string AnswerLogin(const SLogin& login, std::vector<std::string>* lines);
    /// Answers the named request `name`; its last line.
    std::string AnswerRequest(const std::string& name, std::vector<std::string>* lines);
    /// Closes the connection when the close planned after MapLReady is due; its line, or "".
    std::string ClosePlanned();
    /// Answers a role selection with the world of TFakeWorldService; its last line (those
    /// before it go to `lines`).
    std::string EnterWorld(const std::string& payload, std::vector<std::string>* lines);
    /// The name of a named request (byte 0, the CRC-32 of its name): a known name, or the
    /// CRC-32 in hex.
    static std::string RequestName(const std::string& payload);

    TFakeGameServer* m_server;
    SOptions m_options;
    size_t m_taken = 0;
    // When the planned close is due (SHostile::CloseAfterReady), while one is planned.
    bool m_closePlanned = false;
    std::chrono::steady_clock::time_point m_closeAt;
};
