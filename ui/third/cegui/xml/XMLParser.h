#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class ResourceProvider;
class XMLHandler;

/// Reads an XML file through a resource provider and reports it to a handler in document order.
/// A file that cannot be loaded or parsed throws FileIOException; its loader decides what that
/// means. UI thread only.
class XMLParser
{
public:
    XMLParser() = default;
    virtual ~XMLParser() = default;
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    /// Loads `filename` of `resourceGroup` and reports its elements, attributes and text runs to
    /// `handler`. `schemaName` is only a hint; nothing is validated against it.
    virtual void parseXMLFile(XMLHandler& handler, const String& filename, const String& schemaName,
                              const String& resourceGroup) = 0;
    /// A text that names the back end.
    virtual const String& getIdentifierString() const = 0;

    /// The provider files are loaded through (not owned; the UI system sets its own).
    void setResourceProvider(ResourceProvider* provider) { d_resourceProvider = provider; }
    ResourceProvider* getResourceProvider() const { return d_resourceProvider; }

private:
    ResourceProvider* d_resourceProvider = nullptr;
};
} // namespace CEGUI
