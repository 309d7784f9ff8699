#include "ui/gameui/xml/STiXmlDocument.h"

#include "engine/base/system/SConvert.h"

#include <set>
#include <string>
#include <vector>

// Walks a text the way the library's parser does, with the library's own
// lexing helpers, but keeps only a depth count instead of a tree and a loop
// instead of the parser's recursion. It has to follow the parser exactly
// wherever the parser goes on: text and attribute values are read
// character by character, and a character may be an entity reaching up to
// the next ';' or a multi-byte UTF-8 sequence, either of which can swallow
// what looks like markup. Where the parser gives up, the walk stops too:
// nothing deeper is reached after that point.
class STiXmlDocument::SNestingProbe
{
public:
    SNestingProbe(const char* text, uint32_t limit, TiXmlEncoding encoding)
        : m_p(text), m_limit(limit), m_encoding(encoding)
    {
    }

    uint32_t Run()
    {
        if (m_p == nullptr || *m_p == '\0')
            return 0;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_p);
        // A UTF-8 byte-order mark at the start.
        if (m_encoding == TIXML_ENCODING_UNKNOWN && bytes[0] == 0xEF && bytes[1] == 0xBB &&
            bytes[2] == 0xBF)
            m_encoding = TIXML_ENCODING_UTF8;
        m_p = SkipWhiteSpace(m_p, m_encoding);
        // The document's nodes, one after the other.
        while (m_p != nullptr && *m_p != '\0')
        {
            const Kind kind = Identify(m_p);
            if (kind == KIND_NONE)
                break;
            if (kind == KIND_ELEMENT)
            {
                WalkElement();
            }
            else if (kind == KIND_DECLARATION)
            {
                TIXML_STRING declared;
                m_p = Declaration(m_p, &declared);
                // The first declaration of the document fixes the encoding.
                if (m_encoding == TIXML_ENCODING_UNKNOWN)
                    m_encoding = EncodingOf(declared);
            }
            else
            {
                m_p = Leaf(kind, m_p);
            }
            if (m_deepest > m_limit)
                break;
            m_p = SkipWhiteSpace(m_p, m_encoding);
        }
        return m_deepest;
    }

private:
    enum Kind
    {
        KIND_NONE,
        KIND_DECLARATION,
        KIND_COMMENT,
        KIND_CDATA,
        KIND_UNKNOWN,
        KIND_ELEMENT,
    };

    static bool At(const char* p, const char* tag, bool ignoreCase, TiXmlEncoding encoding)
    {
        // The library's comparison must not be given the end of the text.
        return p != nullptr && *p != '\0' && StringEqual(p, tag, ignoreCase, encoding);
    }

    Kind Identify(const char* p) const
    {
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p != '<')
            return KIND_NONE;
        if (At(p, "<?xml", true, m_encoding))
            return KIND_DECLARATION;
        if (At(p, "<!--", false, m_encoding))
            return KIND_COMMENT;
        if (At(p, "<![CDATA[", false, m_encoding))
            return KIND_CDATA;
        if (At(p, "<!", false, m_encoding))
            return KIND_UNKNOWN;
        if (IsAlpha(static_cast<unsigned char>(p[1]), m_encoding) || p[1] == '_')
            return KIND_ELEMENT;
        return KIND_UNKNOWN;
    }

    static TiXmlEncoding EncodingOf(const TIXML_STRING& declared)
    {
        const char* text = declared.c_str();
        if (*text == '\0' || At(text, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
            At(text, "UTF8", true, TIXML_ENCODING_UNKNOWN))
            return TIXML_ENCODING_UTF8;
        return TIXML_ENCODING_LEGACY;
    }

    // An element and everything inside it. The parser counts an element
    // before it reads its start tag. The names of the open elements (at most
    // the limit and one) are kept for their end tags.
    void WalkElement()
    {
        std::vector<TIXML_STRING> open;
        for (;;)
        {
            // m_p is at the start tag of an element one level deeper.
            const uint32_t depth = static_cast<uint32_t>(open.size()) + 1;
            if (depth > m_deepest)
                m_deepest = depth;
            if (m_deepest > m_limit)
                return;
            bool hasContent = false;
            TIXML_STRING name;
            m_p = StartTag(m_p, &name, &hasContent);
            if (m_p == nullptr)
                return;
            if (hasContent)
                open.push_back(name);
            // The content of the open element, up to the next element start.
            for (;;)
            {
                if (open.empty())
                    return;
                m_p = SkipWhiteSpace(m_p, m_encoding);
                if (m_p == nullptr || *m_p == '\0')
                {
                    m_p = nullptr;
                    return;
                }
                if (*m_p != '<')
                {
                    m_p = Text(m_p);
                }
                else if (At(m_p, "</", false, m_encoding))
                {
                    m_p = EndTag(m_p, open.back());
                    open.pop_back();
                }
                else
                {
                    const Kind kind = Identify(m_p);
                    if (kind == KIND_ELEMENT)
                        break;
                    m_p = kind == KIND_DECLARATION ? Declaration(m_p, nullptr) : Leaf(kind, m_p);
                }
                if (m_p == nullptr)
                    return;
            }
        }
    }

    // After the start tag's '>' (content follows) or "/>" (none); null where
    // the parser gives up.
    const char* StartTag(const char* p, TIXML_STRING* name, bool* hasContent) const
    {
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p != '<')
            return nullptr;
        p = SkipWhiteSpace(p + 1, m_encoding);
        p = p != nullptr ? ReadName(p, name, m_encoding) : nullptr;
        // The parser refuses an attribute named twice.
        std::set<std::string> attributes;
        while (p != nullptr && *p != '\0')
        {
            p = SkipWhiteSpace(p, m_encoding);
            if (p == nullptr || *p == '\0')
                return nullptr;
            if (*p == '/')
            {
                if (p[1] != '>')
                    return nullptr;
                *hasContent = false;
                return p + 2;
            }
            if (*p == '>')
            {
                *hasContent = true;
                return p + 1;
            }
            TIXML_STRING attribute;
            p = Attribute(p, &attribute, nullptr);
            if (!attributes.insert(attribute.c_str()).second)
                return nullptr;
        }
        return nullptr;
    }

    // After the end tag of the element named `name`; null where the parser
    // gives up (another name: it compares only as many bytes as the tag has).
    const char* EndTag(const char* p, const TIXML_STRING& name) const
    {
        TIXML_STRING tag("</");
        tag += name;
        if (!At(p, tag.c_str(), false, m_encoding))
            return nullptr;
        p = SkipWhiteSpace(p + tag.length(), m_encoding);
        return p != nullptr && *p == '>' ? p + 1 : nullptr;
    }

    // After an attribute's value; null where the parser gives up. Its name
    // and value go to `name` and `value` when they are given.
    const char* Attribute(const char* p, TIXML_STRING* name, TIXML_STRING* value) const
    {
        TIXML_STRING ignoredName;
        TIXML_STRING ignoredValue;
        if (name == nullptr)
            name = &ignoredName;
        if (value == nullptr)
            value = &ignoredValue;
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p == '\0')
            return nullptr;
        p = ReadName(p, name, m_encoding);
        if (p == nullptr || *p == '\0')
            return nullptr;
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p != '=')
            return nullptr;
        p = SkipWhiteSpace(p + 1, m_encoding);
        if (p == nullptr || *p == '\0')
            return nullptr;
        if (*p == '\'')
            return ReadText(p + 1, value, false, "'", false, m_encoding);
        if (*p == '"')
            return ReadText(p + 1, value, false, "\"", false, m_encoding);
        // A value without quotes ends at a blank or the tag's end.
        while (*p != '\0' && !IsWhiteSpace(*p) && *p != '/' && *p != '>')
        {
            if (*p == '\'' || *p == '"')
                return nullptr;
            *value += *p;
            ++p;
        }
        return p;
    }

    // After a declaration; null where the parser gives up. Its encoding
    // value goes to `encoding` when one is given.
    const char* Declaration(const char* p, TIXML_STRING* encoding) const
    {
        p = SkipWhiteSpace(p, m_encoding);
        if (!At(p, "<?xml", true, m_encoding))
            return nullptr;
        p += 5;
        while (p != nullptr && *p != '\0')
        {
            if (*p == '>')
                return p + 1;
            p = SkipWhiteSpace(p, m_encoding);
            if (p == nullptr || *p == '\0')
                return nullptr;
            if (At(p, "version", true, m_encoding) || At(p, "standalone", true, m_encoding))
            {
                p = Attribute(p, nullptr, nullptr);
            }
            else if (At(p, "encoding", true, m_encoding))
            {
                TIXML_STRING value;
                p = Attribute(p, nullptr, &value);
                if (encoding != nullptr)
                    *encoding = value;
            }
            else
            {
                while (*p != '\0' && *p != '>' && !IsWhiteSpace(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    // After a comment, a CDATA section or an unknown tag; null where the
    // parser gives up. Their bytes are taken one by one, entities unread.
    const char* Leaf(Kind kind, const char* p) const
    {
        if (kind == KIND_COMMENT)
        {
            p = SkipWhiteSpace(p, m_encoding);
            if (!At(p, "<!--", false, m_encoding))
                return nullptr;
            for (p += 4; *p != '\0' && !At(p, "-->", false, m_encoding); ++p)
            {
            }
            return *p != '\0' ? p + 3 : p;
        }
        if (kind == KIND_CDATA)
        {
            if (!At(p, "<![CDATA[", false, m_encoding))
                return nullptr;
            for (p += 9; *p != '\0' && !At(p, "]]>", false, m_encoding); ++p)
            {
            }
            TIXML_STRING ignored;
            return ReadText(p, &ignored, false, "]]>", false, m_encoding);
        }
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p != '<')
            return nullptr;
        for (++p; *p != '\0' && *p != '>'; ++p)
        {
        }
        return *p == '>' ? p + 1 : p;
    }

    // At the '<' that ends a text; null where the parser gives up.
    const char* Text(const char* p) const
    {
        TIXML_STRING ignored;
        p = ReadText(p, &ignored, true, "<", false, m_encoding);
        return p != nullptr && *p != '\0' ? p - 1 : nullptr;
    }

    const char* m_p;
    const uint32_t m_limit;
    TiXmlEncoding m_encoding;
    uint32_t m_deepest = 0;
};

namespace
{
constexpr const char* UTF8_MARK = "\xEF\xBB\xBF";

// Whether the UTF-8 mark (U+FEFF), U+FFFE or U+FFFF comes anywhere from `start` on.
bool HoldsSkippedMarks(const std::string& text, size_t start)
{
    for (const char* mark : {UTF8_MARK, "\xEF\xBF\xBE", "\xEF\xBF\xBF"})
    {
        if (text.find(mark, start) != std::string::npos)
            return true;
    }
    return false;
}

// The parser may step up to three bytes past the end of a text that ends
// inside a multi-byte UTF-8 sequence: these zero bytes are where it lands.
constexpr size_t STIXML_END_PADDING = 4;
} // namespace

TiXmlEncoding STiXmlDocument::EncodingFor(std::string& text, TiXmlEncoding encoding)
{
    const size_t start = text.compare(0, 3, UTF8_MARK) == 0 ? 3 : 0;
    if (encoding == TIXML_ENCODING_LEGACY ||
        (SUtf8WellFormedLength(text.data(), text.size()) == text.size() &&
         !HoldsSkippedMarks(text, start)))
        return encoding;
    // The library reads a UTF-8 lead byte with the bytes after it whatever they are, a quote or a
    // bracket among them, so a file that its mark or declaration calls UTF-8 but that is not
    // (text in the game's own character set saved with the mark, say) would lose its structure
    // from there on. And where it skips blanks in UTF-8 it skips the mark and U+FFFE and U+FFFF
    // as well, also at the start of a name, whose end tag then no longer matches. Such a text is
    // read byte for byte, as a file without mark or declaration is.
    text.erase(0, start);
    return TIXML_ENCODING_LEGACY;
}

bool STiXmlDocument::LoadFromBuffer(const char* buffer, uint32_t length, TiXmlEncoding encoding)
{
    std::string text;
    if (buffer != nullptr)
    {
        text.reserve(static_cast<size_t>(length) + STIXML_END_PADDING);
        // The walk also ends at `length`: a buffer without a zero byte there is never read past
        // its end.
        for (uint32_t i = 0; i < length && buffer[i] != '\0'; ++i)
        {
            if (buffer[i] != '\r')
            {
                text += buffer[i];
                continue;
            }
            text += '\n';
            if (i + 1 < length && buffer[i + 1] == '\n')
                ++i;
        }
    }
    encoding = EncodingFor(text, encoding);
    text.append(STIXML_END_PADDING, '\0');
    if (MeasureNesting(text.c_str(), MAX_NESTING, encoding) > MAX_NESTING)
    {
        ClearError();
        SetError(TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    Parse(text.c_str(), nullptr, encoding);
    return !Error();
}

uint32_t STiXmlDocument::MeasureNesting(const char* text, uint32_t limit, TiXmlEncoding encoding)
{
    return SNestingProbe(text, limit, encoding).Run();
}
