/*
 * Plays the server's half of a login, entry into a map and game start against a real client, with
 * optional ways of breaking off. Step drives it: it carries out a due close, waits for frames
 * beyond m_taken and hands them in order to Answer, which picks the reply by the payload's first
 * byte and sub-type. Login requests pass through ParseLogin to AnswerLogin, role selections go to
 * EnterWorld and named requests to AnswerRequest. Replies leave through m_server to its newest
 * open connection, and what happened comes back as text lines. A close after a delay is noted in
 * m_closePlanned and m_closeAt and waits for a later Step.
 */
#include "tools/TFakeLoginService.h"

#include <cstdio>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SByteReader.h"
#include "tools/TFakeWorldService.h"

// Unity builds put this file beside the server's: the names get a namespace of their own.
namespace
{
// Client payloads by their first byte.
constexpr uint8_t PAYLOAD_PING = 1;
constexpr uint8_t PAYLOAD_LOGIN_PHASE = 2;
constexpr uint8_t PAYLOAD_ENVELOPE = 20;
// A named request: byte 0, the CRC-32 of the name, its arguments.
constexpr uint8_t PAYLOAD_REQUEST = 0;
// One id byte and four CRC bytes. RequestName reads the CRC at byte 1, so Answer lets no shorter
// payload through to it.
constexpr size_t REQUEST_HEAD = 5;
// The requests the sample makes, known by the CRC-32 of their names.
const char* const KNOWN_REQUESTS[] = {"MapLReady", "FetchRolels", "ReqLgout"};
// The sizes of the pings and of the envelope's head (id and sequence number).
constexpr size_t PING_SIZE = 6;
constexpr size_t ENVELOPE_HEAD = 5;
// Login request sub-types and sizes.
constexpr uint8_t LOGIN_SHORT = 0x00;
constexpr uint8_t LOGIN_LONG = 0x08;
constexpr uint8_t LOGIN_EXTRA = 0x09;
constexpr uint8_t SELECT_ROLE = 0x03;
// Two leading bytes and a name field of 35 bytes, the same width the name has in a RoleList
// record.
constexpr size_t SELECT_ROLE_SIZE = 37;
constexpr size_t SHORT_SIZE = 540;
constexpr size_t LONG_HEAD = 412;
// The server message of login answers and its kinds.
constexpr char KIND_ROLE_LIST = 0;
constexpr char KIND_RESULT = 1;
constexpr size_t ROLE_RECORD_SIZE = 79;
// The login result that accepts a login besides 1.
constexpr uint8_t LOGIN_ALSO_ACCEPTED = 18;
// The server message of the account's answer and its results: the kick, and an end of the game.
constexpr uint8_t PAYLOAD_ACCOUNT_ANSWER = 10;
constexpr uint8_t ACCOUNT_KICKED = 9;
constexpr uint8_t ACCOUNT_EXIT = 2;
// Where the role list's count of records lies in its body (after the message's two bytes).
constexpr size_t ROLE_COUNT_AT = 3;

// Where the fields of a login request lie: the short form and the long forms differ.
struct SLoginLayout
{
    size_t Password; // only the short form holds it at a fixed place
    size_t Version;
    size_t Device;
    size_t IsLogin;
};
// The fields lie back to back: 39 + 128 password bytes = 167, + 4 * 4 version bytes = 183, + 256
// device bytes = 439. The long forms lack the password field, so their later offsets are 128 less
// (39, 55, 311), as is their head (412 against 540). A change to one field's width moves
// everything behind it in both layouts.
constexpr SLoginLayout SHORT_LAYOUT = {39, 167, 183, 439};
constexpr SLoginLayout LONG_LAYOUT = {0, 39, 55, 311};

// The text of a field of `size` bytes at `at` up to its first NUL (or the whole field).
std::string FieldText(const std::string& payload, size_t at, size_t size)
{
    // The start must lie within the payload, since substr throws beyond its end; callers check the
    // size first. A field without a NUL makes find return npos, which keeps the whole field.
    const std::string field = payload.substr(at, size);
    return field.substr(0, field.find('\0'));
}

// Low byte first, as TFakeGameServer::U32 does for four bytes: 0x1234 becomes 34 12.
std::string U16(uint16_t value)
{
    return std::string{char(value & 0xFF), char(value >> 8)};
}

std::string Hex(const std::string& bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char byte : bytes)
    {
        // The cast to uint8_t comes before the shift because char may be signed: a byte such as
        // 0xF0 would otherwise be negative and index in front of DIGITS.
        text += DIGITS[uint8_t(byte) >> 4];
        text += DIGITS[uint8_t(byte) & 0x0F];
    }
    return text;
}
} // namespace

// SetHostile turns a position here into an SHostile value, so a new way must go in at the same
// place in both lists.
const char* const TFakeLoginService::HOSTILE_WAYS[10] = {
    "close-at-once", "close-on-login",        "close-after-login", "roles-over-declared",
    "roles-cut",     "switch-then-malformed", "close-after-ready", "oversized-frame",
    "kick-in-map",   "exit-unanswered"};

int32_t TFakeLoginService::SetHostile(const std::string& way, SOptions* options)
{
    for (size_t i = 0; i < sizeof(HOSTILE_WAYS) / sizeof(HOSTILE_WAYS[0]); ++i)
    {
        if (way == HOSTILE_WAYS[i])
        {
            // None holds value 0 and has no name, hence the + 1: "roles-cut" at index 4 becomes 5,
            // SHostile::RolesCut. An unknown name leaves the options as they were.
            options->Hostile = static_cast<SHostile>(i + 1);
            return 1;
        }
    }
    return 0;
}

TFakeLoginService::TFakeLoginService(TFakeGameServer* server, const SOptions& options)
    : m_server(server), m_options(options)
{
    m_server->SetAutoAck(true);
    m_server->SetAutoPingReply(true);
    // Close-at-once works through this switch alone; no later step tests for it. The switch is set
    // to false for the other ways, which undoes an earlier setting of the same server.
    m_server->SetCloseOnAccept(m_options.Hostile == SHostile::CloseAtOnce);
}

// A planned close is looked at before the wait, so one that falls due during the wait is carried
// out by the following call, up to timeoutMs late. Callers need to keep calling with short
// timeouts for the delay to come out near its nominal length.
void TFakeLoginService::Step(uint32_t timeoutMs, std::vector<std::string>* lines,
                             std::vector<TFakeGameServer::SFrame>* frames)
{
    const std::string closed = ClosePlanned();
    if (!closed.empty())
        lines->push_back(closed);
    // The server counts frames from its start, over all connections. With 3 frames taken this
    // waits for a total of 4; several that arrived together are then handled in one call.
    if (m_server->WaitFrames(m_taken + 1, timeoutMs) == 0)
        return;
    const std::vector<TFakeGameServer::SFrame> all = m_server->GetFrames();
    for (; m_taken < all.size(); ++m_taken)
    {
        const TFakeGameServer::SFrame& frame = all[m_taken];
        frames->push_back(frame);
        // Answer may append earlier lines itself and returns the last one, so pushing the result
        // afterwards keeps the lines in the order of events.
        const std::string line = Answer(frame, lines);
        if (!line.empty())
            lines->push_back(line);
    }
}

std::string TFakeLoginService::Answer(const TFakeGameServer::SFrame& frame,
                                      std::vector<std::string>* lines)
{
    const std::string& payload = frame.Payload;
    const std::string size = std::to_string(payload.size());
    // An oversized frame also has an empty payload, so this test has to come before the one for
    // empty frames, or it would be reported as empty.
    if (frame.Oversized)
        return "fake game server: malformed frame: a length over " +
               std::to_string(TFakeGameServer::MAX_FRAME) + " bytes, connection closed";
    if (payload.empty())
        return "fake game server: malformed frame: empty";
    const uint8_t id = uint8_t(payload[0]);
    // The server's own thread has the job of replying to pings; here just the size is checked. The
    // 6 bytes are the id, a state and a 4-byte stamp.
    if (id == PAYLOAD_PING)
        return payload.size() == PING_SIZE
                   ? std::string()
                   : "fake game server: malformed frame: a ping of " + size + " bytes";
    if (id == PAYLOAD_ENVELOPE)
        return payload.size() >= ENVELOPE_HEAD
                   ? std::string()
                   : "fake game server: malformed frame: a request of " + size + " bytes";
    // A request too short for its CRC falls through to the next test and is told as frame 0, not
    // answered.
    if (id == PAYLOAD_REQUEST && payload.size() >= REQUEST_HEAD)
        return AnswerRequest(RequestName(payload), lines);
    if (id != PAYLOAD_LOGIN_PHASE)
        return "fake game server: frame " + std::to_string(id) + " of " + size +
               " bytes not answered";
    // Role selections share their first byte with logins, so they are taken out here; the sub-type
    // test below would turn them away.
    if (payload.size() >= 2 && uint8_t(payload[1]) == SELECT_ROLE)
        return EnterWorld(payload, lines);
    SLogin login;
    std::string problem;
    // ParseLogin would refuse these too, but would have them reported as malformed. Here an
    // unknown sub-type is told as a request left unanswered.
    if (payload.size() < 2 ||
        (uint8_t(payload[1]) != LOGIN_SHORT && uint8_t(payload[1]) != LOGIN_LONG &&
         uint8_t(payload[1]) != LOGIN_EXTRA))
        return "fake game server: login-phase request of " + size + " bytes not answered";
    if (ParseLogin(payload, &login, &problem) == 0)
        return "fake game server: malformed frame: " + problem;
    return AnswerLogin(login, lines);
}

// The ways that replace the login result are handled first, then the result is sent, then the ways
// that touch the role list. Every branch returns, so at most one way takes effect for a login.
std::string TFakeLoginService::AnswerLogin(const SLogin& login, std::vector<std::string>* lines)
{
    lines->push_back("fake game server: login from " + login.Account);
    const SHostile hostile = m_options.Hostile;
    if (hostile == SHostile::CloseOnLogin)
    {
        m_server->CloseConnection();
        return "fake game server: connection closed, the login unanswered";
    }
    if (hostile == SHostile::OversizedFrame)
    {
        // The length alone: a client that waited for the rest would wait for 4 GiB.
        if (m_server->SendRaw(TFakeGameServer::U32(0xFFFFFFFFu)) == 0)
            return "fake game server: the oversized frame could not be sent";
        return "fake game server: a frame of length 0xffffffff sent in place of the login "
               "result";
    }
    if (m_server->Send(LoginResult(m_options.LoginCode)) == 0)
        return "fake game server: the login result could not be sent";
    // Code 18 accepts the login as 1 does.
    if (m_options.LoginCode != 1 && m_options.LoginCode != LOGIN_ALSO_ACCEPTED)
        return "fake game server: login refused (code " + std::to_string(m_options.LoginCode) + ")";
    // A refused login has returned by now, so this way and those of the role list show their
    // effect with codes 1 and 18 alone.
    if (hostile == SHostile::CloseAfterLogin)
    {
        m_server->CloseConnection();
        return "fake game server: connection closed after the login result";
    }
    std::string roles = RoleList();
    if (hostile == SHostile::RolesOverDeclared)
    {
        // The body starts behind the message id and the kind, so the count is at 2 + 3 = 5. The
        // record bytes stay as they are, which leaves the second declared role without data.
        roles[2 + ROLE_COUNT_AT] = 2;
        if (m_server->Send(roles) == 0)
            return "fake game server: the role list could not be sent";
        return "fake game server: role list sent (2 roles declared, 1 carried)";
    }
    if (hostile == SHostile::RolesCut)
    {
        // The frame's length and the first half of its payload; nothing goes out after them,
        // not even the answers to pings.
        const std::string framed = TFakeGameServer::Framed(roles);
        // The 4 bytes are the length in front, which still announces the whole payload. The role
        // list has 93 bytes, so 4 + 46 = 50 bytes go out and the line tells 46 of 93.
        const size_t cut = 4 + roles.size() / 2;
        if (m_server->SendRaw(framed.substr(0, cut)) == 0)
            return "fake game server: the role list could not be sent";
        // Silence must come after the send, because a silent server refuses SendRaw as well.
        m_server->SetSilent(true);
        return "fake game server: role list cut off after " + std::to_string(cut - 4) + " of " +
               std::to_string(roles.size()) + " bytes, silent from now on";
    }
    if (m_server->Send(roles) == 0)
        return "fake game server: the role list could not be sent";
    if (!m_options.CloseAfterRoles)
        return "fake game server: role list sent (1 role)";
    lines->push_back("fake game server: role list sent (1 role)");
    m_server->CloseConnection();
    return "fake game server: connection closed";
}

// Requests other than MapLReady are told and get no reply from here. For MapLReady the kick and
// the exit come first, then the delayed close, then CloseInGame, which therefore has no effect
// together with those hostile ways.
std::string TFakeLoginService::AnswerRequest(const std::string& name,
                                             std::vector<std::string>* lines)
{
    const std::string line = "fake game server: request " + name;
    if (name != "MapLReady")
        return line;
    if (m_options.Hostile == SHostile::KickInMap || m_options.Hostile == SHostile::ExitUnanswered)
    {
        // After an exit the client's logout request arrives in this method again and ends at the
        // name test above, which is how it stays unanswered.
        const bool kick = m_options.Hostile == SHostile::KickInMap;
        lines->push_back(line);
        if (m_server->Send(AccountAnswer(kick ? ACCOUNT_KICKED : ACCOUNT_EXIT)) == 0)
            return "fake game server: the account's answer could not be sent";
        return kick ? "fake game server: a kick (message 10, result 9) sent in the map"
                    : "fake game server: an exit (message 10, result 2) sent in the map, its "
                      "logout to be left unanswered";
    }
    if (m_options.Hostile == SHostile::CloseAfterReady)
    {
        // Nothing sleeps here, so frames that arrive in the meantime are still answered. A second
        // MapLReady before the close is due starts the delay anew.
        m_closePlanned = true;
        m_closeAt =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(CLOSE_AFTER_READY_MS);
        return line;
    }
    if (!m_options.CloseInGame)
        return line;
    lines->push_back(line);
    m_server->CloseConnection();
    return "fake game server: connection closed in the game";
}

std::string TFakeLoginService::ClosePlanned()
{
    // m_closeAt has a meaning only while m_closePlanned is set, so the flag is tested first.
    // Clearing it below makes a planned close happen once, and a later connection is left alone.
    if (!m_closePlanned || std::chrono::steady_clock::now() < m_closeAt)
        return std::string();
    m_closePlanned = false;
    m_server->CloseConnection();
    return "fake game server: connection closed " + std::to_string(CLOSE_AFTER_READY_MS) +
           " ms after MapLReady";
}

// Needs at least REQUEST_HEAD bytes, which Answer has checked. The names are hashed again at every
// call and compared with the CRC received; an unknown one is shown as eight hex digits with
// leading zeros, such as 0000beef.
std::string TFakeLoginService::RequestName(const std::string& payload)
{
    uint32_t crc = 0;
    SByteReader(payload.data(), payload.size()).ReadAt(1, &crc);
    for (const char* name : KNOWN_REQUESTS)
        if (SToCrc32(name, static_cast<int32_t>(std::strlen(name))) == crc)
            return name;
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", crc);
    return text;
}

std::string TFakeLoginService::EnterWorld(const std::string& payload,
                                          std::vector<std::string>* lines)
{
    if (payload.size() != SELECT_ROLE_SIZE)
        return "fake game server: malformed frame: a role selection of " +
               std::to_string(payload.size()) + " bytes";
    // The name is taken as the client sent it and is not compared with ROLE_NAME; the world
    // messages then carry it back.
    const std::string role = FieldText(payload, 2, SELECT_ROLE_SIZE - 2);
    const std::string entered = "fake game server: role " + role + " entered map " +
                                std::to_string(m_options.World.MapTemplate);
    for (const std::string& message : TFakeWorldService::EnterWorld(role, m_options.World))
    {
        // This test stands before the ordinary send so that the switch goes out once, joined with
        // the malformed message. SendRaw adds no lengths, so both are framed by hand.
        if (m_options.Hostile == SHostile::SwitchThenMalformed &&
            TFakeWorldService::IsSwitchMap(message))
        {
            // A ping reply of 3 bytes (it has 5) right behind the switch: the client takes
            // both from one read. Nothing of the world follows.
            const std::string malformed{char(PAYLOAD_PING), 0, 0};
            if (m_server->SendRaw(TFakeGameServer::Framed(message) +
                                  TFakeGameServer::Framed(malformed)) == 0)
                return "fake game server: the world could not be sent";
            lines->push_back(entered);
            return "fake game server: a malformed message sent with the switch";
        }
        if (m_server->Send(message) == 0)
            return "fake game server: the world could not be sent";
        // Tested after the send, so the client has been sent the switch, while the NPC and the
        // game start behind it are held back.
        if (m_options.CloseInMap && TFakeWorldService::IsSwitchMap(message))
        {
            lines->push_back(entered);
            m_server->CloseConnection();
            return "fake game server: connection closed while the map loads";
        }
    }
    return entered;
}

// All checks come before the first write to `login`, so a refused payload leaves it untouched, and
// `problem` is set on failure only. The size checks also keep the fixed offsets in range: the last
// one read ends at 439 + 3 + 50 = 492 of 540 bytes, or at 311 + 3 + 50 = 364 of at least 413.
int32_t TFakeLoginService::ParseLogin(const std::string& payload, SLogin* login,
                                      std::string* problem)
{
    if (payload.size() < 2 || payload[0] != PAYLOAD_LOGIN_PHASE)
    {
        *problem = "not a login-phase request";
        return 0;
    }
    const uint8_t subType = uint8_t(payload[1]);
    const std::string size = std::to_string(payload.size());
    const bool isShort = subType == LOGIN_SHORT;
    if (isShort && payload.size() != SHORT_SIZE)
    {
        *problem = "a login of " + size + " bytes";
        return 0;
    }
    if (!isShort && subType != LOGIN_LONG && subType != LOGIN_EXTRA)
    {
        *problem = "login sub-type " + std::to_string(subType);
        return 0;
    }
    // The long forms end in their text and its NUL.
    if (!isShort && (payload.size() <= LONG_HEAD || payload.back() != '\0'))
    {
        *problem = "a long login of " + size + " bytes without its text";
        return 0;
    }
    const SLoginLayout& at = isShort ? SHORT_LAYOUT : LONG_LAYOUT;
    SByteReader reader(payload.data(), payload.size());
    login->SubType = subType;
    login->Account = FieldText(payload, 2, 33);
    reader.ReadAt(35, &login->Tag);
    // The text of a long form runs from byte 412 to the end and loses its closing NUL in
    // FieldText. A payload of 413 bytes holds that NUL alone and gives an empty text.
    login->Password = isShort ? FieldText(payload, at.Password, 128)
                              : FieldText(payload, LONG_HEAD, payload.size() - LONG_HEAD);
    for (size_t i = 0; i < 4; ++i)
        reader.ReadAt(at.Version + 4 * i, &login->Version[i]);
    login->Device = FieldText(payload, at.Device, 256);
    login->IsLogin = uint8_t(payload[at.IsLogin]);
    login->Platform = uint8_t(payload[at.IsLogin + 1]);
    login->LoginType = uint8_t(payload[at.IsLogin + 2]);
    login->Token = FieldText(payload, at.IsLogin + 3, 50);
    return 1;
}

std::string TFakeLoginService::LoginResult(uint8_t code)
{
    // The code, four bytes the client skips and an empty extra text.
    return TFakeGameServer::LoginAnswer(uint8_t(KIND_RESULT),
                                        std::string(1, char(code)) + std::string(5, '\0'));
}

std::string TFakeLoginService::AccountAnswer(uint8_t result)
{
    return std::string{char(PAYLOAD_ACCOUNT_ANSWER), char(result)};
}

std::string TFakeLoginService::RoleList()
{
    // Creation allowed, one role in all, page 0, one record, server 0, no rush time.
    std::string body{1, 1, 0, 1};
    body += TFakeGameServer::U32(0) + TFakeGameServer::U32(0);
    std::string record = ROLE_NAME;
    // Pads the name with NULs to its fixed width: 8 characters of "Sample01" and 27 NULs.
    record.resize(35, '\0');
    record += char(0); // flags
    record += char(ROLE_PROFESSION);
    record += char(ROLE_LEVEL);
    record += char(0);                              // face
    record += std::string(4, '\0');                 // not read
    record += U16(0);                               // last map
    record += TFakeGameServer::U32(0xFFFFFFFFu);    // not to be deleted
    record += std::string(6 + 8 + 2 + 4 + 4, '\0'); // figures, effects, title, overtime, hair
    record += char(0xFF);                           // no stone
    record += TFakeGameServer::U32(0);              // last played
    record += char(0);                              // address allowed
    body += record;
    // The terms follow the appends above, with flags, profession, level and face as the first 4.
    // The sum does not measure `record`, so a changed append needs its term changed by hand.
    static_assert(35 + 4 + 4 + 2 + 4 + 24 + 1 + 4 + 1 == ROLE_RECORD_SIZE, "role record");
    return TFakeGameServer::LoginAnswer(uint8_t(KIND_ROLE_LIST), body);
}

// A payload 01 00 on connection 0 gives "0 0100". An oversized frame has no payload, so its line
// ends after the word and a space.
std::string TFakeLoginService::RecordLine(const TFakeGameServer::SFrame& frame)
{
    return std::to_string(frame.Connection) + (frame.Oversized ? " oversized " : " ") +
           Hex(frame.Payload);
}
