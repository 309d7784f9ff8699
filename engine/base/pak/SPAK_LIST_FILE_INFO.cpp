#include "engine/base/pak/SPAK_LIST_FILE_INFO.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <zip.h>

#include "engine/base/pak/SPakArchive.h"
#include "engine/base/system/SFile.h"

namespace
{
// Longest line of the list: its characters before the line feed.
constexpr size_t MAX_LINE = 511;
// An update package receives no more files once it has grown past this size.
constexpr uint64_t MAX_UPDATE_PACKAGE = 0x7FFFFFF;

// Reads one line with its line feed; 0 at the end of the file or for a line
// that is too long, either of which ends the parse.
int32_t ReadLine(FILE* file, std::string& line)
{
    line.clear();
    int c;
    while ((c = getc(file)) != EOF)
    {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
        if (line.size() > MAX_LINE)
            return 0;
    }
    if (line.empty())
        return 0;
    // The line is a C string to the rest of the parse.
    line.resize(strlen(line.c_str()));
    return 1;
}

// Ends the text at each of its last two characters that is a CR or LF.
void Trim(std::string& line)
{
    size_t length = line.size();
    size_t cut = length;
    if (length >= 1 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
        cut = length - 1;
    if (length >= 2 && (line[length - 2] == '\r' || line[length - 2] == '\n'))
        cut = length - 2;
    line.resize(cut);
}

// Reads lines until one holds the bracketed section name; 0 at the end.
int32_t FindSection(FILE* file, const char* section)
{
    std::string line;
    while (ReadLine(file, line))
    {
        if (line.find(section) != std::string::npos)
            return 1;
    }
    return 0;
}

// The trimmed line after the section; 0 when either is missing. A line that
// ends the parse (too long) sets nothing: a cut value would name another
// folder or package.
int32_t ReadValue(FILE* file, const char* section, std::string& value)
{
    std::string line;
    if (!FindSection(file, section) || !ReadLine(file, line))
        return 0;
    Trim(line);
    value = std::move(line);
    return 1;
}

// Appends trimmed lines up to an empty one or the end; 0 at the end.
int32_t ReadList(FILE* file, std::vector<std::string>& list)
{
    std::string line;
    while (ReadLine(file, line))
    {
        Trim(line);
        if (line.empty())
            return 1;
        list.push_back(line);
    }
    return 0;
}

int32_t ParseLocal(const std::string& text)
{
    long value = strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

void ParseSections(FILE* file, const char* path, SPAK_LIST_FILE_INFO& record)
{
    std::string line;
    if (!FindSection(file, "[PakDir]") || !ReadLine(file, line))
        return;
    std::string value(line.size() + 1, '\0');
    SPakNormalizeName(line.c_str(), value.data(), 1);
    value.resize(strlen(value.c_str()));
    // The folder is relative to the list's own folder.
    const char* slash = strrchr(path, '/');
    std::string folder = slash != nullptr ? std::string(path, slash) : std::string();
    if (slash != nullptr && folder != ".")
        record.PakDir = folder + "/" + value;
    else
        record.PakDir = value;

    if (!ReadValue(file, "[PakUpdateNamePerfix]", record.PakUpdateNamePerfix) ||
        !ReadValue(file, "[AutoDownload]", record.AutoDownload) ||
        !ReadValue(file, "[AutoDownloadDir]", record.AutoDownloadDir))
        return;
    if (!FindSection(file, "[Paks]") || !ReadList(file, record.Paks))
        return;
    std::string local;
    if (!ReadValue(file, "[Local]", local))
        return;
    record.Local = ParseLocal(local);
    if (!FindSection(file, "[OnlyInPak]"))
        return;
    ReadList(file, record.OnlyInPak);
}

std::string UpdatePackagePath(const SPAK_LIST_FILE_INFO& record, int32_t number)
{
    return record.PakDir + "/" + record.PakUpdateNamePerfix + std::to_string(number) + ".spk";
}

// Adds every entry of `source` to `target` as it is stored there, replacing
// entries of the same name; 0 when one cannot be copied.
int32_t CopyEntries(zip_t* target, zip_t* source)
{
    zip_int64_t count = zip_get_num_entries(source, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(source, index, ZIP_FL_ENC_RAW);
        zip_stat_t stat;
        if (name == nullptr || zip_stat_index(source, index, 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_COMP_METHOD) == 0)
            return 0;
        zip_int64_t existing = zip_name_locate(target, name, ZIP_FL_ENC_RAW);
        // The whole entry, unchanged: libzip hands over its compressed bytes.
        zip_source_t* data = zip_source_zip(target, source, index, 0, 0, -1);
        if (data == nullptr)
            return 0;
        zip_int64_t added = existing;
        if (existing < 0)
            added = zip_file_add(target, name, data, ZIP_FL_ENC_GUESS);
        else if (zip_file_replace(target, static_cast<zip_uint64_t>(existing), data, 0) != 0)
            added = -1;
        if (added < 0)
        {
            zip_source_free(data);
            return 0;
        }
        // Left to its default, libzip deflates what the archive stores and so
        // rewrites it; with the entry's own method the bytes are copied as
        // they are.
        if (zip_set_file_compression(target, static_cast<zip_uint64_t>(added), stat.comp_method,
                                     0) != 0)
            return 0;
    }
    return 1;
}
} // namespace

void SParsePakList(const char* path, SPAK_LIST_FILE_INFO* record)
{
    if (path == nullptr || record == nullptr)
        return;
    FILE* file = fopen(path, "r");
    if (file == nullptr)
        return;
    ParseSections(file, path, *record);
    fclose(file);
}

int32_t SPAK_LIST_FILE_INFO::Load(const char* path)
{
    if (Loaded)
        return 0;
    Local = 0;
    SParsePakList(path, this);
    Loaded = 1;
    return 1;
}

void SPAK_LIST_FILE_INFO::Unload()
{
}

int32_t SPAK_LIST_FILE_INFO::ChooseUpdatePackage(uint64_t size) const
{
    int32_t last = -1;
    int64_t lastSize = 0;
    for (int32_t number = 0; number < INT32_MAX; ++number)
    {
        int64_t length = SFileGetFileLength(UpdatePackagePath(*this, number).c_str());
        if (length < 0)
            break;
        last = number;
        lastSize = length;
    }
    if (last < 0)
        return 0;
    const uint64_t used = static_cast<uint64_t>(lastSize);
    if (used > MAX_UPDATE_PACKAGE || size > MAX_UPDATE_PACKAGE - used)
        return last + 1;
    return last;
}

int32_t SPAK_LIST_FILE_INFO::UpdatePackages(const std::vector<std::string>& files,
                                            const char* target) const
{
    if (files.empty())
        return 1;
    zip_t* package = nullptr; // the package open for writing
    std::string packagePath;
    // libzip reads the listed archives only when the package is written, so
    // they stay open until the end.
    std::vector<zip_t*> sources;
    int32_t ok = 1;
    for (const std::string& file : files)
    {
        int64_t size = SFileGetFileLength(file.c_str());
        if (size <= 0)
        {
            ok = 0;
            break;
        }
        std::string wanted =
            target != nullptr
                ? std::string(target)
                : UpdatePackagePath(*this, ChooseUpdatePackage(static_cast<uint64_t>(size)));
        if (package == nullptr || wanted != packagePath)
        {
            // A package that cannot be written fails the run: its update
            // would be lost.
            if (package != nullptr && zip_close(package) != 0)
            {
                ok = 0;
                break;
            }
            int error = 0;
            package = zip_open(wanted.c_str(), ZIP_CREATE, &error);
            packagePath = wanted;
            if (package == nullptr)
            {
                ok = 0;
                break;
            }
        }
        int error = 0;
        zip_t* source = zip_open(file.c_str(), ZIP_RDONLY, &error);
        if (source == nullptr)
        {
            ok = 0;
            break;
        }
        sources.push_back(source);
        if (!CopyEntries(package, source))
        {
            ok = 0;
            break;
        }
    }
    if (ok && package != nullptr)
    {
        if (zip_close(package) == 0)
            package = nullptr;
        else
            ok = 0;
    }
    // Whatever is still open after a failure is dropped unwritten.
    if (package != nullptr)
        zip_discard(package);
    for (zip_t* source : sources)
        zip_discard(source);
    return ok;
}
