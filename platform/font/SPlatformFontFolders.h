#pragma once

/// The folder the system's font packages install below (fonts-dejavu-core among them): the
/// fonts of the system, which the UI may read beside the application's own files.
constexpr const char* PLATFORM_SYSTEM_FONT_FOLDER = "/usr/share/fonts";

/// The path of the system font: DejaVu Sans of fonts-dejavu-core.
constexpr const char* PLATFORM_SYSTEM_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace platform_font_folders
{
// Whether `path` starts with the folder `folder` followed by '/'.
constexpr bool IsBelow(const char* path, const char* folder)
{
    while (*folder != '\0' && *path == *folder)
    {
        ++path;
        ++folder;
    }
    return *folder == '\0' && *path == '/';
}
} // namespace platform_font_folders

static_assert(platform_font_folders::IsBelow(PLATFORM_SYSTEM_FONT_PATH,
                                             PLATFORM_SYSTEM_FONT_FOLDER),
              "the system font lies in the system's font folder");
