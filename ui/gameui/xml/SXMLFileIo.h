#pragma once

#include <iosfwd>
#include <string>

#include <sys/types.h>

class SXMLElem;
class TiXmlElement;

/// Converts between the UI services' XML tree (SXMLElem) and TinyXML: reads a
/// game file through the package file system into a tree, writes a tree to a
/// plain file. No state; made on the stack for one read or write.
class SXMLFileIo
{
public:
    /// Reads the file at `path` into `root` (see ReadElem); false when the file cannot be opened
    /// or holds no root element, with a message in `log` when one is given (root unchanged then).
    /// A parse error does not fail the read: the elements read before it are kept, and
    /// `parseError`, when given, receives the parser's message with its row and column ("" when
    /// the file parsed whole).
    bool Read(const char* path, SXMLElem* root, std::ostream* log,
              std::string* parseError = nullptr);
    /// Writes the tree under `root` to the plain file `path`, with the UTF-8 byte-order mark
    /// first when `bom` is set and no XML declaration. The document goes to "<path>.tmp"
    /// (created with `mode`), is flushed and synced, and only then renamed over the file, so a
    /// crash or a full disk never leaves a partial file. True when the file holds the whole
    /// tree; false on any failure, with the old file untouched and no temporary file left.
    bool Write(const SXMLElem* root, const char* path, bool bom, mode_t mode = 0666);
    /// Copies the XML element into `elem`: its tag when it has one, every named attribute (an
    /// existing one replaced) and every child element, appended as new children.
    void ReadElem(const TiXmlElement* xmlElement, SXMLElem* elem);
    /// A new XML element for `elem` and its subtree, attributes in name order, linked as the last
    /// child of `parent` when one is given (which then owns it; else the caller does).
    TiXmlElement* WriteElem(const SXMLElem* elem, TiXmlElement* parent);
};
