#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Test archives made by python3's zipfile, an independent ZIP writer and
// checker, at test time in the test's temporary folder.

// One member of a test archive: its stored name, its bytes and its method
// (0 stored, 8 deflated, 12 bzip2), deflated at `level` (python's default 6).
struct TZipEntry
{
    std::string name;
    std::string data;
    int method = 8;
    int level = 6;
};

inline std::string THex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes)
    {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

inline std::string TReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void TWriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the python source with the arguments (paths of the test's own folder,
// which hold no quotes) and returns its standard output; `ok` tells whether
// it ran and exited with 0.
inline std::string TRunPython(const std::string& scriptPath, const std::string& source,
                              const std::vector<std::string>& args, bool* ok)
{
    TWriteFile(scriptPath, source);
    std::string command = std::string(TOLVEK_PYTHON3) + " '" + scriptPath + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        *ok = false;
        return output;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    *ok = pclose(pipe) == 0;
    return output;
}

// One archive to write: its path and its members.
using TZipArchive = std::pair<std::string, std::vector<TZipEntry>>;

// Writes the archives in one run of python; by archive path, the
// local-header offset of each member by name, or an empty map when python
// failed.
inline std::map<std::string, std::map<std::string, long>>
TMakeZips(const std::vector<TZipArchive>& archives)
{
    std::string source = "import sys, zipfile\n"
                         "archives = [\n";
    for (const TZipArchive& archive : archives)
    {
        source += " (bytes.fromhex('" + THex(archive.first) + "').decode('utf-8'), [\n";
        for (const TZipEntry& entry : archive.second)
        {
            source += "  (bytes.fromhex('" + THex(entry.name) + "').decode('utf-8'), " +
                      std::to_string(entry.method) + ", " + std::to_string(entry.level) +
                      ", bytes.fromhex('" + THex(entry.data) + "')),\n";
        }
        source += " ]),\n";
    }
    source += "]\n"
              "for path, members in archives:\n"
              "    with zipfile.ZipFile(path, 'w') as archive:\n"
              "        for name, method, level, data in members:\n"
              "            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))\n"
              "            info.compress_type = method\n"
              "            archive.writestr(info, data, compresslevel=level)\n"
              "    with zipfile.ZipFile(path) as archive:\n"
              "        for info in archive.infolist():\n"
              "            print(path.encode('utf-8').hex(), info.filename.encode('utf-8').hex(),\n"
              "                  info.header_offset)\n";
    std::map<std::string, std::map<std::string, long>> offsets;
    if (archives.empty())
        return offsets;
    bool ok = false;
    std::string output = TRunPython(archives.front().first + ".py", source, {}, &ok);
    if (!ok)
        return offsets;
    auto unhex = [](const std::string& hex)
    {
        std::string text;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return text;
    };
    std::istringstream lines(output);
    std::string hexPath;
    std::string hexName;
    long offset;
    while (lines >> hexPath >> hexName >> offset)
        offsets[unhex(hexPath)][unhex(hexName)] = offset;
    return offsets;
}

// Writes one archive; the local-header offset of each member by name, or an
// empty map when python failed.
inline std::map<std::string, long> TMakeZip(const std::string& path,
                                            const std::vector<TZipEntry>& entries)
{
    return TMakeZips({{path, entries}})[path];
}

// The offset of the end-of-central-directory record, or npos.
inline size_t TFindEndRecord(const std::string& bytes)
{
    return bytes.rfind(std::string("PK\x05\x06", 4));
}

inline void TPut16(std::string& bytes, size_t at, unsigned value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void TPut32(std::string& bytes, size_t at, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Bytes that deflate to some degree but not to nothing: words of a small
// vocabulary in a fixed pseudo-random order.
inline std::string TSampleText(size_t size, unsigned seed)
{
    static const char* words[] = {"tolvek ", "engine ", "package ", "entry ",  "piece ",
                                  "script ", "table ",  "\r\n",     "0x7FFF ", "ui/main "};
    std::string text;
    unsigned state = seed * 2654435761u + 1;
    while (text.size() < size)
    {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % 10];
    }
    text.resize(size);
    return text;
}
