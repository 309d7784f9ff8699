#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The login-phase requests: raw payloads whose byte 0 is 2 and byte 1 the
// sub-type. Numbers are little-endian; a text field of width w holding at most
// n characters is cut to n characters and followed by zeros; bytes not listed
// are 0. Any thread: the builders touch nothing but their arguments.

/// What a login or authentication packet carries.
struct SLoginPacketInfo
{
    std::string Account;   ///< the account as sent
    std::string Password;  ///< the password text (the digest of TransPwd)
    std::string ExtraText; ///< the text of login mode 1
    std::string Token;     ///< the exchange token of a server switch
    std::string SvrAd;     ///< the server-ad text of ad.ini
    std::string DeviceId;  ///< the device identifier text
    uint32_t LoginTag = 0xFFFFFFFFu;
    int32_t LoginType = 0;         ///< only its low byte is sent
    int32_t LoginMode = 0;         ///< 1 sends the extra text (sub-type 0x09)
    int32_t IsLogin = 1;           ///< 1 for a login, 0 for an authentication
    int32_t Jailbroken = 0;        ///< selects the platform byte: 3 when set, else 2
    int32_t Version[4] = {};       ///< major, minor, revision, build
    uint32_t ClientValues[8] = {}; ///< the player module's eight values; low 16 bits sent
};

/// The longest password or extra text a long login packet carries.
constexpr uint32_t SLOGIN_MAX_LONG_TEXT = 7778;

/// Builds the login or authentication packet: 0x09 in login mode 1, else the 540-byte 0x00 when
/// it fits, else 0x08 (413 + n bytes); 1, or 0 (out emptied) when the texts fit none of them.
int32_t SBuildLoginPacket(const SLoginPacketInfo& info, std::vector<uint8_t>& out);
/// The 6-byte request of a generated account (0x06).
std::vector<uint8_t> SBuildAccountRequest(uint32_t loginTag);
/// The 167-byte register packet (0x07); account and password cut to 32 characters.
std::vector<uint8_t> SBuildRegisterPacket(const char* account, const char* password,
                                          uint32_t loginTag);
/// The 42-byte role creation (0x01): profession byte, name cut to 34 characters.
std::vector<uint8_t> SBuildCreateRolePacket(int32_t profession, const char* name);
/// The 165-byte role deletion (0x02): name cut to 34, password text to 127 characters.
std::vector<uint8_t> SBuildDelRolePacket(const char* name, const char* password);
/// The 37-byte role selection (0x03): name cut to 34 characters.
std::vector<uint8_t> SBuildSelectRolePacket(const char* name);
/// The 3-byte fetch of a server page of the role list (0x04): the page's low byte.
std::vector<uint8_t> SBuildRolePagePacket(int32_t page);
/// The 72-byte rename (0x05): current and new name, each cut to 34 characters.
std::vector<uint8_t> SBuildRenamePacket(const char* name, const char* newName);
