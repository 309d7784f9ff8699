#pragma once

// The bodies of texture files as the files hold them.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/scene/TSceneMaterials.h"

// One mip record: width, height and its bytes (a counting pattern from `first`).
struct TMipRecord
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::string Bytes;

    static TMipRecord Counting(uint32_t width, uint32_t height, uint32_t count, uint8_t first = 0)
    {
        TMipRecord record;
        record.Width = width;
        record.Height = height;
        for (uint32_t i = 0; i < count; ++i)
            record.Bytes.push_back(static_cast<char>(static_cast<uint8_t>(first + i)));
        return record;
    }
};

inline std::string TMipRecords(const std::vector<TMipRecord>& records)
{
    std::string bytes = TU32(static_cast<uint32_t>(records.size()));
    for (const TMipRecord& record : records)
        bytes += TU32(record.Width) + TU32(record.Height) +
                 TU32(static_cast<uint32_t>(record.Bytes.size())) + record.Bytes;
    return bytes;
}

// A texture body: the material body, the twelve header words, the records and (from version
// 327) the alpha reference.
struct TTextureBody
{
    TMaterialBody Material;
    uint32_t Header[12] = {5, 0, 0, 1, 0, 0, 1, 1, 1, 2, 2, 2};
    std::vector<TMipRecord> Mips;
    std::string AlphaClass; // empty: no alpha texture
    std::string AlphaName;

    TTextureBody& Format(uint32_t format, uint32_t width, uint32_t height)
    {
        Header[5] = format;
        Header[1] = width;
        Header[2] = height;
        return *this;
    }

    std::string Bytes(uint32_t version = 366) const
    {
        std::string bytes = Material.Bytes(version);
        for (uint32_t word : Header)
            bytes += TU32(word);
        bytes += TMipRecords(Mips);
        if (version >= 327)
            bytes += AlphaClass.empty() ? TU32(0) : TU32(1) + TStr(AlphaClass) + TStr(AlphaName);
        return bytes;
    }
};
