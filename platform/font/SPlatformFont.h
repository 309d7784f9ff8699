#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/SPlatformObject.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

/// The path of the system font: DejaVu Sans of fonts-dejavu-core.
constexpr const char* PLATFORM_SYSTEM_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// A font of the platform, read by FreeType: the tables of an SFNT (TrueType or OpenType) font
/// file. Retain-counted like the other platform objects; one font may be used from any thread.
class SPlatformFont : public SPlatformObject
{
public:
    /// Opens the first face of the font file at `path`, with one retain for the caller; null for
    /// a null path, a file FreeType cannot open, or a font that is not an SFNT font.
    static SPlatformFont* CreateWithFile(const char* path);

    /// The tags of the font's tables, in the order in which the font lists them.
    std::vector<uint32_t> CopyTableTags() const;
    /// The bytes of the table tagged `tag` into `data`; false (and `data` empty) when the font
    /// has no such table or it cannot be read.
    bool CopyTable(uint32_t tag, std::vector<uint8_t>& data) const;

private:
    SPlatformFont(FT_LibraryRec_* library, FT_FaceRec_* face);
    ~SPlatformFont() override;

    // A FreeType face and its library are not safe to use from two threads at once.
    mutable std::mutex m_mutex;
    FT_LibraryRec_* m_library;
    FT_FaceRec_* m_face;
};
