#pragma once

#include "ui/third/cegui/resource/ResourceProvider.h"

#include <map>

namespace CEGUI
{
/// Files from plain directories, one per resource group. The path of a file is its group's
/// directory (the default group's when the group is empty; none when the group is unknown)
/// followed by the file name.
class DefaultResourceProvider : public ResourceProvider
{
public:
    /// Maps `resourceGroup` to `directory`; an empty directory is ignored, a missing "/" added.
    void setResourceGroupDirectory(const String& resourceGroup, const String& directory);
    /// The directory of `resourceGroup`, or an empty String.
    const String& getResourceGroupDirectory(const String& resourceGroup) const;
    /// Where `filename` of `resourceGroup` is looked for: the group's directory (the default
    /// group's for an empty group) followed by the name.
    String getFinalFilename(const String& filename, const String& resourceGroup) const override;
    /// True when the path of `filename` ('\' taken as '/'), links followed, lies outside the
    /// application's folders as the script sandbox judges them and outside its group's
    /// directory too: the groups' directories are the host's, so a name that stays in one is
    /// never outside, but a link below one that leads elsewhere is followed.
    bool isOutsideApplicationFolders(const String& filename,
                                     const String& resourceGroup) const override;
    /// True when isOutsideApplicationFolders holds and the path, links followed, lies outside
    /// the system's font folder too (PLATFORM_SYSTEM_FONT_FOLDER).
    bool isOutsideFontFolders(const String& filename, const String& resourceGroup) const override;

    void loadRawDataContainer(const String& filename, RawDataContainer& output,
                              const String& resourceGroup) override;
    size_t getResourceGroupFileNames(std::vector<String>& outVec, const String& filePattern,
                                     const String& resourceGroup) override;

private:
    std::map<String, String> d_resourceGroups;
};
} // namespace CEGUI
