#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Whole-file helpers of the tests: fixtures written and results read back as
// bytes.

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string TReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Writes `bytes` as the whole file at `path`, created or truncated.
inline void TWriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Writes `bytes` as the whole file at `path`, its missing folders made first.
inline void TWriteFileBytesIn(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TWriteFileBytes(path, bytes);
}

/// True when something (a file, a folder, even a dangling link) stands at `path`.
inline bool TPathExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}
