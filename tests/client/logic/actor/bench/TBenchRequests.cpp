/*
 * Turns sent packets into readable text for tests. TDecodeRequest strips the envelope of a queued
 * request, then reads a remote call's CRC, looks up its name and decodes the tagged values after
 * it. DecodeValue handles one value and calls itself for tables. Malformed input is reported
 * through false results, which Text shows as a mark in the output.
 */
#include "tests/client/logic/actor/bench/TBenchRequests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "tests/client/logic/support/TBytes.h"

namespace
{
constexpr uint8_t ENVELOPE_ID = 20;
// One id byte and a 4-byte number: the envelope and the remote call both start with this layout.
constexpr size_t HEAD = 5;
// Tables nested deeper than the packer writes are not decoded.
constexpr int32_t MAX_DEPTH = 32;

// Does no bounds check, so callers make sure that count bytes exist, at most 4. The cast to
// uint8_t keeps bytes from 0x80 up from being sign-extended into the higher bits.
uint32_t ReadLe(const std::string& bytes, size_t at, int32_t count)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i)
        value |= uint32_t(static_cast<uint8_t>(bytes[at + size_t(i)])) << (8 * i);
    return value;
}

// Decodes the value at `at` into `text`, moving `at` behind it; false when it does not decode.
bool DecodeValue(const std::string& bytes, size_t& at, int32_t depth, std::string* text)
{
    // Needs at to be no larger than the size, or the unsigned difference would wrap. Every advance
    // below is checked first, which keeps this true.
    const size_t left = bytes.size() - at;
    if (left < 1)
        return false;
    const char tag = bytes[at];
    // Counts from the tag byte, so each size below includes the tag.
    auto need = [&](size_t count) { return left >= count; };
    switch (tag)
    {
    case 'r':
    case 'R':
    case 'o':
        if (!need(2))
            return false;
        // The same byte reads differently by tag: FE is -2 under 'r' and 254 under 'R'.
        if (tag == 'r')
            *text = std::to_string(static_cast<int8_t>(bytes[at + 1]));
        else if (tag == 'R')
            *text = std::to_string(static_cast<uint8_t>(bytes[at + 1]));
        else
            *text = "\"" + bytes.substr(at + 1, 1) + "\"";
        at += 2;
        return true;
    case 'h':
    case 'H':
        if (!need(3))
            return false;
        *text = tag == 'h' ? std::to_string(static_cast<int16_t>(ReadLe(bytes, at + 1, 2)))
                           : std::to_string(ReadLe(bytes, at + 1, 2));
        at += 3;
        return true;
    case 'i':
    case 'u':
    case 'f':
    {
        if (!need(5))
            return false;
        const uint32_t bits = ReadLe(bytes, at + 1, 4);
        if (tag == 'i')
            *text = std::to_string(static_cast<int32_t>(bits));
        else if (tag == 'u')
            *text = std::to_string(bits);
        else
        {
            float value;
            // Copies the bits into the float; a numeric cast would convert the integer's value
            // instead.
            std::memcpy(&value, &bits, sizeof(value));
            char number[32];
            std::snprintf(number, sizeof(number), "%g", double(value));
            *text = number;
        }
        at += 5;
        return true;
    }
    case 'S':
    case 's':
    {
        const size_t lengthBytes = tag == 'S' ? 1 : 2;
        if (!need(1 + lengthBytes))
            return false;
        const size_t length = ReadLe(bytes, at + 1, int32_t(lengthBytes));
        // The last 1 is the end byte that follows the text and is left out of the result: "ab"
        // under 'S' takes 1 + 1 + 2 + 1 = 5 bytes.
        if (!need(1 + lengthBytes + length + 1))
            return false;
        *text = "\"" + bytes.substr(at + 1 + lengthBytes, length) + "\"";
        at += 1 + lengthBytes + length + 1;
        return true;
    }
    case 'B':
    {
        if (!need(3))
            return false;
        const size_t length = ReadLe(bytes, at + 1, 2);
        if (!need(3 + length))
            return false;
        std::string hex = Hex(bytes.substr(at + 3, length));
        // Removes the spaces between the bytes, so that 0A 0B prints as bin:0A0B.
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        *text = "bin:" + hex;
        at += 3 + length;
        return true;
    }
    case 'b':
        *text = "\"\"";
        at += 1;
        return true;
    case 'n':
        *text = "nil";
        at += 1;
        return true;
    case 't':
    {
        // Bounds the recursion on malformed input: the outermost table has depth 0, so 32 nested
        // levels decode and the next one fails.
        if (depth >= MAX_DEPTH)
            return false;
        ++at;
        std::string table = "{";
        for (bool first = true;; first = false)
        {
            // An 'n' where a key is due closes the table; in the value position it is an ordinary
            // nil. The values t, r 1, r 2, n give {1=2}.
            if (at < bytes.size() && bytes[at] == 'n')
            {
                ++at;
                *text = table + "}";
                return true;
            }
            std::string key;
            std::string value;
            if (!DecodeValue(bytes, at, depth + 1, &key) ||
                !DecodeValue(bytes, at, depth + 1, &value))
                return false;
            table += (first ? "" : ", ") + key + "=" + value;
        }
    }
    default:
        return false;
    }
}
} // namespace

void TBenchRequestNames::Add(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        Add(std::string(name));
}

void TBenchRequestNames::Add(const std::string& name)
{
    // Adding a name again changes nothing, and a different name with the same CRC would replace
    // the earlier one.
    m_names[SToCrc32(name.data(), static_cast<int32_t>(name.size()))] = name;
}

std::string TBenchRequestNames::Find(uint32_t crc) const
{
    auto found = m_names.find(crc);
    return found == m_names.end() ? "" : found->second;
}

bool TDecodeTaggedValues(const std::string& bytes, size_t offset, std::vector<std::string>* values,
                         std::string* tags)
{
    size_t at = offset;
    while (at < bytes.size())
    {
        // Saved before decoding, because DecodeValue moves at past the tag. A table contributes
        // just its own 't', not the tags inside it.
        const char tag = bytes[at];
        std::string text;
        if (!DecodeValue(bytes, at, 0, &text))
            return false;
        values->push_back(text);
        *tags += tag;
    }
    return true;
}

TBenchRequest TDecodeRequest(const std::string& packet, const TBenchRequestNames& names)
{
    TBenchRequest request;
    request.bytes = packet;
    std::string body = packet;
    // A packet too short for the whole head is left as raw bytes.
    if (body.size() >= HEAD && static_cast<uint8_t>(body[0]) == ENVELOPE_ID)
    {
        request.queued = true;
        request.sequence = ReadLe(body, 1, 4);
        // What follows the envelope goes through the same remote-call test as an unqueued packet,
        // while request.bytes keeps the envelope.
        body = body.substr(HEAD);
    }
    if (body.size() >= HEAD && body[0] == 0)
    {
        request.rpc = true;
        request.crc = ReadLe(body, 1, 4);
        request.name = names.Find(request.crc);
        request.valuesComplete = TDecodeTaggedValues(body, HEAD, &request.args, &request.tags);
    }
    return request;
}

std::string TBenchRequest::Text() const
{
    std::string text = queued ? "queued " + std::to_string(sequence) + ": " : "";
    // The cut drops the envelope, whose sequence the prefix already shows. It cannot run past the
    // end, since TDecodeRequest sets queued only for packets of at least 5 bytes.
    if (!rpc)
        return text + "raw: " + Hex(queued ? bytes.substr(5) : bytes);
    if (name.empty())
    {
        char head[16];
        std::snprintf(head, sizeof(head), "crc:%08X", crc);
        text += head;
    }
    else
    {
        text += name;
    }
    text += "(";
    for (size_t i = 0; i < args.size(); ++i)
        text += (i ? ", " : "") + args[i];
    // The values decoded before the failure are still listed, so the mark needs a comma only when
    // there are some.
    if (!valuesComplete)
        text += args.empty() ? "<bad>" : ", <bad>";
    return text + ")";
}
