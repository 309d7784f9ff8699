#pragma once

#include "ui/third/cegui/base/String.h"

#include <vector>

namespace CEGUI
{
class RawDataContainer;

/// Where the toolkit's files come from. A load fills the container with the whole file in a
/// block one byte longer than the file and zero-filled, so that the data is zero-terminated
/// (size = the file's size); a failed load logs and leaves the container empty.
class ResourceProvider
{
public:
    ResourceProvider() = default;
    virtual ~ResourceProvider() = default;
    ResourceProvider(const ResourceProvider&) = delete;
    ResourceProvider& operator=(const ResourceProvider&) = delete;

    /// Loads `filename` of `resourceGroup` (empty: the default group) into `output`.
    virtual void loadRawDataContainer(const String& filename, RawDataContainer& output,
                                      const String& resourceGroup) = 0;
    /// Frees what a load put into `data`.
    virtual void unloadRawDataContainer(RawDataContainer& data);
    /// Appends the names (not paths) of the group's files matching the glob `filePattern`;
    /// returns how many were appended.
    virtual size_t getResourceGroupFileNames(std::vector<String>& outVec, const String& filePattern,
                                             const String& resourceGroup) = 0;

    /// Whether `filename` of `resourceGroup` lies outside the application's folders. Scripts
    /// and the files they load (a scheme naming its looks and imagesets, a downloaded layout)
    /// choose such names; the toolkit reads no definition from outside. False here: a provider
    /// without folders has no outside.
    virtual bool isOutsideApplicationFolders(const String& filename,
                                             const String& resourceGroup) const
    {
        (void)filename;
        (void)resourceGroup;
        return false;
    }

    /// Whether the font file `filename` of `resourceGroup` lies outside every folder a font may
    /// be read from: a font definition names its font files, which may be the system's fonts
    /// as well as the application's. The same as isOutsideApplicationFolders here; a provider
    /// of folders adds the system's font folder.
    virtual bool isOutsideFontFolders(const String& filename, const String& resourceGroup) const
    {
        return isOutsideApplicationFolders(filename, resourceGroup);
    }

    /// When `filename` of `resourceGroup` is outside the application's folders: logs
    /// "<function>: '<filename>' is outside the application's folders" and throws a
    /// FileIOException with that message; otherwise nothing.
    void refuseOutsideApplicationFolders(const String& function, const String& filename,
                                         const String& resourceGroup) const;
    /// The same for a file its loader leaves out rather than fails on: logs the line and
    /// returns true when the file is outside; false otherwise.
    bool skipOutsideApplicationFolders(const String& function, const String& filename,
                                       const String& resourceGroup) const;
    /// The same for a font file (isOutsideFontFolders): logs the line and returns true when the
    /// file is outside; false otherwise.
    bool skipOutsideFontFolders(const String& function, const String& filename,
                                const String& resourceGroup) const;
    /// The path a load of `filename` of `resourceGroup` reads, for messages that name the file:
    /// the name itself here, a provider of folders puts its group's folder before it.
    virtual String getFinalFilename(const String& filename, const String& resourceGroup) const
    {
        (void)resourceGroup;
        return filename;
    }

    const String& getDefaultResourceGroup() const { return d_defaultResourceGroup; }
    void setDefaultResourceGroup(const String& resourceGroup)
    {
        d_defaultResourceGroup = resourceGroup;
    }

protected:
    String d_defaultResourceGroup;
};
} // namespace CEGUI
