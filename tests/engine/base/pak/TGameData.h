#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/SDir.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

// A game-data layout in a fresh folder that is the working folder while the
// test runs (game paths are relative to it): the package list, update
// packages 0, 1 and 3, base packages base.spk and extra.spk (and a listed
// missing.spk), and folders for plain files, pieces and descriptors. The
// manager is initialised on it and published as the instance.
class TGameData : public ::testing::Test
{
protected:
    static constexpr const char* MAIN_LUA = "Scripts/UI/Main.lua";

    void SetUp() override { Build(0); }

    void TearDown() override
    {
        m_manager.Shutdown();
        SPakfileMgr::SetInstance(nullptr);
        std::filesystem::current_path(m_oldCwd);
    }

    // `local` is the [Local] value of the list.
    void Build(int local)
    {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        m_main = TSampleText(70000, 7);
        SDirCreate("res", 0);
        SDirCreate("autodownload", 0);
        SDirCreate("scripts", 0);
        SDirCreate("settings", 0);
        WriteList(local);
        m_offsets = TMakeZips({
            {"res/update0.spk",
             {{"Scripts/Both.lua", "update0 both", 8},
              {"scripts/only0.lua", "only in 0", 0},
              {"settings/override.txt", "from update0", 8}}},
            {"res/update1.spk", {{"scripts/both.lua", "update1 both", 8}}},
            {"res/update3.spk", {{"scripts/only3.lua", "only in 3", 8}}},
            {"res/base.spk",
             {{MAIN_LUA, m_main, 8},
              {"settings/override.txt", "from base", 8},
              {"Settings/Game.ini", "[Main]\r\nName=packaged\r\nLevel=7\r\n", 8},
              {"settings/items.txt", "Id\tName\r\n1\tsword\r\n2\tshield\r\n", 0},
              {"shared.txt", "base", 8}}},
            {"res/extra.spk", {{"shared.txt", "extra", 8}, {"extra/only.txt", "only extra", 8}}},
        });
        ASSERT_EQ(m_offsets.size(), 5u);
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
    }

    // Initialises the manager again on a list with that [Local] value.
    void Reinit(int local)
    {
        WriteList(local);
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
    }

    void WriteList(int local)
    {
        TWriteFileBytes("paklist.txt", "[PakDir]\r\n./Res/\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                       "[AutoDownload]\r\n./autodownload\r\n"
                                       "[AutoDownloadDir]\r\n./download\r\n"
                                       "[Paks]\r\nbase.spk\r\nextra.spk\r\nmissing.spk\r\n\r\n"
                                       "[Local]\r\n" +
                                           std::to_string(local) +
                                           "\r\n[OnlyInPak]\r\nscripts\r\n");
    }

    // The bytes of a valid piece of the content.
    static std::string PieceBytes(const std::string& content, uint32_t crc)
    {
        std::string trailer(32, '\0');
        trailer.replace(0, 4, "KPTV");
        TPut32(trailer, 20, static_cast<unsigned long>(content.size()));
        TPut32(trailer, 28, crc);
        return content + trailer;
    }

    static uint32_t Crc(const std::string& bytes)
    {
        return SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    std::string PiecePath(const char* path) const
    {
        char piece[256];
        EXPECT_EQ(m_manager.GetPieceFilePath(path, piece, sizeof(piece)), 1);
        return piece;
    }

    std::string ShadowPath(const char* path) const
    {
        char shadow[256];
        EXPECT_EQ(m_manager.GetShadowFilePath(path, shadow, sizeof(shadow)), 1);
        return shadow;
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    std::string m_main;
    std::map<std::string, std::map<std::string, long>> m_offsets;
};
