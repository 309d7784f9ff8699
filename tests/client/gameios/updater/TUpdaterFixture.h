#pragma once

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/gameios/updater/SExecUpdateThread.h"
#include "client/gameios/updater/SUpdateAppInfo.h"
#include "engine/base/io/SLog.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

// INI text of the lines, each ended by CR LF as the engine's INI reader expects.
inline std::string TIniText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Key values of one list entry; a value of TUpdaterFixture::MISSING leaves the key out.
using TEntryKeys = std::map<std::string, std::string>;

// An update thread object with settings in a temporary folder and a log file
// there. Local paths "./local/..." of the lists are mapped into the folder by
// the first replacement pair.
class TUpdaterFixture : public ::testing::Test
{
protected:
    static constexpr const char* MISSING = "\x01missing";
    static constexpr const char* OUTER_URL = "http://127.0.0.1/outer/";
    static constexpr const char* INNER_URL = "http://127.0.0.1/inner/";

    TUpdaterFixture()
    {
        m_info.UpdateDir = m_dir / "update";
        m_info.DownloadDir = m_dir / "update/Tmp";
        m_info.VersionFile = m_dir / "version.ini";
        m_info.OuterPakUrl = OUTER_URL;
        m_info.InnerPakUrl = INNER_URL;
        m_info.ReplaceFrom[0] = "./local";
        m_info.ReplaceTo[0] = m_dir / "local";
        m_log = std::make_unique<SLog>((m_dir / "update.log").c_str(), 1);
        Apply();
    }

    // Hands the current settings to the thread object.
    void Apply() { m_thread.SetInfo(m_log.get(), m_info); }

    // The log lines written so far, each without its stamp and " -> ".
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        const std::string text = TReadFileBytes(m_dir / "update.log");
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t arrow = line.find(" -> ");
            lines.push_back(arrow == std::string::npos ? line : line.substr(arrow + 4));
            start = end + 1;
        }
        return lines;
    }

    // The lines of one entry section: the default keys with `keys` laid over them.
    static std::vector<std::string> EntryLines(const std::string& section, const TEntryKeys& keys)
    {
        TEntryKeys all = {
            {"Name", "x.spk"},          {"Size", "10"},
            {"PathURL", "res/x.spk"},   {"PathLocal", "./local/x.spk"},
            {"IsCompressed", "0"},      {"CRCBeforeDecomp", "0"},
            {"CRCAfterDecomp", "0"},    {"CompareType", "0"},
            {"FileVersion", "1.0.0.0"}, {"UpdateMethod", "0"},
            {"IsUpdateSelf", "0"},      {"UpdateWeight", "0"},
            {"FileAttribute", "0"},
        };
        for (const auto& [key, value] : keys)
            all[key] = value;
        std::vector<std::string> lines = {"[" + section + "]"};
        for (const auto& [key, value] : all)
        {
            if (value != MISSING)
                lines.push_back(key + "=" + value);
        }
        return lines;
    }

    // Appends the lines to `lines`.
    static void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
    {
        lines.insert(lines.end(), more.begin(), more.end());
    }

    TTempDir m_dir;
    SUpdateAppInfo m_info;
    std::unique_ptr<SLog> m_log;
    SExecUpdateThread m_thread;
};
