/*
 * Builds the files an update server offers for a release, below one root folder. For each file of
 * the outer and inner lists, Build gets the bytes to serve from Served, stores them through
 * WriteServed and describes them through EntryLines; both steps get the same bytes, so computed
 * sizes and checksums match what is on disk. The two lists are then packed into updatelist.spk and
 * also kept in members. WriteConfig and VersionFileText make their texts on their own and need no
 * Build before them.
 */
#include "tools/TUpdateServerBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "client/gameios/updater/SUpdateText.h"
#include "engine/base/codec/SCrc32.h"

namespace
{
// The lists are INI text with CR LF line ends.
std::string JoinedLines(const std::vector<std::string>& lines)
{
    // The last line gets its CR LF too; no lines give an empty text.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string PartCrc(const std::string& bytes)
{
    return std::to_string(SToCrc32(bytes.data(), static_cast<int32_t>(bytes.size())));
}

// The four version keys of a dotted version text under the given names.
std::vector<std::string> VersionLines(const std::string& version, const char* const names[4])
{
    // Parts that are missing or not numbers stay 0, because sscanf stops at the first mismatch:
    // "1.2" gives 1, 2, 0, 0.
    unsigned numbers[4] = {};
    sscanf(version.c_str(), "%u.%u.%u.%u", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(std::string(names[i]) + "=" + std::to_string(numbers[i]));
    return lines;
}

// The served name of a file below the release folder.
std::string PathUrl(const TUpdateServerFile& file)
{
    return "files/" + file.Name + (file.Compressed ? ".7z" : "");
}

// Bytes of each part: the served bytes in `parts` pieces, the last one taking the rest.
std::vector<std::string> SplitBytes(const std::string& served, int32_t parts)
{
    std::vector<std::string> pieces;
    // Rounds up, so the last piece is never the longest: 10 bytes in 3 parts give (10 + 2) / 3 = 4
    // and pieces of 4, 4 and 2. `parts` must be at least 1.
    const size_t each =
        (served.size() + static_cast<size_t>(parts) - 1) / static_cast<size_t>(parts);
    for (int32_t k = 0; k < parts; ++k)
    {
        // The min matters when there are more parts than bytes: 2 bytes in 4 parts give starts 0,
        // 1, 2 and 2, and the last two pieces are empty. A start of 3 would make substr throw.
        const size_t start = std::min(served.size(), each * static_cast<size_t>(k));
        pieces.push_back(k + 1 == parts ? served.substr(start) : served.substr(start, each));
    }
    return pieces;
}

std::string PartSuffix(int32_t k)
{
    char suffix[16];
    // File names count from 1 with at least three digits: k = 0 gives ".001".
    snprintf(suffix, sizeof(suffix), ".%03d", k + 1);
    return suffix;
}
} // namespace

TUpdateServerBuilder::TUpdateServerBuilder(std::string root) : m_root(std::move(root))
{
}

std::string TUpdateServerBuilder::Served(const TUpdateServerFile& file)
{
    if (!file.Compressed)
        return file.Data;
    // Given archive entries replace the usual single entry made of the file's name and data. A
    // file that is not compressed ignores them.
    if (!file.Archive.empty())
        return TMake7z(file.Archive);
    return TMake7z({{file.Name, file.Data}});
}

std::string TUpdateServerBuilder::ServedPath(const TUpdateServerRelease& release,
                                             const TUpdateServerFile& file)
{
    // The path as a client asks for it, with a leading slash and without the root. For a split
    // file it names the first part, as the whole is not stored.
    const std::string path = "/" + release.Folder + "/" + PathUrl(file);
    return file.Parts > 1 ? path + PartSuffix(0) : path;
}

int32_t TUpdateServerBuilder::WriteFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path full = m_root + "/" + path;
    std::error_code ignored;
    // The result is not looked at; a missing folder makes the open below fail.
    std::filesystem::create_directories(full.parent_path(), ignored);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the data, so the state tested next also covers a write that failed late.
    out.close();
    return out ? 1 : 0;
}

int32_t TUpdateServerBuilder::WriteServed(const TUpdateServerRelease& release,
                                          const TUpdateServerFile& file, const std::string& served)
{
    const std::string path = release.Folder + "/" + PathUrl(file);
    // 0 and 1 parts both mean one whole file without a number ending.
    if (file.Parts <= 1)
        return WriteFile(path, served);
    const std::vector<std::string> pieces = SplitBytes(served, file.Parts);
    for (int32_t k = 0; k < file.Parts; ++k)
    {
        // Stops at the first failure; parts already written stay on disk.
        if (!WriteFile(path + PartSuffix(k), pieces[k]))
            return 0;
    }
    return 1;
}

std::vector<std::string> TUpdateServerBuilder::EntryLines(const std::string& section,
                                                          const TUpdateServerFile& file,
                                                          const std::string& served)
{
    // A vector keeps the keys in this order within the section. Size and CRCBeforeDecomp describe
    // the served bytes, CRCAfterDecomp the file's own Data, even when Archive supplied the
    // package's content.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Name", file.Name},
        {"Size", std::to_string(served.size())},
        {"PathURL", PathUrl(file)},
        {"PathLocal", file.PathLocal},
        {"IsCompressed", file.Compressed ? "1" : "0"},
        {"CRCBeforeDecomp", PartCrc(served)},
        {"CRCAfterDecomp", file.Compressed ? PartCrc(file.Data) : "0"},
        {"CompareType", std::to_string(file.CompareType)},
        {"FileVersion", file.FileVersion},
        {"UpdateMethod", std::to_string(file.UpdateMethod)},
        {"IsUpdateSelf", std::to_string(file.IsUpdateSelf)},
        {"UpdateWeight", std::to_string(file.UpdateWeight)},
        {"FileAttribute", "0"},
        {"IsImUpdate", std::to_string(file.IsImUpdate)},
        {"IsSplit", file.Parts > 1 ? "1" : "0"},
    };
    if (file.Parts > 1)
    {
        keys.push_back({"SplitFilesNum", std::to_string(file.Parts)});
        // The same split as in WriteServed, so sizes and checksums fit the stored parts.
        const std::vector<std::string> pieces = SplitBytes(served, file.Parts);
        for (int32_t k = 0; k < file.Parts; ++k)
        {
            // Keys count from 0 while file names count from 1: SplitFile0 describes the part
            // ending in ".001".
            const std::string prefix = "SplitFile" + std::to_string(k);
            keys.push_back({prefix + "_Size", std::to_string(pieces[k].size())});
            keys.push_back({prefix + "_FileCRC", PartCrc(pieces[k])});
        }
    }
    // A copy to cross off from: each override that meets a key above is erased, which leaves only
    // the additional keys for the second loop.
    std::map<std::string, std::string> extra = file.Keys;
    std::vector<std::string> lines = {"[" + section + "]"};
    for (auto& [key, value] : keys)
    {
        auto over = extra.find(key);
        if (over != extra.end())
        {
            // An override changes only the text of the list; the stored file stays as it is.
            value = over->second;
            extra.erase(over);
        }
        // This marker as a value leaves the key out altogether, which differs from a key with an
        // empty value.
        if (value != TUPDATE_SERVER_NO_KEY)
            lines.push_back(key + "=" + value);
    }
    // The remaining keys follow in sorted order, as the map holds them.
    for (const auto& [key, value] : extra)
    {
        if (value != TUPDATE_SERVER_NO_KEY)
            lines.push_back(key + "=" + value);
    }
    return lines;
}

int32_t TUpdateServerBuilder::Build(const TUpdateServerRelease& release)
{
    static const char* const versionKeys[4] = {"MajorVersion", "MinorVersion", "RevisionVersion",
                                               "BuildVersion"};
    // The section heading is written even without a version; only its four keys depend on one.
    std::vector<std::string> outer = {"[Version]"};
    if (!release.Version.empty())
    {
        for (const std::string& line : VersionLines(release.Version, versionKeys))
            outer.push_back(line);
    }
    outer.insert(outer.end(), {"[TotalInfo]", "CmdFirst=first", "CmdLast=last",
                               "OuterPakFileNums=" + std::to_string(release.Outer.size())});
    std::vector<std::string> inner = {"[TotalInfo]",
                                      "InnerPakFileNums=" + std::to_string(release.Inner.size())};
    for (int32_t list = 0; list < 2; ++list)
    {
        const std::vector<TUpdateServerFile>& files = list == 0 ? release.Outer : release.Inner;
        std::vector<std::string>& lines = list == 0 ? outer : inner;
        for (size_t i = 0; i < files.size(); ++i)
        {
            const std::string served = Served(files[i]);
            // Empty served bytes mean a failed package only for a compressed file; a plain file
            // may be empty. Returning here leaves earlier files on disk and the two list members
            // as they were.
            if ((files[i].Compressed && served.empty()) || !WriteServed(release, files[i], served))
                return 0;
            const std::string section =
                (list == 0 ? "OuterPakFile" : "InnerPakFile") + std::to_string(i);
            for (const std::string& line : EntryLines(section, files[i], served))
                lines.push_back(line);
        }
    }
    m_outerList = JoinedLines(outer);
    m_innerList = JoinedLines(inner);
    std::vector<T7zEntry> members = {{"outerlist.ini", m_outerList}};
    // Without the inner list in the package m_innerList is still filled, and the inner files are
    // still written.
    if (!release.NoInnerList)
        members.push_back({"innerlist.ini", m_innerList});
    const std::string package = TMake7z(members);
    // Written last, when every file it lists is already in place.
    return !package.empty() && WriteFile(release.Folder + "/updatelist.spk", package) ? 1 : 0;
}

int32_t
TUpdateServerBuilder::WriteConfig(const std::string& path,
                                  const std::vector<std::pair<std::string, std::string>>& keys,
                                  int32_t scrambled)
{
    std::vector<std::string> lines = {"[UpdateCfg]"};
    for (const auto& [key, value] : keys)
        lines.push_back(key + "=" + value);
    std::string text = JoinedLines(lines);
    // Works in place on the finished text, line ends included, so it has to come after the
    // joining.
    if (scrambled)
        SXorScramble(text.data(), text.size(), SUPDATE_SCRAMBLE_KEY);
    return WriteFile(path, text);
}

std::string TUpdateServerBuilder::VersionFileText(const std::string& app, const std::string& pak,
                                                  const std::string& installed)
{
    static const char* const appKeys[4] = {"MajorVersion", "MinorVersion", "RevisionVersion",
                                           "BuildVersion"};
    static const char* const pakKeys[4] = {"PakVersionMajor", "PakVersionMinor",
                                           "PakVersionRevision", "PakVersionBuild"};
    static const char* const installedKeys[4] = {"AppVersionMajor", "AppVersionMinor",
                                                 "AppVersionRevision", "AppVersionBuild"};
    std::vector<std::string> lines = {"[Version]"};
    // Three versions share one section, which works because each family has its own key names.
    const std::pair<const std::string*, const char* const*> families[3] = {
        {&app, appKeys}, {&pak, pakKeys}, {&installed, installedKeys}};
    for (const auto& [version, names] : families)
    {
        if (version->empty())
            continue;
        for (const std::string& line : VersionLines(*version, names))
            lines.push_back(line);
    }
    return JoinedLines(lines);
}
