#pragma once

#include <cstdint>

#include <tinyxml.h>

/// TinyXML's document with one addition: parsing a document held in memory.
/// The rest of the library is used as published. One thread at a time.
class STiXmlDocument : public TiXmlDocument
{
public:
    STiXmlDocument() = default;

    /// Parses `length` bytes of `buffer` (stopping early at a zero byte) after turning CR LF and
    /// lone CR line ends into LF, as LoadFile does; true when the document reports no error.
    bool LoadFromBuffer(const char* buffer, uint32_t length,
                        TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
};
