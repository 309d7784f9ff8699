#include "client/gameios/voice/FileHelper.h"

#include <cstdlib>

#include "engine/base/system/SDir.h"

namespace FileHelperDetail
{
constexpr const char* VOICE_FOLDER = "/voice";

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
}

std::string DefaultTemporaryPath()
{
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && tmp[0] == '/')
        return tmp;
    return "/tmp";
}
} // namespace FileHelperDetail

FileHelper* FileHelper::sharedInstance()
{
    static FileHelper* helper = new FileHelper();
    return helper;
}

FileHelper::FileHelper() : m_temporaryPath(FileHelperDetail::DefaultTemporaryPath())
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        m_documentPath = std::string(home) + "/Documents";
}

bool FileHelper::isSafeName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_NAME_BYTES || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        if (!FileHelperDetail::IsNameByte(c))
            return false;
    }
    return true;
}

void FileHelper::setDocumentPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_documentPath = path;
}

void FileHelper::setTemporaryPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_temporaryPath = path;
}

std::string FileHelper::getDocumentPath()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_documentPath;
}

std::string FileHelper::persistentFolder()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_documentPath + FileHelperDetail::VOICE_FOLDER;
}

std::string FileHelper::temporaryFolder()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_temporaryPath + FileHelperDetail::VOICE_FOLDER;
}

std::string FileHelper::pathIn(const std::string& folder, const std::string& name)
{
    if (!isSafeName(name))
        return std::string();
    if (!SDirIsDirectory(folder.c_str()))
        SDirCreate(folder.c_str(), 0);
    return folder + "/" + name;
}

std::string FileHelper::defaultFileName(const std::string& name)
{
    return pathIn(persistentFolder(), name);
}

std::string FileHelper::defaultTempFileName(const std::string& name)
{
    return pathIn(temporaryFolder(), name);
}

std::string FileHelper::pathForType(const std::string& type, const std::string& name)
{
    return type == "1" ? defaultFileName(name) : defaultTempFileName(name);
}

bool FileHelper::isExistPath(const std::string& path)
{
    return !path.empty() && SDirIsExist(path.c_str()) != 0;
}

bool FileHelper::removeItemAtPath(const std::string& path)
{
    return !path.empty() && SDirDelete(path.c_str()) != 0;
}
