#include "engine/base/pak/STabRFile.h"

#include "engine/base/pak/STextFile.h"

int32_t STabRFile::Load(const char* path)
{
    // A reader that holds rows takes no second text.
    if (!m_rows.empty())
        return 0;
    // The reader keeps the file's text: its cells are cut out of it in place.
    char* text = m_texts.Adopt(STextFile::Load(path, nullptr));
    if (!text)
        return 0;
    return ParseInPlace(text);
}
