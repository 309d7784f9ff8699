/*
 * Turns a scanf-like format into a list of directives and runs that list over an input text.
 * Compile walks the format and leaves conversions to CompileConversion, which in turn uses
 * CompileSet for bracket sets; both move the shared position past what they read. Beside the
 * directives it records the kind of each storing conversion, which lets FitsWithin compare two
 * formats without running them. Run then feeds the directives one by one to an STextScanner and
 * stops at the first that fails.
 */
#include "ui/gameui/layout/SScanFormat.h"

namespace
{
bool IsFormatSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

bool SScanFormat::Compile(const std::string& format)
{
    // Both lists start empty, so an object can be compiled again without keeping directives of the
    // earlier format.
    m_Directives.clear();
    m_Kinds.clear();
    size_t pos = 0;
    while (pos < format.size())
    {
        const char c = format[pos];
        bool accepted = true;
        if (c == '\0')
            accepted = false;
        else if (IsFormatSpace(c))
        {
            // Like the C library: any run of white space in the format matches
            // any run (also none) in the input.
            while (pos < format.size() && IsFormatSpace(format[pos]))
                ++pos;
            m_Directives.push_back({OP_SPACE, ' ', {}});
        }
        else if (c == '%')
            accepted = CompileConversion(format, pos);
        else
        {
            m_Directives.push_back({OP_LITERAL, c, {}});
            ++pos;
        }
        // A rejected format must not leave its first directives behind, or a later Run would
        // execute half of it.
        if (!accepted)
        {
            m_Directives.clear();
            m_Kinds.clear();
            return false;
        }
    }
    return true;
}

bool SScanFormat::CompileConversion(const std::string& format, size_t& pos)
{
    // Three bytes are enough to tell the accepted conversions apart; near the end substr returns
    // fewer and the comparisons simply fail.
    const std::string rest = format.substr(pos, 3);
    if (rest.compare(0, 2, "%d") == 0)
    {
        m_Directives.push_back({OP_DECIMAL, 0, {}});
        m_Kinds.push_back(KIND_NUMBER);
        pos += 2;
        return true;
    }
    if (rest == "%8X")
    {
        m_Directives.push_back({OP_HEX8, 0, {}});
        m_Kinds.push_back(KIND_NUMBER);
        pos += 3;
        return true;
    }
    if (rest.compare(0, 2, "%s") == 0)
    {
        m_Directives.push_back({OP_WORD, 0, {}});
        m_Kinds.push_back(KIND_TEXT);
        pos += 2;
        return true;
    }
    // A stored set must exclude bytes ("%[^...]"); a skipped one may be any set.
    if (rest == "%[^" || rest == "%*[")
    {
        const bool skip = rest[1] == '*';
        Directive directive{skip ? OP_SKIP_SPAN : OP_SPAN, 0, {}};
        // For a stored set the position stays on the "^", so that CompileSet sees it and inverts;
        // for a skipped set it moves just past the "[".
        pos += skip ? 3 : 2;
        if (!CompileSet(format, pos, directive.m_Set))
            return false;
        m_Directives.push_back(directive);
        // A skipped span stores nothing, so it is left out of the kinds and takes no part in
        // FitsWithin.
        if (!skip)
            m_Kinds.push_back(KIND_TEXT);
        return true;
    }
    return false;
}

bool SScanFormat::CompileSet(const std::string& format, size_t& pos, SScanCharSet& set)
{
    // The C library's reading of a set: "^" inverts, a "]" right after the
    // opening (or after "^") is a member, "a-z" is a range when its ends
    // ascend, and a "-" first or last is a member.
    bool invert = false;
    if (pos < format.size() && format[pos] == '^')
    {
        invert = true;
        ++pos;
    }
    // Remembering where the members begin lets a "]" at this place count as a member instead of
    // closing the set.
    const size_t first = pos;
    while (pos < format.size() && (format[pos] != ']' || pos == first))
    {
        const unsigned char c = static_cast<unsigned char>(format[pos]);
        if (c == '\0')
            return false;
        // In "a-d" the "a" was added by the previous step, this step adds "a" to "c", and the next
        // step adds "d" as an ordinary byte. A descending pair such as "d-a" fails the test, so
        // its three bytes are added singly.
        const bool range = c == '-' && pos > first && pos + 1 < format.size() &&
                           format[pos + 1] != ']' && format[pos + 1] != '\0' &&
                           static_cast<unsigned char>(format[pos - 1]) <=
                               static_cast<unsigned char>(format[pos + 1]);
        if (range)
            set.AddRange(static_cast<unsigned char>(format[pos - 1]),
                         static_cast<unsigned char>(format[pos + 1]));
        else
            set.Add(c);
        ++pos;
    }
    if (pos >= format.size())
        return false;
    ++pos; // the closing "]"
    // Inverting has to wait until the last member is in, since a byte added afterwards would be
    // allowed instead of excluded.
    if (invert)
        set.Invert();
    return true;
}

// Kinds text, number fit within text, number, number, but number, text do not. Decimal and
// hexadecimal share one kind, so either can stand in for the other.
bool SScanFormat::FitsWithin(const SScanFormat& other) const
{
    if (m_Kinds.size() > other.m_Kinds.size())
        return false;
    for (size_t i = 0; i < m_Kinds.size(); ++i)
    {
        if (m_Kinds[i] != other.m_Kinds[i])
            return false;
    }
    return true;
}

bool SScanFormat::Run(const std::string& input, const Destinations& to) const
{
    STextScanner scanner(input);
    bool textStored = false;
    size_t numbers = 0;
    for (const Directive& directive : m_Directives)
    {
        bool matched = false;
        switch (directive.m_Op)
        {
        case OP_LITERAL:
            matched = scanner.Literal(directive.m_Literal);
            break;
        case OP_SPACE:
            scanner.SkipSpace();
            matched = true;
            break;
        case OP_DECIMAL:
        case OP_HEX8:
            // Checked before the scanner is called, because the destination at this index would
            // lie outside the caller's array.
            if (numbers >= to.m_NumberCount)
                return textStored;
            if (directive.m_Op == OP_DECIMAL)
                matched = scanner.Decimal(to.m_Numbers[numbers]);
            else
            {
                uint32_t bits = 0;
                matched = scanner.Hex(bits, 8);
                if (matched)
                    to.m_Numbers[numbers] = static_cast<int32_t>(bits);
            }
            numbers += matched ? 1 : 0;
            break;
        case OP_WORD:
        case OP_SPAN:
            // There is a single text destination, so a second text conversion ends the scan rather
            // than overwriting the first text.
            if (to.m_Text == nullptr || textStored)
                return textStored;
            matched = directive.m_Op == OP_WORD
                          ? scanner.Word(to.m_Text, to.m_TextLimit)
                          : scanner.Span(directive.m_Set, to.m_Text, to.m_TextLimit);
            textStored = matched;
            break;
        case OP_SKIP_SPAN:
            matched = scanner.Span(directive.m_Set, nullptr, 0);
            break;
        }
        if (!matched)
            break;
    }
    // A mismatch after the text does not undo it: the text and the numbers read up to then stay
    // stored.
    return textStored;
}
