/*
 * Reads single scanf-style conversions from a byte buffer, with one cursor shared by all reads.
 * Each read starts where the previous one stopped, and Word, Decimal and Hex first skip white
 * space while Literal and Span do not. Word and Span advance the cursor over the whole run and
 * then let Store copy the part that fits.
 */
#include "ui/gameui/layout/STextScanner.h"

namespace
{
// The magnitude of INT32_MIN, one more than that of INT32_MAX.
constexpr uint64_t INT32_MAGNITUDE_CAP = uint64_t(1) << 31;

int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

void SScanCharSet::AddRange(unsigned char first, unsigned char last)
{
    for (unsigned c = first; c < last; ++c)
        m_Bits.set(c);
}

// Does no bounds check of its own; callers test `pos` against the size first.
bool STextScanner::IsSpaceAt(size_t pos) const
{
    const char c = m_Data[pos];
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void STextScanner::SkipSpace()
{
    while (m_Pos < m_Size && IsSpaceAt(m_Pos))
        ++m_Pos;
}

bool STextScanner::Literal(char c)
{
    if (m_Pos >= m_Size || m_Data[m_Pos] != c)
        return false;
    ++m_Pos;
    return true;
}

bool STextScanner::Decimal(int32_t& value)
{
    SkipSpace();
    bool negative = false;
    if (m_Pos < m_Size && (m_Data[m_Pos] == '+' || m_Data[m_Pos] == '-'))
    {
        negative = m_Data[m_Pos] == '-';
        ++m_Pos;
    }
    if (m_Pos >= m_Size || m_Data[m_Pos] < '0' || m_Data[m_Pos] > '9')
        return false;
    // The magnitude stops growing once no int32 can hold it, so that any
    // number of digits stays defined; the clamp below then takes the bound.
    uint64_t magnitude = 0;
    while (m_Pos < m_Size && m_Data[m_Pos] >= '0' && m_Data[m_Pos] <= '9')
    {
        // At the cap one more digit gives at most 2^31 * 10 + 9, far inside 64 bits. Further
        // digits are still consumed, so the cursor ends after the whole number.
        if (magnitude <= INT32_MAGNITUDE_CAP)
            magnitude = magnitude * 10 + uint64_t(m_Data[m_Pos] - '0');
        ++m_Pos;
    }
    // -2147483648 reaches the cap and takes INT32_MIN directly, because its magnitude does not fit
    // a positive int32_t.
    if (negative)
        value = magnitude >= INT32_MAGNITUDE_CAP ? INT32_MIN : -int32_t(magnitude);
    else
        value = magnitude >= INT32_MAGNITUDE_CAP ? INT32_MAX : int32_t(magnitude);
    return true;
}

bool STextScanner::Hex(uint32_t& value, size_t maxWidth, bool* overflow)
{
    SkipSpace();
    // Comparing the width with the bytes left, instead of adding it to the cursor first, avoids
    // overflow for a huge width.
    const size_t end = (maxWidth == 0 || maxWidth > m_Size - m_Pos) ? m_Size : m_Pos + maxWidth;
    size_t pos = m_Pos;
    // The prefix uses up part of the width: with a width of 8, "0x12345678" yields 0x123456 and
    // leaves "78" unread.
    if (end - pos >= 2 && m_Data[pos] == '0' && (m_Data[pos + 1] == 'x' || m_Data[pos + 1] == 'X'))
        pos += 2;
    const size_t digitsStart = pos;
    uint64_t number = 0;
    bool tooBig = false;
    for (; pos < end; ++pos)
    {
        const int digit = HexDigitValue(static_cast<unsigned char>(m_Data[pos]));
        if (digit < 0)
            break;
        number = number * 16 + uint64_t(digit);
        if (number > UINT32_MAX)
        {
            tooBig = true;
            // Holding the value at the maximum keeps the product in range, and each further digit
            // exceeds it again, so the result stays there.
            number = UINT32_MAX;
        }
    }
    // A "0x" without a digit is no number: the scan stops at it and the
    // destination keeps its value.
    if (pos == digitsStart)
    {
        m_Pos = digitsStart;
        return false;
    }
    m_Pos = pos;
    value = uint32_t(number);
    if (overflow != nullptr)
        *overflow = tooBig;
    return true;
}

void STextScanner::Store(size_t first, std::string* out, size_t limit) const
{
    if (out == nullptr)
        return;
    // Relies on the caller having moved the cursor to the end of the run already.
    const size_t length = m_Pos - first;
    out->assign(m_Data + first, length < limit ? length : limit);
}

bool STextScanner::Word(std::string* out, size_t limit)
{
    SkipSpace();
    const size_t first = m_Pos;
    while (m_Pos < m_Size && !IsSpaceAt(m_Pos))
        ++m_Pos;
    if (m_Pos == first)
        return false;
    Store(first, out, limit);
    return true;
}

bool STextScanner::Span(const SScanCharSet& set, std::string* out, size_t limit)
{
    const size_t first = m_Pos;
    while (m_Pos < m_Size && set.Has(static_cast<unsigned char>(m_Data[m_Pos])))
        ++m_Pos;
    // An empty run is a failure, as in scanf, and leaves `out` untouched.
    if (m_Pos == first)
        return false;
    Store(first, out, limit);
    return true;
}
