#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/client/logic/support/TBytes.h"

// Builders of the server's login answers (message 3).

// One role as the server describes it.
struct TRole
{
    std::string Name;
    uint8_t Flags = 0;
    uint8_t Prof = 0;
    uint8_t Level = 0;
    uint8_t Face = 0;
    int16_t Map = 0;
    uint32_t Destroy = 0xFFFFFFFFu;
    uint8_t Figures[6] = {};
    uint16_t Effects[4] = {};
    uint16_t Title = 0;
    uint32_t Overtime = 0;
    uint32_t Hair = 0;
    uint8_t Stone = 0;
    uint32_t Date = 0;
    uint8_t IpForbid = 0;
};

// The 79-byte record of a role.
inline std::string TRoleRecord(const TRole& role)
{
    std::string record = role.Name.substr(0, 34);
    record.resize(35, '\0');
    record += char(role.Flags);
    record += char(role.Prof);
    record += char(role.Level);
    record += char(role.Face);
    record += std::string(4, '\x5A'); // not read
    record += U16(uint16_t(role.Map));
    record += U32(role.Destroy);
    for (uint8_t figure : role.Figures)
        record += char(figure);
    for (uint16_t effect : role.Effects)
        record += U16(effect);
    record += U16(role.Title);
    record += U32(role.Overtime);
    record += U32(role.Hair);
    record += char(role.Stone);
    record += U32(role.Date);
    record += char(role.IpForbid);
    return record;
}

// A role list: head and records.
inline std::string TRoleList(uint8_t allowed, uint8_t total, uint8_t page,
                             const std::vector<TRole>& roles, uint32_t server = 0,
                             uint32_t rushTime = 0)
{
    std::string message = Bytes("03 00");
    message += char(allowed);
    message += char(total);
    message += char(page);
    message += char(roles.size());
    message += U32(server) + U32(rushTime);
    for (const TRole& role : roles)
        message += TRoleRecord(role);
    return message;
}

// A result of `code` with the extra text.
inline std::string TResult(uint8_t code, const std::string& text = "")
{
    return Bytes("03 01") + char(code) + std::string(4, '\0') + text + std::string(1, '\0');
}

// A role named `name` with the last playing date.
inline TRole TNamedRole(const std::string& name, uint32_t date = 0)
{
    TRole role;
    role.Name = name;
    role.Date = date;
    return role;
}
