/*
 * Turns a resource group and a file name into a path, then reads that file whole or lists the
 * group's directory. getFinalFilename() builds the path for loading and for both folder checks, so
 * they judge the same name that is opened, apart from the slashes. An empty group stands for
 * d_defaultResourceGroup throughout. Failures do not throw here: loading logs them and listing
 * returns 0.
 */
#include "ui/third/cegui/resource/DefaultResourceProvider.h"

#include "engine/script/SScriptSandbox.h"
#include "platform/font/SPlatformFontFolders.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/resource/RawDataContainer.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace CEGUI
{
namespace default_resource_provider
{
// Reads the regular file at `path` whole into a zero-filled block one byte longer than the
// file. False when it is missing, not a regular file or unreadable.
bool readWholeFile(const char* path, RawDataContainer& output)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a regular file passes. Directories are refused here because
    // fopen may succeed on one.
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
        return false;
    const size_t size = static_cast<size_t>(info.st_size);
    // The extra byte leaves a zero after the content, so text can be read as a C string. A 5-byte
    // file gets a 6-byte block and a reported size of 5.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size + 1]());
    // A file that shrank since stat keeps what was read; the rest stays zero.
    const size_t got = std::fread(block.get(), 1, size, file.get());
    // A read error returns before `output` is touched; the partly filled block is freed with
    // `block`.
    if (std::ferror(file.get()))
        return false;
    output.setData(block.release());
    output.setSize(got);
    return true;
}

// The package file system reads '\' as '/': so does the check.
std::string slashed(const String& name)
{
    std::string text = name.c_str();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
} // namespace default_resource_provider

void DefaultResourceProvider::setResourceGroupDirectory(const String& resourceGroup,
                                                        const String& directory)
{
    if (directory.empty())
        return;
    String dir = directory;
    // Names are appended directly to the directory: "ui" is stored as "ui/", so "a.xml" gives
    // "ui/a.xml". The index is valid because an empty directory returned above.
    if (dir[dir.length() - 1] != '/')
        dir += '/';
    d_resourceGroups[resourceGroup] = dir;
}

const String& DefaultResourceProvider::getResourceGroupDirectory(const String& resourceGroup) const
{
    const auto pos = d_resourceGroups.find(resourceGroup);
    // Static because the function returns a reference, which must outlive the call.
    static const String none;
    return pos != d_resourceGroups.end() ? pos->second : none;
}

String DefaultResourceProvider::getFinalFilename(const String& filename,
                                                 const String& resourceGroup) const
{
    const String& group = resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup;
    // An unknown group adds no directory, so a relative name is then resolved against the
    // process's working directory.
    return getResourceGroupDirectory(group) + filename;
}

bool DefaultResourceProvider::isOutsideApplicationFolders(const String& filename,
                                                          const String& resourceGroup) const
{
    const std::string path =
        default_resource_provider::slashed(getFinalFilename(filename, resourceGroup));
    if (SScriptSandbox::Allows(path.c_str(), path.size()) != 0)
        return false;
    // The groups' directories are the host's, and may lie elsewhere (the system's fonts): what
    // stays inside its group's directory once links are followed is not outside.
    const String& group = resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup;
    const std::string directory =
        default_resource_provider::slashed(getResourceGroupDirectory(group));
    // Without a directory there is nothing the path could lie within, so the sandbox's refusal
    // above stands.
    return directory.empty() ||
           SScriptSandbox::AllowsWithin(path.c_str(), path.size(), directory.c_str(),
                                        directory.size()) == 0;
}

bool DefaultResourceProvider::isOutsideFontFolders(const String& filename,
                                                   const String& resourceGroup) const
{
    // The font folder only widens what is accepted: a path inside the application's or its group's
    // folders is settled here.
    if (!isOutsideApplicationFolders(filename, resourceGroup))
        return false;
    const std::string path =
        default_resource_provider::slashed(getFinalFilename(filename, resourceGroup));
    const std::string fonts = PLATFORM_SYSTEM_FONT_FOLDER;
    return SScriptSandbox::AllowsWithin(path.c_str(), path.size(), fonts.c_str(), fonts.size()) ==
           0;
}

void DefaultResourceProvider::loadRawDataContainer(const String& filename, RawDataContainer& output,
                                                   const String& resourceGroup)
{
    if (filename.empty())
    {
        logThroughRoute(
            "DefaultResourceProvider::load - Filename supplied for data loading must be valid");
        return;
    }
    const String finalFilename = getFinalFilename(filename, resourceGroup);
    // On failure `output` keeps what it held. The same message covers a missing file, one that is
    // not regular and a failed read.
    if (!default_resource_provider::readWholeFile(finalFilename.c_str(), output))
        logThroughRoute("DefaultResourceProvider::load - " + finalFilename + " does not exist");
}

// Matches are appended to `outVec`, which is not cleared, and the return value counts only those
// added by this call. The names come without their directory, so they can be passed back as a file
// name with the same group. Their order is whatever readdir yields.
size_t DefaultResourceProvider::getResourceGroupFileNames(std::vector<String>& outVec,
                                                          const String& filePattern,
                                                          const String& resourceGroup)
{
    const String& group = resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup;
    const String dirName = getResourceGroupDirectory(group);
    // opendir fails on an empty path, so a group without a directory lists the working directory,
    // matching where getFinalFilename() points.
    const std::string dirPath = dirName.empty() ? std::string(".") : std::string(dirName.c_str());
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirPath.c_str()), &::closedir);
    if (!dir)
        return 0;
    const std::string pattern = filePattern.c_str();
    size_t entries = 0;
    while (const dirent* entry = ::readdir(dir.get()))
    {
        // With no flags set, case counts and `*` also matches a leading dot: "*.xml" takes "a.xml"
        // and ".xml" but not "a.XML".
        if (::fnmatch(pattern.c_str(), entry->d_name, 0) != 0)
            continue;
        struct stat info
        {
        };
        // A stored directory already ends in "/", giving "ui//a.xml", which names the same file as
        // "ui/a.xml".
        const std::string path = dirPath + "/" + entry->d_name;
        // An entry that vanished since it was listed, a dangling link or a subdirectory is skipped
        // without ending the listing.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        outVec.emplace_back(reinterpret_cast<const utf8*>(entry->d_name));
        ++entries;
    }
    return entries;
}
} // namespace CEGUI
