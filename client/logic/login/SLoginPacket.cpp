#include "client/logic/login/SLoginPacket.h"

#include <cstring>

#include "engine/base/io/SByteWriter.h"

namespace
{
constexpr uint8_t LOGIN_REQUEST = 2;
// Widths of the fields and the most characters each keeps before its terminator.
constexpr size_t ACCOUNT_FIELD = 33;
constexpr size_t ROLE_NAME_FIELD = 35;
constexpr size_t PASSWORD_FIELD = 128;
constexpr size_t DEVICE_FIELD = 256;
constexpr size_t TOKEN_FIELD = 50;
constexpr size_t SVRAD_FIELD = 32;
constexpr size_t SHORT_LOGIN_LENGTH = 540;
constexpr size_t LONG_LOGIN_HEAD = 412;

size_t TextLength(const char* text)
{
    return text != nullptr ? strlen(text) : 0;
}

// Copies at most `maxChars` characters of the text into the field; the zeros already in the
// packet terminate it.
void PutText(uint8_t* field, const char* text, size_t maxChars)
{
    const size_t length = TextLength(text);
    if (length != 0)
        memcpy(field, text, length < maxChars ? length : maxChars);
}

// The low 16 bits of `value` into the two bytes of `field`, little-endian.
void PutU16(uint8_t* field, uint32_t value)
{
    SByteWriter(field, 2).Write(static_cast<uint16_t>(value));
}

// `value` into the four bytes of `field`, little-endian.
void PutU32(uint8_t* field, uint32_t value)
{
    SByteWriter(field, 4).Write(value);
}

// The fields a short and a long login packet share, from the client version on: version,
// device, login flag, platform, login type, token, server ad and the eight values. Returns the
// byte after them.
uint8_t* PutLoginTail(uint8_t* at, const SLoginPacketInfo& info)
{
    for (int32_t i = 0; i < 4; ++i)
        PutU32(at + 4 * i, uint32_t(info.Version[i]));
    at += 16;
    // The device text fills its field without a terminator when it is that long.
    PutText(at, info.DeviceId.c_str(), DEVICE_FIELD);
    at += DEVICE_FIELD;
    *at++ = info.IsLogin ? 1 : 0;
    *at++ = info.Jailbroken ? 3 : 2;
    *at++ = uint8_t(info.LoginType);
    PutText(at, info.Token.c_str(), TOKEN_FIELD - 1);
    at += TOKEN_FIELD;
    PutText(at, info.SvrAd.c_str(), SVRAD_FIELD - 1);
    at += SVRAD_FIELD;
    for (int32_t i = 0; i < 8; ++i)
        PutU16(at + 2 * i, info.ClientValues[i]);
    return at + 16;
}

void BuildLong(const SLoginPacketInfo& info, uint8_t subType, const std::string& text,
               std::vector<uint8_t>& out)
{
    const size_t length = TextLength(text.c_str());
    out.assign(LONG_LOGIN_HEAD + length + 1, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = subType;
    PutText(&out[2], info.Account.c_str(), ACCOUNT_FIELD - 1);
    PutU32(&out[35], info.LoginTag);
    PutLoginTail(&out[39], info);
    PutText(&out[LONG_LOGIN_HEAD], text.c_str(), length);
}
} // namespace

int32_t SBuildLoginPacket(const SLoginPacketInfo& info, std::vector<uint8_t>& out)
{
    out.clear();
    const size_t account = TextLength(info.Account.c_str());
    const size_t password = TextLength(info.Password.c_str());
    if (info.LoginMode == 1)
    {
        if (TextLength(info.ExtraText.c_str()) > SLOGIN_MAX_LONG_TEXT ||
            account > ACCOUNT_FIELD - 1)
            return 0;
        BuildLong(info, 0x09, info.ExtraText, out);
        return 1;
    }
    if (password <= PASSWORD_FIELD - 1 && account <= ACCOUNT_FIELD - 1)
    {
        out.assign(SHORT_LOGIN_LENGTH, 0);
        out[0] = LOGIN_REQUEST;
        out[1] = 0x00;
        PutText(&out[2], info.Account.c_str(), ACCOUNT_FIELD - 1);
        PutU32(&out[35], info.LoginTag);
        PutText(&out[39], info.Password.c_str(), PASSWORD_FIELD - 1);
        PutLoginTail(&out[167], info);
        return 1;
    }
    if (password > SLOGIN_MAX_LONG_TEXT)
        return 0;
    // The long form also takes an account too long for the short one, cut to 32 characters.
    BuildLong(info, 0x08, info.Password, out);
    return 1;
}

std::vector<uint8_t> SBuildAccountRequest(uint32_t loginTag)
{
    std::vector<uint8_t> out(6, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = 0x06;
    PutU32(&out[2], loginTag);
    return out;
}

std::vector<uint8_t> SBuildRegisterPacket(const char* account, const char* password,
                                          uint32_t loginTag)
{
    std::vector<uint8_t> out(167, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = 0x07;
    PutText(&out[2], account, ACCOUNT_FIELD - 1);
    PutText(&out[35], password, 32);
    PutU32(&out[163], loginTag);
    return out;
}

std::vector<uint8_t> SBuildCreateRolePacket(int32_t profession, const char* name)
{
    std::vector<uint8_t> out(42, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = 0x01;
    out[2] = uint8_t(profession);
    PutText(&out[7], name, ROLE_NAME_FIELD - 1);
    return out;
}

std::vector<uint8_t> SBuildDelRolePacket(const char* name, const char* password)
{
    std::vector<uint8_t> out(165, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = 0x02;
    PutText(&out[2], name, ROLE_NAME_FIELD - 1);
    PutText(&out[37], password, PASSWORD_FIELD - 1);
    return out;
}

std::vector<uint8_t> SBuildSelectRolePacket(const char* name)
{
    std::vector<uint8_t> out(37, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = 0x03;
    PutText(&out[2], name, ROLE_NAME_FIELD - 1);
    return out;
}

std::vector<uint8_t> SBuildRolePagePacket(int32_t page)
{
    return {LOGIN_REQUEST, 0x04, uint8_t(page)};
}

std::vector<uint8_t> SBuildRenamePacket(const char* name, const char* newName)
{
    std::vector<uint8_t> out(72, 0);
    out[0] = LOGIN_REQUEST;
    out[1] = 0x05;
    PutText(&out[2], name, ROLE_NAME_FIELD - 1);
    PutText(&out[37], newName, ROLE_NAME_FIELD - 1);
    return out;
}
