#include "platform/font/SPlatformFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

SPlatformFont* SPlatformFont::CreateWithFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        return nullptr;
    }
    if (!FT_IS_SFNT(face))
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return new SPlatformFont(library, face);
}

SPlatformFont::SPlatformFont(FT_LibraryRec_* library, FT_FaceRec_* face)
    : m_library(library), m_face(face)
{
}

SPlatformFont::~SPlatformFont()
{
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

std::vector<uint32_t> SPlatformFont::CopyTableTags() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> tags;
    // With no tag to fill, the first call answers the number of tables.
    FT_ULong count = 0;
    if (FT_Sfnt_Table_Info(m_face, 0, nullptr, &count) != 0)
        return tags;
    tags.reserve(count);
    for (FT_UInt index = 0; index < count; ++index)
    {
        FT_ULong tag = 0;
        FT_ULong length = 0;
        if (FT_Sfnt_Table_Info(m_face, index, &tag, &length) != 0)
            break;
        tags.push_back(static_cast<uint32_t>(tag));
    }
    return tags;
}

bool SPlatformFont::CopyTable(uint32_t tag, std::vector<uint8_t>& data) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    data.clear();
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(m_face, tag, 0, nullptr, &length) != 0)
        return false;
    data.resize(length);
    if (length == 0)
        return true;
    if (FT_Load_Sfnt_Table(m_face, tag, 0, data.data(), &length) != 0 || length != data.size())
    {
        data.clear();
        return false;
    }
    return true;
}
