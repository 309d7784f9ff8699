#pragma once

#include <cstdint>

#include "ui/third/cegui/resource/DefaultResourceProvider.h"

namespace CEGUI
{
/// The UI's resource provider: every file the toolkit reads itself (imagesets, schemes, fonts,
/// layouts, looks, scripts, sound-effect lists) comes through the engine's package file system,
/// so a UI file is found in downloaded pieces, packages or plain folders in the order the
/// package manager decides. Listing a group's files reads the plain file system only.
class SResourceProvider : public DefaultResourceProvider
{
public:
    /// The largest file loaded: the toolkit's files are text of a few hundred KiB, and the size
    /// of a package entry is what the package claims.
    static constexpr uint32_t MAX_FILE_SIZE = 64u * 1024u * 1024u;

    /// Loads the whole file into a zero-filled block one byte longer than the file (size = the
    /// file's size). An empty name, a file found nowhere or one over MAX_FILE_SIZE logs one line
    /// through the UI system (when it exists) and leaves the container empty; so does a folder or
    /// a file that cannot be opened in the file's place (in the system's words, also kept as the
    /// game files' fault); another short read keeps the size, leaves the tail zero and logs it.
    void loadRawDataContainer(const String& filename, RawDataContainer& output,
                              const String& resourceGroup) override;
};
} // namespace CEGUI
