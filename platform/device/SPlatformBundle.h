#pragma once

#include <cstdint>
#include <string>

/// The application's read-only bundle: a folder of the files the program
/// ships with, and in it the information file "Info.json", a JSON object of
/// texts that holds at least "CFBundleIdentifier" and "CFBundleVersion".
class SPlatformBundle
{
public:
    /// The information file's name inside the bundle.
    static constexpr const char* INFO_FILE = "Info.json";

    /// Takes the bundle folder and reads its information file. 1, or 0 with `error` set when
    /// the file is missing, is not a JSON object or a value is not a text (the folder is kept,
    /// the values stay empty).
    uint32_t Load(const std::string& folder, std::string* error);

    /// The bundle folder.
    const std::string& GetFolder() const { return m_folder; }
    /// "CFBundleIdentifier", or empty.
    const std::string& GetIdentifier() const { return m_identifier; }
    /// "CFBundleVersion", or empty.
    const std::string& GetVersion() const { return m_version; }
    /// 1 when the information file holds "CFBundleIdentifier", else 0.
    uint32_t HasIdentifier() const { return m_hasIdentifier; }
    /// 1 when the information file holds "CFBundleVersion", else 0.
    uint32_t HasVersion() const { return m_hasVersion; }
    /// The whole information file as read, or empty.
    const std::string& GetInfoText() const { return m_infoText; }

private:
    std::string m_folder;
    std::string m_identifier;
    std::string m_version;
    std::string m_infoText;
    uint32_t m_hasIdentifier = 0;
    uint32_t m_hasVersion = 0;
};
