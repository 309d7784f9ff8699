/*
 * Turns slash- or comma-separated objective texts into fixed records and reads the NPC number out
 * of a reward mark. Each record parse clears its target, then walks one cursor, `at`, through a
 * chain of small readers joined by ||. A reader moves the cursor only when it succeeds, and the
 * first failure ends the parse. Values read before that point stay in the record, so a short text
 * yields a partly filled one.
 */
#include "client/logic/task/STaskDescParser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr char FIELD_END = '/';
constexpr char QUOTE = '\'';
constexpr const char* RWD_NPC_MARK = "<N=";

// Reads a decimal number as scanf's "%d" and "%u" do: blanks, a sign, digits.
// The value is taken modulo 2^32, as the scripts' unsigned fields expect.
bool ReadNumber(const char*& at, uint32_t* out)
{
    const char* p = at;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* sign = p;
    if (*p == '-' || *p == '+')
        ++p;
    // Failing here leaves both the cursor and `out` untouched, because p is only a working copy.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    uint32_t value = 0;
    // Unsigned arithmetic makes an overflow wrap instead of being undefined: "4294967297" gives 1,
    // and "-1" gives 0xFFFFFFFF, which ReadInt turns back into -1.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    *out = *sign == '-' ? 0u - value : value;
    at = p;
    return true;
}

bool ReadInt(const char*& at, int32_t* out)
{
    uint32_t value = 0;
    if (!ReadNumber(at, &value))
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

bool Expect(const char*& at, char c)
{
    if (*at != c)
        return false;
    ++at;
    return true;
}

// Copies [begin, end) into a text field, quote-stripped and cut to 255 bytes.
void StoreText(const char* begin, const char* end, char (&field)[STASK_DESC_TEXT_SIZE])
{
    if (begin < end && *begin == QUOTE)
    {
        ++begin;
        const void* close = std::memchr(begin, QUOTE, static_cast<size_t>(end - begin));
        if (close)
            end = static_cast<const char*>(close);
    }
    size_t length = static_cast<size_t>(end - begin);
    // Only the copy is cut. ReadField still moves its cursor to the real end of the field, so the
    // next Expect finds the delimiter.
    if (length > STASK_DESC_TEXT_SIZE - 1)
        length = STASK_DESC_TEXT_SIZE - 1;
    std::memcpy(field, begin, length);
    field[length] = '\0';
}

// A field up to the next "/" (at least one byte, as "%[^/]" needs).
bool ReadField(const char*& at, char (&field)[STASK_DESC_TEXT_SIZE])
{
    const char* end = at;
    while (*end && *end != FIELD_END)
        ++end;
    if (end == at)
        return false;
    StoreText(at, end, field);
    at = end;
    return true;
}

// The rest of the text.
void ReadRest(const char* at, char (&field)[STASK_DESC_TEXT_SIZE])
{
    StoreText(at, at + std::strlen(at), field);
}
} // namespace

void STaskDescParser::ParseKillCount(const char* text, STaskKillNpcDesc* out)
{
    if (!out)
        return;
    *out = STaskKillNpcDesc();
    const char* at = text;
    // "12/3/Wolf/1" gives template 12, count 3, text "Wolf" and counting 1; "12/x" stops at the
    // count and keeps only the template.
    if (!at || !ReadNumber(at, &out->ulTemplateId) || !Expect(at, FIELD_END) ||
        !ReadInt(at, &out->Count) || !Expect(at, FIELD_END) || !ReadField(at, out->Desc) ||
        !Expect(at, FIELD_END))
        return;
    ReadNumber(at, &out->IsCounting);
}

void STaskDescParser::ParseTimer(const char* text, STaskTimeDesc* out)
{
    if (!out)
        return;
    *out = STaskTimeDesc();
    const char* at = text;
    if (!at || !ReadNumber(at, &out->TimeLimit) || !Expect(at, ',') ||
        !ReadNumber(at, &out->TimerType) || !Expect(at, ','))
        return;
    ReadRest(at, out->Desc);
}

void STaskDescParser::ParseComplex(const char* text, SComplexCondDesc* out)
{
    if (!out)
        return;
    *out = SComplexCondDesc();
    const char* at = text;
    if (!at || !ReadField(at, out->Desc) || !Expect(at, FIELD_END) ||
        !ReadInt(at, &out->ShowStyle) || !Expect(at, FIELD_END) || !ReadField(at, out->Param0) ||
        !Expect(at, FIELD_END))
        return;
    // The remainder is not split again: "Escort/1/5/a/b" puts "a/b" into Param1.
    ReadRest(at, out->Param1);
}

void STaskDescParser::ParseDlgNpc(const char* text, STaskDlgNpcDesc* out)
{
    if (!out)
        return;
    *out = STaskDlgNpcDesc();
    const char* at = text;
    if (!at || !ReadNumber(at, &out->TmplateId) || !Expect(at, FIELD_END))
        return;
    ReadRest(at, out->Desc);
}

int32_t STaskDescParser::ParseRwdNpcId(const char* text)
{
    const size_t markLength = std::strlen(RWD_NPC_MARK);
    if (!text || std::strncmp(text, RWD_NPC_MARK, markLength) != 0)
        return 0;
    // For "<N=25>" the cursor starts at "25>" and the number ends at the bracket, which is not
    // checked.
    const char* at = text + markLength;
    int32_t id = 0;
    return ReadInt(at, &id) ? id : 0;
}
