#include "ui/gameui/layout/SLOString.h"

#include "engine/base/system/SConvert.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace
{
constexpr size_t RESERVED_UNITS = 128;
// The converter takes 32-bit sizes; the output room of a text is twice its bytes plus the
// terminator, in bytes: longer texts are refused.
constexpr size_t ANSI_BYTES_LIMIT = (UINT32_MAX - 2) / 4;

// "{0x61,0x62,0x0}": every value in hex, then the terminator.
template <typename T> std::string HexList(const T* values, size_t count)
{
    std::string list = "{";
    char item[16];
    for (size_t i = 0; i < count; ++i)
    {
        std::snprintf(item, sizeof(item), "0x%x,", static_cast<unsigned>(values[i]));
        list += item;
    }
    list += "0x0}";
    return list;
}
} // namespace

SLOString::SLOString() : m_Units(std::make_shared<std::vector<uint16_t>>())
{
    m_Units->reserve(RESERVED_UNITS);
    m_Units->push_back(0);
}

SLOString::SLOString(std::shared_ptr<std::vector<uint16_t>> units, uint32_t offset, uint32_t size,
                     uint32_t length)
    : m_Units(std::move(units)), m_Offset(offset), m_ViewSize(size), m_ViewLength(length),
      m_View(true)
{
}

std::vector<uint16_t>& SLOString::OwnUnits()
{
    if (m_View)
    {
        m_Units = std::make_shared<std::vector<uint16_t>>(Data(), Data() + m_ViewSize);
        m_Offset = 0;
        m_ViewSize = 0;
        m_View = false;
    }
    else if (m_Units.use_count() > 1)
        m_Units = std::make_shared<std::vector<uint16_t>>(*m_Units);
    return *m_Units;
}

SLOString::SLOString(const char* ansi) : SLOString()
{
    SetAnsi(ansi);
}

SLOString::SLOString(const uint16_t* utf16) : SLOString()
{
    SetUtf16(utf16);
}

void SLOString::Assign(const SLOString& other)
{
    *this = other;
}

void SLOString::SetAnsi(const char* ansi)
{
    ConvertAnsi(ansi, true);
}

void SLOString::SetAnsiQuiet(const char* ansi)
{
    ConvertAnsi(ansi, false);
}

void SLOString::ConvertAnsi(const char* ansi, bool logMissing)
{
    if (ansi == nullptr)
        return;
    std::vector<uint16_t>& units = OwnUnits();
    const size_t byteCount = std::strlen(ansi);
    if (byteCount > ANSI_BYTES_LIMIT)
    {
        std::fill(units.begin(), units.end(), 0);
        return;
    }
    if (units.size() < 2 * byteCount + 1)
        units.resize(2 * byteCount + 1, 0);
    // Room for two bytes of output per input byte, then the terminator.
    const int32_t written =
        SConvertToUtf16(ansi, static_cast<uint32_t>(byteCount), units.data(),
                        static_cast<uint32_t>(2 * byteCount + 2), CEGUI::getCodePageName().c_str());
    // Units behind the new text may still hold an older, longer one: they are
    // cleared, so that the units after the terminator are always zero.
    const size_t keep = written < 0 ? 0 : static_cast<size_t>(written) / 2;
    std::fill(units.begin() + static_cast<std::ptrdiff_t>(keep), units.end(), 0);
    if (logMissing && written >= 0 && static_cast<size_t>(written) < byteCount / 2)
        LogMissing(ansi, static_cast<uint32_t>(byteCount), written);
}

void SLOString::LogMissing(const char* ansi, uint32_t byteCount, int32_t written) const
{
    // The lists cost work only worth doing when a UI system listens.
    if (CEGUI::getLogRoute() == nullptr)
        return;
    const std::string original = "Miss characters. Original str is: " +
                                 HexList(reinterpret_cast<const unsigned char*>(ansi), byteCount);
    CEGUI::logThroughRoute(original.c_str());
    const std::string converted =
        "Miss characters. Converted str is: " + HexList(Data(), static_cast<size_t>(written) / 2);
    CEGUI::logThroughRoute(converted.c_str());
}

void SLOString::SetUtf16(const uint16_t* utf16)
{
    // A new array: the text may lie in the current one.
    const uint32_t length = SWideStrLen(utf16);
    auto units = std::make_shared<std::vector<uint16_t>>(length + 1, 0);
    if (length != 0)
        std::copy(utf16, utf16 + length, units->begin());
    m_Units = std::move(units);
    m_Offset = 0;
    m_ViewSize = 0;
    m_View = false;
}

void SLOString::Insert(const uint16_t* utf16, uint32_t index)
{
    const uint32_t length = Length();
    const uint32_t added = SWideStrLen(utf16);
    if (index > length || added == 0)
        return;
    // Copied first: the text may lie inside this very array.
    const std::vector<uint16_t> text(utf16, utf16 + added);
    std::vector<uint16_t>& units = OwnUnits();
    const size_t needed = static_cast<size_t>(length) + added + 1;
    if (units.size() < needed)
        units.resize(needed, 0);
    // The tail moves up, terminator included.
    std::copy_backward(units.begin() + index, units.begin() + length + 1,
                       units.begin() + static_cast<std::ptrdiff_t>(length + added + 1));
    std::copy(text.begin(), text.end(), units.begin() + index);
}

void SLOString::Append(const SLOString& other)
{
    // At the length, not at size - 1: a text converted from ANSI keeps spare
    // zero units behind its terminator, and an index past the length would
    // append nothing.
    Insert(other.Data(), Length());
}

SLOString SLOString::SubString(uint32_t first, uint32_t last) const
{
    SLOString result;
    const uint16_t* units = Data();
    const size_t size = ArraySize();
    if (last < first || first >= size - 1)
        return result;
    // The copy stops before the array's last unit. The result is sized by
    // the end index only up to the array's own size: a caller's huge index
    // must not size an allocation.
    const size_t end = std::min<size_t>(last, size - 2);
    std::vector<uint16_t>& out = *result.m_Units;
    out.assign(units + first, units + end + 1);
    out.resize(std::min<size_t>(last, size - 1) - first + 2, 0);
    return result;
}

uint16_t* SLOString::At(uint32_t index)
{
    std::vector<uint16_t>& units = OwnUnits();
    return &units[std::min<size_t>(index, units.size() - 1)];
}

const uint16_t* SLOString::At(uint32_t index) const
{
    return Data() + std::min<size_t>(index, ArraySize() - 1);
}

uint32_t SLOString::Size() const
{
    return static_cast<uint32_t>(ArraySize() - 1);
}

uint32_t SLOString::Length() const
{
    return m_View ? m_ViewLength : SWideStrLen(Data());
}

uint32_t SLOString::MemSize() const
{
    // A view reserves nothing beyond its own stretch of the shared array.
    const size_t units = m_View ? m_ViewSize : m_Units->capacity();
    return static_cast<uint32_t>(units * sizeof(uint16_t));
}

bool SLOString::operator==(const SLOString& other) const
{
    const size_t size = ArraySize();
    if (size != other.ArraySize())
        return false;
    return Data() == other.Data() || std::equal(Data(), Data() + size, other.Data());
}

bool SLOString::DiffersFrom(const char* ansi) const
{
    return !(SLOString(ansi) == *this);
}
