#include "client/logic/config/SLogicCfgStrPool.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/core/SLinearMemPool.h"

namespace
{
// Created with the program and destroyed at its end, like the tables'
// lifetime demands: no table outlives it.
struct SharedStrings
{
    SLinearMemPool pool{SLogicCfgStrPool::PAGE_SIZE};
    // Texts of a page or more: whole, never cut.
    std::vector<std::unique_ptr<char[]>> longTexts;
};

SharedStrings g_strings;
} // namespace

char* SLogicCfgStrPool::Copy(const char* text, size_t length)
{
    char* copy = nullptr;
    if (length < static_cast<size_t>(PAGE_SIZE))
    {
        copy = static_cast<char*>(g_strings.pool.Alloc(static_cast<int32_t>(length + 1)));
    }
    else
    {
        std::unique_ptr<char[]> block(new (std::nothrow) char[length + 1]);
        if (block)
        {
            copy = block.get();
            g_strings.longTexts.push_back(std::move(block));
        }
    }
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* SLogicCfgStrPool::Copy(const char* text)
{
    return Copy(text ? text : "", text ? std::strlen(text) : 0);
}

void SLogicCfgStrPool::FreeAll()
{
    g_strings.pool.FreeAll();
    g_strings.longTexts.clear();
}

int32_t SLogicCfgStrPool::GetPageCount()
{
    return g_strings.pool.GetPageCount();
}
