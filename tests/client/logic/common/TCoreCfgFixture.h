#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "tests/client/logic/config/TCfgFixture.h"

// The configuration fixture for the core's own tables: tables are registered
// under their names, loaded together and taken into the core's reader record,
// which is emptied before the registry goes.
class TCoreCfgFixture : public TCfgFixture
{
protected:
    void TearDown() override
    {
        SReleaseClientCfgReaders();
        TCfgFixture::TearDown();
    }

    // Rows joined with CR LF, the last one ended too.
    static std::string Rows(const std::vector<std::string>& rows)
    {
        std::string text;
        for (const std::string& row : rows)
            text += row + "\r\n";
        return text;
    }

    // Writes the file, creating its folders.
    static void WriteGameFile(const std::string& path, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, content);
    }

    // Registers the table, loads every registered table and takes the reader into the slot;
    // 1 when all of it worked.
    int32_t Install(const char* name, ILogicCfgCreator* creator, ILogicCfgReader** slot)
    {
        if (!m_registry->Register(name, creator, 0) || !m_registry->LoadAll())
            return 0;
        return STakeClientCfgReader(name, slot);
    }
};
