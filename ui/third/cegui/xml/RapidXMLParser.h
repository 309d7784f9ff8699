#pragma once

#include "ui/third/cegui/xml/XMLParser.h"

#include <cstdint>

namespace CEGUI
{
/// The XML parser on RapidXML: parses one zero-terminated copy of the loaded file in place with
/// RapidXML's default flags (declaration and comments skipped, entities translated,
/// whitespace-only text between tags dropped), then walks the tree. The whole document is
/// parsed before anything is reported, so a malformed file reports nothing. A file outside the
/// application's folders (the provider's isOutsideApplicationFolders) is not read: the line
/// "RapidXMLParser::parseXMLFile: '<filename>' is outside the application's folders" is logged
/// and a FileIOException with that message thrown.
class RapidXMLParser : public XMLParser
{
public:
    /// Deepest element nesting accepted. RapidXML recurses once per level, so deeper documents
    /// are refused by a scan that does not recurse, before RapidXML sees them.
    static constexpr uint32_t MAX_NESTING = 256;

    void parseXMLFile(XMLHandler& handler, const String& filename, const String& schemaName,
                      const String& resourceGroup) override;
    const String& getIdentifierString() const override;

    /// The deepest element nesting of the zero-terminated `text`, counted without recursion;
    /// the count stops as soon as it exceeds `limit`.
    static uint32_t measureNesting(const char* text, uint32_t limit);
};
} // namespace CEGUI
