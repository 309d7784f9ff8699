#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// One packet the client sent, decoded: a queued request's envelope (byte 20,
// a u32 sequence number, then the request), a named remote call (byte 0, the
// CRC-32 of the name, tagged values) or any other raw payload.
struct TBenchRequest
{
    std::string bytes; // as sent
    bool queued = false;
    uint32_t sequence = 0;
    bool rpc = false;
    uint32_t crc = 0;
    std::string name;              // "" when the CRC is of no known name
    std::vector<std::string> args; // each value as text: 5, -2, "text", nil, {1=2}, bin:0A0B
    std::string tags;              // the tags of the top-level values ("rRH")
    bool valuesComplete = true;    // false when a value does not decode

    // "SetShtct(5, 2, 300)", "crc:3CD720E3(5)" for an unknown name, "raw: 13 00 01" for a
    // payload that is no remote call; "queued 3: " before a queued one; a value that does not
    // decode ends the list with "<bad>".
    std::string Text() const;
};

// The names requests are decoded with, by the CRC-32 of each.
class TBenchRequestNames
{
public:
    TBenchRequestNames(std::initializer_list<const char*> names = {}) { Add(names); }
    void Add(std::initializer_list<const char*> names);
    void Add(const std::string& name);
    // The name of the CRC, "" when unknown.
    std::string Find(uint32_t crc) const;

private:
    std::map<uint32_t, std::string> m_names;
};

// Decodes one sent packet.
TBenchRequest TDecodeRequest(const std::string& packet, const TBenchRequestNames& names);
// Decodes the tagged values of `bytes` from `offset` on into texts and their tags; false at the
// first value that does not decode (the ones before it stay).
bool TDecodeTaggedValues(const std::string& bytes, size_t offset, std::vector<std::string>* values,
                         std::string* tags);
