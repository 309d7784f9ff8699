/*
 * Builds the messages that take a role into the sample map, as plain byte strings without touching
 * a connection. EnterWorld calls the builders and returns their messages in sending order, with
 * the values a test may vary taken from SWorld. The builders start with the message id and append
 * their fields, the numbers through PutLe; the length in front of a message is added by whoever
 * sends it. SetNoBody alters an SWorld beforehand, and IsSwitchMap lets the sender find the switch
 * among the results.
 */
#include "tools/TFakeWorldService.h"

namespace
{
// Message ids.
constexpr char MSG_OWN_PLAYER = 4;
constexpr char MSG_SWITCH_MAP = 12;
constexpr char MSG_START_GAME = 22;
constexpr char MSG_LOGIN_DONE = 23;
constexpr char MSG_NPC_SPAWN = 25;
// Fixed sizes and fields.
constexpr size_t OWN_PLAYER_SIZE = 78;
constexpr size_t CREATION_RECORD_SIZE = 33;
constexpr size_t ROLE_NAME_FIELD = 36;
constexpr size_t SWITCH_MAP_SIZE = 278;
constexpr size_t OWNER_NAME_AT = 22;
// The body's life and its compound attributes as the login hands them over.
constexpr uint16_t BODY_LIFE = 100;
constexpr int32_t BODY_ATTRIBUTE = 10;

// Lowest byte first, so 100 in 2 bytes is 64 00 in hex. `size` may be at most 8, the width of
// `value`; higher bytes that do not fit are dropped.
void PutLe(std::string* bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes->push_back(char((value >> (8 * i)) & 0xFF));
}

// `text` cut to `size` - 1 characters and padded with NULs to `size` bytes.
std::string Field(const std::string& text, size_t size)
{
    // Leaves room for at least one NUL: a field of 36 bytes keeps 35 characters of a longer name.
    std::string field = text.substr(0, size - 1);
    field.resize(size, '\0');
    return field;
}
} // namespace

const char* const TFakeWorldService::NO_BODY_WAYS[4] = {"missing", "player-id-0", "npc-serial",
                                                        "unknown-template"};

// Compares with the table by position, so the order of NO_BODY_WAYS matters. A way changes a
// single field, and an unknown name changes nothing.
int32_t TFakeWorldService::SetNoBody(const std::string& way, SWorld* world)
{
    if (way == NO_BODY_WAYS[0])
        world->Body = false;
    else if (way == NO_BODY_WAYS[1])
        world->PlayerId = 0;
    else if (way == NO_BODY_WAYS[2])
        world->NpcSerial = PLAYER_SERIAL;
    else if (way == NO_BODY_WAYS[3])
        world->BodyTemplate = UNKNOWN_TEMPLATE;
    else
        return 0;
    return 1;
}

std::vector<std::string> TFakeWorldService::EnterWorld(const std::string& roleName,
                                                       const SWorld& world)
{
    std::vector<std::string> messages = {OwnPlayer(world.PlayerId, roleName, SERVER_TIME)};
    // Without a body the list has four messages instead of five, and the switch moves from third
    // to second place. Senders should find it with IsSwitchMap and not by its index.
    if (world.Body)
        messages.push_back(LoginDone(PLAYER_SERIAL, world.BodyTemplate, 1, roleName));
    messages.push_back(
        SwitchMap(world.MapTemplate, MAP_INSTANCE, PLAYER_X, PLAYER_Y, PLAYER_Z, MAP_VALUE));
    messages.push_back(NpcSpawn(world.NpcSerial, NPC_SPAWN_ROW, NPC_X, NPC_Y, NPC_Z));
    messages.push_back(StartGame());
    return messages;
}

std::vector<std::string> TFakeWorldService::EnterWorld(const std::string& roleName)
{
    return EnterWorld(roleName, SWorld());
}

bool TFakeWorldService::IsSwitchMap(const std::string& message)
{
    return message.size() == SWITCH_MAP_SIZE && message[0] == MSG_SWITCH_MAP;
}

std::string TFakeWorldService::OwnPlayer(uint32_t id, const std::string& name, uint32_t time)
{
    std::string message(1, MSG_OWN_PLAYER);
    PutLe(&message, id, 4);
    message += std::string(CREATION_RECORD_SIZE, '\0');
    message += Field(name, ROLE_NAME_FIELD);
    PutLe(&message, time, 4);
    message.resize(OWN_PLAYER_SIZE, '\0');
    return message;
}

// Has no fixed size, unlike OwnPlayer: 46 bytes come before the name, which is neither cut nor
// padded. "Sample01" gives 46 + 8 + 2 = 56 bytes.
std::string TFakeWorldService::LoginDone(int32_t serial, uint16_t templateId, uint8_t level,
                                         const std::string& name)
{
    std::string message(1, MSG_LOGIN_DONE);
    PutLe(&message, uint32_t(serial), 4);
    PutLe(&message, templateId, 2);
    message.push_back(char(level));
    PutLe(&message, BODY_LIFE, 2);
    // Compound attributes 0, 1, 2, 5, 6 and 11, four bytes not read, then 3 and 4.
    for (int i = 0; i < 6; ++i)
        PutLe(&message, uint32_t(BODY_ATTRIBUTE), 4);
    message += std::string(4, '\0');
    for (int i = 0; i < 2; ++i)
        PutLe(&message, uint32_t(BODY_ATTRIBUTE), 4);
    // The name and an empty append name, each with its NUL.
    message += name;
    message.push_back('\0');
    message.push_back('\0');
    return message;
}

// The fields fill bytes 0 to 21: id 1, template 2, instance 4, a zero, three coordinates of 4, the
// map value and a zero. That is why the owner name begins at 22. Negative coordinates go out in
// two's complement.
std::string TFakeWorldService::SwitchMap(uint16_t templateId, uint32_t instance, int32_t x,
                                         int32_t y, int32_t z, int8_t mapValue)
{
    std::string message(1, MSG_SWITCH_MAP);
    PutLe(&message, templateId, 2);
    PutLe(&message, instance, 4);
    message.push_back('\0');
    PutLe(&message, uint32_t(x), 4);
    PutLe(&message, uint32_t(y), 4);
    PutLe(&message, uint32_t(z), 4);
    message.push_back(char(mapValue));
    message.push_back('\0');
    // No owner name.
    message.resize(OWNER_NAME_AT, '\0');
    // Fills the 256 bytes from 22 on with NULs. IsSwitchMap relies on this exact size.
    message.resize(SWITCH_MAP_SIZE, '\0');
    return message;
}

std::string TFakeWorldService::NpcSpawn(int32_t serial, uint16_t row, int32_t x, int32_t y,
                                        int32_t z)
{
    std::string message(1, MSG_NPC_SPAWN);
    PutLe(&message, uint32_t(serial), 4);
    // x in bits 0-16, y in bits 17-33, the spawn row in bits 34-47.
    const uint64_t packed = (uint64_t(uint32_t(x)) & 0x1FFFF) |
                            ((uint64_t(uint32_t(y)) & 0x1FFFF) << 17) |
                            ((uint64_t(row) & 0x3FFF) << 34);
    // The 17 + 17 + 14 bits fill these 6 bytes exactly. The masks keep a value too large or
    // negative from spilling into its neighbour. With x 1, y 2 and row 3 the bytes are 01 00 04 00
    // 0C 00.
    PutLe(&message, packed, 6);
    // The height goes out as its low 16 bits.
    PutLe(&message, uint16_t(z), 2);
    message.push_back('\0');
    return message;
}

// The id is the whole payload, a single byte 22.
std::string TFakeWorldService::StartGame()
{
    return std::string(1, MSG_START_GAME);
}
