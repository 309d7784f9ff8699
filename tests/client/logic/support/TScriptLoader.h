#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/script/IScriptLoader.h"

// Chunks kept in memory by name; other names fail to load.
class TScriptLoader : public IScriptLoader
{
public:
    int LoadScript(const char* name, const char** data, uint32_t* size) override
    {
        auto chunk = Chunks.find(name);
        if (chunk == Chunks.end())
            return 0;
        *data = chunk->second.data();
        *size = uint32_t(chunk->second.size());
        return 1;
    }

    std::map<std::string, std::string> Chunks;
};
