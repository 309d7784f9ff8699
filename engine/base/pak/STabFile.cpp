#include "engine/base/pak/STabFile.h"

#include <string>

#include "engine/base/pak/STextFile.h"

int32_t STabFile::Load(const char* path)
{
    // The table keeps the file's text: its cells are cut out of it in place.
    size_t capacity = 0;
    char* text = m_texts.AdoptMetered(STextFile::LoadMetered(path, nullptr, &capacity), capacity);
    if (!text)
        return 0;
    try
    {
        return ParseInPlace(text);
    }
    catch (...)
    {
        // Memory refused (a script's growth past its limit): the table stays as it was.
        m_texts.DropLast();
        throw;
    }
}

int32_t STabFile::Save(const char* path)
{
    const size_t width = static_cast<size_t>(GetWidth());
    std::string text;
    if (width > 0)
    {
        for (const Row& row : m_rows)
        {
            // Short rows are padded with empty cells, cells beyond the width dropped.
            for (size_t column = 0; column < width; ++column)
            {
                if (column > 0)
                    text += '\t';
                if (column < row.count)
                    text += RowCell(row, column);
            }
            text += "\r\n";
        }
    }
    return STextFile::Save(path, text.data(), text.size());
}

void STabFile::Clear()
{
    m_rows.clear();
    m_offsets.clear();
    m_offsets.shrink_to_fit();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_strings.FreeAll();
    m_texts.Clear();
}
