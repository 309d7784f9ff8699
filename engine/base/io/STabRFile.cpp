/*
 * Loads a text file whole, hands it to Parse and frees it whatever the result.
 */
#include "engine/base/io/STabRFile.h"

#include "engine/base/core/SMemory.h"
#include "engine/base/io/STextFile.h"

int32_t STabRFile::Load(const char* path)
{
    char* text = STextFile::Load(path, nullptr);
    if (!text)
        return 0;
    int32_t result = Parse(text);
    SCFree(text);
    return result;
}
