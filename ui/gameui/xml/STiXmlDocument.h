#pragma once

#include <cstdint>
#include <string>

#include <tinyxml.h>

/// TinyXML's document with one addition: parsing a document held in memory.
/// The rest of the library is used as published. One thread at a time.
class STiXmlDocument : public TiXmlDocument
{
public:
    /// The deepest element nesting LoadFromBuffer parses. The library's parser, the copy of its
    /// tree and the tree's destruction recurse once per level, so a deeper file would run the
    /// stack out.
    static constexpr uint32_t MAX_NESTING = 256;

    STiXmlDocument() = default;

    /// Parses `length` bytes of `buffer` (stopping early at a zero byte) after turning CR LF and
    /// lone CR line ends into LF, as LoadFile does; true when the document reports no error.
    /// Elements nested deeper than MAX_NESTING leave the document unparsed (an error). A text
    /// that is not UTF-8, or holds U+FEFF, U+FFFE or U+FFFF past its start, is read byte for byte
    /// (legacy), whatever its mark or declaration says.
    bool LoadFromBuffer(const char* buffer, uint32_t length,
                        TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

    /// The deepest element nesting the library's parser reaches on `text` (zero-terminated, with
    /// at least three more zero bytes behind it), found without recursing and without building a
    /// tree; the count stops at `limit` + 1.
    static uint32_t MeasureNesting(const char* text, uint32_t limit,
                                   TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

private:
    class SNestingProbe;

    /// The encoding to parse `text` with: legacy (a leading byte-order mark taken off) when the
    /// text is not UTF-8 or holds the marks the library skips, else `encoding`.
    static TiXmlEncoding EncodingFor(std::string& text, TiXmlEncoding encoding);
};
