/*
 * Loads a file as text, returns what Parse makes of it and frees the text.
 */
#include "engine/base/STabRFile.h"

#include "engine/base/SMemory.h"
#include "engine/base/STextFile.h"

int32_t STabRFile::Load(const char* path)
{
    char* text = STextFile::Load(path, nullptr);
    if (!text)
        return 0;
    int32_t result = Parse(text);
    SCFree(text);
    return result;
}
