/*
 * Loads the bundle's JSON information file into plain members. Load clears the old values, parses
 * the file, checks that each value is a text and only then fills the members, so a failed load
 * never leaves a mix of old and new values.
 */
#include "platform/device/SPlatformBundle.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

uint32_t SPlatformBundle::Load(const std::string& folder, std::string* error)
{
    m_folder = folder;
    m_identifier.clear();
    m_version.clear();
    m_infoText.clear();
    m_hasIdentifier = 0;
    m_hasVersion = 0;
    const std::string path = folder + "/" + INFO_FILE;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error != nullptr)
            *error = path + ": cannot be read";
        return 0;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        if (error != nullptr)
            *error = path + ": not a JSON object";
        return 0;
    }
    // This must come before the value() calls below: value() with a text default throws when the
    // key holds another type.
    for (auto item = root.begin(); item != root.end(); ++item)
        if (!item.value().is_string())
        {
            if (error != nullptr)
                *error = path + ": \"" + item.key() + "\" is not a text";
            return 0;
        }
    m_identifier = root.value("CFBundleIdentifier", std::string());
    m_version = root.value("CFBundleVersion", std::string());
    m_hasIdentifier = root.contains("CFBundleIdentifier") ? 1 : 0;
    m_hasVersion = root.contains("CFBundleVersion") ? 1 : 0;
    m_infoText = text.str();
    return 1;
}
