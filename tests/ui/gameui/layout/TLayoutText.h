#pragma once

#include "ui/gameui/layout/SLOString.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/String.h"

#include <cstdint>
#include <vector>

// Helpers of the rich-text tests: UTF-16 literals as unit arrays, the whole
// array of an SLOString, and a UI code page set for one scope.
namespace tlayout
{
/// `text` and its terminator as 16-bit units.
inline std::vector<uint16_t> Utf16(const char16_t* text)
{
    std::vector<uint16_t> units;
    for (; *text != 0; ++text)
        units.push_back(static_cast<uint16_t>(*text));
    units.push_back(0);
    return units;
}

/// Every unit of the array, the spare ones after the terminator included.
inline std::vector<uint16_t> Units(const SLOString& text)
{
    std::vector<uint16_t> units;
    for (uint32_t i = 0; i <= text.Size(); ++i)
        units.push_back(*text.At(i));
    return units;
}

/// Sets the UI code page for the life of the object, then restores the previous one.
class ScopedCodePage
{
public:
    explicit ScopedCodePage(const char* name) : m_previous(CEGUI::getCodePageName())
    {
        CEGUI::setCodePageName(CEGUI::String(name));
    }
    ~ScopedCodePage() { CEGUI::setCodePageName(m_previous); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

private:
    CEGUI::String m_previous;
};
} // namespace tlayout
