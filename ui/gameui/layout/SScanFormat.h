#pragma once

#include "ui/gameui/layout/STextScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// A payload format in the C library's scanf notation, restricted to what the tag payloads use:
/// "%d", "%8X", "%s", "%[^...]", "%*[...]", white space (any run of white space) and any other
/// byte as a literal. Compiled once, run by `STextScanner` with the C library's meaning for each
/// conversion; a format from a script is only ever run after `Compile` accepted it. Any thread,
/// one object per thread.
class SScanFormat
{
public:
    /// What a storing conversion fills.
    enum Kind
    {
        KIND_TEXT,
        KIND_NUMBER,
    };

    /// Where a run stores: the one text (cut to `m_TextLimit` bytes) and the numbers in order.
    struct Destinations
    {
        std::string* m_Text = nullptr;
        size_t m_TextLimit = 0;
        int32_t* m_Numbers = nullptr;
        size_t m_NumberCount = 0;
    };

    /// Compiles `format`; false, leaving an empty format, when it holds anything else than the
    /// conversions above (another conversion, a width, "%%", a zero byte, an unclosed set).
    bool Compile(const std::string& format);
    /// The kinds of the storing conversions, in format order.
    const std::vector<Kind>& Kinds() const { return m_Kinds; }
    /// Whether each storing conversion stands where `other` has one of the same kind: the kinds
    /// are a prefix of `other`'s.
    bool FitsWithin(const SScanFormat& other) const;
    /// Scans `input` until the format ends or a conversion or literal does not match. Text
    /// conversions store into `*m_Text`, number conversions into the numbers in order ("%8X" keeps
    /// its 32 bits); a conversion without room in `to` ends the scan. Returns whether the text
    /// was stored.
    bool Run(const std::string& input, const Destinations& to) const;

private:
    enum Op
    {
        OP_LITERAL,
        OP_SPACE,
        OP_DECIMAL,
        OP_HEX8,
        OP_WORD,
        OP_SPAN,
        OP_SKIP_SPAN,
    };

    struct Directive
    {
        Op m_Op;
        char m_Literal;
        SScanCharSet m_Set;
    };

    bool CompileConversion(const std::string& format, size_t& pos);
    static bool CompileSet(const std::string& format, size_t& pos, SScanCharSet& set);

    std::vector<Directive> m_Directives;
    std::vector<Kind> m_Kinds;
};
